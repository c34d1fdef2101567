#include "forms/japanese_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace plimber {

QFont JapaneseUiFont(int point_size) {
  // In order of likeness to the Windows font: its own names first, then the
  // proportional Gothic families of other systems.
  static const QStringList kFamilies = {
      QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
      QStringLiteral("MS UI Gothic"),    QStringLiteral("IPAPGothic"),
      QStringLiteral("VL PGothic"),      QStringLiteral("Noto Sans CJK JP"),
      QStringLiteral("Hiragino Sans"),   QStringLiteral("IPAGothic"),
  };
  QFont font = QGuiApplication::font();
  for (const QString& family : kFamilies) {
    // Asked by name: the list of families holds the names of the user's
    // language ("IPA Pゴシック" in a Japanese session), which a lookup in it
    // by the English name would miss.
    if (QFontDatabase::hasFamily(family)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPointSize(point_size);
  return font;
}

}  // namespace plimber
