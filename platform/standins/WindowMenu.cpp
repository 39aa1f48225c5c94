/*
 * Gives a window a menu of its own, kept as a list of items and turned into a fresh QMenu whenever
 * it is opened. An application-wide event filter picks out the keys and right clicks meant for the
 * window and opens the popup or runs a command. Chosen items and Alt+F4 both end in choose(),
 * which offers the command to the window as a SysCommandEvent and falls back on DefaultSysCommand
 * when the window does not accept it. Changes to the items show up at the next opening, not in a
 * popup already open.
 */
#include "platform/standins/WindowMenu.h"

#include "platform/SystemServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

using namespace sys;

namespace {

// A window with a dialog frame (no minimise or maximise box) has only Move and
// Close; every other window the full set.
QList<WindowMenuItem> standardItems(const QWidget* window)
{
    const auto flags = window->windowFlags();
    // Either hint alone is enough for the full set; the short one needs both to be absent.
    if (!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
        return {
            {SC_MOVE, QStringLiteral("Переместить"), {}, false},
            {0, {}, {}, true},
            {SC_CLOSE, QStringLiteral("Закрыть"), QStringLiteral("Alt+F4"), false},
        };
    return {
        {SC_RESTORE, QStringLiteral("Восстановить"), {}, false},
        {SC_MOVE, QStringLiteral("Переместить"), {}, false},
        {SC_SIZE, QStringLiteral("Размер"), {}, false},
        {SC_MINIMIZE, QStringLiteral("Свернуть"), {}, false},
        {SC_MAXIMIZE, QStringLiteral("Развернуть"), {}, false},
        {0, {}, {}, true},
        {SC_CLOSE, QStringLiteral("Закрыть"), QStringLiteral("Alt+F4"), false},
    };
}

} // namespace

// The window is the QObject parent, so it owns the menu. The filter sits on the application
// because keys and clicks usually go to a child control, not to the window itself.
WindowMenu::WindowMenu(QWidget* window)
    : QObject(window)
    , window_(window)
    , items_(standardItems(window))
{
    setObjectName(QStringLiteral("WindowMenu"));
    qApp->installEventFilter(this);
}

WindowMenu* WindowMenu::forWindow(QWidget* window, bool revert)
{
    if (!window)
        return nullptr;
    // The null name matches any object name, so the search goes by type. Looking at direct
    // children only keeps it from finding the menu of a dialog nested below this window.
    auto* menu = window->findChild<WindowMenu*>(QString(), Qt::FindDirectChildrenOnly);
    if (!menu)
        menu = new WindowMenu(window);
    else if (revert)
        menu->revert();
    return menu;
}

// Drops inserted items and reads the window flags again, so the set follows the flags of this
// moment.
void WindowMenu::revert()
{
    items_ = standardItems(window_);
}

// With MF_BYPOSITION `position` is an index, clamped to the end: 50 in a list of 7 gives 7.
// Otherwise it is the id of the item to insert before: SC_CLOSE in the full set is found at index
// 6, so the new item lands there and Close moves to 7. An id that is not found appends.
void WindowMenu::insert(quint32 position, quint32 flags, quint32 id, const QString& text)
{
    WindowMenuItem item{id, text, {}, (flags & MF_SEPARATOR) != 0};
    if (item.separator)
        item.text.clear();
    qsizetype at = items_.size();
    if (flags & MF_BYPOSITION) {
        at = std::min<qsizetype>(position, items_.size());
    } else {
        for (qsizetype i = 0; i < items_.size(); ++i) {
            // Separators are passed over because the standard one carries id 0, which would
            // otherwise match a search for 0.
            if (!items_[i].separator && items_[i].id == position) {
                at = i;
                break;
            }
        }
    }
    items_.insert(at, item);
}

void WindowMenu::popup(std::optional<QPoint> globalPosition)
{
    // One popup at a time. The QPointer clears itself once the closed menu is deleted, which lets
    // the next one open.
    if (popup_)
        return;
    auto* menu = new QMenu(window_);
    menu->setObjectName(QStringLiteral("WindowMenuPopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool maximised = window_->isMaximized();
    const bool minimised = window_->isMinimized();
    for (const auto& item : std::as_const(items_)) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QString label = item.text;
        // QMenu shows what follows a tab as the shortcut column. This is only a label; eventFilter
        // handles the key itself.
        if (!item.shortcut.isEmpty())
            label += u'\t' + item.shortcut;
        QAction* action = menu->addAction(label);
        const quint32 id = item.id;
        switch (id) {
        case SC_RESTORE:
            action->setEnabled(maximised || minimised);
            break;
        case SC_MOVE:
        case SC_SIZE:
        case SC_MAXIMIZE:
            action->setEnabled(!maximised);
            break;
        // Close, Minimise and inserted items stay enabled in every window state.
        default:
            break;
        }
        // Queued, so that the popup has closed before the command runs.
        connect(
            action, &QAction::triggered, this, [this, id] { choose(id); }, Qt::QueuedConnection);
    }
    popup_ = menu;
    menu->popup(globalPosition.value_or(window_->mapToGlobal(QPoint(0, 0))));
}

void WindowMenu::choose(quint32 id)
{
    // The handler may delete the window, and this menu with it as its child. After sendEvent only
    // locals are used, and the guarded pointer tells whether the window is still there.
    QPointer<QWidget> window = window_;
    SysCommandEvent event(id);
    QCoreApplication::sendEvent(window_, &event);
    if (window && !event.isAccepted())
        DefaultSysCommand(window, id);
}

// False for objects that are not widgets, such as a QWindow, which the application filter sees
// too. A dialog or popup is its own window(), so its events, including those of the open menu, are
// left alone.
bool WindowMenu::belongsToWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == window_;
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && belongsToWindow(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out because the modifiers are compared exactly: Ctrl+Alt+Space
        // must not count as Alt+Space.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::AltModifier && key->key() == Qt::Key_Space) {
            popup();
            return true;
        }
        // Where a window manager keeps Alt+Space for its own menu, the keys that open a
        // context menu open this one.
        const bool menuKey = (mods == Qt::NoModifier && key->key() == Qt::Key_Menu)
            || (mods == Qt::ShiftModifier && key->key() == Qt::Key_F10);
        if (menuKey && !WindowMenuByAltSpace()) {
            popup();
            return true;
        }
        if (mods == Qt::AltModifier && key->key() == Qt::Key_F4) {
            // Runs at once, not queued as from the popup. The window may be gone afterwards, so
            // the filter returns without touching a member.
            choose(SC_CLOSE);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && belongsToWindow(watched)) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::RightButton) {
            popup(click->globalPosition().toPoint());
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu && belongsToWindow(watched)) {
        // The right click opens the window menu alone: no control's own (English)
        // context menu opens on top of it, nor by the keyboard's menu key.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
