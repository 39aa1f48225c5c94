// Virtual-key codes from the key codes that X11 and Wayland report for a physical
// key (the evdev code + 8), so that neither the modifiers nor the active layout
// change them.
#include "KeyCodes.h"

#include <QKeyEvent>

namespace {

constexpr quint32 NumLockMask = 0x10; // X11 Mod2, where Num Lock sits

// Keypad keys by key code: the code with Num Lock on, and the one with it off.
struct KeypadKey {
    quint32 scanCode;
    quint16 numLockOn, numLockOff;
};

constexpr KeypadKey Keypad[] = {
    {90, 96, 45}, // 0 / Insert
    {87, 97, 35}, // 1 / End
    {88, 98, 40}, // 2 / Down
    {89, 99, 34}, // 3 / Page Down
    {83, 100, 37}, // 4 / Left
    {84, 101, 12}, // 5 / Clear
    {85, 102, 39}, // 6 / Right
    {79, 103, 36}, // 7 / Home
    {80, 104, 38}, // 8 / Up
    {81, 105, 33}, // 9 / Page Up
    {91, 110, 46}, // decimal point / Delete
};

// Letters in their rows on the keyboard, by key code.
constexpr struct {
    quint32 first;
    const char* letters;
} LetterRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

quint16 fromScanCode(quint32 code, quint32 nativeModifiers)
{
    if (code >= 10 && code <= 18)
        return quint16(49 + (code - 10)); // 1..9
    if (code == 19)
        return 48; // 0
    for (const auto& k : Keypad)
        if (k.scanCode == code)
            return (nativeModifiers & NumLockMask) ? k.numLockOn : k.numLockOff;
    for (const auto& row : LetterRows) {
        const quint32 n = quint32(qstrlen(row.letters));
        if (code >= row.first && code < row.first + n)
            return quint16(row.letters[code - row.first]);
    }
    if (code >= 67 && code <= 76)
        return quint16(112 + (code - 67)); // F1..F10
    switch (code) {
    case 95:
        return 122; // F11
    case 96:
        return 123; // F12
    case 9:
        return 27; // Esc
    case 36:
    case 104:
        return 13; // Return, keypad Enter
    case 65:
        return 32; // Space
    case 23:
        return 9; // Tab
    case 22:
        return 8; // Backspace
    case 111:
        return 38;
    case 116:
        return 40;
    case 113:
        return 37;
    case 114:
        return 39;
    case 110:
        return 36; // Home
    case 115:
        return 35; // End
    case 112:
        return 33; // Page Up
    case 117:
        return 34; // Page Down
    case 118:
        return 45; // Insert
    case 119:
        return 46; // Delete
    case 106:
        return 111; // keypad /
    case 63:
        return 106; // keypad *
    case 82:
        return 109; // keypad -
    case 86:
        return 107; // keypad +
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
