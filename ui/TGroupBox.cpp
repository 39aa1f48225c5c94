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

QString TGroupBox::lookOf(const QString& title) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return QStringLiteral("%1 %2 %3")
        .arg(uint(option.state))
        .arg(int(option.palette.currentColorGroup()))
        .arg(title);
}

void TGroupBox::paintFace(QPainter& painter, const QString& title)
{
    if (beneath_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        beneath_ = QPixmap(size() * ratio);
        beneath_.setDevicePixelRatio(ratio);
        beneath_.fill(Qt::transparent);
        // The parent as it paints itself there, without its children.
        if (QWidget* parent = parentWidget())
            parent->render(&beneath_, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    painter.drawPixmap(0, 0, beneath_);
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
