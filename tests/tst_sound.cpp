// Real playback through a PulseAudio server with a null sink (started by
// with-servers.sh), recorded from the sink's monitor with parec.
#include "LinuxSystemServices.h"
#include "WaveSound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace sys;

namespace {

constexpr int Rate = 22050;

// Seconds between the first and the last clearly audible sample.
double audibleSeconds(const qint16* s, qsizetype n)
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::abs(int(s[i])) > 600) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0.0 : double(last - first + 1) / Rate;
}

double audibleSeconds(const QByteArray& raw)
{
    return audibleSeconds(reinterpret_cast<const qint16*>(raw.constData()), raw.size() / 2);
}

double audibleSecondsOf(const char* resource)
{
    const auto sound = DecodeWave(WaveResource(resource));
    return sound ? audibleSeconds(sound->samples.data(), qsizetype(sound->samples.size())) : 0.0;
}

// Streams of the given kind ("sink-inputs": playing, "source-outputs": recording)
// that the sound server has at this moment.
int serverStreams(const char* kind)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {u"list"_s, u"short"_s, QString::fromLatin1(kind)});
    pactl.waitForFinished();
    return int(pactl.readAllStandardOutput().count('\n'));
}

} // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void finishingSoundPlaysWhileProgramGoesOn();
    void newSoundReplacesPlayingOne();

private:
    void record(const std::function<void()>& play, int milliseconds, QByteArray* recording);
    QTemporaryDir dir;
};

void SoundTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("VELK_PULSE_MONITOR"))
        QSKIP("needs the sound server of with-servers.sh --pulse");
    QVERIFY(dir.isValid());
}

void SoundTest::record(const std::function<void()>& play, int milliseconds, QByteArray* recording)
{
    const QString file = dir.filePath(QStringLiteral("rec.raw"));
    QProcess parec;
    parec.setStandardOutputFile(file);
    parec.start(QStringLiteral("parec"),
        {u"--raw"_s, u"--format=s16le"_s, u"--channels=1"_s, QStringLiteral("--rate=%1").arg(Rate),
            u"--latency-msec=20"_s, u"--process-time-msec=20"_s, u"-d"_s,
            qEnvironmentVariable("VELK_PULSE_MONITOR")});
    QVERIFY(parec.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(serverStreams("source-outputs") == 1, 5000);
    QTest::qWait(200);
    // The null sink hands its monitor data in blocks of up to two seconds, so the
    // caller waits that long past the sound's end before the recording stops.
    play();
    QTest::qWait(milliseconds);
    parec.terminate();
    parec.waitForFinished();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    *recording = f.readAll();
}

void SoundTest::finishingSoundPlaysWhileProgramGoesOn()
{
    LinuxSystemServices services;
    qint64 callMs = -1;
    QByteArray raw;
    record(
        [&] {
            QElapsedTimer t;
            t.start();
            QVERIFY(services.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC));
            callMs = t.elapsed();
        },
        5000, &raw);
    QVERIFY(!raw.isEmpty());
    const double seconds = audibleSeconds(raw);
    const double expected = audibleSecondsOf("ID_FINISH");
    qInfo("PlaySoundA returned after %lld ms; %.2f s of sound recorded, %.2f s expected", callMs,
        seconds, expected);
    QVERIFY(expected > 1.0);
    QVERIFY2(std::abs(seconds - expected) < 0.15, qPrintable(QString::number(seconds)));
    QVERIFY2(callMs < 1000, "the call waited for the sound"); // the sound lasts 1.86 s
}

void SoundTest::newSoundReplacesPlayingOne()
{
    LinuxSystemServices services;
    int streamsWhileStarting = -1, streamsAfterReplacing = -1;
    QByteArray raw;
    record(
        [&] {
            services.PlaySoundA("ID_START", HInstance(), SND_RESOURCE | SND_ASYNC);
            QTest::qWait(300);
            streamsWhileStarting = serverStreams("sink-inputs");
            services.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC);
            QTest::qWait(300);
            streamsAfterReplacing = serverStreams("sink-inputs");
        },
        5000, &raw);
    QCOMPARE(streamsWhileStarting, 1);
    QCOMPARE(streamsAfterReplacing, 1);
    // The old stream is gone; the new sound plays to its end.
    const double seconds = audibleSeconds(raw);
    QVERIFY2(seconds > audibleSecondsOf("ID_FINISH") - 0.15, qPrintable(QString::number(seconds)));
}

QTEST_GUILESS_MAIN(SoundTest)
#include "tst_sound.moc"
