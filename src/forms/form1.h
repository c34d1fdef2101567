// Form1: the main window. Shows the drives, folders and files, starts
// conversion runs and provides the HostWindow operations they need.
#ifndef PLIMBER_FORMS_FORM1_H_
#define PLIMBER_FORMS_FORM1_H_

#include <QMainWindow>
#include <QPointer>

#include "convert/host_window.h"
#include "forms/desktop.h"
#include "forms/frm_about.h"
#include "forms/frm_options.h"
#include "global/program.h"

namespace plimber {

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // `program` must outlive the window.
  explicit Form1(Program& program, QWidget* parent = nullptr);

 private:
  Program& program_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_FORM1_H_
