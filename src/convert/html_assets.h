// What every page of the HTML archive shares: its style sheet and its
// script (the search box and the date index's order).
#ifndef PLIMBER_CONVERT_HTML_ASSETS_H_
#define PLIMBER_CONVERT_HTML_ASSETS_H_

#include <string_view>

namespace plimber::html {

extern const std::string_view kStyleSheet;
extern const std::string_view kArchiveScript;

}  // namespace plimber::html

#endif  // PLIMBER_CONVERT_HTML_ASSETS_H_
