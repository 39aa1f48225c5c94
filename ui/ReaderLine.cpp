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

// Without `first` this makes the twin and passes itself along, which ends the recursion after one
// pair.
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
    // The other of the pair from the one that spoke last, even where the keyboard's focus
    // has moved since: a focus that went to no object leaves the reader's on that line,
    // and a reader says nothing for an object that has its focus already.
    ReaderLine* next = spokeLast_ ? twin_ : this;
    next->spokeLast_ = true;
    next->twin_->spokeLast_ = false;
    next->spoken_ = text;
    holdsReaderFocus_ = twin_->holdsReaderFocus_ = false;
    next->holdsReaderFocus_ = true;
    if (!QAccessible::isActive())
        return; // no reader listens
    QAccessibleEvent focus(next, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
