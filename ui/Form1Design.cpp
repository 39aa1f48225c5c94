#include "ui/Form1Design.h"

#include "ui/DisplayLook.h"
#include "ui/TStatusBar.h"

#include <algorithm>

Form1Design::Form1Design(
    QWidget& form, Ui::TForm1& window, Ui::SignInPanel& signIn, Ui::TestPanel& test)
    : form_(form)
    , window_(window)
    , signIn_(signIn)
    , test_(test)
{
    // The first frame shows the bare sign-in panel: its controls are made when they are
    // first shown, and the test panel's once the operator has signed in; the test panel
    // gets its fonts and sizes when it is uncovered (neither the controls nor their
    // faces are loaded before).
    ApplySignInDesign(form_, window_);
    scale_.adoptFont(&form_);
}

bool Form1Design::makeSignInControls()
{
    if (signIn_.EditUser)
        return false;
    signIn_.setupUi(window_.PaPassword); // each hidden, as the layout has them
    ApplySignInControlsDesign(signIn_);
    scale_.adopt(window_.PaPassword, true);
    return true;
}

bool Form1Design::makeTestPanel()
{
    if (test_.StatusBar1)
        return false;
    makeSignInControls();
    test_.setupUi(window_.paTest);
    // Made into a panel already shown: its controls are shown as the layout has them.
    for (QWidget* control : window_.paTest->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    placeStatusBar();
    // The item counter shows each of its texts once a test.
    test_.StatusBar1->setPanelKeepsFaces(1, false);
    // The tab order runs on from the test panel into the sign-in panel, as one layout
    // would have it.
    for (const auto& [before, after] :
        {std::pair<QWidget*, QWidget*>{test_.mInstruction, signIn_.EditUser},
            {signIn_.EditUser, signIn_.EditPassword}, {signIn_.EditPassword, signIn_.BtnEnter},
            {signIn_.BtnEnter, signIn_.BtnExit}})
        QWidget::setTabOrder(before, after);
    return true;
}

bool Form1Design::applyTestPanelDesign()
{
    if (testPanelDesigned_)
        return false;
    testPanelDesigned_ = true;
    makeTestPanel();
    ApplyTestPanelDesign(form_, test_);
    scale_.adopt(window_.paTest, true);
    if (scale_.scale() != 1)
        SizeScaleLabels(test_, scale_.scale());
    return true;
}

void Form1Design::adoptRatingButtons()
{
    if (testPanelDesigned_)
        scale_.adopt(test_.gbAnswer); // else when the design is given
}

void Form1Design::discardTestPanel()
{
    if (test_.StatusBar1) {
        qDeleteAll(window_.paTest->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        test_ = Ui::TestPanel();
    }
    testPanelDesigned_ = false;
}

void Form1Design::fitTo(QSize client)
{
    // The window's size as it is now: a resize event posted while the window still had
    // its design size can arrive after the window manager's maximising has already taken
    // effect, and its size is then out of date.
    window_.paTest->setGeometry(QRect(QPoint(0, 0), client));
    window_.PaPassword->setGeometry(QRect(QPoint(0, 0), client));
    const bool fill = CurrentDisplayLook().fill;
    const qreal scale = fill ? DesignScale::filling(client, DesignClientSize)
                             : DesignScale::fitting(client, DesignClientSize);
    if (scale != scale_.scale()) {
        scale_.setScale(scale);
        if (testPanelDesigned_)
            SizeScaleLabels(test_, scale);
    }
    if (fill) {
        // Centred above the status bar, which runs along the window's bottom.
        const QSize drawn(
            scale_.scaled(DesignClientSize.width()), scale_.scaled(DesignClientSize.height() - 24));
        const int bar = scale_.scaled(24);
        scale_.setOffset(QPoint(std::max(0, (client.width() - drawn.width()) / 2),
            std::max(0, (client.height() - bar - drawn.height()) / 2)));
    }
    placeStatusBar();
}

void Form1Design::placeStatusBar()
{
    if (!test_.StatusBar1)
        return;
    const int h = scale_.scaled(24);
    test_.StatusBar1->setGeometry(0, form_.height() - h, form_.width(), h);
    test_.StatusBar1->setScale(scale_.scale());
}
