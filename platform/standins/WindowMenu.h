#pragma once

#include "platform/SysCommand.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <QMenu>

#include <optional>

class QWidget;

struct WindowMenuItem {
    quint32 id = 0;
    QString text;
    QString shortcut;
    bool separator = false;
    bool operator==(const WindowMenuItem&) const = default;
};

// A window menu of the program's own, for desktops where a program cannot add to
// the window manager's title-bar menu. It opens with Alt+Space (or, where a window
// manager takes that key, Shift+F10 and the menu key) at the window's top-left corner,
// or with a right click in the window, at the pointer; Alt+F4 closes the window.
class WindowMenu : public QObject {
    Q_OBJECT

public:
    // The window's menu, created with the standard items on first use.
    static WindowMenu* forWindow(QWidget* window, bool revert);

    const QList<WindowMenuItem>& items() const { return items_; }
    void insert(quint32 position, quint32 flags, quint32 id, const QString& text);
    void revert();

    // Shows the menu as a popup: at the window's top-left corner (by the keyboard), or
    // at `globalPosition` (where a click opened it).
    void popup(std::optional<QPoint> globalPosition = std::nullopt);
    // The popup while it is open, else null.
    QMenu* openPopup() const { return popup_; }

    // Delivers the command of a chosen item to the window.
    void choose(quint32 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowMenu(QWidget* window);
    bool belongsToWindow(QObject* object) const;

    QWidget* window_;
    QList<WindowMenuItem> items_;
    QPointer<QMenu> popup_;
};
