// Combo1 of the main and Options windows: the folder-name length, picked
// from "1" to "9" or typed.
#ifndef PLIMBER_FORMS_LENGTH_BOX_H_
#define PLIMBER_FORMS_LENGTH_BOX_H_

#include <QComboBox>
#include <QRect>

namespace plimber {

// The list's current item follows the text, so that the list opens on the
// length shown. The box keeps its designed place while its text fits and
// widens, from the edge given, when a longer length is typed, up to the
// width the widest 16-bit length needs; a longer text scrolls.
class LengthBox : public QComboBox {
  Q_OBJECT

 public:
  // `place` is the designed rectangle; `fixed_edge` (Qt::LeftEdge or
  // Qt::RightEdge) stays where it is when the box widens.
  LengthBox(const QRect& place, Qt::Edge fixed_edge, QWidget* parent);

  // Shows `length` in decimal, with its item current when it has one.
  void showLength(int length);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void followText(const QString& text);
  void fitText();

  QRect place_;
  Qt::Edge fixed_edge_;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_LENGTH_BOX_H_
