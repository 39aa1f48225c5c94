#include "ui/TGroupBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {

// Whether the style draws a box's frame alike under every title that is not empty, and
// the title as a text over it: then a new title is drawn over the frame kept before.
// So this toolkit's Fusion style does, for a box without a check box or the focus.
bool frameApartFromTitle(const QStyle& style, const QStyleOptionGroupBox& option)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    return !option.text.isEmpty() && !(option.subControls & QStyle::SC_GroupBoxCheckBox)
        && !(option.state & QStyle::State_HasFocus)
        && style.name().compare(u"fusion", Qt::CaseInsensitive) == 0;
#else
    Q_UNUSED(style);
    Q_UNUSED(option);
    return false;
#endif
}

} // namespace

TGroupBox::TGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    new LookWatch(this, true, [this] { forgetLooks(); });
}

QRegion TGroupBox::covered() const
{
    QRegion region;
    for (const QWidget* w : findChildren<QWidget*>())
        if (w->isVisibleTo(this)
            && (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)))
            region += QRect(w->mapTo(this, QPoint()), w->size());
    return region;
}

QString TGroupBox::lookOf(const QString& title) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QString key = QStringLiteral("%1 %2")
                      .arg(uint(option.state))
                      .arg(int(option.palette.currentColorGroup()));
    for (const QRect& r : covered())
        key += QStringLiteral(" %1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return key + u' ' + title;
}

void TGroupBox::paintFrame(QPainter& painter, QStyleOptionGroupBox option)
{
    if (beneath_.isNull())
        beneath_ = PixelsBeneath(*this);
    painter.drawPixmap(0, 0, beneath_);
    // The frame and title are not drawn where opaque controls inside cover them (as
    // when the box paints itself on the window).
    painter.setClipRegion(QRegion(rect()) - covered());
    // As the box paints itself: its frame is a stretched picture, smoothly scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

const QImage& TGroupBox::keptFrame(QStyleOptionGroupBox option)
{
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    return frames_.look(*this, lookOf(QString()),
        [this, &option](QPainter& onFrame) { paintFrame(onFrame, option); });
}

void TGroupBox::paintFace(QPainter& painter, const QString& title)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = title;
    if (!frameApartFromTitle(*style(), option)) {
        paintFrame(painter, option);
        return;
    }
    // The frame kept (drawn for a title, as its place depends on there being one),
    // then the title over it as the style draws it there.
    painter.drawImage(0, 0, keptFrame(option));
    painter.setClipRegion(QRegion(rect()) - covered());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect textRect
        = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    int alignment = int(option.textAlignment);
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        alignment |= Qt::TextHideMnemonic;
    painter.setPen(QPen(option.palette.windowText(), 1));
    style()->drawItemText(&painter, textRect, Qt::TextShowMnemonic | Qt::AlignLeft | alignment,
        option.palette, option.state & QStyle::State_Enabled, title, QPalette::NoRole);
}

QRect TGroupBox::titleBand() const
{
    // The style sets a title one pixel down in a line of the font's height and two
    // pixels more, whatever its text (so no text is measured here); half a line more
    // below it, for what a glyph draws beyond its line.
    const int line = fontMetrics().height() + 2;
    return QRect(0, 0, width(), std::min(height(), 1 + line + line / 2 + 1));
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString shown = title();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const LookCache::Paint face = [this, &shown](QPainter& onLook) { paintFace(onLook, shown); };
    if (!frameApartFromTitle(*style(), option)) {
        looks_.draw(painter, *this, lookOf(shown), face);
        return;
    }
    // The frame kept, and over it the band with the title: a face of the box's size
    // made for each title would be copied whole, though only its band differs.
    if (size().isEmpty())
        return;
    painter.drawImage(0, 0, keptFrame(option));
    painter.drawImage(0, 0, titles_.look(*this, lookOf(shown), face, titleBand().size()));
}

void TGroupBox::prepareTitle(const QString& title)
{
    if (!isVisible())
        return; // nothing to show it on (and a hidden parent is not to be rendered)
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = title;
    const LookCache::Paint face = [this, &title](QPainter& onLook) { paintFace(onLook, title); };
    if (frameApartFromTitle(*style(), option))
        titles_.look(*this, lookOf(title), face, titleBand().size());
    else
        looks_.look(*this, lookOf(title), face);
}

void TGroupBox::showTitle(const QString& title)
{
    if (title == this->title())
        return;
    QStyleOptionGroupBox before;
    initStyleOption(&before);
    QStyleOptionGroupBox after = before;
    after.text = title;
    if (!isVisible() || !updatesEnabled() || !frameApartFromTitle(*style(), before)
        || !frameApartFromTitle(*style(), after)) {
        setTitle(title);
        return;
    }
    // The toolkit's box repaints itself whole on a new title.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setTitle(title);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(titleBand());
}

void TGroupBox::forgetLooks()
{
    looks_.clear();
    frames_.clear();
    titles_.clear();
    beneath_ = {};
}
