// plimber: the desktop program.
#include <QApplication>

#include "forms/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plimber::Program program(nullptr);
  plimber::Form1 window(program);
  window.show();
  return app.exec();
}
