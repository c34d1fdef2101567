#include "forms/qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstring>

namespace plimber {
namespace {

struct QtText {
  const char* context;
  const char* english;
  const char* japanese;
};

// The texts as a Japanese Windows writes them on its message boxes. The
// generic and GNOME themes of Linux give the buttons their own contexts.
constexpr QtText kQtTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "キャンセル"},
    {"QPlatformTheme", "&Yes", "はい(&Y)"},
    {"QPlatformTheme", "&No", "いいえ(&N)"},
    {"QGnomeTheme", "&OK", "OK"},
    {"QGnomeTheme", "&Cancel", "キャンセル"},
    {"QGnomeTheme", "&Yes", "はい(&Y)"},
    {"QGnomeTheme", "&No", "いいえ(&N)"},
    {"QMessageBox", "Show Details...", "詳細を表示..."},
    {"QMessageBox", "Hide Details...", "詳細を隠す..."},
};

class JapaneseQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source,
                    const char* /*disambiguation*/, int /*n*/) const override {
    if (context == nullptr || source == nullptr) return QString();
    for (const QtText& text : kQtTexts)
      if (std::strcmp(text.context, context) == 0 &&
          std::strcmp(text.english, source) == 0)
        return QString::fromUtf8(text.japanese);
    return QString();
  }

  bool isEmpty() const override { return false; }
};

}  // namespace

void InstallJapaneseQtTexts(QCoreApplication& app) {
  if (app.findChild<JapaneseQtTexts*>(QString(), Qt::FindDirectChildrenOnly))
    return;
  QCoreApplication::installTranslator(new JapaneseQtTexts(&app));
}

}  // namespace plimber
