/*
 * Builds the main window, starts it up and answers its commands. Picking a drive or a folder leads
 * to moveDir1(), which sets the tree; the tree's changed() then refills the file list and the
 * label, and these two together name the files that the edit and run commands work on. A run is
 * given the window itself to ask its questions and report its progress to, and run_going_ holds
 * back its inputs and the closing of the window until it is over. Problems met at start-up are
 * gathered and told once the window has been drawn.
 */
#include "forms/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "convert/file_log_source.h"
#include "convert/run_options.h"
#include "convert/scheduler.h"
#include "forms/failure_texts.h"
#include "forms/folder_views.h"
#include "forms/japanese_font.h"
#include "forms/length_box.h"
#include "forms/message_box.h"
#include "forms/qt_texts.h"
#include "forms/question_texts.h"
#include "forms/run_thread.h"
#include "forms/tool_icons.h"
#include "forms/twips.h"
#include "global/settings.h"
#include "platform/command_line.h"
#include "platform/path.h"

namespace plimber {
namespace {

const QColor kLightBlue(192, 192, 255);

// ImageList1: file and key, in the order they are loaded.
struct ImageEntry {
  const char* file;
  const char* key;
};
// createToolBar() asks for the pictures by these keys; a key that is missing here would give a
// button without a picture.
constexpr ImageEntry kImages[] = {{"end.ico", "end"},   {"opt.ico", "opt"},
                                  {"edit.ico", "edit"}, {"start.ico", "start"},
                                  {"info.ico", "info"}, {"dev.ico", "dev"}};

// Makes a control as tall as its style needs to draw it whole, around the
// same middle line; where the style fits the given height, nothing changes.
void GrowToFit(QWidget* control) {
  QRect area = control->geometry();
  const int needed = control->sizeHint().height();
  if (needed <= area.height()) return;
  // setTop() moves the upper edge alone and so changes the height, which is why setHeight() comes
  // after it. A control at top 100 with height 13 that needs 17 moves to top 98 with height 17,
  // around the same middle.
  area.setTop(area.top() - (needed - area.height()) / 2);
  area.setHeight(needed);
  control->setGeometry(area);
}

// Draws a selected entry as a list box of Windows does: in the palette's
// selection colours, whether or not the list has the focus. The styles
// draw their own otherwise, and Wine's for a list without the focus is
// hardly to be told from the light blue.
class SelectionInHighlight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem entry(option);
    initStyleOption(&entry, index);
    if (entry.state & QStyle::State_Selected) {
      // An enabled list takes the Active colours whether or not it has the focus; a disabled one,
      // as during a run, takes the Disabled ones.
      const QPalette::ColorGroup group = entry.state & QStyle::State_Enabled
                                             ? QPalette::Active
                                             : QPalette::Disabled;
      entry.backgroundBrush = entry.palette.brush(group, QPalette::Highlight);
      entry.palette.setColor(
          QPalette::Text,
          entry.palette.color(group, QPalette::HighlightedText));
      // With the flag gone the style draws a plain entry, on the background and in the text colour
      // set above, and adds no selection of its own.
      entry.state &= ~QStyle::State_Selected;
    }
    // The view's style can differ from the application's, which serves only when no view is given.
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &entry, painter, view);
  }
};

void MakeLightBlue(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, kLightBlue);
  palette.setColor(QPalette::Button, kLightBlue);
  // The selected logs stay in the selection's colour when the list loses
  // the focus.
  for (const QPalette::ColorRole role :
       {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role,
                     palette.color(QPalette::Active, role));
  widget->setPalette(palette);
  // Only item views take the delegate; drive1_, a combo box, is passed over. setItemDelegate()
  // takes no ownership, so the view is made the delegate's parent and deletes it.
  if (auto* view = qobject_cast<QAbstractItemView*>(widget))
    view->setItemDelegate(new SelectionInHighlight(view));
}

}  // namespace

// These calls go through members, so that a caller of the second constructor can put its own
// functions in their place.
Form1Services::Form1Services()
    : locate_program([](Settings& s) { LocateProgram(s); }),
      choose_settings_path([](Settings& s) { ChooseSettingsPath(s); }),
      beep([] { QApplication::beep(); }),
      jobs(DefaultJobs) {}

Form1::Form1(Settings& settings, QWidget* parent)
    : Form1(settings, Form1Services(), parent) {}

Form1::Form1(Settings& settings, Form1Services services, QWidget* parent)
    : QMainWindow(parent), settings_(settings), services_(std::move(services)) {
  // The message boxes' buttons speak the windows' language.
  InstallJapaneseQtTexts(*QCoreApplication::instance());
  setWindowTitle(QStringLiteral("   ZEBB-2 (Plimber)"));
  setWindowIcon(WindowIcon());
  // A fixed frame without minimize and maximize boxes: on Windows without a
  // sizing border, and the window managers that look at the size hints
  // offer no maximize either.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The font of the Options and About windows, set before the controls that
  // are sized to it.
  setFont(JapaneseUiFont(9));
  // load() comes last, because it fills the toolbar, the drive list, the tree and the label that
  // createControls() makes.
  createControls();
  createMenus();
  load();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The size has to be settled before the move, since the centring reckons with rect().
  adjustSize();
  if (const QScreen* shown_on = screen())
    move(shown_on->availableGeometry().center() - rect().center());
}

Form1::~Form1() {
  // The Options and About windows are windows of their own, not children.
  delete options_.data();
  delete about_.data();
}

// The start-up sequence.
void Form1::load() {
  // The order counts: the pictures are loaded before the toolbar asks for them, the settings path
  // is chosen before the file is read, and the folder views open on the DefaultDir that was read.
  services_.locate_program(settings_);
  loadImages();
  createToolBar();
  services_.choose_settings_path(settings_);
  platform::FileError error;
  SettingsNotes notes;
  // A failed read does not end the start-up. The message waits in startup_problems_ for
  // showStartupProblems(), and the window goes on with what settings_ holds.
  if (!ReadSettings(settings_, &error, &notes)) {
    startup_problems_ << tr("設定ファイル「%1」を読めませんでした。"
                            "既定の設定で始めます。\n理由: %2")
                             .arg(settingsPath(), settingsReason(error));
  }
  if (notes.OnlyStartRead) {
    startup_problems_ << tr("設定ファイル「%1」の先頭だけを読みました。\n"
                            "理由: 設定ファイルとしては大きすぎます。"
                            "設定は先頭の 6 行から読み取りました。")
                             .arg(settingsPath());
  }
  if (notes.NoDirNameLength) {
    startup_problems_ << tr("設定ファイル「%1」の 2 行目 [DirName]= に"
                            "フォルダ名の文字数がありません。\n"
                            "文字数は 3 にしました。")
                             .arg(settingsPath());
  }
  // Both windows are made here but not shown; showModeless() puts them on the screen later. The
  // options window comes after the reading because it works on settings_.
  optionsWindow();
  aboutWindow();
  openFolderViews();
  combo1_->showLength(settings_.DirNameLength);
}

void Form1::loadImages() {
  for (const ImageEntry& image : kImages)
    image_list_.insert(QLatin1String(image.key),
                       LoadToolIcon(QLatin1String(image.file)));
}

void Form1::createControls() {
  // The layout is given in twips, 1/1440 of an inch, and follows the screen's resolution: at 96
  // dpi a pixel is 15 twips, so 4470 by 5055 comes to 298 by 337 pixels.
  auto* client = new QWidget(this);
  client->setFixedSize(TwipsToPixelsX(*this, 4470),
                       TwipsToPixelsY(*this, 5055));
  setCentralWidget(client);
  auto place = [this](QWidget* control, const char* name, int left, int top,
                      int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(TwipsRect(*this, left, top, width, height));
  };

  toolbar1_ = new QToolBar(client);
  place(toolbar1_, "Toolbar1", 0, 0, 4470, 330);
  toolbar1_->setMovable(false);
  toolbar1_->setFloatable(false);
  const int icon = TwipsToPixelsY(*this, 240);
  toolbar1_->setIconSize(QSize(icon, icon));

  file1_ = new QListWidget(client);
  place(file1_, "File1", 2460, 660, 1815, 2970);
  MakeLightBlue(file1_);
  file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  file1_->setToolTip(tr(
      "同時に複数のファイルを選択、処理する事ができます。　また、エディタを選択"
      "しダブルクリックすると、呼び出すエディタを変更できます。"));
  connect(file1_, &QListWidget::itemDoubleClicked, this, &Form1::file1DblClick);

  drive1_ = new QComboBox(client);
  place(drive1_, "Drive1", 180, 720, 2055, 300);
  MakeLightBlue(drive1_);
  // This signal also comes when code changes the index, which is why the places that only bring
  // the box in step hold a QSignalBlocker.
  connect(drive1_, &QComboBox::currentIndexChanged, this, &Form1::drive1Change);

  dir1_ = new FolderTree(client);
  place(dir1_, "Dir1", 180, 1200, 2055, 2400);
  MakeLightBlue(dir1_);
  dir1_->setToolTip(tr("ダブルクリックでフォルダを選択してください。"));
  // Comes for a folder opened in the tree and for one set by moveDir1() alike, so the file list
  // has a single place where it is filled.
  connect(dir1_, &FolderTree::changed, this, &Form1::dir1Change);

  label1_ = new FolderLabel(client);
  place(label1_, "Label1", 180, 3840, 4095, 255);
  label1_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label1_->setAlignment(Qt::AlignCenter);

  label2_ = new QLabel(tr("Directory Name"), client);
  place(label2_, "Label2", 180, 4380, 1335, 195);
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Called after the text and the geometry are set: the one gives the height needed, the other the
  // middle line to keep.
  GrowToFit(label2_);
  label2_->setToolTip(
      tr("　ログファイル名の先頭から何文字目までをフォルダ名にしますか？"));

  // Beside its label: it widens to the right.
  combo1_ = new LengthBox(TwipsRect(*this, 1620, 4320, 495, 300), Qt::LeftEdge,
                          client);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  MakeLightBlue(combo1_);

  check1_ = new QCheckBox(tr("Full Auto"), client);
  place(check1_, "Check1", 2700, 4380, 1275, 195);
  check1_->setToolTip(tr("複数選択実行時の問い合わせを一切行ないません。"));
  GrowToFit(check1_);
  // clicked() is not emitted by setChecked(), so check1Click() can set the box without being
  // called again.
  connect(check1_, &QCheckBox::clicked, this, &Form1::check1Click);

  // Two sunken text panels filling the bar's whole height.
  status_bar1_ = new QFrame(client);
  place(status_bar1_, "StatusBar1", 0, 4785, 4470, 270);
  auto* panels = new QHBoxLayout(status_bar1_);
  panels->setContentsMargins(0, 1, 0, 0);
  panels->setSpacing(TwipsToPixelsX(*this, 30));
  const char* initial[] = {" status", "status"};
  for (int i = 0; i < 2; ++i) {
    // The array counts from 0, while setStatusText(), statusText() and the object names count the
    // panels from 1.
    panels_[i] = new QLabel(QLatin1String(initial[i]), status_bar1_);
    panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panels_[i]->setMinimumSize(0, 0);
  }
  panels_[0]->setFixedWidth(TwipsToPixelsX(*this, 1200));
  panels->addWidget(panels_[0]);
  // The first panel keeps its width and this one takes what is left of the bar.
  panels->addWidget(panels_[1], 1);
  // The run's count, over the end of a long file name; hidden until a run
  // starts.
  auto* right_end = new QHBoxLayout(panels_[1]);
  right_end->setContentsMargins(0, 0, panels_[1]->frameWidth(), 0);
  right_end->addStretch(1);
  progress_ = new QLabel(panels_[1]);
  progress_->setObjectName(QStringLiteral("progress"));
  // The count lies over the panel's text, which would show through without a background of its
  // own.
  progress_->setAutoFillBackground(true);
  progress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progress_->hide();
  right_end->addWidget(progress_);
}

void Form1::createMenus() {
  auto add = [this](QWidget* menu, const char* name, const QString& caption,
                    void (Form1::*handler)()) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    connect(action, &QAction::triggered, this, handler);
    // Commands that must not be used during a run. setRunGoing() switches them together with their
    // toolbar counterparts, which createToolBar() adds to the same list.
    if (handler == &Form1::editClick || handler == &Form1::runClick ||
        handler == &Form1::optionClick)
      run_commands_ << action;
  };
  // F10 reaches the menu bar, as on Windows, where Alt alone does too (the
  // style's own); it opens the first menu.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this, [this] {
    if (!menuBar()->actions().isEmpty())
      menuBar()->setActiveAction(menuBar()->actions().constFirst());
  });
  QMenu* file = menuBar()->addMenu(tr("file"));
  file->setObjectName(QStringLiteral("file"));
  // A menu opens as a window of its own: it takes the window's font.
  file->setAttribute(Qt::WA_WindowPropagation);
  add(file, "edit", tr("edit"), &Form1::editClick);
  add(file, "run", tr("run"), &Form1::runClick);
  add(file, "end", tr("end"), &Form1::endClick);
  // Placed on the bar itself, so a click runs it at once with no menu in between.
  add(menuBar(), "option", tr("option"), &Form1::optionClick);
  QMenu* help = menuBar()->addMenu(tr("help"));
  help->setObjectName(QStringLiteral("help"));
  help->setAttribute(Qt::WA_WindowPropagation);
  add(help, "helphtml", tr("help HTML"), &Form1::helphtmlClick);
  add(help, "ini_file", tr("ini_file"), &Form1::iniFileClick);
  add(help, "version", tr("version"), &Form1::versionClick);
}

void Form1::createToolBar() {
  struct Entry {
    const char* key;  // nullptr: a separator
    QString tip;
  };
  const Entry entries[] = {
      {nullptr, {}},
      {nullptr, {}},
      {"edit", tr("選択されたログをエディタで開きます。")},
      {"start", tr("＊．ＥＭＬファイルを作成します。")},
      {nullptr, {}},
      {nullptr, {}},
      {"info", tr("バージョン情報を表示します。")},
      {"dev", tr("ヘルプファイルの参照")},
      {"opt", tr("オプション各種を設定します。")},
      {nullptr, {}},
      {nullptr, {}},
      {"end", tr("終了")},
      {nullptr, {}},
  };
  for (const Entry& entry : entries) {
    if (entry.key == nullptr) {
      toolbar1_->addSeparator();
      continue;
    }
    const QString key = QLatin1String(entry.key);
    QAction* button = toolbar1_->addAction(image_list_.value(key), QString());
    // The key goes with the action, and toolbar1ButtonClick() chooses the handler by it. A new
    // button needs a branch there as well.
    button->setData(key);
    button->setObjectName(QStringLiteral("Toolbar1_") + key);
    button->setToolTip(entry.tip);
    button->setWhatsThis(entry.tip);
    // The buttons carry no text, so the tip also serves as the description for screen readers.
    toolbar1_->widgetForAction(button)->setAccessibleDescription(entry.tip);
    if (key == QLatin1String("edit") || key == QLatin1String("start") ||
        key == QLatin1String("opt"))
      run_commands_ << button;
  }
  connect(toolbar1_, &QToolBar::actionTriggered, this,
          &Form1::toolbar1ButtonClick);
}

void Form1::openFolderViews() {
  const QString default_dir = QString::fromStdString(settings_.DefaultDir);
  // Shown at first even if the folder does not exist; dir1Change() replaces it when the tree gets
  // its folder.
  label1_->setCaption(default_dir);
  drive_roots_ = DriveRoots();
  {
    // The first item added becomes the current one, which would raise Change and move the tree
    // before current_drive_ is set.
    const QSignalBlocker quiet(drive1_);
    for (const QString& root : drive_roots_) drive1_->addItem(root, root);
    // The entry the box stands on after filling, or an empty string when there are no drives.
    current_drive_ = drive_roots_.value(0);
  }
  QString folder = default_dir;
  if (!QFileInfo(folder).isDir()) {
    folder = QDir::toNativeSeparators(QDir::homePath());
    startup_problems_ << tr("既定のフォルダ「%1」が見つかりません。"
                            "ホームフォルダ「%2」を開きます。\n"
                            "option の「Def_Dir」で既定のフォルダを"
                            "選び直せます。")
                             .arg(QDir::toNativeSeparators(default_dir),
                                  folder);
  }
  // When the drive is not the first in the list, this raises Change and the tree goes to the
  // drive's root; moveDir1() then goes on to the folder itself. With "/" and "/home/u" listed and
  // the folder "/home/u/doc", the tree shows "/home/u" and then "doc".
  selectDrive(DriveOf(folder, drive_roots_));
  moveDir1(folder);
}

void Form1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Told once the window is on screen, so that the box stands in front of
  // it.
  if (!startup_problems_.isEmpty() && windowHandle() != nullptr)
    windowHandle()->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    // The first Expose is enough. Taking the filter off here keeps later ones, as when the window
    // is uncovered, from queuing the box again.
    windowHandle()->removeEventFilter(this);
    // After the window's first picture has been drawn.
    QMetaObject::invokeMethod(this, &Form1::showStartupProblems,
                              Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::showStartupProblems() {
  if (startup_problems_.isEmpty()) return;
  warn(windowTitle(), startup_problems_.join(QStringLiteral("\n\n")));
  startup_problems_.clear();
}

void Form1::selectDrive(const QString& root) {
  // An empty root, which DriveOf() returns when no drive holds the folder, is not found and leaves
  // the box as it is. Unlike moveDir1(), this lets Change be raised.
  const int index = drive1_->findData(root);
  if (index >= 0 && index != drive1_->currentIndex())
    drive1_->setCurrentIndex(index);
}

void Form1::moveDir1(const QString& path) {
  QString root = DriveOf(path, drive_roots_);
  // A folder outside all the listed drives, such as a network share on Windows, gets the root of
  // its own path. The box has no entry for it and stays where it is.
  if (root.isEmpty()) root = QDir::toNativeSeparators(QDir(path).rootPath());
  if (root != current_drive_) {
    // Keeps the drive list in step without raising its Change.
    const QSignalBlocker quiet(drive1_);
    const int index = drive1_->findData(root);
    if (index >= 0) drive1_->setCurrentIndex(index);
    current_drive_ = root;
  }
  // The tree emits changed() only for another folder; for the one already shown, the file list is
  // not read again and keeps its selection.
  dir1_->setPath(root, path);
}

// Handlers.

void Form1::check1Click() {
  // runClick() reads full_auto_ and not the box, so the box is set from the variable to keep the
  // two alike.
  full_auto_ = !full_auto_;
  check1_->setChecked(full_auto_);
}

void Form1::dir1Change() {
  statusReset();
  const QString path = dir1_->path();
  // Emptied first, or the names of the old folder would stand among the new ones. The selection
  // goes with them.
  file1_->clear();
  // Every file, hidden and system ones too.
  file1_->addItems(QDir(path).entryList(
      QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
  // The label must change together with the list: selectedLogs(), OpenInEditor() and
  // ChooseEditor() join the selected names to the folder it holds.
  label1_->setCaption(path);
}

void Form1::drive1Change() {
  statusReset();
  const QString root = drive1_->currentData().toString();
  if (!IsDriveReady(root)) {
    warn(tr(" Drive?"),
         tr("ドライブ「%1」を読めません。準備ができていない可能性があります。")
             .arg(root));
    // Back to the last drive that could be read. The blocker keeps this from raising Change again,
    // which would test that drive and move the tree to its root.
    const QSignalBlocker quiet(drive1_);
    drive1_->setCurrentIndex(drive1_->findData(current_drive_));
    return;
  }
  // Set before moveDir1(), which then finds the root unchanged and leaves the box alone.
  current_drive_ = root;
  moveDir1(root);
}

void Form1::file1DblClick() {
  statusReset();
  ChooseEditor();
}

void Form1::editClick() { OpenInEditor(); }

void Form1::runClick() {
  // The window goes on handling events during a run, so a second start is turned away here as well
  // as by the disabled commands.
  if (run_going_) return;
  const std::string length_text = combo1_->currentText().toStdString();
  RunOptions options;
  // Nothing has been disabled or counted yet, so a length that cannot be read only needs its box
  // before the return.
  if (!ReadDirNameLength(length_text, &options.DirNameLength)) {
    askUser(BadDirNameLengthBox(length_text));
    return;
  }
  // The code page and the message layout come from the settings.
  TakeConversionSettings(settings_, &options);
  options.FullAuto = full_auto_;
  // Full Auto runs convert several logs at once; the others ask before
  // each log and go one after another.
  options.Jobs = services_.jobs();
  // Taken in one go before the run, so the run does not depend on the list any more. With nothing
  // selected the count reads 0/0.
  const LogList logs = selectedLogs();
  logs_selected_ = static_cast<int>(logs.size());
  logs_done_ = 0;
  showProgress();
  setRunGoing(true);
  // Comes back when the run is over. Until then the run calls Ask(), LogStarted() and
  // LogFinished() on this window, and closeEvent() may be called too.
  const RunResult result =
      RunConversionOnItsOwnThread(logs, options, *this, *this, *this);
  // The other endings are marked with the word in bold and two beeps. The bold stays until a
  // handler calls statusReset().
  if (result.Stopped != RunResult::Stop::kAtNotALog) {
    setStatusText(1, QStringLiteral("end"));
    setStatusBold(true);
    beep();
    beep();
  }
  // Told while run_going_ is still set: with the box open the commands stay disabled, and a
  // request to close is only noted.
  if (!result.Failures.empty()) reportFailures(result.Failures);
  setRunGoing(false);
  // Makes up for a close that closeEvent() put off. run_going_ has to be false by now, or the
  // window would put it off once more.
  if (close_asked_) close();
}

std::vector<std::string> Form1::selectedNames() const {
  std::vector<std::string> names;
  // Goes through the rows, so the names come in the order shown, whatever order they were clicked
  // in.
  for (int i = 0; i < file1_->count(); ++i) {
    const QListWidgetItem* item = file1_->item(i);
    if (item->isSelected()) names.push_back(item->text().toStdString());
  }
  return names;
}

LogList Form1::selectedLogs() const {
  LogList logs;
  const std::string folder = label1_->caption().toStdString();
  // The returned vector lives until the loop ends, so its names can be moved out instead of
  // copied.
  for (std::string& name : selectedNames())
    logs.push_back(FileLog(folder, std::move(name)));
  return logs;
}

void Form1::setRunGoing(bool going) {
  run_going_ = going;
  for (QWidget* control :
       {static_cast<QWidget*>(file1_), static_cast<QWidget*>(drive1_),
        static_cast<QWidget*>(dir1_), static_cast<QWidget*>(combo1_),
        static_cast<QWidget*>(check1_)})
    control->setEnabled(!going);
  // The commands for the end, the help page, the settings file and the version are not in this
  // list and stay usable; closeEvent() sees to an end asked for during a run.
  for (QAction* command : std::as_const(run_commands_))
    command->setEnabled(!going);
  // The settings the run was started with stay as they are.
  if (options_) options_->setEnabled(!going);
}

void Form1::showProgress() {
  progress_->setText(
      QStringLiteral("%1/%2").arg(logs_done_).arg(logs_selected_));
  progress_->show();
}

void Form1::endClick() { close(); }

void Form1::optionClick() {
  statusReset();
  showModeless(optionsWindow());
}

void Form1::helphtmlClick() {
  const QString page = helpPagePath();
  // Looked for first, so that a missing page and a missing program to open it each get a message
  // of their own.
  if (!QFileInfo(page).isFile()) {
    warn(tr(" help?"), tr("ヘルプファイル「%1」が見つかりません。")
                           .arg(QDir::toNativeSeparators(page)));
    return;
  }
  if (!services_.open_url(QUrl::fromLocalFile(page))) {
    warn(tr(" help!!"), tr("ヘルプファイル「%1」を開けませんでした。\n"
                           "理由: ページを開くプログラムが見つかりません。")
                            .arg(QDir::toNativeSeparators(page)));
  }
}

void Form1::iniFileClick() {
  statusReset();
  startEditor(QString::fromStdString(settings_.SettingsPath));
}

void Form1::versionClick() {
  statusReset();
  showModeless(aboutWindow());
}

void Form1::toolbar1ButtonClick(QAction* button) {
  statusReset();
  const QString key = button->data().toString();
  if (key == QLatin1String("end"))
    endClick();
  else if (key == QLatin1String("opt"))
    optionClick();
  else if (key == QLatin1String("edit"))
    editClick();
  else if (key == QLatin1String("start"))
    runClick();
  else if (key == QLatin1String("info"))
    versionClick();
  else if (key == QLatin1String("dev"))
    helphtmlClick();
}

void Form1::closeEvent(QCloseEvent* event) {
  // A run is not cut short, which would leave a message file half written:
  // the window closes when it ends.
  if (run_going_) {
    // runClick() reads this after the run and closes the window then.
    close_asked_ = true;
    event->ignore();
    return;
  }
  // Taken back before the window closes, so that a later run does not act on a request already
  // met.
  close_asked_ = false;
  // Closing the main window ends the program, whatever else is open.
  if (options_) options_->close();
  // By default Qt ends the program when its last window closes, so one left open here would keep
  // it running.
  if (about_) about_->close();
  event->accept();
}

// Takes back the bold that the end of a run leaves; the texts of the panels stay.
void Form1::statusReset() { setStatusBold(false); }

void Form1::showModeless(QWidget* window) {
  window->show();
  // For a window that is already open behind others show() changes nothing; these two calls bring
  // it to the front.
  window->raise();
  window->activateWindow();
}

// The window's own operations.

void Form1::OpenInEditor() {
  const std::string folder = label1_->caption().toStdString();
  // The editor is started once for each selected file, in the order of the list.
  for (const std::string& name : selectedNames()) {
    // The next file would meet the same failure.
    if (!startEditor(QString::fromStdString(platform::JoinPath(folder, name))))
      return;
  }
}

void Form1::ChooseEditor() {
  std::string candidate;
  // Of several selected files the first one counts. With none, the candidate stays empty, and so
  // does the command that OK stores.
  const std::vector<std::string> selected = selectedNames();
  // Quoted when it holds blanks or quotes, so that the command splits back
  // into this one program.
  if (!selected.empty())
    candidate = platform::QuoteForCommand(platform::JoinPath(
                    label1_->caption().toStdString(), selected.front())) +
                " ";
  // askUser() turns each "\r\n" into "\n" before it shows the text.
  const std::string question = "呼び出すエディタを．．．\r\n\r\n" + candidate +
                               "\r\n\r\n．．．に設定します。よろしいですか？";
  if (askUser({" Editor?", question, ButtonSet::kOkCancel, BoxIcon::kNone,
               Answer::kOk}) != Answer::kOk)
    return;
  // The new editor counts from here on, even if the file cannot be written below;
  // reportSettingsError() tells the user that the setting then lasts until the program ends.
  settings_.EditorCommand = candidate;
  // The options window may be open and would go on showing the old editor.
  optionsWindow()->refreshLabels();
  platform::FileError error;
  if (!WriteSettings(settings_, &error)) reportSettingsError(error);
}

// On false the user has already been told why, so a caller has only to stop.
bool Form1::startEditor(const QString& path) {
  const QString command = QString::fromStdString(settings_.EditorCommand);
  QString error;
  if (StartCommandWithPath(services_.start_process, command, path, &error))
    return true;
  warn(tr(" Editor!!"),
       tr("エディタを起動できませんでした。\n\n"
          "エディタ: %1\nファイル: %2\n理由: %3\n\n"
          "ファイル一覧でエディタのプログラムをダブルクリックすると、"
          "呼び出すエディタを変更できます。")
           .arg(command.trimmed(), QDir::toNativeSeparators(path), error));
  return false;
}

// The page beside the program comes first, and the shared one is taken only if it exists and the
// first does not. When neither is there, the path beside the program is returned, and
// helphtmlClick() names it in its warning.
QString Form1::helpPagePath() const {
  const QString program_dir = QString::fromStdString(settings_.ProgramDir);
  QString beside = program_dir + QDir::separator() + "qdv.htm";
#ifndef Q_OS_WIN
  // An installed program keeps its page with its other data.
  QString shared =
      QDir::cleanPath(program_dir + "/" + PLIMBER_DATA_FROM_BIN "/qdv.htm");
  if (!QFileInfo(beside).isFile() && QFileInfo(shared).isFile()) return shared;
#endif
  return beside;
}

void Form1::warn(const QString& title, const QString& text) {
  ShowWarning(this, title, text);
}

// Made at the first call and the same window afterwards; the destructor deletes it, since it has
// no parent. This window is passed along as its OptionsHost.
FrmOptions* Form1::optionsWindow() {
  if (!options_) options_ = new FrmOptions(settings_, *this);
  return options_;
}

FrmAbout* Form1::aboutWindow() {
  if (!about_) about_ = new FrmAbout(services_.open_url);
  return about_;
}

bool Form1::statusBold() const { return status_bar1_->font().bold(); }

QString Form1::statusText(int panel) const {
  // `panel` must be 1 or 2, as it becomes an index here.
  return panels_[panel - 1]->text();
}

QString Form1::progressText() const { return progress_->text(); }

// The run's questions and progress.

Answer Form1::Ask(const RunQuestion& question) {
  return askUser(QuestionBox(question));
}

void Form1::LogStarted(size_t, const LogSource& log) {
  setStatusText(1, QStringLiteral("working!"));
  // When several logs are converted at once, the panel names the one that started last.
  setStatusText(2, QString::fromStdString(log.Name()));
}

void Form1::LogFinished(size_t, const LogReport& report) {
  // The user stopped the run at this log.
  if (report.StoppedRun) {
    setStatusText(1, QStringLiteral("end"));
  } else {
    beep();
  }
  // Counts the logs that are through, whichever they are, since they need not finish in the order
  // of the list. A log at which the run was stopped counts too.
  ++logs_done_;
  showProgress();
}

Answer Form1::askUser(const Question& question) {
  QMessageBox box(this);
  PrepareMessageBox(box);
  box.setWindowTitle(QString::fromStdString(question.Title));
  box.setText(QString::fromStdString(question.Text)
                  .replace(QLatin1String("\r\n"), QLatin1String("\n")));
  if (question.Icon == BoxIcon::kExclamation) box.setIcon(QMessageBox::Warning);
  switch (question.Buttons) {
    case ButtonSet::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case ButtonSet::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case ButtonSet::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  // This is the button that Enter presses. It is chosen after the buttons are added, because a
  // button that is not in the box cannot become the default.
  switch (question.Default) {
    case Answer::kOk:
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case Answer::kCancel:
      box.setDefaultButton(QMessageBox::Cancel);
      break;
    case Answer::kYes:
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case Answer::kNo:
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  // Waits for the user in an event loop of its own, so the window is still repainted and its
  // events still arrive.
  box.exec();
  // Closing the box picks its escape button: Cancel, or No.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return Answer::kOk;
    case QMessageBox::Cancel:
      return Answer::kCancel;
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      // Reached when the box ended without one of the four buttons above; this counts as leaving
      // it by Esc.
      return EscapeAnswer(question.Buttons);
  }
}

void Form1::setStatusText(int panel, const QString& text) {
  // Other numbers are ignored, so the index below stays within the two panels.
  if (panel < 1 || panel > 2) return;
  panels_[panel - 1]->setText(text);
}

void Form1::setStatusBold(bool bold) {
  QFont font = status_bar1_->font();
  if (font.bold() == bold) return;
  font.setBold(bold);
  // Set on the bar alone: the panels are its children and take the weight over from it.
  status_bar1_->setFont(font);
}

void Form1::beep() { services_.beep(); }

void Form1::reportFailures(const std::vector<Failure>& failures) {
  // As many lines as a box shows whole on any screen; the rest is counted,
  // and every file is in the details.
  constexpr int kMostLines = 10;
  QString details;
  // `details` comes back empty when the text already names each failure.
  const QString text = FailuresText(failures, kMostLines, &details);
  ShowWarning(this, tr(" Error!!"), text, details);
}

// OptionsHost.

QString Form1::viewedFolder() const { return label1_->caption(); }

void Form1::setFolderPath(const QString& path) {
  // A path that is no folder is passed over without a message, since FolderTree::setPath() needs
  // an existing one.
  if (QFileInfo(path).isDir()) moveDir1(QDir::toNativeSeparators(path));
}

void Form1::reportSettingsError(const platform::FileError& error) {
  warn(tr(" ini_file!!"),
       tr("設定ファイル「%1」に書き込めませんでした。設定はこのプログラムを"
          "終了するまで有効です。\n理由: %2")
           .arg(settingsPath(), settingsReason(error)));
}

QString Form1::settingsPath() const {
  return QDir::toNativeSeparators(
      QString::fromStdString(settings_.SettingsPath));
}

QString Form1::settingsReason(const platform::FileError& error) const {
  // Judged by the path and not by `error`, so that a folder in the file's place is called one
  // whatever reason the system gave.
  if (QFileInfo(settingsPath()).isDir())
    return tr("ファイルではなくフォルダです。");
  return FileErrorText(error);
}

}  // namespace plimber
