#pragma once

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

// What a window does with a command nobody else handled: restore, move, size,
// minimise, maximise or close; every other command is ignored.
void DefaultSysCommand(QWidget* window, quint32 command);
