// UTF-8 and the system's wide texts, for the Windows sources of this layer.
#ifndef PLIMBER_PLATFORM_TEXT_WIN32_H_
#define PLIMBER_PLATFORM_TEXT_WIN32_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace plimber::platform {

// Text in `code_page` (UTF-8 unless said) to and from the system's wide text.
std::wstring Widen(std::string_view text, UINT code_page = CP_UTF8);
std::string Narrow(std::wstring_view wide, UINT code_page = CP_UTF8);
// The system's description of an error code, as UTF-8 without a line end.
std::string SystemMessage(DWORD code);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_TEXT_WIN32_H_
