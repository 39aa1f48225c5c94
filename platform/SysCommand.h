#pragma once

#include <QByteArray>
#include <QEvent>
#include <QtGlobal>

class QWidget;

// The window-menu command a window receives when an item of its window menu is
// chosen. The window's event() sees it first; unless the window accepts it, the
// default processing (DefaultSysCommand) follows.
class SysCommandEvent : public QEvent {
public:
    static QEvent::Type eventType();
    explicit SysCommandEvent(quint32 command);
    quint32 command() const { return command_; }

private:
    quint32 command_;
};

// The window-menu command that a message of the window system carries, as a window's
// nativeEvent() gets it: on Windows WM_SYSCOMMAND, sent or posted (the system sends it
// when an item of the window's own menu is chosen, which no application-wide filter
// sees). False for every other message, and where the window menu is the program's own
// (it gives SysCommandEvent itself).
bool SysCommandOfNativeMessage(const QByteArray& type, void* message, quint32* command);

// True where Alt+Space opens the window menu that carries the program's items: Windows'
// own menu, or the program's where no window manager takes the key for a menu of its
// own. Elsewhere Shift+F10 and the menu key open the program's menu.
bool WindowMenuByAltSpace();

// What a window does with a command nobody else handled: restore, move, size,
// minimise, maximise or close; every other command is ignored.
void DefaultSysCommand(QWidget* window, quint32 command);
