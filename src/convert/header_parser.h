// Taking a message's fields out of its header line and the date line below
// it. Both operations read the current line of Log and write Fields; neither
// moves the cursor or changes the log. Fields hold the log's bytes as they
// stand; only the date is rewritten.
#ifndef PLIMBER_CONVERT_HEADER_PARSER_H_
#define PLIMBER_CONVERT_HEADER_PARSER_H_

#include <string>
#include <string_view>

#include "global/program.h"

namespace plimber {

// Sets MessageNumber (five characters), SenderId, HandleName and Subject
// from a confirmed header line whose ideographic spaces are folded.
void ParseHeaderLine(Program& p);

// Sets MessageDate, MessageTime and ReplyNumber from the line after the
// header; each is empty when the line does not supply it.
void ParseDateLine(Program& p);

// "yy/mm/dd" as "d mmm yyyy", years 00 to 29 being 2000 to 2029 and 30 to 99
// being 1930 to 1999. A text that is not a real calendar date in that form
// is returned as it stands.
std::string FormatMessageDate(std::string_view yymmdd);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_HEADER_PARSER_H_
