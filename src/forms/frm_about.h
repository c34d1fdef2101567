// frmAbout: the product's name and version and the maker's two links.
// Modeless; "cancel" and Esc hide it, its close box discards it.
#ifndef PLIMBER_FORMS_FRM_ABOUT_H_
#define PLIMBER_FORMS_FRM_ABOUT_H_

#include <QDialog>
#include <QPixmap>

#include "forms/desktop.h"

class QKeyEvent;
class QLabel;
class QPaintEvent;
class QPushButton;

namespace plimber {

class FrmAbout : public QDialog {
  Q_OBJECT

 public:
  // The links go to `open_url`: "mailto:" and the maker's address, and the
  // maker's web page.
  explicit FrmAbout(OpenUrlFunction open_url = OpenWithDesktop,
                    QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* addLabel(const char* name, const QString& text, int left, int top,
                   int width, int height);
  QLabel* addLink(const char* name, const QString& text, int left, int top,
                  int width, int height);
  void widenToFit();
  void Label1Click();
  void lblDisclaimerClick();

  OpenUrlFunction open_url_;
  QPixmap background_;
  QLabel* label1_ = nullptr;
  QLabel* lbl_disclaimer_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FRM_ABOUT_H_
