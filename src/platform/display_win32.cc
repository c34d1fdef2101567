/*
 * Puts windows under the system's DPI where per-monitor awareness is not to be had, and fetches
 * message box pictures. The DPI functions are looked up in user32 by name when called, so the
 * program also starts on a Windows that lacks them.
 */
#include <windows.h>

#include <cstdint>

#include "platform/display.h"

namespace plimber::platform {
namespace {

// DPI_AWARENESS_CONTEXT values.
HANDLE Context(intptr_t value) { return reinterpret_cast<HANDLE>(value); }
constexpr intptr_t kSystemAware = -2;
constexpr intptr_t kPerMonitorAwareV2 = -4;

// A function of user32 that older systems have not got: looked up, not
// linked.
template <typename Function>
Function User32(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr ? nullptr
                           : reinterpret_cast<Function>(reinterpret_cast<void*>(
                                 GetProcAddress(user32, name)));
}

}  // namespace

bool FallBackToSystemDpi() {
  using IsValidContext = BOOL(WINAPI*)(HANDLE);
  using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
  const auto is_valid = User32<IsValidContext>("IsValidDpiAwarenessContext");
  // Nothing changes when the system knows version 2, nor when it is too old to be asked.
  if (is_valid == nullptr || is_valid(Context(kPerMonitorAwareV2)))
    return false;
  const auto set_thread =
      User32<SetThreadContext>("SetThreadDpiAwarenessContext");
  // The call returns the thread's former context, or null when it refused, so any non-null answer
  // means that the change took place.
  return set_thread != nullptr && set_thread(Context(kSystemAware)) != nullptr;
}

void* SystemBoxPicture(BoxPicture kind, int size) {
  const WORD id = kind == BoxPicture::kInformation ? 32516  // IDI_ASTERISK
                  : kind == BoxPicture::kWarning   ? 32515  // IDI_EXCLAMATION
                  : kind == BoxPicture::kError     ? 32513  // IDI_HAND
                                                   : 32514;     // IDI_QUESTION
  return LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size,
                    LR_SHARED);
}

}  // namespace plimber::platform
