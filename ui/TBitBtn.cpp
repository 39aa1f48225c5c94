/*
 * Splits a two-image glyph bitmap into masked normal and greyed pixmaps and paints one of them
 * beside a push button's caption. setGlyph makes the unscaled pair, setGlyphScale derives the
 * drawn pair from it, and paintEvent picks from the drawn pair by the enabled state. The style
 * still supplies the bevel, the contents rectangle and the focus frame.
 */
#include "ui/TBitBtn.h"

#include <QBitmap>

#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

TBitBtn::TBitBtn(QWidget* parent)
    : QPushButton(parent)
{
}

namespace {

QPixmap transparentHalf(const QImage& image, int index, int width)
{
    QImage half = image.copy(index * width, 0, width, image.height());
    QPixmap pixmap = QPixmap::fromImage(half);
    // The key is read from the whole image, so the greyed half too is masked by the normal half's
    // corner colour.
    const QColor key = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(half.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    return pixmap;
}

} // namespace

void TBitBtn::setGlyph(const QPixmap& glyphPair)
{
    if (glyphPair.isNull()) {
        designNormal_ = designGreyed_ = {};
    } else {
        const QImage image = glyphPair.toImage();
        const int width = image.width() / 2;
        designNormal_ = transparentHalf(image, 0, width);
        designGreyed_ = transparentHalf(image, 1, width);
    }
    // Rebuilds the drawn pair at the scale already set, or empties it after a null glyph, and
    // repaints.
    setGlyphScale(glyphScale_);
}

void TBitBtn::setGlyphScale(qreal scale)
{
    glyphScale_ = scale;
    if (scale == 1 || designNormal_.isNull()) {
        normal_ = designNormal_;
        greyed_ = designGreyed_;
    } else {
        // Scaling starts from the design pair, so repeated changes do not add up blur; a tiny
        // scale still leaves one pixel each way.
        const QSize size = (QSizeF(designNormal_.size()) * scale).toSize().expandedTo(QSize(1, 1));
        normal_ = designNormal_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        greyed_ = designGreyed_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

void TBitBtn::setSpacing(int spacing)
{
    spacing_ = spacing;
    update();
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QPixmap& glyph = isEnabled() ? normal_ : greyed_;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int glyphWidth
        = glyph.isNull() ? 0 : glyph.width() + int(std::lround(spacing_ * glyphScale_));
    // With contents 100 wide from 0, a 24-pixel glyph, spacing 4 at scale 1.5 and text 40 wide,
    // glyphWidth is 30, x is 15 and the caption starts at 45.
    int x = contents.x() + (contents.width() - glyphWidth - textWidth) / 2;
    if (!glyph.isNull()) {
        painter.drawPixmap(x, contents.y() + (contents.height() - glyph.height()) / 2, glyph);
        x += glyphWidth;
    }
    painter.drawItemText(QRect(x, contents.y(), textWidth + 1, contents.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
        QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
