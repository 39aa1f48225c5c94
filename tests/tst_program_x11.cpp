// The program as a whole on a real X server: the caption, the maximised window and
// how it ends; and what it says where there is no display.
#include "support/ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// What the screen shows of the test panel: the white instruction memo, and the
// status bar along the bottom edge (its panels and texts bring many colours; the
// covering sign-in panel shows only its face and bevel there).
QString screenFacts()
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int white = 0, all = 0;
    for (int y = 42; y < 337; y += 3)
        for (int x = 24; x < 993; x += 3, ++all)
            white += image.pixelColor(x, y) == Qt::white;
    QSet<QRgb> bottom;
    for (int x = 0; x < image.width(); ++x)
        bottom.insert(image.pixel(x, image.height() - 12));
    return QStringLiteral("memo %1, status bar %2")
        .arg(white > all / 2 ? u"shown"_s : u"hidden"_s,
            bottom.size() > 6 ? u"shown"_s : u"hidden"_s);
}

// Starts the program with a settings file of these contents.
void startWithSettings(ProgramRun& run, const QString& file, const QByteArray& contents)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
    f.close();
    run.process.start(QStringLiteral(VELK_PROGRAM), {u"--config"_s, file});
}

// The X window of the program's message box ("VELK-Q12"), once it is shown.
QString boxOfTheProgram()
{
    QString box;
    (void)QTest::qWaitFor(
        [&box] {
            box = runXTool(
                u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^VELK-Q12$"_s})
                      .trimmed();
            return !box.isEmpty();
        },
        10000);
    return box;
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void startupFailureNamesTheCause_data();
    void startupFailureNamesTheCause();
    void settingsRefusedInAMessageBox();
    void unknownSettingWarnedInAMessageBox();
    void operatorSignsInWithRealKeys();
    void noSettingsWritesNothing();
    void darkDesktopThemeKeepsTheDesign();
    void startsMaximisedWithCaption();
    void closingEndsWithExitCodeZero_data();
    void closingEndsWithExitCodeZero();
    void nothingLeftRunningWithoutASessionBus();
};

void ProgramTest::startupFailureNamesTheCause_data()
{
    QTest::addColumn<QString>("display"); // empty: unset
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("says");
    const QString ours = qEnvironmentVariable("DISPLAY");
    QTest::newRow("no display") << ""
                                << ""
                                << "no display is available";
    QTest::newRow("display that is not there") << ":4711"
                                               << ""
                                               << "cannot connect to the X display \":4711\"";
    QTest::newRow("unknown window system")
        << ours << "bogus"
        << "the window system \"bogus\" (QT_QPA_PLATFORM) is not available";
}

void ProgramTest::startupFailureNamesTheCause()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, says);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELK_PROGRAM), {});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QStringList lines
        = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("VELKTarlen: cannot open a window: ") + says),
        qPrintable(lines[0]));
}

// Settings that cannot be used: a message box says why, the program then ends with 2.
void ProgramTest::settingsRefusedInAMessageBox()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"bad.conf"_s);
    ProgramRun run;
    startWithSettings(run, file, "[Operator]\nPassword=s3cret\n");
    const QString box = boxOfTheProgram();
    QVERIFY(!box.isEmpty());
    QVERIFY(runXTool(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^VELK - "_s}).isEmpty());
    runXTool(u"xdotool"_s, {u"windowfocus"_s, box.section(u'\n', 0, 0)});
    run.keys({u"Return"_s});
    int code = -1;
    QVERIFY(run.ended(&code));
    QCOMPARE(code, 2);
    const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
    QVERIFY2(err.contains(u"settings file "_s + file + u" holds a password in the clear"_s),
        qPrintable(err));
}

// A misspelt group ("Result" for "Results") leaves results unkept: the operator who
// starts the program from the menu is told in a box before the window opens.
void ProgramTest::unknownSettingWarnedInAMessageBox()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"typo.conf"_s);
    ProgramRun run;
    startWithSettings(run, file, "[Result]\nDirectory=/tmp/velk-results\n");
    const QString box = boxOfTheProgram();
    QVERIFY(!box.isEmpty());
    QVERIFY(runXTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^VELK - "_s})
                .isEmpty());
    runXTool(u"xdotool"_s, {u"windowfocus"_s, box.section(u'\n', 0, 0)});
    run.keys({u"Return"_s});
    // The box taken note of, the program goes on as usual.
    QTRY_VERIFY(
        !runXTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^VELK - "_s})
             .isEmpty());
    const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
    QVERIFY2(err.contains(u"unknown setting Result/Directory, ignored"_s), qPrintable(err));
}

// An operator set from the command line; the real program then takes exactly those
// credentials, typed on the physical keys.
void ProgramTest::operatorSignsInWithRealKeys()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"none"_s));
    QVERIFY(SetOperator(env, u"op"_s, "s3cret"));

    ProgramRun run;
    QVERIFY(run.start(env));
    // The second field of the sign-in panel, on screen: dark pixels are its text.
    const QRect field(303 + 16 + 4, 296 + 28 + 4, 305 - 8, 28 - 8);
    auto fieldText = [&field] {
        const QImage image = settledScreen();
        int dark = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    };
    const QString covered = u"memo hidden, status bar hidden"_s;

    run.clickAt(600, 600);
    run.keys({u"alt+space"_s, u"Up"_s, u"Return"_s});
    QTRY_VERIFY(
        !runXTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^О программе$"_s})
             .isEmpty());
    run.keys({u"Return"_s}); // OK: the sign-in fields, the user name's first
    QTRY_VERIFY(fieldText() == 0 && screenFacts() == covered);

    run.keys({u"o"_s, u"p"_s, u"Tab"_s, u"w"_s, u"r"_s, u"o"_s, u"n"_s, u"g"_s});
    QTRY_VERIFY(fieldText() > 0);
    run.keys({u"Return"_s}); // a wrong password is refused and cleared
    QTRY_VERIFY(fieldText() == 0 || screenFacts() != covered);
    QCOMPARE(screenFacts(), covered);

    run.keys({u"s"_s, u"3"_s, u"c"_s, u"r"_s, u"e"_s, u"t"_s});
    QTRY_VERIFY(fieldText() > 0);
    run.keys({u"Return"_s}); // the operator passes: the subject's fields, empty
    QTRY_VERIFY(fieldText() == 0 || screenFacts() != covered);
    QCOMPARE(screenFacts(), covered);

    run.keys({u"4"_s, u"2"_s, u"Tab"_s, u"b"_s, u"d"_s});
    QTRY_VERIFY(fieldText() > 0);
    run.keys({u"Return"_s}); // the subject stage passes: the instruction shows
    QTRY_COMPARE(screenFacts(), u"memo shown, status bar shown"_s);

    run.keys({u"alt+F4"_s});
    int code = -1;
    QVERIFY(run.ended(&code));
    QCOMPARE(code, 0);
}

// A desktop in dark mode (Debian's qt6ct with its "darker" colours, and another style):
// the sign-in fields with a code typed, and the instruction, look exactly as they do on
// a desktop that sets nothing.
void ProgramTest::darkDesktopThemeKeepsTheDesign()
{
    QList<QImage> looks;
    for (const bool dark : {false, true}) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"none"_s));
        if (dark) {
            QVERIFY(QDir().mkpath(home.filePath(u"config/qt6ct"_s)));
            QFile conf(home.filePath(u"config/qt6ct/qt6ct.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
                       "custom_palette=true\nstyle=Windows\n");
            conf.close();
            env.insert(u"QT_QPA_PLATFORMTHEME"_s, u"qt6ct"_s);
        }
        ProgramRun run;
        QVERIFY(run.start(env));
        run.clickAt(600, 600);
        run.keys({u"alt+space"_s, u"Up"_s, u"Return"_s});
        QTRY_VERIFY(!runXTool(
            u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^О программе$"_s})
                         .isEmpty());
        run.keys({u"Return"_s, u"4"_s, u"2"_s, u"Tab"_s, u"b"_s, u"d"_s});
        QTRY_VERIFY(screenFacts() == u"memo hidden, status bar hidden"_s);
        const QImage signIn = settledScreen().copy(303, 208, 338, 161); // both fields
        run.keys({u"Return"_s});
        QTRY_COMPARE(screenFacts(), u"memo shown, status bar shown"_s);
        looks << signIn << settledScreen().copy(8, 8, 1007, 345); // the instruction
    }
    QCOMPARE(looks[2], looks[0]);
    QCOMPARE(looks[3], looks[1]);
}

// With no settings a whole test leaves no file anywhere under the user's folders.
void ProgramTest::noSettingsWritesNothing()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(xdg), home.filePath(QString::fromLatin1(xdg)));
    env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"etc"_s));
    // As on a desktop session, which always has its runtime folder (without one the
    // sound library keeps a link to its own under the configuration folder).
    QTemporaryDir runtime;
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    ProgramRun run;
    QVERIFY(run.start(env));
    run.clickAt(600, 600);
    QStringList keys{u"alt+space"_s, u"Up"_s, u"Return"_s, u"Return"_s, u"1"_s, u"Tab"_s, u"2"_s,
        u"Return"_s, u"F1"_s};
    for (int item = 1; item <= 112; ++item)
        keys << u"4"_s << u"Return"_s;
    runXTool(u"xdotool"_s, QStringList{u"key"_s, u"--delay"_s, u"20"_s} + keys, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(screenFacts(), u"memo shown, status bar hidden"_s, 10000);
    run.keys({u"alt+F4"_s});
    int code = -1;
    QVERIFY(run.ended(&code));
    QCOMPARE(code, 0);
    QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    QStringList made;
    while (it.hasNext())
        made << it.next();
    QVERIFY2(made.isEmpty(), qPrintable(made.join(u' ')));
}

void ProgramTest::startsMaximisedWithCaption()
{
    ProgramRun run;
    QVERIFY(run.start());
    QCOMPARE(
        runXTool(QStringLiteral("xprop"), {u"-id"_s, run.window, u"-notype"_s, u"_NET_WM_NAME"_s})
            .trimmed(),
        QStringLiteral("_NET_WM_NAME = \"VELK - Анкета Тарлена\""));
    const QString info = runXTool(QStringLiteral("xwininfo"), {u"-id"_s, run.window});
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(info.contains(QStringLiteral("Width: %1").arg(screen.width()))
            && info.contains(QStringLiteral("Height: %1").arg(screen.height())),
        qPrintable(info));
    QVERIFY(runXTool(QStringLiteral("xprop"), {u"-id"_s, run.window, u"WM_CLASS"_s})
                .contains(QStringLiteral("VELK-Q12 v.1.00")));
    QVERIFY(runXTool(QStringLiteral("xprop"), {u"-id"_s, run.window, u"_NET_WM_ICON"_s})
                .contains(QStringLiteral("32")));
}

void ProgramTest::closingEndsWithExitCodeZero_data()
{
    QTest::addColumn<QStringList>("before"); // keys that bring the program to a state
    QTest::addColumn<bool>("withAboutBox");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("facts"); // what the screen shows before the key
    // The window menu from the keyboard: its last item is "О программе"; Return is OK.
    const QStringList signIn{u"alt+space"_s, u"Up"_s, u"Return"_s, u"Return"_s};
    const QStringList testing
        = signIn + QStringList{u"1"_s, u"Tab"_s, u"2"_s, u"Return"_s, u"F1"_s, u"3"_s, u"Return"_s};
    QStringList completed = testing;
    for (int item = 2; item <= 112; ++item)
        completed << u"4"_s << u"Return"_s;
    const QString covered = u"memo hidden, status bar hidden"_s;
    QTest::newRow("first screen, Alt+F4") << QStringList{} << false << "alt+F4" << covered;
    QTest::newRow("first screen, Esc") << QStringList{} << false << "Escape" << covered;
    QTest::newRow("About box shown, Alt+F4") << QStringList{} << true << "alt+F4" << covered;
    QTest::newRow("subject stage, Esc") << signIn << false << "Escape" << covered;
    QTest::newRow("during the test, Alt+F4") << testing << false << "alt+F4"
                                             << "memo shown, status bar shown";
    QTest::newRow("after completion, Alt+F4") << completed << false << "alt+F4"
                                              << "memo shown, status bar hidden";
    // The session ends (a display manager, a shutdown): closed as cleanly.
    QTest::newRow("during the test, SIGTERM") << testing << false << "SIGTERM"
                                              << "memo shown, status bar shown";
    QTest::newRow("first screen, SIGHUP") << QStringList{} << false << "SIGHUP" << covered;
}

void ProgramTest::closingEndsWithExitCodeZero()
{
    QFETCH(QStringList, before);
    QFETCH(bool, withAboutBox);
    QFETCH(QString, key);
    QFETCH(QString, facts);
    ProgramRun run;
    QVERIFY(run.start());
    run.clickAt(600, 600);
    if (!before.isEmpty())
        runXTool(QStringLiteral("xdotool"), QStringList{u"key"_s, u"--delay"_s, u"25"_s} + before,
            60000);
    if (withAboutBox) {
        run.keys({u"alt+space"_s, u"Up"_s, u"Return"_s});
        QTRY_VERIFY(!runXTool(QStringLiteral("xdotool"),
            {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^О программе$"_s})
                         .isEmpty());
        run.clickAt(100, 100); // back to the main window, the box stays shown
    }
    QTRY_COMPARE(screenFacts(), facts);
    QCOMPARE(run.process.state(), QProcess::Running); // still running in that state
    int code = -2;
    if (key.startsWith(u"SIG"_s))
        ::kill(pid_t(run.process.processId()), key == u"SIGTERM"_s ? SIGTERM : SIGHUP);
    else
        run.keys({key});
    QVERIFY(run.ended(&code));
    QCOMPARE(code, 0);
}

// The buses running for this test's X display: the D-Bus library's own launcher and its
// daemon take the display with them (and nothing else of the environment).
QSet<QString> busesOnThisDisplay()
{
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    QSet<QString> found;
    for (const QString& pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile name(u"/proc/%1/comm"_s.arg(pid)), variables(u"/proc/%1/environ"_s.arg(pid));
        if (pid.toInt() <= 0 || !name.open(QIODevice::ReadOnly)
            || !name.readAll().startsWith("dbus-") || !variables.open(QIODevice::ReadOnly))
            continue;
        if (variables.readAll().split('\0').contains(display))
            found << pid;
    }
    return found;
}

void ProgramTest::nothingLeftRunningWithoutASessionBus()
{
    // No session bus (a command over ssh, an account switched to): each command and the
    // window end leaving no process behind, no bus started for them either.
    if (QStandardPaths::findExecutable(u"dbus-launch"_s).isEmpty())
        QSKIP("dbus-launch (dbus-x11) is not installed: nothing would start a bus");
    const QSet<QString> before = busesOnThisDisplay();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    env.remove(u"AT_SPI_BUS_ADDRESS"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s)); // no user's bus there
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
    QVERIFY(QDir().mkpath(home.filePath(u"run"_s)));
    const QList<QStringList> commands{{u"--version"_s}, {u"--show-settings"_s},
        {u"--report"_s, QStringLiteral(VELK_SOURCE_DIR "/tests/fixtures/files/results.csv"),
            u"--out"_s, home.filePath(u"r.pdf"_s)}};
    for (const QStringList& args : commands) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELK_PROGRAM), args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
    }
    {
        ProgramRun run;
        QVERIFY(run.start(env));
        run.keys({u"Escape"_s}); // the first screen's Esc ends the program
        int code = -2;
        QVERIFY(run.ended(&code));
        QCOMPARE(code, 0);
    }
    QTRY_COMPARE(busesOnThisDisplay() - before, QSet<QString>());
}

QTEST_MAIN(ProgramTest)
#include "tst_program_x11.moc"
