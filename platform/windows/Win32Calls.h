#pragma once

// The system services on the real Win32 calls, in plain C++ on <windows.h>: what the
// Windows backend forwards to, one call each, and what tst_win32 checks under Wine.
#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// Plays the WAVE resource `name` of `module` asynchronously (SND_RESOURCE |
// SND_ASYNC); returns at once. FALSE when there is no such resource.
bool PlayResourceSound(HMODULE module, const char* name);

// Loads and activates the keyboard layout "00000409", "00000419", ... (KLF_ACTIVATE).
HKL ActivateKeyboardLayout(const char* layoutId);

// The active keyboard layout's identifier, as LoadKeyboardLayoutA takes it ("00000419").
std::string ActiveKeyboardLayout();
// Whether the thread's active layout is of the language a layout identifier names
// ("00000419": Russian), as GetKeyboardLayout tells.
bool KeyboardLayoutActive(const char* layoutId);

// Places the pointer at screen pixel (x, y).
bool PlacePointer(int x, int y);

// The window's own system menu (revert: the system's default one).
HMENU SystemMenu(HWND window, bool revert);

// Inserts a text item or a separator (MF_SEPARATOR) as InsertMenuA does.
bool InsertMenuItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);

// Inserts a text item whose text is UTF-8 (as the program keeps its texts), given to the
// menu as UTF-16 (InsertMenuW), so that the menu shows it right whatever the system's
// 8-bit code page is; flags and position as InsertMenuA takes them.
bool InsertMenuItemUtf8(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* utf8);

// The text of the item at `position` as the menu shows it (GetMenuStringW), in UTF-8.
std::string MenuItemShown(HMENU menu, UINT position);

// Writes UTF-8 text to a standard handle so that it reads right there: a console gets it
// as UTF-16 (WriteConsoleW, whatever the console's code page), a file or a pipe as UTF-8,
// after a byte-order mark when `byteOrderMark` (the first text written to it).
bool WriteText(HANDLE out, const std::string& utf8, bool byteOrderMark);

// Whether `handle` is a console (not a file or a pipe).
bool IsConsole(HANDLE handle);

struct MenuItem {
    UINT id = 0;
    std::string text; // as the menu holds it (ANSI, code page 1251 for Russian)
    bool separator = false;
};

// The items of a menu, in order.
std::vector<MenuItem> MenuItems(HMENU menu);

} // namespace win32
