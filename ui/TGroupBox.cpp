#include "TGroupBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    new LookWatch(this, true, [this] { forgetLooks(); });
}

QRegion TGroupBox::covered() const
{
    QRegion region;
    for (const QWidget* w : findChildren<QWidget*>())
        if (w->isVisibleTo(this)
            && (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)))
            region += QRect(w->mapTo(this, QPoint()), w->size());
    return region;
}

QString TGroupBox::lookOf(const QString& title) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QString key = QStringLiteral("%1 %2")
                      .arg(uint(option.state))
                      .arg(int(option.palette.currentColorGroup()));
    for (const QRect& r : covered())
        key += QStringLiteral(" %1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return key + u' ' + title;
}

void TGroupBox::paintFace(QPainter& painter, const QString& title)
{
    if (beneath_.isNull())
        beneath_ = PixelsBeneath(*this);
    painter.drawPixmap(0, 0, beneath_);
    // The frame and title are not drawn where opaque controls inside cover them (as
    // when the box paints itself on the window).
    painter.setClipRegion(QRegion(rect()) - covered());
    // As the box paints itself: its frame is a stretched picture, smoothly scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = title;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString shown = title();
    looks_.draw(painter, *this, lookOf(shown),
        [this, &shown](QPainter& onLook) { paintFace(onLook, shown); });
}

void TGroupBox::prepareTitle(const QString& title)
{
    if (!isVisible())
        return; // nothing to show it on (and a hidden parent is not to be rendered)
    looks_.look(
        *this, lookOf(title), [this, &title](QPainter& onLook) { paintFace(onLook, title); });
}

void TGroupBox::forgetLooks()
{
    looks_.clear();
    beneath_ = {};
}
