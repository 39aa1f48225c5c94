#pragma once

// The main window's layout: the window with its two panels, and the controls of each,
// which the window makes when they are first needed.
#include "ui_SignInPanel.h"
#include "ui_TestPanel.h"
#include "ui_VELKTarlenUnit.h"

#include <QColor>
#include <QSize>
#include <QStringList>

class QWidget;

// The client area the design needs: every control inside it and none under the status
// bar (the Next button's right and bottom edges, the status bar beneath). A smaller one
// is drawn at a scale (DesignScale.h).
inline constexpr QSize DesignClientSize{1017, 711 + 24};

// Colours by their platform names.
inline const QColor clMaroon{128, 0, 0};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};

// The fonts, colours and pictures that a layout file cannot state (pixel font sizes
// among them), applied to a form built from the layout: the window and its panels,
// which the first frame shows, the sign-in controls, which come when they are first
// shown, and the test panel's, which come later.
void ApplySignInDesign(QWidget& form, Ui::TForm1& controls);
void ApplySignInControlsDesign(Ui::SignInPanel& controls);
void ApplyTestPanelDesign(QWidget& form, Ui::TestPanel& controls);

// Sizes the five scale labels of the answer box to their text in their current
// font, each centred where the design centres it (at `scale` of the design).
void SizeScaleLabels(Ui::TestPanel& controls, qreal scale = 1);

// Gives the layout's font families a metric-compatible stand-in where they are not
// installed. Called once before the first window is created.
// Loads Qt's own texts in Russian (the file dialog, the standard buttons), where the
// system has them; false when it has not.
bool InstallRussianTranslations();

void InstallFontStandIns();

// The font families the design may use as they are: those installed, less a design
// family installed only as a bitmap font.
QStringList UsableFamilies();

// The design's own colours, whatever palette, style or theme the desktop sets (a dark
// mode blanked the instruction, white on white): the toolkit's Fusion style with its
// standard palette, every colour of it set for the whole application. Called once
// after the application object exists.
void UseDesignLook();

// The family a design font is made with: the design's own where it is installed,
// else the first installed of its stand-ins, else the design's own (which the font
// system then replaces as best it can). Asking for an installed family spares the
// font system a search of every font for a missing one.
QString DesignFamily(const QString& family);
// The same against a list of the installed families, for many fonts at once.
QString DesignFamily(const QString& family, const QStringList& installed);
