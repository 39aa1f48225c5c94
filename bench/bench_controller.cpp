/*
 * Times the form against recording system services, calling its handlers directly instead of
 * sending key events. One case builds new windows in each pass; the other reuses one form.
 */
#include "controller/VELKTarlenUnit.h"
#include "platform/SystemServices.h"
#include "platform/standins/WindowMenu.h"
#include "settings/OperatorSettings.h"
#include "support/RecordingSystemServices.h"
#include "ui/About.h"

#include <QApplication>
#include <QTest>

// Start-up (both windows created) and one whole test through the controller's
// actions, as the keys drive it.
class ControllerBench : public QObject {
    Q_OBJECT

private slots:
    void startUp()
    {
        RecordingSystemServices services;
        OperatorSettings settings;
        // Both windows live inside the measured block, so their destruction is timed too; the box
        // goes first, as its callback refers to the form.
        QBENCHMARK
        {
            TForm1 form(services, settings);
            TAboutBox about([&form](QObject* s) { form.AboutBoxOk(s); });
        }
    }

    void wholeTest()
    {
        RecordingSystemServices services;
        OperatorSettings settings;
        TForm1 form(services, settings);
        form.makeSignInControls();
        // The form carries over between passes, so each begins by setting the sign-in state again.
        QBENCHMARK
        {
            form.GroupBoxUser->show();
            form.EditUser->setText(QStringLiteral("1"));
            form.EditPassword->setText(QStringLiteral("2"));
            form.SubjectStage = true;
            form.BtnEnterClick(nullptr);
            form.bbTestClick(nullptr);
            for (int item = 1; item <= Resource::ItemCount; ++item) {
                // Cycles through buttons 1 to 5: item 5 gives 5, item 6 gives 1 again.
                form.RatingButtons[(item - 1) % 5 + 1]->setDown(true);
                form.sbAnswerSelectClick(nullptr);
                form.sbEnterTaskClick(nullptr);
            }
        }
        QCOMPARE(form.ScreenState(), ssCompleted);
    }
};

QTEST_MAIN(ControllerBench)
#include "bench_controller.moc"
