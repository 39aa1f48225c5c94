/*
 * Keeps finished faces of a widget as images and reports when they go stale. draw() gets its image
 * from look(), which searches by key, paints on a miss and moves the entry it used to the front,
 * so the last entry is the one to drop. LookWatch sees the events of the widget, and of its parent
 * where asked, and only calls the owner's callback, which has to do the clearing.
 */
#include "ui/LookCache.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

void LookCache::draw(
    QPainter& painter, const QWidget& widget, const QString& key, const Paint& paint)
{
    if (!widget.size().isEmpty())
        painter.drawImage(0, 0, look(widget, key, paint));
}

const QImage& LookCache::look(
    const QWidget& widget, const QString& key, const Paint& paint, QSize size)
{
    static const QImage none;
    if (!size.isValid())
        size = widget.size();
    if (size.isEmpty())
        return none;
    qsizetype found = 0;
    while (found < looks_.size() && looks_[found].first != key)
        ++found;
    if (found == looks_.size()) {
        const qreal ratio = widget.devicePixelRatioF();
        // Opaque, so that drawing it is a copy.
        QImage look(size * ratio, QImage::Format_RGB32);
        look.setDevicePixelRatio(ratio);
        QPainter onLook(&look);
        onLook.setFont(widget.font());
        onLook.setPen(widget.palette().color(widget.foregroundRole()));
        paint(onLook);
        onLook.end();
        if (looks_.size() >= kept_)
            looks_.removeLast();
        looks_.prepend({key, look});
        found = 0;
    } else if (found > 0) {
        looks_.move(found, 0);
    }
    // The reference points into the list, so it holds only until the next look(), draw() or
    // clear().
    return looks_.first().second;
}

namespace {

// Whether a widget may look otherwise after the event, save for what its owner knows.
bool changesTheLook(QEvent::Type type)
{
    return type == QEvent::Resize || type == QEvent::PaletteChange || type == QEvent::FontChange
        || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange;
}

} // namespace

LookWatch::LookWatch(QWidget* widget, bool beneath, std::function<void()> forget)
    : QObject(widget)
    , widget_(widget)
    , beneath_(beneath)
    , forget_(std::move(forget))
{
    widget_->installEventFilter(this);
    watchParent();
}

void LookWatch::watchParent()
{
    if (!beneath_ || widget_->parentWidget() == parent_)
        return;
    if (parent_)
        parent_->removeEventFilter(this);
    parent_ = widget_->parentWidget();
    if (parent_)
        parent_->installEventFilter(this);
}

bool LookWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == widget_) {
        if (changesTheLook(type)
            || (beneath_ && (type == QEvent::Move || type == QEvent::ParentChange)))
            forget_();
        // The filter has to follow the widget to its new parent, or changes there would go
        // unnoticed.
        if (type == QEvent::ParentChange)
            watchParent();
    } else if (watched == parent_ && changesTheLook(type)) {
        forget_();
    }
    return false;
}

QPixmap PixelsBeneath(const QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap pixels(widget.size() * ratio);
    pixels.setDevicePixelRatio(ratio);
    pixels.fill(Qt::transparent);
    // The region is in the parent's coordinates, and its top left corner lands at the pixmap's
    // origin.
    if (QWidget* parent = widget.parentWidget())
        parent->render(
            &pixels, QPoint(), QRegion(widget.geometry()), QWidget::DrawWindowBackground);
    return pixels;
}
