// Taking a message's fields out of its header line and the date line below
// it. Both parsers read the line they are given and write only the fields
// they name; `columns` is working storage, reused from line to line. Fields
// hold the log's bytes as they stand; the date and time are also read as
// values (global/log_date.h).
#ifndef PLIMBER_CONVERT_HEADER_PARSER_H_
#define PLIMBER_CONVERT_HEADER_PARSER_H_

#include <string_view>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "convert/message_fields.h"

namespace plimber {

// Width of a message number in a header line and of a reply number in the
// line below it.
inline constexpr int kNumberWidth = 3;

// Sets MessageNumber (five characters), SenderId, HandleName and Subject
// from a confirmed header line whose ideographic spaces are folded
// (log_buffer.h).
void ParseHeaderLine(std::string_view line, const CodePage& code_page,
                     Columns* columns, MessageFields* fields);

// Sets MessageDate, MessageTime and ReplyNumber from the line after the
// header; each is empty when the line does not supply it.
void ParseDateLine(std::string_view line, const CodePage& code_page,
                   Columns* columns, MessageFields* fields);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_HEADER_PARSER_H_
