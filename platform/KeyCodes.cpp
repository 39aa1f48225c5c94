/*
 * Maps a Qt key value and its modifiers to a virtual-key code, taking digits, letters and function
 * keys by their offset in a run and the rest by a switch, with 0 when nothing matches.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>

using namespace sys;

quint16 VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt gives keypad and main-row digits the same key value, so only this flag tells them apart:
    // 5 becomes 101 on the keypad, 53 on the main row.
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16((keypad ? VK_NUMPAD0 : VK_0) + (key - Qt::Key_0));
    // Keypad * shares Key_Asterisk with Shift+8 and would otherwise come out as 56, the digit 8.
    if (!keypad) {
        // The shifted main-row digits of a US keyboard.
        static const int shifted[] = {Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At,
            Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_AsciiCircum,
            Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
        // The index is the digit, so the table must keep its order from 0 to 9.
        for (int digit = 0; digit < 10; ++digit)
            if (key == shifted[digit])
                return quint16(VK_0 + digit);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16(VK_A + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Clear:
        return VK_CLEAR;
    default:
        return 0;
    }
}
