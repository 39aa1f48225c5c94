#include "ReaderLine.h"

#include <QAccessible>
#include <QApplication>
#include <QList>

namespace {

QList<ReaderLine*>& lines()
{
    static QList<ReaderLine*> all;
    return all;
}

} // namespace

ReaderLine::ReaderLine(QWidget* parent)
    : ReaderLine(parent, nullptr)
{
    setObjectName(QStringLiteral("ReaderLine"));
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
    lines().append(this);
    // The keyboard's focus moving (also with a window's activation) takes the
    // reader's focus along.
    if (!first)
        connect(
            qApp, &QApplication::focusChanged, this, [] { noteReaderFocusEverywhere(nullptr); });
}

ReaderLine::~ReaderLine()
{
    lines().removeOne(this);
}

void ReaderLine::noteReaderFocusEverywhere(const QObject* focused)
{
    for (ReaderLine* line : lines())
        line->holdsReaderFocus_ = focused == line;
}

void ReaderLine::say(const QString& text)
{
    said_ = text;
    ReaderLine* next = holdsReaderFocus_ ? twin_ : this;
    next->spoken_ = text;
    noteReaderFocusEverywhere(next);
    QAccessibleEvent focus(next, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
