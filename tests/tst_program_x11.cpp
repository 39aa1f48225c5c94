// The program as a whole on a real X server: the caption, the maximised window and
// how it ends; and what it says where there is no display.
#include "support/ProgramRun.h"

#include <QGuiApplication>
#include <QScreen>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void noDisplayGivesOneClearLine();
    void startsMaximisedWithCaption();
    void closingEndsWithExitCodeZero_data();
    void closingEndsWithExitCodeZero();
};

void ProgramTest::noDisplayGivesOneClearLine()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELK_PROGRAM), {});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QStringList lines
        = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("no display")), qPrintable(lines[0]));
}

void ProgramTest::startsMaximisedWithCaption()
{
    ProgramRun run;
    QVERIFY(run.start());
    QCOMPARE(
        runXTool(QStringLiteral("xprop"), {"-id", run.window, "-notype", "_NET_WM_NAME"}).trimmed(),
        QStringLiteral("_NET_WM_NAME = \"VELK - Анкета Тарлена\""));
    const QString info = runXTool(QStringLiteral("xwininfo"), {"-id", run.window});
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(info.contains(QStringLiteral("Width: %1").arg(screen.width()))
            && info.contains(QStringLiteral("Height: %1").arg(screen.height())),
        qPrintable(info));
    QVERIFY(runXTool(QStringLiteral("xprop"), {"-id", run.window, "WM_CLASS"})
                .contains(QStringLiteral("VELK-Q12 v.1.00")));
    QVERIFY(runXTool(QStringLiteral("xprop"), {"-id", run.window, "_NET_WM_ICON"})
                .contains(QStringLiteral("32")));
}

void ProgramTest::closingEndsWithExitCodeZero_data()
{
    QTest::addColumn<bool>("withAboutBox");
    QTest::addColumn<QString>("key");
    QTest::newRow("first screen, Alt+F4") << false << "alt+F4";
    QTest::newRow("first screen, Esc") << false << "Escape";
    QTest::newRow("About box shown, Alt+F4") << true << "alt+F4";
}

void ProgramTest::closingEndsWithExitCodeZero()
{
    QFETCH(bool, withAboutBox);
    QFETCH(QString, key);
    ProgramRun run;
    QVERIFY(run.start());
    run.clickAt(600, 600);
    if (withAboutBox) {
        // The window menu from the keyboard: its last item is "О программе".
        run.keys({"alt+space", "Up", "Return"});
        QTRY_VERIFY(!runXTool(
            QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^О программе$"})
                         .isEmpty());
        run.clickAt(100, 100); // back to the main window, the box stays shown
    }
    run.keys({key});
    int code = -2;
    QVERIFY(run.ended(&code));
    QCOMPARE(code, 0);
}

QTEST_MAIN(ProgramTest)
#include "tst_program_x11.moc"
