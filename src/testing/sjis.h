// Shift_JIS test texts written as UTF-8 in the tests' source: the table
// holds the characters the tests use, and any other non-ASCII character
// stops the test program, so a typo cannot pass unnoticed.
#ifndef PLIMBER_TESTING_SJIS_H_
#define PLIMBER_TESTING_SJIS_H_

#include <string>
#include <string_view>

namespace plimber::testing {

// ASCII passes through; each listed character becomes its CP932 bytes.
std::string Sjis(std::string_view utf8);

// A text as the settings file holds it: in the system's ANSI code page on
// Windows (Shift_JIS where the tool is used, and under the tests' Wine),
// UTF-8 elsewhere.
std::string InSettingsFile(std::string_view utf8);

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_SJIS_H_
