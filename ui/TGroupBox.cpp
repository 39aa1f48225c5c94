#include "TGroupBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// Whether the pixels of the box, or of its parent beneath it, may look otherwise after
// the event.
bool changesTheLook(QEvent::Type type)
{
    return type == QEvent::Resize || type == QEvent::ParentChange || type == QEvent::PaletteChange
        || type == QEvent::StyleChange || type == QEvent::FontChange
        || type == QEvent::LayoutDirectionChange;
}

} // namespace

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    watchParent();
    QPainter painter(this);
    const QString shown = title();
    looks_.draw(painter, *this, lookOf(shown),
        [this, &shown](QPainter& onLook) { paintFace(onLook, shown); });
}

void TGroupBox::prepareTitle(const QString& title)
{
    if (!isVisible())
        return; // nothing to show it on (and a hidden parent is not to be rendered)
    watchParent();
    looks_.look(
        *this, lookOf(title), [this, &title](QPainter& onLook) { paintFace(onLook, title); });
}

void TGroupBox::watchParent()
{
    QWidget* parent = parentWidget();
    if (parent == watchedParent_)
        return;
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parent;
    if (parent)
        parent->installEventFilter(this);
    forgetLooks();
}

void TGroupBox::forgetLooks()
{
    looks_.clear();
    beneath_ = {};
}

void TGroupBox::changeEvent(QEvent* event)
{
    if (changesTheLook(event->type()))
        forgetLooks();
    QGroupBox::changeEvent(event);
}

void TGroupBox::resizeEvent(QResizeEvent* event)
{
    forgetLooks();
    QGroupBox::resizeEvent(event);
}

void TGroupBox::moveEvent(QMoveEvent* event)
{
    forgetLooks();
    QGroupBox::moveEvent(event);
}

bool TGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedParent_ && changesTheLook(event->type()))
        forgetLooks();
    return QGroupBox::eventFilter(watched, event);
}
