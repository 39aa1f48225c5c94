#include "About.h"
#include "OperatorSettings.h"
#include "SystemServices.h"
#include "VELKTarlenUnit.h"
#include "WindowMenu.h"

#include <QApplication>
#include <QTest>

namespace {

// Services that do nothing, so that only the program's own work is measured.
class QuietServices : public SystemServices {
public:
    bool PlaySoundA(const char*, sys::ModuleHandle, quint32) override { return true; }
    quintptr LoadKeyboardLayoutA(const char*, quint32) override { return 1; }
    void MovePointerTo(quint16, quint16) override { }
    WindowMenu* GetSystemMenu(QWidget* window, bool revert) override
    {
        return WindowMenu::forWindow(window, revert);
    }
    bool InsertMenuA(
        WindowMenu* menu, quint32 position, quint32 flags, quintptr id, const char* text) override
    {
        menu->insert(position, flags, quint32(id), QString::fromUtf8(text));
        return true;
    }
};

} // namespace

// Start-up (both windows created) and one whole test through the controller's
// actions, as the keys drive it.
class ControllerBench : public QObject {
    Q_OBJECT

private slots:
    void startUp()
    {
        QuietServices services;
        OperatorSettings settings;
        QBENCHMARK
        {
            TForm1 form(services, settings);
            TAboutBox about(form, [&form](QObject* s) { form.BtnEnterClick(s); });
        }
    }

    void wholeTest()
    {
        QuietServices services;
        OperatorSettings settings;
        TForm1 form(services, settings);
        QBENCHMARK
        {
            form.GroupBoxUser->show();
            form.EditUser->setText(QStringLiteral("1"));
            form.EditPassword->setText(QStringLiteral("2"));
            form.SubjectStage = true;
            form.BtnEnterClick(nullptr);
            form.bbTestClick(nullptr);
            for (int item = 1; item <= Resource::ItemCount; ++item) {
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
