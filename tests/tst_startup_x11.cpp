// The program started again and again under a window manager, as a user starts it:
// every start must show the whole window, status bar included, however the window
// manager's maximising and the program's own sizing fall in time.
#include "support/ProgramRun.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The status bar, at the bottom of the screen: its panels' edges and text give many
// colours; the test panel's background alone gives one or two.
bool statusBarShown()
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QSet<QRgb> bottom;
    for (int x = 0; x < image.width(); ++x)
        bottom.insert(image.pixel(x, image.height() - 12));
    return bottom.size() > 6;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void statusBarOnEveryStart();
};

void StartupTest::statusBarOnEveryStart()
{
    QVERIFY(!runXTool(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s})
                 .contains(u"not found"_s)); // a window manager runs
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"none"_s));
    int missing = 0;
    constexpr int Starts = 24; // the fault showed in about one start of two to twelve
    for (int start = 0; start < Starts; ++start) {
        ProgramRun run;
        QVERIFY(run.start(env));
        // The program's window menu by a right click (the window manager has Alt+Space),
        // "О программе" and its OK (the empty sign-in passes), then the subject stage:
        // the instruction and the bar.
        run.clickAt(600, 600);
        runXTool(u"xdotool"_s, {u"click"_s, u"3"_s});
        run.keys({u"Up"_s, u"Return"_s});
        QTRY_VERIFY(!runXTool(
            u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^О программе$"_s})
                         .isEmpty());
        run.keys({u"Return"_s, u"1"_s, u"Tab"_s, u"2"_s, u"Return"_s});
        if (!QTest::qWaitFor(statusBarShown, 3000)) {
            ++missing;
            qWarning("start %d: no status bar", start + 1);
        }
        run.keys({u"alt+F4"_s});
        int code = -1;
        QVERIFY(run.ended(&code));
    }
    QCOMPARE(missing, 0);
}

QTEST_MAIN(StartupTest)
#include "tst_startup_x11.moc"
