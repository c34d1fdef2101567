#include "forms/frm_about.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <functional>
#include <utility>

#include "forms/dialog_keys.h"
#include "forms/japanese_font.h"
#include "forms/twips.h"
#include "forms_config.h"
#include "plimber_config.h"

namespace plimber {
namespace {

QFont LinkFont() {
  QFont font = JapaneseUiFont(9);
  font.setBold(true);
  font.setUnderline(true);
  return font;
}

void SetTextColor(QLabel* label, QPalette::ColorRole role,
                  const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(role, color);
  label->setPalette(palette);
}

// A link: a click with the left button opens it, and so do Enter and the
// space bar when Tab has brought the focus to it, which a dotted frame
// around its text shows.
class LinkLabel : public QLabel {
 public:
  LinkLabel(const QString& text, std::function<void()> click, QWidget* parent)
      : QLabel(text, parent), click_(std::move(click)) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A click is a left-button release over the link that was pressed.
    if (event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
      click_();
      event->accept();
      return;
    }
    QLabel::mouseReleaseEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click_();
      event->accept();
      return;
    }
    QLabel::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    const QRect text = fontMetrics().boundingRect(this->text());
    frame.rect = QStyle::alignedRect(layoutDirection(), alignment(),
                                     text.size() + QSize(4, 2), rect());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }

 private:
  std::function<void()> click_;
};

}  // namespace

FrmAbout::FrmAbout(OpenUrlFunction open_url)
    : QWidget(nullptr),
      open_url_(std::move(open_url)),
      background_(QStringLiteral(":/forms/about_background.png")) {
  setWindowTitle(QStringLiteral("     version infomation"));
  setWindowIcon(QIcon(QStringLiteral(":/forms/about_icon.png")));
  // Of a fixed size, as its pictures and texts stand where they are, with a
  // close box and no minimize or maximize box, as a dialog of Windows has.
  // An ordinary window, not a dialog, which the system would keep above
  // the main window.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(JapaneseUiFont(9));
  setFixedSize(QSize(TwipsToPixelsX(*this, 5040), TwipsToPixelsY(*this, 4545)));

  QLabel* title = addLabel("lblTitle", QStringLiteral("ZEBB-2 (Plimber)"), 240,
                           300, 3825, 285);
  QFont title_font = JapaneseUiFont(9);
  title_font.setBold(true);
  title->setFont(title_font);  // in the system's window-text colour
  // The version the programs tell with --version.
  SetTextColor(addLabel("Label2",
                        QStringLiteral(" version %1   1999.11")
                            .arg(QString::fromLatin1(kVersion)),
                        1980, 540, 1995, 210),
               QPalette::WindowText, Qt::black);
  SetTextColor(addLabel("lblDescription", tr("made by Plimber Works"), 720, 780,
                        2835, 225),
               QPalette::WindowText, Qt::black);
  // Tab goes from the one link to the other and on to "cancel".
  label1_ = addLink("Label1", QString::fromUtf8(kMakerMailAddress), 720, 1260,
                    2835, 225, &FrmAbout::Label1Click);
  lbl_disclaimer_ = addLink(
      "lblDisclaimer",
      QLatin1Char(' ') + QString::fromUtf8(kMakerWebAddress) + QLatin1Char(' '),
      420, 1560, 3465, 255, &FrmAbout::lblDisclaimerClick);

  cmd_cancel_ = new QPushButton(QStringLiteral("cancel"), this);
  cmd_cancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmd_cancel_->setAutoDefault(false);
  cmd_cancel_->setGeometry(TwipsRect(*this, 3660, 3960, 1140, 345));
  connect(cmd_cancel_, &QPushButton::clicked, this, &QWidget::hide);
  widenToFit();
}

void FrmAbout::widenToFit() {
  // Fonts differ from system to system: a text a little wider than its
  // place widens the label about its centre rather than lose its ends.
  for (QLabel* label : findChildren<QLabel*>()) {
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) +
                       2 * label->margin() + 2;
    const int more = needed - label->width();
    if (more > 0)
      label->setGeometry(
          label->geometry().adjusted(-more / 2, 0, more - more / 2, 0));
  }
}

QLabel* FrmAbout::addLabel(const char* name, const QString& text, int left,
                           int top, int width, int height) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(TwipsRect(*this, left, top, width, height));
  return label;
}

QLabel* FrmAbout::addLink(const char* name, const QString& text, int left,
                          int top, int width, int height,
                          void (FrmAbout::*click)()) {
  auto* link = new LinkLabel(
      text, [this, click] { (this->*click)(); }, this);
  link->setObjectName(QLatin1String(name));
  link->setTextFormat(Qt::PlainText);
  link->setAlignment(Qt::AlignCenter);
  link->setGeometry(TwipsRect(*this, left, top, width, height));
  link->setFont(LinkFont());
  SetTextColor(link, QPalette::WindowText, Qt::red);
  link->setCursor(Qt::PointingHandCursor);
  return link;
}

void FrmAbout::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // As a dialog of Windows opens: Enter closes it; Tab reaches the links.
  cmd_cancel_->setFocus(Qt::OtherFocusReason);
}

void FrmAbout::keyPressEvent(QKeyEvent* event) {
  if (!PressCancelOnEscape(event, cmd_cancel_) &&
      !PressFocusedButtonOnEnter(event, this))
    QWidget::keyPressEvent(event);
}

void FrmAbout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), background_);
}

void FrmAbout::Label1Click() {
  open_url_(
      QUrl(QStringLiteral("mailto:") + QString::fromUtf8(kMakerMailAddress)));
}

void FrmAbout::lblDisclaimerClick() {
  // The caption frames the address with blanks; the link is the address.
  open_url_(QUrl(QString::fromUtf8(kMakerWebAddress)));
}

}  // namespace plimber
