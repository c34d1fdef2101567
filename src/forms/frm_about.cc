#include "forms/frm_about.h"

namespace plimber {

// Placeholder until the About window is built.
FrmAbout::FrmAbout(OpenUrlFunction open_url, QWidget* parent)
    : QDialog(parent), open_url_(std::move(open_url)) {
  setWindowTitle(QStringLiteral("     version infomation"));
  setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace plimber
