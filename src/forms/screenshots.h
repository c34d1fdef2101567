// Pictures of the windows for the documentation.
#ifndef PLIMBER_FORMS_SCREENSHOTS_H_
#define PLIMBER_FORMS_SCREENSHOTS_H_

#include <QString>

#include "global/records.h"

namespace plimber {

class Form1;

// Writes a PNG of each window into `folder`: screenshot-main.png for the
// main window, screenshot-options.png and screenshot-about.png for the
// Options and About windows, and screenshot-question.png for the start
// question of the first file listed, as a Semi Auto run asks it.
// Returns false, with the file and reason in *error, when one cannot be
// written.
bool WriteScreenshots(Form1& window, const Settings& settings,
                      const QString& folder, QString* error);

}  // namespace plimber

#endif  // PLIMBER_FORMS_SCREENSHOTS_H_
