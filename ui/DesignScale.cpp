#include "ui/DesignScale.h"

#include "ui/TBitBtn.h"
#include "ui/TStatusBar.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

qreal DesignScale::fitting(QSize client, QSize design)
{
    if (client.width() >= design.width() && client.height() >= design.height())
        return 1;
    return std::max(0.1,
        std::min(qreal(client.width()) / design.width(), qreal(client.height()) / design.height()));
}

qreal DesignScale::filling(QSize client, QSize design)
{
    return std::max(0.1,
        std::min(qreal(client.width()) / design.width(), qreal(client.height()) / design.height()));
}

namespace {

// Whether a control's place is the design's: not one of the toolkit's own parts of a
// control ("qt_…"), not a panel of a status bar, which lays out its panels itself.
bool placedByDesign(const QWidget* w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
        && !qobject_cast<const TStatusBar*>(w->parentWidget())
        && !qobject_cast<const TStatusBar*>(w);
}

} // namespace

void DesignScale::adopt(QWidget* root, bool panel)
{
    designs_.erase(std::remove_if(designs_.begin(), designs_.end(),
                       [](const Design& d) { return d.control.isNull(); }),
        designs_.end());
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (find(w))
            continue;
        const bool placed = placedByDesign(w);
        const bool hasFont = w->testAttribute(Qt::WA_SetFont);
        if (!placed && !hasFont)
            continue;
        const bool onPanel = panel && placed && w->parentWidget() == root;
        designs_.push_back({w, w->geometry(), placed, onPanel, w->font(), hasFont});
        if (scale_ != 1 || (onPanel && !offset_.isNull()))
            apply(designs_.back());
    }
}

void DesignScale::adoptFont(QWidget* control)
{
    if (Design* d = find(control)) {
        d->font = control->font();
        d->hasFont = true;
        return;
    }
    designs_.push_back({control, control->geometry(), false, false, control->font(), true});
    if (scale_ != 1)
        apply(designs_.back());
}

void DesignScale::setScale(qreal scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    // Parents first (the order they were taken in), so that a child's font that it takes
    // from its parent is the scaled one.
    for (const Design& d : designs_)
        if (d.control)
            apply(d);
}

void DesignScale::setOffset(QPoint offset)
{
    if (offset == offset_)
        return;
    offset_ = offset;
    for (const Design& d : designs_)
        if (d.control && d.onPanel)
            d.control->setGeometry(scaled(d.geometry).translated(offset_));
}

int DesignScale::scaled(int length) const
{
    return int(std::lround(length * scale_));
}

QRect DesignScale::scaled(const QRect& r) const
{
    // Edges scaled, so that controls that meet in the design still meet.
    const int left = scaled(r.x()), top = scaled(r.y());
    return QRect(left, top, scaled(r.x() + r.width()) - left, scaled(r.y() + r.height()) - top);
}

QFont DesignScale::scaled(const QFont& design) const
{
    if (scale_ == 1)
        return design;
    // Glyphs come in whole pixel sizes, and their widths do not shrink in proportion: a
    // size rounded down keeps every text within its control's scaled width, so that it
    // wraps and is cut nowhere the design has it whole.
    QFont f = design;
    const qreal dpi = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
        : 96;
    const qreal pixels
        = design.pixelSize() > 0 ? design.pixelSize() : design.pointSizeF() * dpi / 72;
    if (pixels > 0)
        f.setPixelSize(std::max(1, int(std::floor(pixels * scale_ + 0.01))));
    return f;
}

QFont DesignScale::designFont(const QWidget* control) const
{
    const Design* d = find(control);
    return d && d->hasFont ? d->font : control->font();
}

void DesignScale::setDesignFont(QWidget* control, const QFont& font)
{
    control->setFont(font);
    adoptFont(control);
    if (scale_ != 1)
        control->setFont(scaled(font));
}

DesignScale::Design* DesignScale::find(const QWidget* control)
{
    for (Design& d : designs_)
        if (d.control == control)
            return &d;
    return nullptr;
}

const DesignScale::Design* DesignScale::find(const QWidget* control) const
{
    for (const Design& d : designs_)
        if (d.control == control)
            return &d;
    return nullptr;
}

void DesignScale::apply(const Design& d) const
{
    if (d.hasFont)
        d.control->setFont(scaled(d.font));
    if (d.placed)
        d.control->setGeometry(scaled(d.geometry).translated(d.onPanel ? offset_ : QPoint()));
    if (auto* button = qobject_cast<TBitBtn*>(d.control.data()))
        button->setGlyphScale(scale_);
}
