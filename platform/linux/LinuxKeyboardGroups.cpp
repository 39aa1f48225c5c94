#include "platform/standins/KeyboardLayouts.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb.h>
// The keyboard extension's header names a field "explicit", a word of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

int DesktopLayoutCount()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return -1;
    xcb_connection_t* c = x11->connection();
    // The toolkit has taken the keyboard extension into use on its connection already.
    const std::unique_ptr<xcb_xkb_get_controls_reply_t, decltype(&std::free)> controls(
        xcb_xkb_get_controls_reply(c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr),
        &std::free);
    return controls ? int(controls->numGroups) : -1;
}

quint32 PhysicalKeyOf(const QKeyEvent& event)
{
    return event.nativeScanCode(); // X11 and Wayland report the key code itself
}

bool CapsLockOf(const QKeyEvent& event, bool shift)
{
    // The X11 lock bit where the event carries the native state; otherwise an
    // upper-case letter typed without Shift.
    if (event.nativeScanCode() != 0)
        return (event.nativeModifiers() & 0x2) != 0;
    const QString text = event.text();
    return !shift && text.size() == 1 && text[0].isLetter() && text[0].isUpper();
}

int DesktopLayoutGroupOf(const QKeyEvent& event)
{
    // X11's key state carries the XKB group in bits 13 and 14.
    if (event.nativeScanCode() == 0)
        return -1;
    return int((event.nativeModifiers() >> 13) & 0x3);
}
