#pragma once

#include "ui_About.h"

#include <QDialog>

#include <functional>

// The About box: names the product, its version and the questionnaire. Modeless,
// hidden at start; its OK hides the box and then runs the OK action it was given
// (the main window's: show the sign-in controls, run the Enter action). Esc does
// nothing; the close box only hides it.
class TAboutBox : public QDialog, public Ui::TAboutBox {
    Q_OBJECT

public:
    using Action = std::function<void(QObject* sender)>;

    explicit TAboutBox(Action okAction, QWidget* parent = nullptr);

    // Shows the box unless it is shown already: centred on the screen the first
    // time, where it was left every later time.
    void ShowModeless();

    void OKButtonClick(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void sizeLabelsToText();

    Action okAction_;
    bool placed_ = false;
};
