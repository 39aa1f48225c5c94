#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

// Virtual-key codes, named as the classic desktop API names them. The digit and
// letter keys have the codes of their characters ('0'..'9', 'A'..'Z').
namespace sys {

inline constexpr quint16 VK_BACK = 8;
inline constexpr quint16 VK_TAB = 9;
inline constexpr quint16 VK_CLEAR = 12;
inline constexpr quint16 VK_RETURN = 13;
inline constexpr quint16 VK_ESCAPE = 27;
inline constexpr quint16 VK_SPACE = 32;
inline constexpr quint16 VK_PRIOR = 33;
inline constexpr quint16 VK_NEXT = 34;
inline constexpr quint16 VK_END = 35;
inline constexpr quint16 VK_HOME = 36;
inline constexpr quint16 VK_LEFT = 37;
inline constexpr quint16 VK_UP = 38;
inline constexpr quint16 VK_RIGHT = 39;
inline constexpr quint16 VK_DOWN = 40;
inline constexpr quint16 VK_INSERT = 45;
inline constexpr quint16 VK_DELETE = 46;
inline constexpr quint16 VK_0 = '0';
inline constexpr quint16 VK_1 = '1';
inline constexpr quint16 VK_A = 'A';
inline constexpr quint16 VK_NUMPAD0 = 96;
inline constexpr quint16 VK_MULTIPLY = 106;
inline constexpr quint16 VK_ADD = 107;
inline constexpr quint16 VK_SUBTRACT = 109;
inline constexpr quint16 VK_DECIMAL = 110;
inline constexpr quint16 VK_DIVIDE = 111;
inline constexpr quint16 VK_F1 = 112;
inline constexpr quint16 VK_F11 = 122;
inline constexpr quint16 VK_F12 = 123;

} // namespace sys

// The virtual-key code of the physical key behind a key press: the main-row digits
// give 48..57 whatever the modifiers and the layout, keypad digits 96..105 with Num
// Lock on and the navigation codes with it off, Return and keypad Enter 13, Esc 27,
// F1..F12 112..123. 0 for a key that has no code here.
quint16 VirtualKeyOf(const QKeyEvent& event);

// The same from Qt's key value and modifiers alone, for platforms that report no
// physical key (where Shift+3 then arrives as "#" and is still taken as 3).
quint16 VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);
