// Reading the numbers that users type into the folder-name-length box and
// that the settings file holds: a decimal number, rounded to a whole number
// with a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
#ifndef PLIMBER_GLOBAL_NUMBER_H_
#define PLIMBER_GLOBAL_NUMBER_H_

#include <cstdint>
#include <string_view>

namespace plimber {

// The whole text must be one number: blanks around it, an optional sign,
// digits with at most one decimal point. Returns false for anything else.
// Values beyond the range of int64_t saturate.
bool ReadWholeNumber(std::string_view text, int64_t* value);

// Blanks are ignored; the number is read up to the first character that
// cannot continue it; a text without digits reads as 0.
int64_t ReadLeadingNumber(std::string_view text);
// The same into *value; false, with *value 0, when the text holds no digits
// there.
bool ReadLeadingNumber(std::string_view text, int64_t* value);

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_NUMBER_H_
