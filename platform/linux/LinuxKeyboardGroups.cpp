#include "KeyboardLayouts.h"

#include <QGuiApplication>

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
