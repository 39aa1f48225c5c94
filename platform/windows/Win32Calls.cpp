/*
 * Wraps the Win32 calls for sound, keyboard layout, pointer and menus in plain C++ types, turning
 * BOOL results into bool. The functions share no state.
 */
#include "Win32Calls.h"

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
    // KL_NAMELENGTH counts the eight digits and the closing null.
    char name[KL_NAMELENGTH] = {};
    if (!GetKeyboardLayoutNameA(name))
        return {};
    return name;
}

bool PlacePointer(int x, int y)
{
    return SetCursorPos(x, y) != FALSE;
}

HMENU SystemMenu(HWND window, bool revert)
{
    return GetSystemMenu(window, revert ? TRUE : FALSE);
}

bool InsertMenuItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text)
{
    return InsertMenuA(menu, position, flags, id, text) != FALSE;
}

std::vector<MenuItem> MenuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    // A failed count is -1, which skips the loop and gives an empty list.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Longer texts are cut to fit this buffer.
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        // An item that cannot be read is left out, so an index in the result can be lower than the
        // item's position in the menu.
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
