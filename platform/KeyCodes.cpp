#include "KeyCodes.h"

#include <QKeyEvent>

quint16 VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16((keypad ? 96 : 48) + (key - Qt::Key_0));
    if (!keypad) {
        // The shifted main-row digits of a US keyboard.
        static const int shifted[] = {Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At,
            Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_AsciiCircum,
            Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
        for (int digit = 0; digit < 10; ++digit)
            if (key == shifted[digit])
                return quint16(48 + digit);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16(65 + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Clear:
        return 12;
    default:
        return 0;
    }
}
