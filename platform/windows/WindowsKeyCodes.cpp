// On Windows every key press carries the virtual-key code of its physical key.
#include "platform/KeyCodes.h"

#include <QKeyEvent>

quint16 VirtualKeyOf(const QKeyEvent& event)
{
    if (const quint32 vk = event.nativeVirtualKey(); vk != 0)
        return quint16(vk);
    return VirtualKeyFromQtKey(event.key(), event.modifiers());
}
