// Pictures of the windows for the documentation.
#ifndef PLIMBER_FORMS_SCREENSHOTS_H_
#define PLIMBER_FORMS_SCREENSHOTS_H_

#include <QString>

#include "global/records.h"

namespace plimber {

class Form1;

// Writes a PNG of each window into `folder`: screenshot-main.png for the
// main window, screenshot-options.png and screenshot-about.png for the
// Options and About windows, screenshot-question.png for the start
// question of the first file listed, as a Semi Auto run asks it,
// screenshot-failures.png for the box at the end of a run in which a log
// and many message files failed, screenshot-editor.png for the box of an
// editor that is not there
// ("edit" on the first file, with an editor beside the settings file;
// the editor command is put back afterwards)
// and screenshot-help.png for what "help HTML" shows, on a system that
// has nothing to open the page with (the window's open_url service says
// so while the pictures are taken).
// Returns false, with the file and reason in *error, when one cannot be
// written.
bool WriteScreenshots(Form1& window, Settings& settings, const QString& folder,
                      QString* error);

}  // namespace plimber

#endif  // PLIMBER_FORMS_SCREENSHOTS_H_
