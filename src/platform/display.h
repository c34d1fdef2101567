// What the system's display can do for the desktop program.
#ifndef PLIMBER_PLATFORM_DISPLAY_H_
#define PLIMBER_PLATFORM_DISPLAY_H_

namespace plimber::platform {

#ifdef _WIN32
// The program's manifest asks Windows to make it aware of each screen's
// DPI in the way of Windows 10 since 1703 (per monitor, version 2). A
// Windows that cannot (Wine 8) makes it aware in the first way, whose
// window frames it cannot scale; there the windows that this thread makes
// are made aware of the system's DPI instead, which it scales alike on
// every screen. Returns whether it did so: the program's windows must then
// keep to the system's DPI.
bool FallBackToSystemDpi();

// The pictures of the system's message boxes.
enum class BoxPicture { kInformation, kWarning, kError, kQuestion };
// The system's own picture of that kind, `size` pixels square, as an HICON
// that the system keeps (never to be destroyed); nullptr when there is
// none. Taken from the system's icons, which Wine has too, rather than
// through SHGetStockIconInfo, which Wine answers without a picture.
void* SystemBoxPicture(BoxPicture kind, int size);
#endif

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_DISPLAY_H_
