#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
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
    // a look painted ahead, while nothing waits for it. With a `size`, the look is the
    // widget's face in that rectangle at its origin only (a band of it).
    const QImage& look(
        const QWidget& widget, const QString& key, const Paint& paint, QSize size = QSize());
    void clear() { looks_.clear(); }

private:
    qsizetype kept_;
    QList<std::pair<QString, QImage>> looks_; // the most recently drawn first
};

// Tells its owner when a widget's kept faces may no longer be its faces: on a change of
// the widget's size, palette, font, style or layout direction and, for a widget that
// paints its parent's pixels beneath it itself (`beneath`), on a move, a new parent or a
// change of the parent's look.
class LookWatch : public QObject {
public:
    LookWatch(QWidget* widget, bool beneath, std::function<void()> forget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();

    QWidget* widget_;
    bool beneath_;
    std::function<void()> forget_;
    QPointer<QWidget> parent_;
};

// The pixels of a widget's parent beneath the widget, as the parent paints itself there
// without its children: for a widget that is opaque by painting them itself.
QPixmap PixelsBeneath(const QWidget& widget);
