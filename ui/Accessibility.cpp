#include "Accessibility.h"

#include "TSpeedButton.h"
#include "TStatusBar.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(TSpeedButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    TSpeedButton* button() const { return static_cast<TSpeedButton*>(widget()); }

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

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // The main window reads as a window (frame), not as a bare widget.
    if (className == QLatin1String("TForm1") && object->isWidgetType())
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

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void EchoModeChanged(QLineEdit* edit)
{
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    // The field is the same object; its role and state are new.
    QAccessible::State changed;
    changed.passwordEdit = true;
    QAccessibleStateChangeEvent event(edit, changed);
    QAccessible::updateAccessibility(&event);
}
