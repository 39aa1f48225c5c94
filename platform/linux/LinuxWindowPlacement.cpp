/*
 * Finds out whether an X11 window manager is running and maximises windows with or without one.
 * WindowManagerRuns asks the root window of each screen for the window a manager has named there,
 * and believes it only if that window still exists. ShowMaximised sets the size itself when the
 * answer is no.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter {
    // XCB hands out replies allocated with malloc, which the caller has to free.
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The window that an EWMH window manager names on the root window, if any.
xcb_window_t supportingWmWindow(xcb_connection_t* c, xcb_window_t root)
{
    static constexpr char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for an existing atom only: if no client has ever used the name, the reply holds
    // XCB_ATOM_NONE.
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    XcbReply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The value is read as a 32-bit window id below, so another type or fewer than 4 bytes counts
    // as no window.
    if (!prop || prop->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(prop.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(prop.get()));
}

} // namespace

bool WindowManagerRuns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true; // Wayland and the rest place their windows themselves
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t wm = supportingWmWindow(c, it.data->root);
        if (wm == XCB_WINDOW_NONE)
            continue;
        // A stale property left by a window manager that has gone names no window.
        XcbReply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, wm), nullptr));
        // For a window that is gone the server answers with an error, and the reply is null.
        if (attrs)
            return true;
    }
    return false;
}

void ShowMaximised(QWidget* window)
{
    if (!WindowManagerRuns()) {
        // Without a manager nobody acts on the request to maximise, so the window gets the
        // screen's free area first.
        if (QScreen* screen = window->screen())
            window->setGeometry(screen->availableGeometry());
    }
    window->showMaximized();
}

void FlushToWindowSystem()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}
