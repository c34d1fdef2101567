// Form1: the main window. Shows the drives, folders and files, starts
// conversion runs and editors, asks a run's questions and shows how it
// goes.
#ifndef PLIMBER_FORMS_FORM1_H_
#define PLIMBER_FORMS_FORM1_H_

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "convert/failure.h"
#include "convert/log_source.h"
#include "convert/run_observer.h"
#include "convert/run_question.h"
#include "forms/desktop.h"
#include "forms/frm_about.h"
#include "forms/frm_options.h"
#include "forms/process_start.h"
#include "forms/question.h"
#include "global/records.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QFrame;
class QToolBar;

namespace plimber {

class FolderLabel;
class FolderTree;
class LengthBox;

// What the window needs of the system, replaceable by tests.
struct Form1Services {
  // Start-up: the program's locations, then the settings file's path.
  std::function<void(Settings&)> locate_program;
  std::function<void(Settings&)> choose_settings_path;
  // The help page goes to the desktop; editors are started directly.
  OpenUrlFunction open_url = OpenWithDesktop;
  StartProcessFunction start_process = StartDetached;
  std::function<void()> beep;
  // The number of workers a Full Auto run converts its logs with.
  std::function<int()> jobs;

  Form1Services();
};

class Form1 : public QMainWindow,
              public Asker,
              public RunObserver,
              public OptionsHost {
  Q_OBJECT

 public:
  // Runs the start-up sequence; show() then shows the window centred, and
  // then any problem met at start-up. `settings` is read at start-up and
  // written when a setting changes; it must outlive the window.
  explicit Form1(Settings& settings, QWidget* parent = nullptr);
  Form1(Settings& settings, Form1Services services, QWidget* parent = nullptr);
  ~Form1() override;

  // The Options and About windows, made anew (hidden) when their close box
  // has discarded them. Windows of their own, placed by the system and
  // free to go behind this one; this window owns them.
  FrmOptions* optionsWindow();
  FrmAbout* aboutWindow();

  // The window's own operations.
  void OpenInEditor();
  void ChooseEditor();

  bool statusBold() const;
  QString statusText(int panel) const;
  void setStatusText(int panel, const QString& text);
  void setStatusBold(bool bold);
  // A run's failures, together in one box.
  void reportFailures(const std::vector<Failure>& failures);
  // The logs the last run has done with, of the logs it was given, as
  // "3/12"; empty before the first run.
  QString progressText() const;
  // Whether a run is going: the window keeps handling events meanwhile.
  bool runGoing() const { return run_going_; }

  // The names of the selected entries of the file list, in list order, and
  // the logs they are.
  std::vector<std::string> selectedNames() const;
  LogList selectedLogs() const;

  // A modal box; returns only when answered.
  Answer askUser(const Question& question);

  // Asker: the run's questions, in Japanese boxes.
  Answer Ask(const RunQuestion& question) override;
  // RunObserver: "working!" and the log's name while it is in hand; a beep
  // and the progress count when it is done.
  void LogStarted(size_t index, const LogSource& log) override;
  void LogFinished(size_t index, const LogReport& report) override;

  // OptionsHost.
  QString viewedFolder() const override;
  void setFolderPath(const QString& path) override;
  void reportSettingsError(const platform::FileError& error) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void load();
  void loadImages();
  void createControls();
  void createMenus();
  void createToolBar();
  void openFolderViews();
  // The problems met at start-up, in one box; once the window is shown.
  void showStartupProblems();

  // Handlers, named by control and event.
  void check1Click();
  void dir1Change();
  void drive1Change();
  void file1DblClick();
  void editClick();
  void runClick();
  void endClick();
  void optionClick();
  void helphtmlClick();
  void iniFileClick();
  void versionClick();
  void toolbar1ButtonClick(QAction* button);

  void statusReset();
  void beep();
  // While a run goes, the commands that would start another or change
  // what it reads are off.
  void setRunGoing(bool going);
  void showProgress();
  // Moves Dir1 to `path` in the tree of the drive that holds it.
  void moveDir1(const QString& path);
  void selectDrive(const QString& root);
  // Starts the editor command with `path`; tells the user when it fails.
  bool startEditor(const QString& path);
  void warn(const QString& title, const QString& text);
  // Shows an Options or About window without blocking this one.
  void showModeless(QWidget* window);
  QString helpPagePath() const;
  // The settings file and the reason its read or write failed, for the
  // user.
  QString settingsPath() const;
  QString settingsReason(const platform::FileError& error) const;

  Settings& settings_;
  // Ask only before the first log of a run (Check1).
  bool full_auto_ = false;
  Form1Services services_;
  QStringList startup_problems_;

  QHash<QString, QIcon> image_list_;  // ImageList1, by key
  QToolBar* toolbar1_ = nullptr;
  QListWidget* file1_ = nullptr;
  QComboBox* drive1_ = nullptr;
  FolderTree* dir1_ = nullptr;
  FolderLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  LengthBox* combo1_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QFrame* status_bar1_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  QLabel* progress_ = nullptr;  // at the right end of panel 2
  int logs_done_ = 0;
  int logs_selected_ = 0;
  bool run_going_ = false;
  // The window was asked to close while a run went: it closes at its end.
  bool close_asked_ = false;
  // The commands that start a run, open the editor or change the settings.
  QList<QAction*> run_commands_;
  QStringList drive_roots_;
  QString current_drive_;

  QPointer<FrmOptions> options_;
  QPointer<FrmAbout> about_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FORM1_H_
