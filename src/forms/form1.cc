#include "forms/form1.h"

namespace plimber {

// Placeholder until the main window is built.
Form1::Form1(Program& program, QWidget* parent)
    : QMainWindow(parent), program_(program) {
  setWindowTitle(QStringLiteral("   ZEBB-2 (Plimber)"));
}

}  // namespace plimber
