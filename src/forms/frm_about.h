// frmAbout: the product's name and version and the maker's two links.
// A window of its own, beside the main window; "cancel" and Esc hide it,
// its close box discards it.
#ifndef PLIMBER_FORMS_FRM_ABOUT_H_
#define PLIMBER_FORMS_FRM_ABOUT_H_

#include <QPixmap>
#include <QWidget>

#include "forms/desktop.h"

class QKeyEvent;
class QLabel;
class QPaintEvent;
class QShowEvent;
class QPushButton;

namespace plimber {

class FrmAbout : public QWidget {
  Q_OBJECT

 public:
  // The links go to `open_url`: "mailto:" and the maker's address, and the
  // maker's web page. Hidden until shown, where the system puts new
  // windows.
  explicit FrmAbout(OpenUrlFunction open_url = OpenWithDesktop);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* addLabel(const char* name, const QString& text, int left, int top,
                   int width, int height);
  // A link that calls `click` when it is clicked or Enter is pressed on it.
  QLabel* addLink(const char* name, const QString& text, int left, int top,
                  int width, int height, void (FrmAbout::*click)());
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
