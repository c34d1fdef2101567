// UTF-8 and the system's wide texts, for the Windows sources of this layer.
#ifndef PLIMBER_PLATFORM_TEXT_WIN32_H_
#define PLIMBER_PLATFORM_TEXT_WIN32_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace plimber::platform {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// The system's description of an error code, as UTF-8 without a line end.
std::string SystemMessage(DWORD code);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_TEXT_WIN32_H_
