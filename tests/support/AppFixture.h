#pragma once

#include "controller/VELKTarlenUnit.h"
#include "platform/WindowPlacement.h"
#include "platform/standins/WindowMenu.h"
#include "settings/OperatorSettings.h"
#include "support/RecordingSystemServices.h"
#include "ui/About.h"

#include <QApplication>
#include <QTest>

#include <memory>

// The program's two windows as start-up creates them, on the recording services
// unless the test hands in others.
struct AppFixture {
    RecordingSystemServices services;
    OperatorSettings settings;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> about;

    explicit AppFixture(const QString& user = {}, const QString& password = {},
        SystemServices* otherServices = nullptr, bool maximised = false)
    {
        settings.OperatorUserName = user;
        settings.setOperatorPassword(password);
        form = std::make_unique<TForm1>(otherServices ? *otherServices : services, settings);
        form->applyTestPanelDesign(); // as the first frame leaves it
        about = std::make_unique<TAboutBox>(
            [f = form.get()](QObject* sender) { f->AboutBoxOk(sender); });
        about->hide();
        form->setAboutBox(about.get());
        if (maximised)
            ShowMaximised(form.get()); // as start-up shows it
        else
            form->show();
        // On a real window system the window activates itself as the program's does,
        // and the system decides; only the offscreen platform needs it forced.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QApplication::setActiveWindow(form.get());
        } else {
            form->activateWindow();
            // A test that needs the activation checks it itself.
            (void)QTest::qWaitForWindowActive(form.get());
        }
    }
    ~AppFixture()
    {
        about.reset();
        form.reset();
    }

    WindowMenu* menu() const { return WindowMenu::forWindow(form.get(), false); }
    void chooseAbout() const { menu()->choose(cmAbout); }
    void clickOk() const { QTest::mouseClick(about->OKButton, Qt::LeftButton); }
    void aboutOk() const
    {
        chooseAbout();
        clickOk();
    }
    void click(QWidget* w) const { QTest::mouseClick(w, Qt::LeftButton); }

    // From start to the instruction screen with the default (empty) credentials.
    void toInstructions(const QString& code = QStringLiteral("17"),
        const QString& name = QStringLiteral("Иванов И.И.")) const
    {
        aboutOk();
        form->EditUser->setText(code);
        form->EditPassword->setText(name);
        click(form->BtnEnter);
    }
    void rate(int n) const { click(form->RatingButtons[n]); }
    void next() const { click(form->sbEnterTask); }
    // Rates the current item n with ratingOf(n) and moves on, up to the last item.
    void answerAll(const std::function<int(int)>& ratingOf) const
    {
        for (int item = form->ItemNumber(); item <= Resource::ItemCount; ++item) {
            rate(ratingOf(item));
            next();
        }
    }
};
