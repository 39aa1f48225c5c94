#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

// The virtual-key code of the physical key behind a key press: the main-row digits
// give 48..57 whatever the modifiers and the layout, keypad digits 96..105 with Num
// Lock on and the navigation codes with it off, Return and keypad Enter 13, Esc 27,
// F1..F12 112..123. 0 for a key that has no code here.
quint16 VirtualKeyOf(const QKeyEvent& event);

// The same from Qt's key value and modifiers alone, for platforms that report no
// physical key (where Shift+3 then arrives as "#" and is still taken as 3).
quint16 VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);
