/*
 * Keeps the operator's notes on tests in a small table beside a results table, one row per test
 * identity. A change takes the notes' lock, reads the whole file into a map, alters the map and
 * writes the file anew; reading alone takes no lock. A missing file counts as no notes, while one
 * that cannot be read or has another header stops the change before anything is written.
 */
#include "storage/TestNotes.h"

#include "formats/ResultsTable.h"
#include "platform/FileWriter.h"
#include "platform/ReadableFile.h"
#include "record/Language.h"
#include "storage/TableFolder.h"

#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <functional>

namespace {

constexpr qint64 MaxNotesFile = qint64(16) << 20;

// Compared cell by cell when reading, so changing either word makes existing notes files be
// refused.
const QStringList& header()
{
    static const QStringList h{QStringLiteral("Идентификатор теста"), QStringLiteral("Заметка")};
    return h;
}

// Takes just the form QUuid itself writes without braces, so one test cannot have two keys that
// differ in case or braces.
bool isTestId(const QString& id)
{
    return QUuid::fromString(id).toString(QUuid::WithoutBraces) == id;
}

} // namespace

// Cuts four characters unchecked: the table's name must end in an extension of that length, such
// as ".csv".
QString NotesFileOf(const QString& table)
{
    return table.chopped(4) + QStringLiteral(".notes"); // results.csv: results.notes
}

bool ParseNotes(const QByteArray& contents, QMap<QString, QString>* notes, QString* why)
{
    notes->clear();
    bool ours = false;
    QMap<QString, QString> read;
    const bool parsed = ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number == 0) {
                ours = line == header();
                return ours;
            }
            // Rows of another shape are passed over without an error; of two rows for one test the
            // later counts.
            if (line.size() == 2 && isTestId(line[0]) && !line[1].isEmpty())
                read.insert(line[0], line[1]);
            return true;
        },
        why);
    // An empty file has no header to check and passes as no notes.
    if (parsed && !ours && !contents.isEmpty()) {
        *why = ResultsWords::tr("not a notes file of this program");
        return false;
    }
    if (parsed)
        *notes = std::move(read);
    return parsed;
}

bool ReadNotes(const QString& table, QMap<QString, QString>* notes, QString* why)
{
    notes->clear();
    const QString file = NotesFileOf(table);
    if (!QFileInfo::exists(file))
        return true;
    ReadableFile in;
    QByteArray contents;
    return in.open(file, why) && in.readAll(MaxNotesFile, &contents, why)
        && ParseNotes(contents, notes, why);
}

namespace {

// Changes the notes of `table` by `change` under the notes' lock (two windows on one
// folder take turns, and each keeps the other's notes) and writes them whole; a
// change that changes nothing writes nothing.
bool changeNotes(
    const QString& table, const std::function<bool(QMap<QString, QString>&)>& change, QString* why)
{
    // The lock is held until this function returns. Reading must come after it: notes read earlier
    // could miss what another window wrote meanwhile, and the write would undo that.
    QLockFile lock(NotesFileOf(table) + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    // Waits up to 10 seconds for the other writer before giving up.
    if (!lock.tryLock(10000)) {
        *why = ResultsWords::tr("the notes of %1 are being written by another program").arg(table);
        return false;
    }
    QMap<QString, QString> notes;
    if (!ReadNotes(table, &notes, why))
        return false;
    if (!change(notes))
        return true;
    return WriteNotes(table, notes, why);
}

} // namespace

// Takes no lock itself; changeNotes() holds it around the call. The map is sorted by identity, so
// the same notes give the same bytes.
bool WriteNotes(const QString& table, const QMap<QString, QString>& notes, QString* why)
{
    QByteArray contents = QByteArray("\xEF\xBB\xBF") + ResultsTable::EncodeLine(header());
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        contents += ResultsTable::EncodeLine({it.key(), it.value()});
    FileWriter writer;
    PermitFor(QFileInfo(table).absolutePath(), writer);
    return writer.replace(NotesFileOf(table), contents, why);
}

bool KeepNote(const QString& table, const QString& id, const QString& text, QString* why)
{
    if (!isTestId(id)) {
        *why = ResultsWords::tr("a test without an identity has no note");
        return false;
    }
    return changeNotes(
        table,
        [&](QMap<QString, QString>& notes) {
            // A text of nothing but blanks removes the note; any other is kept as typed, blanks at
            // its ends included.
            if (text.trimmed().isEmpty())
                notes.remove(id);
            else
                notes.insert(id, text);
            return true;
        },
        why);
}

bool DropNotes(const QString& table, const QStringList& ids, int* dropped, QString* why)
{
    *dropped = 0;
    return changeNotes(
        table,
        [&](QMap<QString, QString>& notes) {
            // remove() gives 0 or 1, so an identity listed twice counts once. Of three identities
            // with one note between them, `dropped` becomes 1; with none it stays 0 and the file
            // is not rewritten.
            for (const QString& id : ids)
                *dropped += int(notes.remove(id));
            return *dropped > 0;
        },
        why);
}
