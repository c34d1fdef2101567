#include "forms/frm_options.h"

namespace plimber {

// Placeholder until the Options window is built.
FrmOptions::FrmOptions(Program& program, OptionsHost& host, QWidget* parent)
    : QDialog(parent), program_(program), host_(host) {
  setWindowTitle(QStringLiteral("     options"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void FrmOptions::refreshLabels() {}

void FrmOptions::TakeDefaultDir() {}

}  // namespace plimber
