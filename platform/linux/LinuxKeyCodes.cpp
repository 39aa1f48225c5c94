// Virtual-key codes from the key codes that X11 and Wayland report for a physical
// key (the evdev code + 8), so that neither the modifiers nor the active layout
// change them.
#include "platform/KeyCodes.h"

#include <QKeyEvent>

using namespace sys;

namespace {

constexpr quint32 NumLockMask = 0x10; // X11 Mod2, where Num Lock sits

// Keypad keys by key code: the code with Num Lock on, and the one with it off.
struct KeypadKey {
    quint32 scanCode;
    quint16 numLockOn, numLockOff;
};

constexpr KeypadKey Keypad[] = {
    {90, VK_NUMPAD0 + 0, VK_INSERT},
    {87, VK_NUMPAD0 + 1, VK_END},
    {88, VK_NUMPAD0 + 2, VK_DOWN},
    {89, VK_NUMPAD0 + 3, VK_NEXT},
    {83, VK_NUMPAD0 + 4, VK_LEFT},
    {84, VK_NUMPAD0 + 5, VK_CLEAR},
    {85, VK_NUMPAD0 + 6, VK_RIGHT},
    {79, VK_NUMPAD0 + 7, VK_HOME},
    {80, VK_NUMPAD0 + 8, VK_UP},
    {81, VK_NUMPAD0 + 9, VK_PRIOR},
    {91, VK_DECIMAL, VK_DELETE},
};

// Letters in their rows on the keyboard, by key code.
constexpr struct {
    quint32 first;
    const char* letters;
} LetterRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

quint16 fromScanCode(quint32 code, quint32 nativeModifiers)
{
    if (code >= 10 && code <= 18)
        return quint16(VK_1 + (code - 10)); // 1..9
    if (code == 19)
        return VK_0;
    for (const auto& k : Keypad)
        if (k.scanCode == code)
            return (nativeModifiers & NumLockMask) ? k.numLockOn : k.numLockOff;
    for (const auto& row : LetterRows) {
        const quint32 n = quint32(qstrlen(row.letters));
        if (code >= row.first && code < row.first + n)
            return quint16(row.letters[code - row.first]);
    }
    if (code >= 67 && code <= 76)
        return quint16(VK_F1 + (code - 67)); // F1..F10
    switch (code) {
    case 95:
        return VK_F11;
    case 96:
        return VK_F12;
    case 9:
        return VK_ESCAPE;
    case 36:
    case 104:
        return VK_RETURN; // Return, keypad Enter
    case 65:
        return VK_SPACE;
    case 23:
        return VK_TAB;
    case 22:
        return VK_BACK;
    case 111:
        return VK_UP;
    case 116:
        return VK_DOWN;
    case 113:
        return VK_LEFT;
    case 114:
        return VK_RIGHT;
    case 110:
        return VK_HOME;
    case 115:
        return VK_END;
    case 112:
        return VK_PRIOR;
    case 117:
        return VK_NEXT;
    case 118:
        return VK_INSERT;
    case 119:
        return VK_DELETE;
    case 106:
        return VK_DIVIDE;
    case 63:
        return VK_MULTIPLY;
    case 82:
        return VK_SUBTRACT;
    case 86:
        return VK_ADD;
    default:
        return 0;
    }
}

} // namespace

quint16 VirtualKeyOf(const QKeyEvent& event)
{
    if (event.nativeScanCode() != 0)
        return fromScanCode(event.nativeScanCode(), event.nativeModifiers());
    return VirtualKeyFromQtKey(event.key(), event.modifiers());
}
