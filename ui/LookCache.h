#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QPainter;
class QWidget;

// The last few looks of one widget, each the widget's whole face as an image, named by
// what sets it apart (its text, its state): painting a look seen before is one blit,
// without shaping text or drawing a bevel again. The owner clears it whenever
// something the names leave out changes (size, font, palette, style).
class LookCache {
public:
    using Paint = std::function<void(QPainter&)>;

    // At most `kept` looks are kept, the least recently drawn going first.
    explicit LookCache(qsizetype kept = 8)
        : kept_(kept)
    {
    }

    // Draws the look `key` of `widget` at the painter's origin. A look not kept yet is
    // first painted by `paint` onto a fresh opaque image of the widget's size, whose
    // painter has the widget's font; `paint` must cover every pixel.
    void draw(QPainter& painter, const QWidget& widget, const QString& key, const Paint& paint);
    // The same look, painted and kept (when it is not kept yet) without being drawn:
    // a look painted ahead, while nothing waits for it.
    const QImage& look(const QWidget& widget, const QString& key, const Paint& paint);
    void clear() { looks_.clear(); }
    qsizetype size() const { return looks_.size(); }

private:
    qsizetype kept_;
    QList<std::pair<QString, QImage>> looks_; // the most recently drawn first
};
