#include "ui/TSpeedButton.h"

#include "ui/DisplayLook.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TSpeedButton::TSpeedButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent);
    new LookWatch(this, true, [this] { forgetLooks(); });
}

void TSpeedButton::setCaption(const QString& caption)
{
    caption_ = caption;
    looks_.clear();
    update();
}

void TSpeedButton::setDown(bool down)
{
    if (groupIndex_ == 0)
        down = false;
    if (down == down_)
        return;
    if (down_ && !allowAllUp_)
        return;
    changeDown(down);
    if (down)
        sendGroupNotice();
}

void TSpeedButton::changeDown(bool down)
{
    down_ = down;
    update();
    // A screen reader hears the button latch or come up.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TSpeedButton::click()
{
    if (!isEnabled())
        return;
    setDown(!down_);
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::setAllowAllUp(bool allowAllUp)
{
    if (allowAllUp == allowAllUp_)
        return;
    allowAllUp_ = allowAllUp;
    sendGroupNotice();
}

void TSpeedButton::setGroupIndex(int groupIndex)
{
    if (groupIndex == groupIndex_)
        return;
    groupIndex_ = groupIndex;
    sendGroupNotice();
}

QColor TSpeedButton::FontColor() const
{
    return fontColor_.value_or(palette().color(QPalette::ButtonText));
}

void TSpeedButton::setFontColor(const QColor& colour)
{
    // Kept apart from the palette: a palette change would make the style draw the
    // bevel anew (its pixmap cache is keyed by the palette). Only the caption uses it.
    if (fontColor_ == colour)
        return;
    fontColor_ = colour;
    update();
}

void TSpeedButton::sendGroupNotice()
{
    if (groupIndex_ == 0 || !parentWidget())
        return;
    for (QObject* child : parentWidget()->children()) {
        auto* other = qobject_cast<TSpeedButton*>(child);
        if (other && other != this && other->groupIndex_ == groupIndex_)
            other->receiveGroupNotice(*this);
    }
}

void TSpeedButton::receiveGroupNotice(const TSpeedButton& sender)
{
    if (sender.down_ && down_)
        changeDown(false);
    allowAllUp_ = sender.allowAllUp_;
}

QSize TSpeedButton::sizeHint() const
{
    return {23, 22};
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    const Face face{down_, down_ || (tracking_ && pointerInside_), isEnabled(), fontColor_};
    QPainter painter(this);
    const QStyleOptionButton option = optionFor(face);
    looks_.draw(painter, *this, lookOf(option, face),
        [this, &option, &face](QPainter& onLook) { paintLook(onLook, option, face); });
}

void TSpeedButton::prepareFace(bool down, bool enabled, const QColor& captionColour)
{
    prepare(Face{down, down, enabled, captionColour});
}

void TSpeedButton::prepareFace(bool down, bool enabled)
{
    prepare(Face{down, down, enabled, fontColor_});
}

void TSpeedButton::prepare(const Face& face)
{
    if (!isVisible())
        return; // nothing to show it on (and a hidden parent is not to be rendered)
    const QStyleOptionButton option = optionFor(face);
    looks_.look(*this, lookOf(option, face),
        [this, &option, &face](QPainter& onLook) { paintLook(onLook, option, face); });
}

QStyleOptionButton TSpeedButton::optionFor(const Face& face) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = caption_;
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_Enabled);
    if (face.enabled)
        option.state |= QStyle::State_Enabled;
    // A face of the other enabled state: the palette's colour group as the widget's own
    // palette would have it then.
    if (face.enabled != isEnabled())
        option.palette.setCurrentColorGroup(!face.enabled ? QPalette::Disabled
                : window()->isActiveWindow()              ? QPalette::Active
                                                          : QPalette::Inactive);
    option.state |= face.pressedIn ? QStyle::State_Sunken : QStyle::State_Raised;
    if (face.down)
        option.state |= QStyle::State_On;
    return option;
}

// What sets one face apart from another: the style's state, the palette's colour group
// and the caption's colour (the caption and the rest clear the faces).
QString TSpeedButton::lookOf(const QStyleOptionButton& option, const Face& face)
{
    return QStringLiteral("%1 %2 %3")
        .arg(uint(option.state))
        .arg(int(option.palette.currentColorGroup()))
        .arg(face.captionColour ? face.captionColour->rgba() : 0u);
}

void TSpeedButton::paintLook(QPainter& painter, const QStyleOptionButton& option, const Face& face)
{
    if (CurrentDisplayLook().highContrast) {
        paintHighContrastLook(painter, option, face);
        return;
    }
    if (background_.isNull())
        background_ = PixelsBeneath(*this);
    painter.drawPixmap(0, 0, background_);
    // The bevel with the widget's own palette, then the caption in the font colour:
    // what CE_PushButton draws, without a palette of its own per colour.
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (face.captionColour) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            label.palette.setColor(group, QPalette::ButtonText, *face.captionColour);
    }
    style()->drawControl(QStyle::CE_PushButtonLabel, &label, &painter, this);
}

void TSpeedButton::paintHighContrastLook(
    QPainter& painter, const QStyleOptionButton& option, const Face& face) const
{
    // Up: white caption and a white line round a black face. Down (the chosen rating):
    // the face inverted, in the accent colour with a black caption, inside a thick white
    // frame; pressed by the pointer: the thick frame alone.
    using namespace HighContrast;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QRect r = rect();
    painter.fillRect(r, face.down ? Accent : Background);
    const int frame = face.down || face.pressedIn ? std::max(4, height() / 16) : 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? Text : DisabledText);
    painter.drawRect(QRect(r.left(), r.top(), r.width(), frame));
    painter.drawRect(QRect(r.left(), r.bottom() - frame + 1, r.width(), frame));
    painter.drawRect(QRect(r.left(), r.top(), frame, r.height()));
    painter.drawRect(QRect(r.right() - frame + 1, r.top(), frame, r.height()));
    painter.setPen(face.down ? Background : enabled ? Text : DisabledText);
    painter.setFont(font());
    painter.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
}

void TSpeedButton::forgetLooks()
{
    background_ = {};
    looks_.clear();
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    tracking_ = true;
    pointerInside_ = true;
    update();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != pointerInside_) {
        pointerInside_ = inside;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_) {
        event->ignore();
        return;
    }
    tracking_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    update();
    if (!inside)
        return;
    click();
}
