// frmOptions: the settings with a short explanation of each; sets the
// folder-name length, takes the main window's folder as the default folder
// and resets the settings file. Modeless; "set" and "cancel" hide it, its
// close box discards it.
#ifndef PLIMBER_FORMS_FRM_OPTIONS_H_
#define PLIMBER_FORMS_FRM_OPTIONS_H_

#include <QDialog>
#include <QString>

#include "global/program.h"

namespace plimber {

// What frmOptions needs of the main window.
class OptionsHost {
 public:
  virtual ~OptionsHost() = default;
  // The caption of the main window's Label1: the folder shown.
  virtual QString shownFolder() const = 0;
  // Moves the main window's folder view (Dir1) to `path`.
  virtual void setFolderPath(const QString& path) = 0;
  // Tells the user that the settings file could not be read or written.
  virtual void reportSettingsError(const QString& message) = 0;
};

class FrmOptions : public QDialog {
  Q_OBJECT

 public:
  // `program` and `host` must outlive the window.
  FrmOptions(Program& program, OptionsHost& host, QWidget* parent = nullptr);

  // Label3 and Label5 from the Settings record as it is now.
  void refreshLabels();
  // Makes the main window's folder the default folder and writes the
  // settings.
  void TakeDefaultDir();

 private:
  Program& program_;
  OptionsHost& host_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FRM_OPTIONS_H_
