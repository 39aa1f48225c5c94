#pragma once

#include "support/XTools.h"

#include <QProcess>
#include <QRegularExpression>

// The operator's name and password set as an administrator sets them, the password on
// standard input, in the settings that `env` points the program to. False when the
// program refused.
inline bool SetOperator(
    const QProcessEnvironment& env, const QString& name, const QByteArray& password)
{
    QProcess set;
    set.setProcessEnvironment(env);
    set.start(QStringLiteral(VELK_PROGRAM), {QStringLiteral("--set-operator"), name});
    set.write(password + '\n');
    set.closeWriteChannel();
    return set.waitForFinished(20000) && set.exitStatus() == QProcess::NormalExit
        && set.exitCode() == 0;
}

// The program itself, started as a user starts it, on the test's own X server.
struct ProgramRun {
    QProcess process;
    QString window; // X window id of the main window

    bool start(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        const QStringList& args = {})
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELK_PROGRAM), args);
        if (!process.waitForStarted())
            return false;
        (void)QTest::qWaitFor(
            [this] {
                // While no title matches, the search gives an empty string and the polling goes
                // on; of several matches the first line is taken.
                window = runXTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^VELK - ")},
                    2000)
                             .section(u'\n', 0, 0)
                             .trimmed();
                return !window.isEmpty();
            },
            10000);
        return !window.isEmpty();
    }
    void keys(const QStringList& k) const { xSend(k); }
    void clickAt(int x, int y) const { xClickAt(QPoint(x, y)); }
    bool ended(int* exitCode, int ms = 5000)
    {
        // The state is checked first because waitForFinished() also returns false for a process
        // that has already finished. A crash is reported as -1.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(ms))
            return false;
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return true;
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
