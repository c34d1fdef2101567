// Control geometry is given in twips (1/1440 inch) and turned into pixels at
// the screen's logical resolution, so the window keeps its proportions at
// any scaling.
#ifndef PLIMBER_FORMS_TWIPS_H_
#define PLIMBER_FORMS_TWIPS_H_

#include <QRect>
#include <QWidget>
#include <QtMath>

namespace plimber {

inline constexpr double kTwipsPerInch = 1440.0;

inline int TwipsToPixelsX(const QWidget& widget, int twips) {
  return qRound(twips * widget.logicalDpiX() / kTwipsPerInch);
}

inline int TwipsToPixelsY(const QWidget& widget, int twips) {
  return qRound(twips * widget.logicalDpiY() / kTwipsPerInch);
}

// Left, top, width and height in twips.
inline QRect TwipsRect(const QWidget& widget, int left, int top, int width,
                       int height) {
  return QRect(TwipsToPixelsX(widget, left), TwipsToPixelsY(widget, top),
               TwipsToPixelsX(widget, width), TwipsToPixelsY(widget, height));
}

}  // namespace plimber

#endif  // PLIMBER_FORMS_TWIPS_H_
