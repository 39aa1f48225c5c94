#include "LookCache.h"

#include <QPainter>
#include <QWidget>

void LookCache::draw(
    QPainter& painter, const QWidget& widget, const QString& key, const Paint& paint)
{
    if (!widget.size().isEmpty())
        painter.drawImage(0, 0, look(widget, key, paint));
}

const QImage& LookCache::look(const QWidget& widget, const QString& key, const Paint& paint)
{
    static const QImage none;
    if (widget.size().isEmpty())
        return none;
    qsizetype found = 0;
    while (found < looks_.size() && looks_[found].first != key)
        ++found;
    if (found == looks_.size()) {
        const qreal ratio = widget.devicePixelRatioF();
        // Opaque, so that drawing it is a copy.
        QImage look(widget.size() * ratio, QImage::Format_RGB32);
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
    return looks_.first().second;
}
