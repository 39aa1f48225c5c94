// What Windows tells of a key press, for the program's own Russian typing where
// activating the Russian layout did not take (WindowsSystemServices).
#include "platform/standins/KeyboardLayouts.h"

#include <QKeyEvent>

#include <windows.h>

quint32 PhysicalKeyOf(const QKeyEvent& event)
{
    // The key's scan code, with bit 8 for the extended keys (the keypad's Enter, the
    // arrows): those are none of the table's. The table numbers keys as X11 does, the
    // PC scan code + 8.
    const quint32 scan = event.nativeScanCode();
    if (scan == 0 || scan > 0xFF)
        return 0;
    return scan + 8;
}

bool CapsLockOf(const QKeyEvent&, bool)
{
    return (GetKeyState(VK_CAPITAL) & 0x1) != 0;
}

int DesktopLayoutGroupOf(const QKeyEvent&)
{
    return -1;
}

int DesktopLayoutCount()
{
    const int count = GetKeyboardLayoutList(0, nullptr);
    return count > 0 ? count : -1;
}
