// The font of the three windows: "ＭＳ Ｐゴシック" where the system has it,
// else the closest proportional Japanese Gothic font found, whatever the
// locale.
#ifndef PLIMBER_FORMS_JAPANESE_FONT_H_
#define PLIMBER_FORMS_JAPANESE_FONT_H_

#include <QFont>

namespace plimber {

// A regular font of `point_size` points with Japanese glyphs. When none of
// the known Japanese families is installed, the application font stands in.
QFont JapaneseUiFont(int point_size);

}  // namespace plimber

#endif  // PLIMBER_FORMS_JAPANESE_FONT_H_
