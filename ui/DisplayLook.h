#pragma once

#include <QColor>

// How the main window is drawn for this run. The design's own look is the default; two
// looks for low vision may be chosen in the settings (Display/Fill, Display/HighContrast):
// - fill: the whole design drawn at the uniform scale that fills the screen, larger as well
//   as smaller, centred, its text drawn anew at each size;
// - high contrast: white text on black, one accent colour (yellow) for what is chosen and
//   for the keyboard's focus, which is a 2-pixel frame on every control; the chosen rating
//   is a face of its own, inverted and framed, not a colour of its caption alone.
struct DisplayLook {
    bool fill = false;
    bool highContrast = false;
};

// The look of this run.
const DisplayLook& CurrentDisplayLook();
// Takes the look for this run: after UseDesignLook(), before the first window. High
// contrast sets the application's palette and a style that draws focus frames.
void UseDisplayLook(const DisplayLook& look);

namespace HighContrast {
inline const QColor Background{0, 0, 0};
inline const QColor Text{255, 255, 255};
inline const QColor Accent{255, 255, 0};
inline const QColor DisabledText{170, 170, 170};
inline constexpr int FocusFrame = 2;
} // namespace HighContrast

// A colour the design gives a control's text, and a background, as the look draws them.
QColor LookTextColour(const QColor& design);
QColor LookBackground(const QColor& design);

// The contrast ratio of two colours (WCAG 2: 1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);
