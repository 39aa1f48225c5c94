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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap greyed_;
    int spacing_ = 4;
};
