// What Windows itself says of the program under test, one line each:
//   window_list.exe            the visible top-level windows:
//     left top width height|client-left client-top client-width client-height|maximised|title
//   window_list.exe NAME.exe   the processes of that executable's name, by their ids
// (the X server's view of a Wine window differs: no window manager, no frame; and a
// Wine process may linger on the Linux side after Windows has let it end).
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>

static BOOL CALLBACK each(HWND w, LPARAM)
{
    if (!IsWindowVisible(w))
        return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(w, title, 256);
    RECT r, c;
    GetWindowRect(w, &r);
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    char utf8[1024];
    WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%ld %ld %ld %ld|%ld %ld %ld %ld|%d|%s\n", r.left, r.top, r.right - r.left,
        r.bottom - r.top, o.x, o.y, c.right, c.bottom, IsZoomed(w) ? 1 : 0, utf8);
    return TRUE;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        EnumWindows(each, 0);
        return 0;
    }
    HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W p{};
    p.dwSize = sizeof p;
    for (BOOL more = Process32FirstW(all, &p); more; more = Process32NextW(all, &p))
        if (_wcsicmp(p.szExeFile, argv[1]) == 0)
            std::printf("%lu\n", p.th32ProcessID);
    CloseHandle(all);
    return 0;
}
