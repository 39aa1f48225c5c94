#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button with an optional glyph left of its caption, glyph and caption
// centred together with a set spacing between them. The glyph bitmap holds the
// normal image and the greyed image (shown while disabled) side by side; its
// bottom-left pixel's colour is transparent.
class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    void setGlyph(const QPixmap& glyphPair);
    QPixmap Glyph(bool enabled = true) const { return enabled ? normal_ : greyed_; }
    int Spacing() const { return spacing_; }
    void setSpacing(int spacing);
    // Draws the glyph and its spacing at this scale of their design (1: as they are).
    void setGlyphScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_, greyed_; // as drawn
    QPixmap designNormal_, designGreyed_; // at the design's scale
    int spacing_ = 4;
    qreal glyphScale_ = 1;
};
