// The Win32 layer on the real calls, run under Wine: a real window and its system
// menu, WM_SYSCOMMAND, keyboard layouts, the pointer, the program's sounds, and the
// virtual-key codes of physical keys sent through SendInput.
#include "Win32Calls.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int passed = 0, failed = 0;

void check(bool ok, const char* what)
{
    ++(ok ? passed : failed);
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    std::fflush(stdout);
}

std::vector<WPARAM> sysCommands;
std::vector<WPARAM> keyDowns;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && wParam == 1025) {
        sysCommands.push_back(wParam);
        return 0;
    }
    if (message == WM_KEYDOWN)
        keyDowns.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles the thread's messages until `done` holds or `ms` have passed.
template <typename F> bool pumpUntil(F done, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return done();
}

// A physical key by its scan code, with the virtual key that the active layout maps it
// to (Wine does not map scan-code-only input itself).
INPUT key(WORD scanCode, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = scanCode;
    in.ki.wVk = WORD(MapVirtualKeyA(scanCode, MAPVK_VSC_TO_VK));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Wine stands in for Windows here; some calls are stubs there.
bool underWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

int main()
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = module;
    wc.lpszClassName = "VelkWin32Test";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "VELK - win32", WS_OVERLAPPEDWINDOW, 10, 10,
        400, 300, nullptr, nullptr, module, nullptr);
    check(window != nullptr, "a real window is created");
    ShowWindow(window, SW_SHOW);
    pumpUntil([] { return false; }, 300);

    // The window menu: a separator and "О программе" (code page 1251) appended.
    HMENU menu = win32::SystemMenu(window, false);
    check(menu != nullptr, "the window has a system menu");
    const size_t before = win32::MenuItems(menu).size();
    const char* about = "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5";
    check(win32::InsertMenuItem(menu, 0xFFFF, MF_SEPARATOR, 1025, ""), "InsertMenuA, separator");
    check(win32::InsertMenuItem(menu, 0xFFFF, MF_BYPOSITION, 1025, about), "InsertMenuA, item");
    const auto items = win32::MenuItems(menu);
    check(items.size() == before + 2, "two items more");
    check(items.size() >= 2 && items[items.size() - 2].separator, "a separator before the last");
    check(!items.empty() && items.back().id == 1025 && items.back().text == about,
        "the last item is 1025, \"О программе\"");

    // The program's own text, UTF-8, shown as itself whatever the system's code page
    // (the bytes of UTF-8 given to InsertMenuA came out as mojibake).
    const char* aboutUtf8 = "\xD0\x9E \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0"
                            "\xD0\xBC\xD0\xBC\xD0\xB5"; // "О программе"
    check(win32::InsertMenuItemUtf8(menu, 0xFFFF, MF_BYPOSITION, 1026, aboutUtf8),
        "InsertMenuW with the program's UTF-8 text");
    const UINT last = UINT(GetMenuItemCount(menu) - 1);
    std::printf("  shown: %s\n", win32::MenuItemShown(menu, last).c_str());
    check(
        win32::MenuItemShown(menu, last) == aboutUtf8, "GetMenuStringW reads \"О программе\" back");

    // Text for a file or a pipe: UTF-8 after a byte-order mark, the first time only.
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    check(CreatePipe(&readEnd, &writeEnd, nullptr, 0) != FALSE, "a pipe");
    check(!win32::IsConsole(writeEnd), "a pipe is no console");
    check(win32::WriteText(writeEnd, aboutUtf8, true) && win32::WriteText(writeEnd, "\n", false),
        "text written to a pipe");
    CloseHandle(writeEnd);
    char got[64] = {};
    DWORD n = 0;
    ReadFile(readEnd, got, sizeof got - 1, &n, nullptr);
    CloseHandle(readEnd);
    check(std::string(got, n) == std::string("\xEF\xBB\xBF") + aboutUtf8 + "\n",
        "a pipe gets UTF-8 after one byte-order mark");

    PostMessageA(window, WM_SYSCOMMAND, 1025, 0);
    check(pumpUntil([] { return !sysCommands.empty(); }), "WM_SYSCOMMAND 1025 arrives");

    // Keyboard layouts, activated and read back. Wine's LoadKeyboardLayoutA is a stub
    // that keeps the X server's layout, so there only the call itself is checked.
    for (const char* id : {"00000409", "00000419", "00000409"}) {
        const HKL hkl = win32::ActivateKeyboardLayout(id);
        const std::string active = win32::ActiveKeyboardLayout();
        std::printf(
            "  layout %s: HKL %p, active %s\n", id, static_cast<void*>(hkl), active.c_str());
        check(hkl != nullptr, "LoadKeyboardLayoutA with KLF_ACTIVATE gives a layout");
        check(win32::KeyboardLayoutActive(id) == (active.size() == 8 && active.substr(4) == id + 4),
            "GetKeyboardLayout tells whether the layout's language is active");
        if (underWine())
            std::printf("SKIP: the active layout read back (Wine keeps the X server's)\n");
        else
            check(active == id, "the active layout is the one loaded");
    }

    // The pointer.
    check(win32::PlacePointer(333, 77), "SetCursorPos");
    POINT at{};
    check(pumpUntil([&at] { return GetCursorPos(&at) && at.x == 333 && at.y == 77; }),
        "GetCursorPos reads the place back");

    // Both sounds, asynchronously: the call returns at once; a missing one gives FALSE.
    for (const char* name : {"ID_START", "ID_FINISH"}) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = win32::PlayResourceSound(module, name);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - t0)
                            .count();
        std::printf(
            "  %s: %s after %lld ms\n", name, ok ? "TRUE" : "FALSE", static_cast<long long>(ms));
        check(ok && ms < 500, "PlaySoundA(SND_RESOURCE | SND_ASYNC) plays and returns at once");
    }
    check(FindResourceA(module, "ID_START", "WAVE") != nullptr, "ID_START is a WAVE resource");
    check(!win32::PlayResourceSound(module, "ID_NONE"), "a missing resource gives FALSE");
    PlaySoundA(nullptr, nullptr, 0);

    // Physical keys by scan code: Shift+3 gives '3' (51); keypad 5 gives VK_NUMPAD5
    // (101) or, with Num Lock off, VK_CLEAR (12), never '5' (53).
    SetForegroundWindow(window);
    SetFocus(window);
    pumpUntil([window] { return GetFocus() == window; }, 2000);
    std::vector<INPUT> keys{key(0x2A, false), key(0x04, false), key(0x04, true), key(0x2A, true),
        key(0x4C, false), key(0x4C, true)};
    const UINT sent = SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
    check(sent == keys.size(), "SendInput takes the keys");
    pumpUntil([] { return keyDowns.size() >= 3; });
    std::printf("  virtual keys:");
    for (WPARAM vk : keyDowns)
        std::printf(" %u", unsigned(vk));
    std::printf("\n");
    check(keyDowns.size() >= 3 && keyDowns[0] == VK_SHIFT && keyDowns[1] == '3',
        "Shift+3 arrives as VK_SHIFT, then 51");
    check(keyDowns.size() >= 3 && (keyDowns[2] == VK_NUMPAD5 || keyDowns[2] == VK_CLEAR)
            && keyDowns[2] != '5',
        "keypad 5 arrives as 101 or a navigation key, never 53");

    DestroyWindow(window);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
