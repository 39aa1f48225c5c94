// The window-menu services where windows have no menu a program can add to: the
// program's own window menu (WindowMenu).
#include "platform/SysCommand.h"
#include "platform/SystemServices.h"
#include "platform/WindowPlacement.h"
#include "platform/standins/WindowMenu.h"

WindowMenu* SystemServices::GetSystemMenu(QWidget* window, bool revert)
{
    return WindowMenu::forWindow(window, revert);
}

bool SystemServices::InsertMenuA(
    WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text)
{
    if (!menu)
        return false;
    menu->insert(position, flags, static_cast<quint32>(id), QString::fromUtf8(text ? text : ""));
    return true;
}

bool WindowMenuByAltSpace()
{
    return !WindowManagerRuns();
}

bool SysCommandOfNativeMessage(const QByteArray&, void*, quint32*)
{
    return false; // the program's own window menu sends its SysCommandEvent itself
}
