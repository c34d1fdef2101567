#include "forms/frm_options.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <limits>
#include <string>

#include "forms/dialog_keys.h"
#include "forms/japanese_font.h"
#include "forms/japanese_lines.h"
#include "forms/length_box.h"
#include "forms/message_box.h"
#include "forms/twips.h"
#include "global/number.h"
#include "global/settings.h"

namespace plimber {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The four section texts, each a fixed series of lines.
QString Label1Text() {
  return QStringLiteral("　■　フォルダ自動生成") + kCrLf + kCrLf +
         QStringLiteral(
             "　「＊．ＥＭＬファイル」を格納するフォルダを自動生成します。") +
         kCrLf +
         QStringLiteral(
             "　ログファイル名の先頭から何文字目までをフォルダ名にしますか？") +
         kCrLf;
}

QString Label2Text() {
  return QStringLiteral("　■　エディタの指定") + kCrLf + kCrLf +
         QStringLiteral(
             "　ログの参照、整形等に呼び出すエディタを指定できます。") +
         kCrLf +
         QStringLiteral(
             "　メイン画面の「ＦｉｌｅＬｉｓｔＢｏｘ」でエディタを選択しダブル"
             "クリックしてください。　現在のエディタは．．．") +
         kCrLf;
}

QString Label4Text() {
  return QStringLiteral("　■　「ＱＤＶ．ＩＮＩ」の初期化") + kCrLf + kCrLf +
         QStringLiteral("　「動作が起こらない」など、不具合が多い場合には、") +
         kCrLf +
         QStringLiteral("「カスタマイズファイル」を初期化してみてください。") +
         kCrLf +
         QStringLiteral(
             "　（今のところ、殆どが「On Error Resume "
             "Next」ですので．．．。）") +
         kCrLf + QStringLiteral("　  w(ﾟoﾟ)w,,OH!　") + kCrLf;
}

QString Label6Text() {
  return QStringLiteral("　■　デフォルト作業ディレクトリの指定") + kCrLf +
         kCrLf + QStringLiteral("　起動時の作業ディレクトリを指定できます。") +
         kCrLf +
         QStringLiteral(
             "　メイン画面の「ＤｉｒＬｉｓｔＢｏｘ」で見えている状況が設定され"
             "ます。　現在のディレクトリは．．．") +
         kCrLf;
}

QString Framed(const std::string& value) {
  return QStringLiteral("★★") + QString::fromStdString(value) +
         QStringLiteral("★★");
}

}  // namespace

FrmOptions::FrmOptions(Settings& settings, OptionsHost& host)
    : QWidget(nullptr), settings_(settings), host_(host) {
  setWindowTitle(QStringLiteral("     options"));
  setWindowIcon(QIcon(QStringLiteral(":/forms/options_icon.png")));
  // A fixed dialog frame: a close box, no minimize or maximize box. An
  // ordinary window, not a dialog, which the system would keep above the
  // main window.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(JapaneseUiFont(9));
  setFixedSize(QSize(TwipsToPixelsX(*this, 5745), TwipsToPixelsY(*this, 5955)));
  createControls();
  Load();
}

void FrmOptions::createControls() {
  auto section = [this](const char* name, int left, int top, int width,
                        int height) {
    // Its lines break where a phrase ends.
    auto* label = new PhraseLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Keeps the lines off the border.
    label->setMargin(2);
    label->setGeometry(TwipsRect(*this, left, top, width, height));
    return label;
  };
  auto framed_value = [this](const char* name, int left, int top) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    // A folder or command is shown as it is, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(TwipsRect(*this, left, top, 5235, 255));
    return label;
  };
  auto button = [this](const char* name, const QString& text, int left, int top,
                       int width) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // Enter presses the button that has the focus (keyPressEvent), never
    // one behind the user's back from the box.
    b->setAutoDefault(false);
    b->setGeometry(TwipsRect(*this, left, top, width, 315));
    return b;
  };

  // Each section label first, so that what stands on it is drawn above it.
  label1_ = section("Label1", 120, 120, 5475, 975);
  // At the right edge of its section: it widens to the left.
  combo1_ =
      new LengthBox(TwipsRect(*this, 4920, 240, 555, 300), Qt::RightEdge, this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  label2_ = section("Label2", 120, 1200, 5475, 1335);
  label3_ = framed_value("Label3", 240, 2220);
  label6_ = section("Label6", 120, 2640, 5475, 1335);
  command2_ = button("Command2", QStringLiteral("Def_Dir"), 4080, 2760, 1395);
  label5_ = framed_value("Label5", 240, 3660);
  label4_ = section("Label4", 120, 4080, 5475, 1275);
  command1_ =
      button("Command1", QStringLiteral(".ini-file Reset"), 4080, 4200, 1395);
  cmd_ok_ = button("cmdOK", QStringLiteral("set"), 3540, 5520, 915);
  cmd_cancel_ = button("cmdCancel", QStringLiteral("cancel"), 4680, 5520, 915);

  connect(cmd_ok_, &QPushButton::clicked, this, &FrmOptions::cmdOKClick);
  connect(cmd_cancel_, &QPushButton::clicked, this,
          &FrmOptions::cmdCancelClick);
  connect(command1_, &QPushButton::clicked, this, &FrmOptions::command1Click);
  connect(command2_, &QPushButton::clicked, this, &FrmOptions::command2Click);
}

void FrmOptions::Load() {
  const Settings& s = settings_;
  combo1_->showLength(s.DirNameLength);
  label1_->setText(Label1Text());
  label2_->setText(Label2Text());
  label3_->setText(Framed(s.EditorCommand));
  label4_->setText(Label4Text());
  label6_->setText(Label6Text());
  label5_->setText(Framed(s.DefaultDir));
}

void FrmOptions::refreshLabels() {
  label3_->setText(Framed(settings_.EditorCommand));
  label5_->setText(Framed(settings_.DefaultDir));
}

void FrmOptions::TakeDefaultDir() {
  settings_.DefaultDir = host_.viewedFolder().toStdString();
  host_.setFolderPath(QString::fromStdString(settings_.DefaultDir));
  platform::FileError error;
  reportIfFailed(WriteSettings(settings_, &error), error);
}

void FrmOptions::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // However it is opened, the window starts in its first box.
  combo1_->setFocus(Qt::OtherFocusReason);
}

void FrmOptions::keyPressEvent(QKeyEvent* event) {
  if (!PressCancelOnEscape(event, cmd_cancel_) &&
      !PressFocusedButtonOnEnter(event, this))
    QWidget::keyPressEvent(event);
}

void FrmOptions::cmdOKClick() {
  const int64_t length =
      ReadLeadingNumber(combo1_->currentText().toStdString());
  Settings& s = settings_;
  // The length is stored in 16 bits; a number beyond them would come out as
  // some other number, so it is refused and the old length kept.
  if (length < std::numeric_limits<int16_t>::min() ||
      length > std::numeric_limits<int16_t>::max()) {
    ShowWarning(
        this, QStringLiteral(" DirName?"),
        tr("フォルダ名の文字数には %1 から %2 までの数を指定してください。\n"
           "文字数は %3 のままです。")
            .arg(std::numeric_limits<int16_t>::min())
            .arg(std::numeric_limits<int16_t>::max())
            .arg(s.DirNameLength));
    return;
  }
  s.DirNameLength = static_cast<int16_t>(length);
  platform::FileError error;
  reportIfFailed(WriteSettings(s, &error), error);
  hide();
}

void FrmOptions::cmdCancelClick() { hide(); }

void FrmOptions::command1Click() {
  platform::FileError error;
  reportIfFailed(ResetSettings(settings_, &error), error);
  refreshLabels();
}

void FrmOptions::command2Click() {
  TakeDefaultDir();
  refreshLabels();
}

void FrmOptions::reportIfFailed(bool written,
                                const platform::FileError& error) {
  if (!written) host_.reportSettingsError(error);
}

}  // namespace plimber
