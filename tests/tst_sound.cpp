// Real playback through a PulseAudio server with a null sink (started by
// with-servers.sh), recorded from the sink's monitor with parec.
#include "platform/linux/LinuxSystemServices.h"
#include "platform/standins/WaveSound.h"
#include "support/SoundRecording.h"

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
    QTemporaryDir dir;
};

void SoundTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("VELK_PULSE_MONITOR"))
        QSKIP("needs the sound server of with-servers.sh --pulse");
    QVERIFY(dir.isValid());
}

void SoundTest::finishingSoundPlaysWhileProgramGoesOn()
{
    LinuxSystemServices services;
    SoundRecording rec;
    QVERIFY(rec.start());
    QTRY_VERIFY_WITH_TIMEOUT(serverStreams("source-outputs") == 1, 5000);
    QElapsedTimer t;
    t.start();
    QVERIFY(services.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC));
    const qint64 callMs = t.elapsed();
    const double seconds = rec.waitForSound(1.0);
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
    SoundRecording rec;
    QVERIFY(rec.start());
    QTRY_VERIFY_WITH_TIMEOUT(serverStreams("source-outputs") == 1, 5000);
    services.PlaySoundA("ID_START", HInstance(), SND_RESOURCE | SND_ASYNC);
    QTRY_COMPARE(serverStreams("sink-inputs"), 1);
    services.PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC);
    // The old stream goes; one stream plays the new sound, to its end.
    QTRY_COMPARE(serverStreams("sink-inputs"), 1);
    QVERIFY(serverStreams("sink-inputs") <= 1);
    const double seconds = rec.waitForSound(1.0);
    QVERIFY2(seconds > audibleSecondsOf("ID_FINISH") - 0.15, qPrintable(QString::number(seconds)));
}

QTEST_GUILESS_MAIN(SoundTest)
#include "tst_sound.moc"
