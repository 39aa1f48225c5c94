#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// Runs an X tool (xdotool, setxkbmap, xprop, ...) against the test's own display and
// returns its standard output; empty when it failed.
inline QString runXTool(const QString& program, const QStringList& args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(args.join(u' ')),
            p.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Sends X key events for the named keys (keysyms, or key codes of physical keys),
// one after the other, and lets the program handle them.
inline void xKeys(const QStringList& keys)
{
    runXTool(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + keys);
    QTest::qWait(150);
}
