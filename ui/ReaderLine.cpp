#include "ui/ReaderLine.h"

#include <QAccessible>
#include <QApplication>

ReaderLine::ReaderLine(QWidget* parent)
    : ReaderLine(parent, nullptr)
{
    setObjectName(QStringLiteral("ReaderLine"));
    // The keyboard's focus moving (also with a window's activation) takes the
    // reader's focus along.
    connect(qApp, &QApplication::focusChanged, this,
        [this] { holdsReaderFocus_ = twin_->holdsReaderFocus_ = false; });
}

ReaderLine::ReaderLine(QWidget* parent, ReaderLine* first)
    : QWidget(parent)
    , twin_(first ? first : new ReaderLine(parent, this))
{
    if (first)
        setObjectName(QStringLiteral("ReaderLineTwin"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void ReaderLine::say(const QString& text)
{
    said_ = text;
    ReaderLine* next = holdsReaderFocus_ ? twin_ : this;
    next->spoken_ = text;
    holdsReaderFocus_ = twin_->holdsReaderFocus_ = false;
    next->holdsReaderFocus_ = true;
    if (!QAccessible::isActive())
        return; // no reader listens
    QAccessibleEvent focus(next, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
