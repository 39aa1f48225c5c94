#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <utility>

class QPainter;
class QWidget;

// The last few looks of one widget, each the widget's whole face as a pixmap, named by
// what sets it apart (its text, its state): painting a look seen before is one blit,
// without shaping text or drawing a bevel again. The owner clears it whenever
// something the names leave out changes (size, font, palette, style).
class LookCache {
public:
    using Paint = std::function<void(QPainter&)>;

    // Draws the look `key` of `widget` at the painter's origin. A look not kept yet is
    // first painted by `paint` onto a fresh opaque pixmap of the widget's size, whose
    // painter has the widget's font; `paint` must cover every pixel.
    void draw(QPainter& painter, const QWidget& widget, const QString& key, const Paint& paint);
    void clear() { looks_.clear(); }
    qsizetype size() const { return looks_.size(); }

    static constexpr qsizetype Kept = 8;

private:
    QList<std::pair<QString, QPixmap>> looks_; // the most recently drawn first
};
