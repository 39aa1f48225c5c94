/*
 * Paints a label's text itself, in place of QLabel's own drawing, as a shadow pass and then a
 * foreground pass.
 */
#include "ui/TShadowLabel.h"

#include <QPainter>

TShadowLabel::TShadowLabel(QWidget* parent)
    : QLabel(parent)
    , shadow_(palette().color(QPalette::Light))
{
}

void TShadowLabel::setShadowColor(const QColor& colour)
{
    shadow_ = colour;
    update();
}

void TShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Both passes share these flags and one rectangle size, so wrapped lines break alike.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect r = contentsRect();
    painter.setPen(shadow_);
    painter.drawText(r.translated(ShadowSize, ShadowSize), flags, text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(r, flags, text());
}
