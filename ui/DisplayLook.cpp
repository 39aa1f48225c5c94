/*
 * Keeps the display look chosen for the run in one shared value and turns high contrast into an
 * application-wide style and palette. UseDisplayLook() stores the choice, and the two colour
 * functions read it at each call, so a colour fetched before that call is still the design's.
 * Without high contrast, the application's style and palette are left as they are. ContrastRatio()
 * depends on its two colours alone.
 */
#include "ui/DisplayLook.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

DisplayLook look;

// Fusion, with the keyboard's focus a frame of the accent colour, two pixels wide, on
// every control that takes it: buttons, fields, the memos.
class HighContrastStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect)
            return; // the frame below stands for it
        // The base style paints first, so the frame lies on top of its edge. A focused field gets
        // the accent frame instead of the white line, not both.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if ((element == PE_FrameLineEdit || element == PE_PanelButtonCommand)
            && (option->state & State_HasFocus))
            frame(painter, option->rect, HighContrast::Accent, HighContrast::FocusFrame);
        else if (element == PE_FrameLineEdit) // a field's edge, white on black
            frame(painter, option->rect, HighContrast::Text, 1);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // A text memo's frame: the widget tells its focus, the option does not.
        if (element == CE_ShapedFrame && widget && widget->hasFocus())
            frame(painter, option->rect, HighContrast::Accent, HighContrast::FocusFrame);
    }

private:
    static void frame(QPainter* painter, const QRect& rect, const QColor& colour, int w)
    {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        // Filled bars keep the whole frame inside the rectangle, where a wide pen would straddle
        // its edge. QRect::bottom() is the last row inside, hence the + 1: with top 0, height 20
        // and w 2, the lower bar starts at 18 and covers rows 18 and 19.
        const QRect r = rect;
        painter->drawRect(QRect(r.left(), r.top(), r.width(), w));
        painter->drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        painter->drawRect(QRect(r.left(), r.top(), w, r.height()));
        painter->drawRect(QRect(r.right() - w + 1, r.top(), w, r.height()));
        painter->restore();
    }
};

QPalette highContrastPalette()
{
    using namespace HighContrast;
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the text and bevel roles turn grey when disabled; backgrounds and accents are the
        // same in all three groups.
        const QColor text = group == QPalette::Disabled ? DisabledText : Text;
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                 QPalette::Button, QPalette::ToolTipBase, QPalette::Shadow, QPalette::Dark})
            p.setColor(group, role, Background);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                 QPalette::BrightText, QPalette::ToolTipText, QPalette::PlaceholderText})
            p.setColor(group, role, text);
        // The bevels' edges: white lines on black.
        for (const auto role : {QPalette::Light, QPalette::Midlight, QPalette::Mid})
            p.setColor(group, role, text);
        p.setColor(group, QPalette::Highlight, Accent);
        p.setColor(group, QPalette::HighlightedText, Background);
        p.setColor(group, QPalette::Link, Accent);
        p.setColor(group, QPalette::LinkVisited, Accent);
    }
    return p;
}

double luminance(const QColor& c)
{
    // Undoes the sRGB curve, as the weights below hold for linear light only. They add up to 1, so
    // white gives 1 and black 0.
    const auto channel = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

const DisplayLook& CurrentDisplayLook()
{
    return look;
}

void UseDisplayLook(const DisplayLook& chosen)
{
    // Stored before the early return, so that fill takes effect without high contrast too.
    look = chosen;
    if (!look.highContrast)
        return;
    QApplication::setStyle(new HighContrastStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setPalette(highContrastPalette());
}

QColor LookTextColour(const QColor& design)
{
    return look.highContrast ? HighContrast::Text : design;
}

QColor LookBackground(const QColor& design)
{
    return look.highContrast ? HighContrast::Background : design;
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    // The larger luminance goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21, equal colours 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
