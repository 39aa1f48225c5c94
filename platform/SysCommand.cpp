/*
 * Defines the event that carries a window-menu command and the fallback that applies the command
 * to a window.
 */
#include "platform/SysCommand.h"

#include "platform/SystemServices.h"

#include <QWidget>
#include <QWindow>

using namespace sys;

QEvent::Type SysCommandEvent::eventType()
{
    // Registered once, since a new number at each call would keep handlers from recognising the
    // event.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

SysCommandEvent::SysCommandEvent(quint32 command)
    : QEvent(eventType())
    , command_(command)
{
    // Qt events start out accepted, so without this an unhandled command would look taken.
    ignore();
}

void DefaultSysCommand(QWidget* window, quint32 command)
{
    if (!window)
        return;
    // Drops the low four bits, so that 0xF012 counts as SC_MOVE (0xF010).
    switch (command & 0xFFF0) {
    case SC_RESTORE:
        window->showNormal();
        break;
    case SC_MOVE:
        // Null until the widget has a native window.
        if (window->windowHandle())
            window->windowHandle()->startSystemMove();
        break;
    case SC_SIZE:
        if (window->windowHandle())
            window->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    case SC_MINIMIZE:
        window->showMinimized();
        break;
    case SC_MAXIMIZE:
        window->showMaximized();
        break;
    case SC_CLOSE:
        window->close();
        break;
    default:
        break;
    }
}
