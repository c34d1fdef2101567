#include "forms/frm_about.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <utility>

#include "forms/escape_key.h"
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

}  // namespace

FrmAbout::FrmAbout(OpenUrlFunction open_url)
    : QWidget(nullptr),
      open_url_(std::move(open_url)),
      background_(QStringLiteral(":/forms/about_background.png")) {
  setWindowTitle(QStringLiteral("     version infomation"));
  setWindowIcon(QIcon(QStringLiteral(":/forms/about_icon.png")));
  // An ordinary, sizeable frame; the background follows the size.
  setWindowFlags(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(JapaneseUiFont(9));
  resize(QSize(TwipsToPixelsX(*this, 5040), TwipsToPixelsY(*this, 4545)));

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
  label1_ = addLink("Label1", QString::fromUtf8(kMakerMailAddress), 720, 1260,
                    2835, 225);
  lbl_disclaimer_ = addLink(
      "lblDisclaimer",
      QLatin1Char(' ') + QString::fromUtf8(kMakerWebAddress) + QLatin1Char(' '),
      420, 1560, 3465, 255);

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
                          int top, int width, int height) {
  QLabel* link = addLabel(name, text, left, top, width, height);
  link->setFont(LinkFont());
  SetTextColor(link, QPalette::WindowText, Qt::red);
  link->setCursor(Qt::PointingHandCursor);
  link->installEventFilter(this);
  return link;
}

bool FrmAbout::eventFilter(QObject* watched, QEvent* event) {
  // A click is a left-button release over the link that was pressed.
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == label1_ || watched == lbl_disclaimer_)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* link = static_cast<QLabel*>(watched);
    if (mouse->button() == Qt::LeftButton &&
        link->rect().contains(mouse->position().toPoint())) {
      if (link == label1_)
        Label1Click();
      else
        lblDisclaimerClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FrmAbout::keyPressEvent(QKeyEvent* event) {
  if (!PressCancelOnEscape(event, cmd_cancel_)) QWidget::keyPressEvent(event);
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
