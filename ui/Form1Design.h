#pragma once

#include "ui/DesignScale.h"
#include "ui/Form1Layout.h"

#include <QFont>

// The main window's design as it is drawn: the window and its two panels from the
// start, the sign-in controls made when first needed, the test panel's when the operator
// has signed in (and given their fonts and sizes when it is uncovered), everything at
// the scale the client area allows (DesignScale.h). The window connects what is made to
// its actions.
class Form1Design {
public:
    Form1Design(QWidget& form, Ui::TForm1& window, Ui::SignInPanel& signIn, Ui::TestPanel& test);

    // Each makes its controls if they are not made yet; true when it made them now.
    bool makeSignInControls();
    bool makeTestPanel(); // the sign-in controls first
    // The test panel's fonts, colours and label sizes (made first); true when given now.
    bool applyTestPanelDesign();
    bool testPanelDesigned() const { return testPanelDesigned_; }
    // Rating buttons made on the answer box since: drawn at the scale too.
    void adoptRatingButtons();
    // The test panel goes with everything on it, to be made anew when next needed.
    void discardTestPanel();

    // The panels filling the client area, the status bar along its bottom, the design at
    // the scale that fits.
    void fitTo(QSize client);
    // A control's font of the design, and a new one for it (drawn at the scale).
    QFont designFont(const QWidget* control) const { return scale_.designFont(control); }
    void setDesignFont(QWidget* control, const QFont& font) { scale_.setDesignFont(control, font); }

private:
    void placeStatusBar();

    QWidget& form_;
    Ui::TForm1& window_;
    Ui::SignInPanel& signIn_;
    Ui::TestPanel& test_;
    DesignScale scale_;
    bool testPanelDesigned_ = false;
};
