#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

// A recording of what the test's sound server plays (the null sink's monitor of
// with-servers.sh --pulse), 16-bit mono, into a file that grows while it runs.
class SoundRecording {
public:
    static constexpr int Rate = 22050;

    // False when there is no sound server of the test's own or parec did not start.
    bool start()
    {
        const QString monitor = qEnvironmentVariable("VELK_PULSE_MONITOR");
        if (monitor.isEmpty() || !dir_.isValid())
            return false;
        parec_.setStandardOutputFile(dir_.filePath(QStringLiteral("rec.raw")));
        parec_.start(QStringLiteral("parec"),
            {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(Rate),
                QStringLiteral("--latency-msec=20"), QStringLiteral("--process-time-msec=20"),
                QStringLiteral("-d"), monitor});
        return parec_.waitForStarted();
    }

    QByteArray samples() const
    {
        QFile f(dir_.filePath(QStringLiteral("rec.raw")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Leaves what has been recorded so far out of lastSoundSeconds().
    void skipRecorded() { from_ = samples().size() / 2; }

    // The length in seconds of the last sound recorded, from its first to its last
    // clearly audible sample, once it has ended: followed by `after` seconds of
    // silence. Sounds less than half a second apart count as one. 0 while none has
    // ended yet.
    double lastSoundSeconds(double after = 0.3) const
    {
        const QByteArray raw = samples();
        const auto* s = reinterpret_cast<const qint16*>(raw.constData());
        const qsizetype n = raw.size() / 2;
        auto loud = [s](qsizetype i) { return std::abs(int(s[i])) > 600; };
        qsizetype last = n - 1;
        while (last >= from_ && !loud(last))
            --last;
        if (last < from_ || n - 1 - last < qsizetype(after * Rate))
            return 0.0;
        qsizetype first = last;
        for (qsizetype i = last; i >= from_ && first - i <= Rate / 2; --i)
            if (loud(i))
                first = i;
        return double(last - first + 1) / Rate;
    }

    // Waits until a sound of at least `minSeconds` has been recorded to its end and
    // returns its length (0 if none came in time). The null sink hands its monitor
    // data in blocks of up to two seconds, so a sound's end arrives that much later.
    double waitForSound(double minSeconds, int timeoutMs = 15000) const
    {
        double seconds = 0.0;
        (void)QTest::qWaitFor(
            [&] {
                seconds = lastSoundSeconds();
                return seconds >= minSeconds;
            },
            timeoutMs);
        return seconds;
    }

    ~SoundRecording()
    {
        parec_.terminate();
        parec_.waitForFinished();
    }

private:
    QTemporaryDir dir_;
    QProcess parec_;
    qsizetype from_ = 0;
};
