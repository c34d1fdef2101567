// The application's style with the system's own pictures in the message
// boxes on Windows, taken where Wine has them too.
#ifndef PLIMBER_FORMS_SYSTEM_PICTURES_H_
#define PLIMBER_FORMS_SYSTEM_PICTURES_H_

#include <QProxyStyle>

namespace plimber {

// The application's style, but for the pictures of the message boxes
// (information, warning, error, question): on Windows those of the system
// (platform::SystemBoxPicture). Qt's own way to them goes through
// SHGetStockIconInfo, which Wine answers without a picture, and says so on
// standard error. Elsewhere the style's own.
class SystemPicturesStyle : public QProxyStyle {
 public:
  SystemPicturesStyle() = default;

  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option,
                     const QWidget* widget) const override;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_SYSTEM_PICTURES_H_
