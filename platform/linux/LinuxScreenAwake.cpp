// The X server's screen saver and DPMS, over the program's own connection: the
// settings last as long as the server does, and an X server that resets when its last
// client leaves (a bare Xvfb, a server without a display manager's connection) gets
// them anew from each program that connects.
#include "platform/ScreenAwake.h"

#include <QGuiApplication>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

void KeepScreenAwake()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return; // the compositor of a Wayland desktop decides
    xcb_connection_t* c = x11->connection();
    // The saver's timeout 0 turns it off; its other values stay as they are.
    if (XcbReply<xcb_get_screen_saver_reply_t> saver(
            xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr));
        saver)
        xcb_set_screen_saver(c, 0, saver->interval, saver->prefer_blanking, saver->allow_exposures);
    const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(c, &xcb_dpms_id);
    if (dpms && dpms->present) {
        XcbReply<xcb_dpms_capable_reply_t> capable(
            xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr));
        if (capable && capable->capable)
            xcb_dpms_disable(c);
    }
    xcb_flush(c);
}
