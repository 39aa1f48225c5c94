#include "session/SignInThrottle.h"

#include "platform/FileWriter.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace {

// The file: this line, then the count and the instant of the last wrong sign-in (UTC,
// milliseconds since 1970). The instant is the one thing that survives a restart; a
// clock set back since gives the whole wait again, never a longer one.
constexpr char Magic[] = "VELK-Q12 sign-in 1";

} // namespace

int SignInThrottle::WaitSeconds(int failures)
{
    return failures < 3 ? 0 : std::min(1 << std::min(failures - 3, 5), 30);
}

void SignInThrottle::keepIn(const QString& file)
{
    file_ = file;
    ReadableFile f;
    QByteArray contents;
    QString why;
    if (!f.open(file, &why) || !f.readAll(256, &contents, &why))
        return;
    const QList<QByteArray> lines = contents.split('\n');
    const QList<QByteArray> fields = lines.value(1).split(' ');
    bool countRead = false, instantRead = false;
    const int failures = fields.value(0).toInt(&countRead);
    const qint64 last = fields.value(1).toLongLong(&instantRead);
    if (lines.value(0) != Magic || !countRead || !instantRead || failures < 0)
        return;
    failures_ = failures;
    const qint64 wait = qint64(WaitSeconds(failures_)) * 1000;
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - last;
    const qint64 left = since < 0 ? wait : std::max<qint64>(0, wait - since);
    deadline_ = left > 0 ? QDeadlineTimer(std::chrono::milliseconds(left)) : QDeadlineTimer();
}

void SignInThrottle::noteFailure()
{
    if (const int seconds = WaitSeconds(++failures_); seconds > 0)
        deadline_.setRemainingTime(std::chrono::seconds(seconds));
    save();
}

void SignInThrottle::reset()
{
    const bool counted = failures_ > 0;
    failures_ = 0;
    deadline_ = QDeadlineTimer();
    if (counted)
        save();
}

qint64 SignInThrottle::secondsLeft() const
{
    return waiting() ? (deadline_.remainingTime() + 999) / 1000 : 0;
}

void SignInThrottle::save() const
{
    if (file_.isEmpty())
        return;
    QString why;
    if (!MakePrivateFolder(QFileInfo(file_).path(), &why))
        return;
    FileWriter writer;
    writer.replace(file_,
        QByteArray(Magic) + '\n' + QByteArray::number(failures_) + ' '
            + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n',
        &why);
}
