#pragma once

#include "ui/LookCache.h"

#include <QGroupBox>
#include <QPixmap>

class QStyleOptionGroupBox;

// A group box that keeps its faces (its frame and title over the pixels of its parent
// beneath it) per title, so that showing a title again, or one painted ahead with
// prepareTitle, is a blit. It paints the parent's pixels itself and is opaque: a new
// title repaints neither the parent nor its siblings beneath the box.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(QWidget* parent = nullptr);

    // Paints the face the box will have with `title`, unless it is kept already or the
    // box is hidden; nothing on the screen changes.
    void prepareTitle(const QString& title);
    // Sets the title. Where the frame is drawn apart from the title, only the band the
    // titles lie in is repainted: the frame and what the box holds stay as they are.
    void showTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where opaque controls inside the box cover it: its face is not painted there.
    QRegion covered() const;
    QString lookOf(const QString& title) const;
    void paintFace(QPainter& painter, const QString& title);
    // The pixels beneath, and the frame as the style draws it for `option` (its title
    // left out), clipped where controls inside cover the box.
    void paintFrame(QPainter& painter, QStyleOptionGroupBox option);
    // The face without its title (`option`'s label left out), kept once.
    const QImage& keptFrame(QStyleOptionGroupBox option);
    void forgetLooks();
    // The band across the box from its top to below its title's line: a title is drawn
    // nowhere else.
    QRect titleBand() const;

    LookCache looks_{2}; // the title shown and the one painted ahead
    LookCache frames_{1}; // the face without its title, where the style allows
    LookCache titles_{2}; // the band of the face with the title, over the frame kept
    QPixmap beneath_; // the parent's pixels beneath the box
};
