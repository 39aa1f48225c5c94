#include "storage/Spool.h"

#include "record/Language.h"

#include "formats/ResultsTable.h"
#include "platform/FileChecks.h"
#include "platform/FileWriter.h"
#include "platform/ReadableFile.h"
#include "platform/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr char Magic[] = "VELK-Q12 spool 1";
constexpr qint64 MaxSpoolFile = 1 << 20;

// Reads one spool file; false when it is not one whole record.
bool readSpoolFile(const QString& path, SpoolEntry* e)
{
    ReadableFile f;
    QByteArray contents;
    QString why;
    // A record that anyone else could have put there or changed is none of ours.
    if (OthersMayWrite(path, &why) || !f.open(path, &why)
        || !f.readAll(MaxSpoolFile, &contents, &why) || !ParseSpoolRecord(contents, e))
        return false;
    e->path = path;
    e->spooledAt = QFileInfo(path).lastModified();
    return true;
}

} // namespace

void RemoveSpooled(const SpoolEntry& entry)
{
    QFile::remove(entry.path);
}

void SetAsideRefused(const SpoolEntry& e, const QString& reason, const QString& spoolFolder)
{
    const QString folder = RefusedFolder(spoolFolder);
    QString made;
    MakePrivateFolder(folder, &made);
    const QString name = QFileInfo(e.path).fileName();
    FileWriter writer;
    QString why;
    writer.replace(QDir(folder).filePath(name + QStringLiteral(".reason")), reason.toUtf8(), &why);
    QFile::rename(e.path, QDir(folder).filePath(name));
}

bool ParseSpoolRecord(const QByteArray& contents, SpoolEntry* e)
{
    if (contents.size() > MaxSpoolFile)
        return false;
    const QList<QByteArray> head = contents.split('\n');
    if (head.size() < 5 || head[0] != Magic || head[1].isEmpty()
        || head[2].size() > 4 * EntryLimits::Station)
        return false;
    QStringList row;
    bool ended = false;
    QString why;
    ResultsTable::ParseLines(
        contents.mid(head[0].size() + head[1].size() + head[2].size() + head[3].size() + 4),
        [&](qsizetype, const QStringList& line) {
            row = line;
            ended = true;
            return false;
        },
        &why);
    // A row cut short never got its line end: not a record of ours.
    if (!ended || !contents.endsWith('\n') || !ResultsTable::RecordFromRow(row, &e->record, &why))
        return false;
    // The times to the millisecond, at the offset the row gives them (a record of
    // version 1.00 has them in local time).
    const QList<QByteArray> times = head[3].split(' ');
    const QDateTime started = TimeFromText(QString::fromLatin1(times.value(0)));
    const QDateTime completed = TimeFromText(QString::fromLatin1(times.value(1)));
    if (started.isValid() && completed.isValid()
        && started.toSecsSinceEpoch() == e->record.started.toSecsSinceEpoch()
        && completed.toSecsSinceEpoch() == e->record.completed.toSecsSinceEpoch()) {
        e->record.started = started.toOffsetFromUtc(e->record.started.offsetFromUtc());
        e->record.completed = completed.toOffsetFromUtc(e->record.completed.offsetFromUtc());
    }
    // The head names the record's identity, which a row of the present layout repeats.
    if (!e->record.id.isEmpty() && e->record.id != QString::fromLatin1(head[1]))
        return false;
    e->record.id = QString::fromLatin1(head[1]);
    e->station = QString::fromUtf8(head[2]);
    return true;
}

QString SpoolFolder()
{
    return StateFolder() + QStringLiteral("/spool");
}

QString RefusedFolder(const QString& spoolFolder)
{
    return QDir(spoolFolder).filePath(QStringLiteral("refused"));
}

bool SpoolRecord(
    const QString& folder, const TestRecord& record, const QString& station, QString* why)
{
    if (record.id.isEmpty()) {
        *why = ResultsWords::tr("a record without an identity");
        return false;
    }
    // Nothing is spooled that its reader would refuse.
    TestRecord stamped = record;
    stamped.station = station;
    if (QString invalid; !RecordIsValid(stamped, &invalid)) {
        *why = ResultsWords::tr("the record is not one the program writes: %1").arg(invalid);
        return false;
    }
    if (!PrivateStateFolder(folder, why))
        return false;
    const QString path = QDir(folder).filePath(record.id + QStringLiteral(".record"));
    // A record there already counts when it reads back whole; one cut short (a power
    // cut while it was written by an older version) is written again.
    if (SpoolEntry there; readSpoolFile(path, &there) && there.record.id == record.id)
        return true;
    // The times to the millisecond with their offset (the row has them to the second),
    // then the row.
    const QByteArray contents = QByteArray(Magic) + '\n' + record.id.toLatin1() + '\n'
        + station.toUtf8().replace('\n', ' ').replace('\r', ' ') + '\n'
        + TimeWithOffset(record.started).toLatin1() + ' '
        + TimeWithOffset(record.completed).toLatin1() + '\n'
        + ResultsTable::EncodeLine(ResultsTable::Row(record));
    FileWriter writer;
    return writer.replace(path, contents, why);
}

std::vector<SpoolEntry> SpooledRecords(const QString& folder, QStringList* unreadable)
{
    std::vector<SpoolEntry> entries;
    // A spool that anyone else could change sends nothing: it is named as unreadable.
    if (QString why; QFileInfo::exists(folder) && !PrivateStateFolder(folder, &why, false)) {
        if (unreadable)
            *unreadable << QStringLiteral("%1 (%2)").arg(folder, why);
        return entries;
    }
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.record")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        SpoolEntry e;
        if (readSpoolFile(info.filePath(), &e))
            entries.push_back(std::move(e));
        else if (unreadable)
            *unreadable << info.filePath();
    }
    return entries;
}

std::vector<RefusedRecord> RefusedRecords(const QString& spoolFolder)
{
    std::vector<RefusedRecord> refused;
    const QDir folder(RefusedFolder(spoolFolder));
    for (const QFileInfo& info : folder.entryInfoList(
             {QStringLiteral("*.record")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        ReadableFile f;
        QByteArray reason;
        QString why;
        if (!f.open(info.filePath() + QStringLiteral(".reason"), &why)
            || !f.readAll(64 * 1024, &reason, &why))
            reason.clear();
        refused.push_back({info.filePath(), QString::fromUtf8(reason).trimmed()});
    }
    return refused;
}
