#include "ReaderLine.h"

#include <QAccessible>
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
    QAccessibleEvent focus(next, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus); // noted by every line on its way
    next->holdsReaderFocus_ = true; // also where no reader listens
}
