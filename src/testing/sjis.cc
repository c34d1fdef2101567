/*
 * Converts UTF-8 test text to CP932 by walking it one character at a time and searching a constant
 * table linearly for each non-ASCII one. InSettingsFile chooses at compile time between that
 * conversion and a plain copy. The table is the only shared data and is never modified, so calls
 * may come in any order.
 */
#include "testing/sjis.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace plimber::testing {
namespace {

// Generated with Python's cp932 codec.
// clang-format off
constexpr std::pair<std::string_view, std::string_view> kTable[] = {
    {"へ", "\x82\xD6"},
    {"み", "\x82\xDD"},
    {"ど", "\x82\xC7"},
    {"春", "\x8F\x74"},
    {"種", "\x8E\xED"},
    {"　", "\x81\x40"},
    {"波", "\x94\x67"},
    {"野", "\x96\xEC"},
    {"凪", "\x93\xE2"},
    {"週", "\x8F\x54"},
    {"末", "\x96\x96"},
    {"の", "\x82\xCC"},
    {"集", "\x8F\x57"},
    {"ま", "\x82\xDC"},
    {"り", "\x82\xE8"},
    {"ソ", "\x83\x5C"},
    {"表", "\x95\x5C"},
    {"ア", "\x83\x41"},
    {"①", "\x87\x40"},
    {"１", "\x82\x50"},
    {"２", "\x82\x51"},
    {"３", "\x82\x52"},
    {"／", "\x81\x5E"},
    {"：", "\x81\x46"},
    {"日", "\x93\xFA"},
    {"本", "\x96\x7B"},
    {"語", "\x8C\xEA"},
    {"テ", "\x83\x65"},
    {"ス", "\x83\x58"},
    {"ト", "\x83\x67"},
    {"掲", "\x8C\x66"},
    {"示", "\x8E\xA6"},
    {"板", "\x94\xC2"},
    {"会", "\x89\xEF"},
    {"議", "\x8B\x63"},
    {"室", "\x8E\xBA"},
    {"で", "\x82\xC5"},
    {"す", "\x82\xB7"},
    {"。", "\x81\x42"},
    {"こ", "\x82\xB1"},
    {"ん", "\x82\xF1"},
    {"に", "\x82\xC9"},
    {"ち", "\x82\xBF"},
    {"は", "\x82\xCD"},
    {"皆", "\x8A\x46"},
    {"さ", "\x82\xB3"},
    {"返", "\x95\xD4"},
    {"信", "\x90\x4D"},
    {"あ", "\x82\xA0"},
    {"が", "\x82\xAA"},
    {"と", "\x82\xC6"},
    {"う", "\x82\xA4"},
    {"月", "\x8C\x8E"},
    {"曜", "\x97\x6A"},
    {"よ", "\x82\xE6"},
    {"ろ", "\x82\xEB"},
    {"し", "\x82\xB5"},
    {"く", "\x82\xAD"},
    {"青", "\x90\xC2"},
    {"空", "\x8B\xF3"},
    {"猫", "\x94\x4C"},
    {"犬", "\x8C\xA2"},
    {"山", "\x8E\x52"},
    {"田", "\x93\x63"},
    {"太", "\x91\xBE"},
    {"郎", "\x98\x59"},
    {"花", "\x89\xD4"},
    {"子", "\x8E\x71"},
    {"雪", "\x90\xE1"},
    {"０", "\x82\x4F"},
    {"４", "\x82\x53"},
    {"５", "\x82\x54"},
    {"６", "\x82\x55"},
    {"７", "\x82\x56"},
    {"８", "\x82\x57"},
    {"９", "\x82\x58"},
    {"ー", "\x81\x5B"},
    {"文", "\x95\xB6"},
    {"件", "\x8C\x8F"},
    {"名", "\x96\xBC"},
    {"前", "\x91\x4F"},
    {"後", "\x8C\xE3"},
    {"記", "\x8B\x4C"},
    {"ロ", "\x83\x8D"},
    {"グ", "\x83\x4F"},
    {"置", "\x92\x75"},
    {"き", "\x82\xAB"},
    {"場", "\x8F\xEA"},
    {"エ", "\x83\x47"},
    {"デ", "\x83\x66"},
    {"ィ", "\x83\x42"},
    {"タ", "\x83\x5E"},
    {"［", "\x81\x6D"},
    {"］", "\x81\x6E"},
};
// clang-format on

}  // namespace

std::string Sjis(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    // Where char is signed, a lead byte such as 0xE3 would be negative and pass as ASCII without
    // the cast.
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    bool found = false;
    for (const auto& [from, to] : kTable) {
      // The index always stands at the start of a character, because a match skips all its UTF-8
      // bytes. For "aソ", 'a' moves it to 1, then the three bytes of ソ match, 83 5C is appended and
      // it ends at 4. substr stops at the end of the text, so a cut-off character matches nothing.
      if (utf8.substr(i, from.size()) == from) {
        out.append(to);
        i += from.size();
        found = true;
        break;
      }
    }
    if (!found) {
      // A string_view need not end in a null byte, so the length is passed as the precision.
      std::fprintf(stderr, "Sjis: no entry for the text at byte %zu of %.*s\n",
                   i, static_cast<int>(utf8.size()), utf8.data());
      std::abort();
    }
  }
  return out;
}

std::string InSettingsFile(std::string_view utf8) {
#ifdef _WIN32
  // On this branch each non-ASCII character needs a table entry, or the program aborts; the other
  // branch takes any text.
  return Sjis(utf8);
#else
  return std::string(utf8);
#endif
}

}  // namespace plimber::testing
