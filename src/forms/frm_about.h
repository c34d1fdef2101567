// frmAbout: the product's name and version and the maker's two links.
// Modeless; "cancel" and Esc hide it, its close box discards it.
#ifndef PLIMBER_FORMS_FRM_ABOUT_H_
#define PLIMBER_FORMS_FRM_ABOUT_H_

#include <QDialog>

#include "forms/desktop.h"

namespace plimber {

class FrmAbout : public QDialog {
  Q_OBJECT

 public:
  // The links go to `open_url`.
  explicit FrmAbout(OpenUrlFunction open_url = OpenWithDesktop,
                    QWidget* parent = nullptr);

 private:
  OpenUrlFunction open_url_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FRM_ABOUT_H_
