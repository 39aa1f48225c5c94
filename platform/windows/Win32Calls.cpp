/*
 * Wraps Win32 calls for sound, keyboard layouts, the pointer, menus and text output, turning their
 * BOOL results into bool. Nothing is kept between calls. Text that must not depend on the 8-bit
 * code page passes through wide() and utf8Of(), which convert between UTF-8 and UTF-16 for the W
 * functions, while the A functions take and give bytes as they are.
 */
#include "Win32Calls.h"

#include <cstdlib>

#include <mmsystem.h>

namespace win32 {

bool PlayResourceSound(HMODULE module, const char* name)
{
    // Asynchronous playing may look the resource up only later, on its own thread, and
    // report success for a name that is not there: look it up first.
    if (!FindResourceA(module, name, "WAVE"))
        return false;
    // SND_NODEFAULT keeps the system's default sound from playing in place of one that cannot be
    // played.
    return PlaySoundA(name, module, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

HKL ActivateKeyboardLayout(const char* layoutId)
{
    return LoadKeyboardLayoutA(layoutId, KLF_ACTIVATE);
}

std::string ActiveKeyboardLayout()
{
    // KL_NAMELENGTH counts the eight hex digits and the terminating null.
    char name[KL_NAMELENGTH] = {};
    if (!GetKeyboardLayoutNameA(name))
        return {};
    return name;
}

// Only the low words, the language, are compared: "00000419" and "00010419" both give 0x0419, so
// either matches any active layout of that language. Text with a character left over after the hex
// number is refused.
bool KeyboardLayoutActive(const char* layoutId)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(layoutId, &end, 16);
    if (!end || *end)
        return false;
    const auto active = reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0));
    return LOWORD(active) == LOWORD(id);
}

bool PlacePointer(int x, int y)
{
    return SetCursorPos(x, y) != FALSE;
}

HMENU SystemMenu(HWND window, bool revert)
{
    // With TRUE Windows resets the menu to its default and returns null, so a handle for inserting
    // items must be asked for with revert false.
    return GetSystemMenu(window, revert ? TRUE : FALSE);
}

bool InsertMenuItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text)
{
    return InsertMenuA(menu, position, flags, id, text) != FALSE;
}

namespace {

// The first call measures, the second converts. A length of -1 reads up to the null and counts it:
// a one-letter text gives n = 2, and the null is then removed. With an explicit length no null is
// counted, so nothing may be cut off.
std::wstring wide(const char* utf8, int length = -1)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
    std::wstring text(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8, length, text.data(), n);
    if (length < 0 && !text.empty())
        text.pop_back(); // the terminating null
    return text;
}

std::string utf8Of(const wchar_t* text, int length)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

bool InsertMenuItemUtf8(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* utf8)
{
    // A separator has no text, so `utf8` is not read.
    if (flags & MF_SEPARATOR)
        return InsertMenuW(menu, position, flags, id, nullptr) != FALSE;
    const std::wstring text = wide(utf8);
    return InsertMenuW(menu, position, flags | MF_STRING, id, text.c_str()) != FALSE;
}

std::string MenuItemShown(HMENU menu, UINT position)
{
    wchar_t text[256] = {};
    // The limit includes the null, so at most 254 characters come back; a longer text is cut.
    const int n = GetMenuStringW(menu, position, text, 255, MF_BYPOSITION);
    return n > 0 ? utf8Of(text, n) : std::string();
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    // GetConsoleMode succeeds only on console handles, which makes it the test; the mode itself is
    // not used.
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// `written` counts UTF-16 units on a console and bytes elsewhere, so each branch compares it with
// its own length. A partial write counts as failure. The console branch ignores the byte-order
// mark.
bool WriteText(HANDLE out, const std::string& utf8, bool byteOrderMark)
{
    DWORD written = 0;
    if (IsConsole(out)) {
        const std::wstring text = wide(utf8.data(), int(utf8.size()));
        return WriteConsoleW(out, text.data(), DWORD(text.size()), &written, nullptr)
            && written == text.size();
    }
    const std::string bytes = (byteOrderMark ? std::string("\xEF\xBB\xBF") : std::string()) + utf8;
    return WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr)
        && written == bytes.size();
}

std::vector<MenuItem> MenuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    const int count = GetMenuItemCount(menu);
    // GetMenuItemCount gives -1 on failure, so the loop does not run and the list stays empty.
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        // The call overwrites cch with the text's length, so the structure is set up anew for each
        // item.
        info.cch = sizeof text - 1;
        // TRUE makes `i` a position, not an id. An item that cannot be read is skipped, and later
        // ones then sit at a lower index than in the menu.
        if (!GetMenuItemInfoA(menu, UINT(i), TRUE, &info))
            continue;
        MenuItem item;
        item.id = info.wID;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        if (!item.separator)
            item.text = text;
        items.push_back(item);
    }
    return items;
}

} // namespace win32
