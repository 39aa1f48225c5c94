#include "ui/Accessibility.h"

#include "ui/ReaderLine.h"
#include "ui/ReaderNotice.h"
#include "ui/TBitBtn.h"
#include "ui/TSpeedButton.h"
#include "ui/TStatusBar.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

const char ReadAsOneTextProperty[] = "readAsOneText";
const char CoveredProperty[] = "coveredForReaders";
const char ReadAsWindowProperty[] = "readAsWindow";

// A panel that another covers: while covered, readers find nothing inside it.
// (Hiding it would do the same, but readers would then keep every control inside as
// not visible: the toolkit tells them of the panel's showing alone.)
class CoverablePanelAccessible : public QAccessibleWidget {
public:
    explicit CoverablePanelAccessible(QWidget* panel)
        : QAccessibleWidget(panel, QAccessible::Pane)
    {
    }
    bool covered() const { return widget()->property(CoveredProperty).toBool(); }
    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
};

// A button of the program's own with the press action, which clicks it.
template <class Button> class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(Button* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    Button* button() const { return static_cast<Button*>(widget()); }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

class SpeedButtonAccessible : public PressableAccessible<TSpeedButton> {
public:
    using PressableAccessible::PressableAccessible;

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->Caption();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        if (button()->GroupIndex() != 0) {
            s.checkable = true;
            s.checked = button()->Down();
        }
        s.pressed = button()->Down();
        return s;
    }
};

// A masked field: a password field by role and state, with no text interface, so
// that neither its text nor the characters typed into it leave the program.
class PasswordEditAccessible : public QAccessibleWidget {
public:
    explicit PasswordEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? QString() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.passwordEdit = true;
        s.editable = true;
        return s;
    }
};

// A push button of the program's own, never reported as the window's default
// button.
class BitBtnAccessible : public PressableAccessible<TBitBtn> {
public:
    using PressableAccessible::PressableAccessible;

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return QString(button()->text()).remove(u'&');
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        // Never the default button: readers keep a button's state as they last
        // queried it, and the toolkit does not tell them when an auto-default button
        // stops being the default (or is hidden), so that they would go on naming it.
        s.defaultButton = false;
        return s;
    }
};

// The reader's line: an object with no role of its own ("filler"), so that a reader
// speaks its text alone, focusable, and focused while it holds the reader's focus.
class ReaderLineAccessible : public QAccessibleWidget {
public:
    explicit ReaderLineAccessible(ReaderLine* line)
        : QAccessibleWidget(line, QAccessible::Client)
    {
    }
    ReaderLine* line() const { return static_cast<ReaderLine*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? line()->spoken() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.focused = line()->holdsReaderFocus();
        return s;
    }
};

// A notice appears as a notification, named by its text.
class ReaderNoticeAccessible : public QAccessibleWidget {
public:
    explicit ReaderNoticeAccessible(ReaderNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<ReaderNotice*>(widget())->text()
                                      : QAccessibleWidget::text(t);
    }
};

// A panel of short labels read as one text, top to bottom and left to right: a
// reader presenting a dialog skips labels of fewer than three words as captions of
// controls, and would drop the title, the version and the contact lines.
class OneTextAccessible : public QAccessibleWidget {
public:
    explicit OneTextAccessible(QWidget* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QList<QLabel*> labels = widget()->findChildren<QLabel*>();
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList lines;
        for (QLabel* label : labels) {
            const QString line = label->text().trimmed();
            if (!line.isEmpty() && !label->isHidden())
                lines << line;
        }
        return lines.join(u'\n');
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* line = qobject_cast<ReaderLine*>(object))
        return new ReaderLineAccessible(line);
    if (auto* notice = qobject_cast<ReaderNotice*>(object))
        return new ReaderNoticeAccessible(notice);
    if (auto* button = qobject_cast<TBitBtn*>(object))
        return new BitBtnAccessible(button);
    if (object->isWidgetType() && object->property(ReadAsOneTextProperty).toBool())
        return new OneTextAccessible(static_cast<QWidget*>(object));
    if (object->isWidgetType() && object->property(CoveredProperty).isValid())
        return new CoverablePanelAccessible(static_cast<QWidget*>(object));
    // The main window reads as a window (frame), not as a bare widget.
    if (object->isWidgetType() && object->property(ReadAsWindowProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (auto* button = qobject_cast<TSpeedButton*>(object))
        return new SpeedButtonAccessible(button);
    if (auto* bar = qobject_cast<TStatusBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::StatusBar);
    if (auto* edit = qobject_cast<QLineEdit*>(object);
        edit && edit->echoMode() != QLineEdit::Normal)
        return new PasswordEditAccessible(edit);
    return nullptr;
}

// An interface made before a property it depends on was set (or before the
// widget's kind changed) is made anew at the next query.
void remakeInterface(QObject* object)
{
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void ReadAsWindow(QWidget* window)
{
    window->setProperty(ReadAsWindowProperty, true);
    remakeInterface(window);
}

void ReadAsOneText(QWidget* panel)
{
    panel->setProperty(ReadAsOneTextProperty, true);
    remakeInterface(panel);
}

void SetCoveredForReaders(QWidget* panel, bool covered)
{
    const bool known = panel->property(CoveredProperty).isValid();
    panel->setProperty(CoveredProperty, covered);
    if (!known) {
        remakeInterface(panel);
        return;
    }
    // Readers are told that the panel's children came or went.
    QAccessibleEvent reordered(panel, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}

void EchoModeChanged(QLineEdit* edit)
{
    remakeInterface(edit);
    // The field is the same object; its role and state are new.
    QAccessible::State changed;
    changed.passwordEdit = true;
    QAccessibleStateChangeEvent event(edit, changed);
    QAccessible::updateAccessibility(&event);
}
