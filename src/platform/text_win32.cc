/*
 * Converts between wide and narrow text by calling the system's converter twice, once to measure
 * and once to fill a string of that size. System error texts are fetched wide and pass through the
 * same conversion on their way out.
 */
#include "platform/text_win32.h"

namespace plimber::platform {

std::wstring Widen(std::string_view text, UINT code_page) {
  // The system call treats a length of zero as an error, so empty text has to return before it.
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(
      code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(code_page, 0, wide.data(),
                                       static_cast<int>(wide.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                      text.data(), size, nullptr, nullptr);
  return text;
}

std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // A code the system has no text for leaves size at 0, so the string is empty and the fallback
  // below gives the number, as in "system error 12345".
  std::wstring text(buffer, size);
  LocalFree(buffer);
  // Takes off the line end and the full stop before it, so that "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return Narrow(text);
}

}  // namespace plimber::platform
