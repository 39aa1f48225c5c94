#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

// A design of controls at fixed places, drawn for a client area of at least `design`:
// on a smaller client area (a laptop at 125 %, a netbook) the whole design is drawn at
// the largest uniform scale that fits, places, sizes, fonts and glyphs alike, so that
// nothing is cut off or covered and every control can still be reached. At the design's
// size or larger nothing is touched: every control stays exactly as the design has it.
class DesignScale {
public:
    // The scale at which `design` fits into `client`: 1 when it fits as it is.
    static qreal fitting(QSize client, QSize design);
    // The scale at which `design` fills `client` in one of its directions, smaller or
    // larger (the look that fills the screen).
    static qreal filling(QSize client, QSize design);

    // Takes in the controls under `root` (not `root` itself) that are not taken in yet,
    // as they stand now (their design), and draws them at the present scale. Controls
    // whose place another control keeps (a status bar's panels, the toolkit's own parts
    // of a control) are left alone. On a `panel` (which fills the window) the controls
    // right on it are also moved by the offset.
    void adopt(QWidget* root, bool panel = false);
    // Takes in one control's font alone (its place being kept by others).
    void adoptFont(QWidget* control);

    void setScale(qreal scale);
    qreal scale() const { return scale_; }
    // Where the design's top-left corner lies on its panels (the design centred).
    void setOffset(QPoint offset);

    // A length, a rectangle or a font of the design at the present scale.
    int scaled(int length) const;
    QRect scaled(const QRect& design) const;
    QFont scaled(const QFont& design) const;

    // The design's font of a control taken in, and a new one for it (drawn at scale).
    QFont designFont(const QWidget* control) const;
    void setDesignFont(QWidget* control, const QFont& font);

private:
    struct Design {
        QPointer<QWidget> control;
        QRect geometry;
        bool placed; // its place is the design's to keep
        bool onPanel; // right on a panel: moved by the offset
        QFont font;
        bool hasFont; // a font of its own (else it takes its parent's)
    };
    Design* find(const QWidget* control);
    const Design* find(const QWidget* control) const;
    void apply(const Design& d) const;

    std::vector<Design> designs_;
    qreal scale_ = 1;
    QPoint offset_;
};
