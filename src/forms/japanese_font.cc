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
  const QStringList installed = QFontDatabase::families();
  QFont font = QGuiApplication::font();
  for (const QString& family : kFamilies) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPointSize(point_size);
  return font;
}

}  // namespace plimber
