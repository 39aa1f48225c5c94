// The visible top-level windows as Windows sees them, one line each:
//   left top width height|client-left client-top client-width client-height|maximised|title
// (the X server's view of a Wine window differs: no window manager, no frame).
#include <windows.h>
#include <cstdio>
static BOOL CALLBACK each(HWND w, LPARAM) {
    if (!IsWindowVisible(w)) return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(w, title, 256);
    RECT r, c; GetWindowRect(w, &r); GetClientRect(w, &c);
    POINT o{0, 0}; ClientToScreen(w, &o);
    char utf8[1024]; WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%ld %ld %ld %ld|%ld %ld %ld %ld|%d|%s\n", r.left, r.top, r.right - r.left, r.bottom - r.top, o.x, o.y, c.right, c.bottom, IsZoomed(w) ? 1 : 0, utf8);
    return TRUE;
}
int main() { EnumWindows(each, 0); }
