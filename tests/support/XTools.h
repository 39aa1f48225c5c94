#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>

// Runs an X tool (xdotool, setxkbmap, xprop, ...) against the test's own display and
// returns its standard output; empty when it failed.
inline QString runXTool(const QString& program, const QStringList& args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        if (args.value(0) == QLatin1String("search"))
            return {}; // nothing found is an answer, not a failure
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(args.join(u' ')),
            p.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Counts the key releases that reach any window of this process, so that a test
// can wait until the keys it sent have all been handled.
class KeyReleaseCounter : public QObject {
public:
    KeyReleaseCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched))
            ++count;
        return false;
    }
};

// Sends X key events for the named keys (keysyms, or key codes of physical keys;
// "alt+space" is one chord), one after the other, without waiting for them.
inline void xSend(const QStringList& keys, int delayMs = 20)
{
    runXTool(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)}
            + keys,
        60000);
}

// Sends X key events as xSend does and waits until the program has
// received the release of every key pressed. False when not all of them arrived
// (a key that closes the window the keys went to, for example).
inline bool xKeys(const QStringList& keys, int delayMs = 20)
{
    static KeyReleaseCounter* counter = new KeyReleaseCounter;
    int expected = counter->count;
    for (const QString& k : keys)
        expected += int(k.count(u'+')) + 1;
    xSend(keys, delayMs);
    return QTest::qWaitFor([&] { return counter->count >= expected; }, 10000);
}

// Moves the pointer with a real pointer event and waits until it is there.
inline bool xMoveTo(QPoint global)
{
    runXTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000);
}

// Clicks mouse button `button` at a screen position with real pointer events.
inline void xClickAt(QPoint global, int button = 1)
{
    xMoveTo(global);
    runXTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
}

// Puts the X keyboard focus on the root window: no window of the program is active
// then, and keys go to the window under the pointer (as on a bare X server).
inline void xFocusRoot()
{
    const QString info = runXTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const auto m = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(info);
    runXTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), m.captured(1)});
}

// The whole screen once it has stopped changing: the program has handled what was
// pending and two grabs in a row, with events handled between them, are alike.
inline QImage settledScreen()
{
    QImage last;
    QImage now;
    int grabs = 0;
    (void)QTest::qWaitFor(
        [&] {
            last = now;
            now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return ++grabs > 2 && now == last;
        },
        5000);
    return now;
}
