// frmOptions: the settings with a short explanation of each; sets the
// folder-name length, takes the main window's folder as the default folder
// and resets the settings file. A window of its own, beside the main
// window; "set" and "cancel" (and Esc) hide it, so that what was typed
// survives; its close box discards it.
#ifndef PLIMBER_FORMS_FRM_OPTIONS_H_
#define PLIMBER_FORMS_FRM_OPTIONS_H_

#include <QString>
#include <QWidget>

#include "global/records.h"
#include "platform/file.h"

class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;

namespace plimber {

class LengthBox;

// What frmOptions needs of the main window.
class OptionsHost {
 public:
  virtual ~OptionsHost() = default;
  // The folder the main window's views are on, as its Label1 shows it.
  virtual QString viewedFolder() const = 0;
  // Moves the main window's folder view (Dir1) to `path`.
  virtual void setFolderPath(const QString& path) = 0;
  // Tells the user that the settings file could not be read or written.
  virtual void reportSettingsError(const platform::FileError& error) = 0;
};

class FrmOptions : public QWidget {
  Q_OBJECT

 public:
  // `settings` and `host` must outlive the window. The window is filled
  // from the settings as they are now, and stays hidden until shown, where
  // the system puts new windows.
  FrmOptions(Settings& settings, OptionsHost& host);

  // Label3 and Label5 from the Settings record as it is now.
  void refreshLabels();
  // Makes the main window's folder the default folder and writes the
  // settings; a failed write goes to the host.
  void TakeDefaultDir();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void createControls();
  void Load();
  void cmdOKClick();
  void cmdCancelClick();
  void command1Click();
  void command2Click();
  // Hands the error of a settings write that failed to the host.
  void reportIfFailed(bool written, const platform::FileError& error);

  Settings& settings_;
  OptionsHost& host_;
  QLabel* label1_ = nullptr;
  LengthBox* combo1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label6_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label4_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* cmd_ok_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FRM_OPTIONS_H_
