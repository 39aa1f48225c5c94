#pragma once

#include "ui_About.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TForm1;
}

// The About box: names the product, its version and the questionnaire. Modeless,
// hidden at start; its OK shows the main window's sign-in controls and runs the main
// window's Enter action. Esc does nothing; the close box only hides it.
class TAboutBox : public QDialog, public Ui::TAboutBox {
    Q_OBJECT

public:
    using Action = std::function<void(QObject* sender)>;

    TAboutBox(Ui::TForm1& mainWindow, Action enterAction, QWidget* parent = nullptr);

    // Shows the box unless it is shown already: centred on the screen the first
    // time, where it was left every later time.
    void ShowModeless();

    void OKButtonClick(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    Ui::TForm1& mainWindow_;
    Action enterAction_;
    bool placed_ = false;
};
