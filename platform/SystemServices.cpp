/*
 * Implements the default window-menu calls by passing them on to the program's own WindowMenu, for
 * backends that do not override them.
 */
#include "SystemServices.h"

#include "WindowMenu.h"

namespace sys {

ModuleHandle HInstance()
{
    static const char module = 0;
    return &module;
}

} // namespace sys

WindowMenu* SystemServices::GetSystemMenu(QWidget* window, bool revert)
{
    return WindowMenu::forWindow(window, revert);
}

bool SystemServices::InsertMenuA(
    WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text)
{
    if (!menu)
        return false;
    // A null text becomes an empty label, so a separator can be inserted without one.
    menu->insert(position, flags, static_cast<quint32>(id), QString::fromUtf8(text ? text : ""));
    return true;
}
