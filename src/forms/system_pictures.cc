/*
 * Looks up a standard icon: on Windows the four message-box pictures come from the system in up to
 * five sizes, gathered in one QIcon, while other pictures and other systems use QProxyStyle.
 */
#include "forms/system_pictures.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#ifdef Q_OS_WIN
#include "platform/display.h"
#endif

namespace plimber {

QIcon SystemPicturesStyle::standardIcon(StandardPixmap picture,
                                        const QStyleOption* option,
                                        const QWidget* widget) const {
#ifdef Q_OS_WIN
  using platform::BoxPicture;
  BoxPicture kind;
  switch (picture) {
    case SP_MessageBoxInformation:
      kind = BoxPicture::kInformation;
      break;
    case SP_MessageBoxWarning:
      kind = BoxPicture::kWarning;
      break;
    case SP_MessageBoxCritical:
      kind = BoxPicture::kError;
      break;
    case SP_MessageBoxQuestion:
      kind = BoxPicture::kQuestion;
      break;
    default:
      return QProxyStyle::standardIcon(picture, option, widget);
  }
  // The sizes a box draws at 100 % to 200 %.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    void* handle = platform::SystemBoxPicture(kind, size);
    // A size without a picture is left out; the icon scales from those it has.
    if (handle == nullptr) continue;
    const QImage image = QImage::fromHICON(static_cast<HICON>(handle));
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  // With no size at all, the base style's picture below is used.
  if (!icon.isNull()) return icon;
#endif
  return QProxyStyle::standardIcon(picture, option, widget);
}

}  // namespace plimber
