/*
 * Keeps a running test on disk as a list of checksummed text entries and rebuilds the test's state
 * by replaying them. Each change goes into the state in memory first, then as one entry into a
 * queue that a background thread appends to the file, so memory may be ahead of the disk. The
 * queues and the error text are shared by both threads under a mutex; the state is the calling
 * thread's. A journal must be begun or taken over before entries are kept, and the writer is
 * stopped before its file is closed or replaced.
 */
#include "storage/TestJournal.h"

#include "record/ProgramBuild.h"

#include "record/Language.h"

#include "platform/FileChecks.h"
#include "platform/ReadableFile.h"
#include "platform/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

// The common reflected CRC-32: start value and final XOR are all ones, so "123456789" gives
// cbf43926. Journals on disk carry this sum, so any change here makes them unreadable.
quint32 crc32Of(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = table[(crc ^ quint8(b)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Base64 holds neither spaces nor line ends, so free text cannot break the split into fields and
// entries. An empty text gives an empty field, which split() still counts.
QByteArray text64(const QString& s)
{
    return s.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
}

QString fromText64(const QByteArray& b)
{
    return QString::fromUtf8(QByteArray::fromBase64(b, QByteArray::Base64UrlEncoding));
}

QByteArray timeText(const QDateTime& t)
{
    return TimeWithOffset(t).toLatin1();
}

QDateTime timeOf(const QByteArray& text)
{
    return TimeFromText(QString::fromLatin1(text));
}

// The time an entry ends with, where it is known.
QByteArray timeField(const QDateTime& when)
{
    // An unknown time leaves the field out, separator included; ParseJournal tells the two forms
    // apart by the number of fields.
    return when.isValid() ? ' ' + timeText(when) : QByteArray();
}

constexpr char Suffix[] = ".journal";
constexpr qint64 MaxJournalSize = 1 << 20;

} // namespace

namespace {

// The seconds of a sitting, as the times are written (to the second); never negative.
qint64 secondsBetween(const QDateTime& from, const QDateTime& to)
{
    // A clock set back between the two times gives 0 instead of shortening the sum.
    return std::max<qint64>(0, to.toSecsSinceEpoch() - from.toSecsSinceEpoch());
}

} // namespace

// One answer without a time makes the total unknowable: timesKnown is not set back by later
// answers, and record() then leaves the answering time out.
void JournalState::noteAnswer(const QDateTime& when)
{
    if (!when.isValid())
        timesKnown = false;
    else
        lastAnswer = when;
}

// Closes the sitting at its last answer, so the pause is not counted. Started 10:00:00, last
// answer 10:05:00, resumed 11:00:00: 300 s are added and the new sitting starts at 11:00:00. A
// completion at 11:02:00 then gives 300 + 120 = 420 s. A sitting without an answer adds 0.
void JournalState::noteResumed(const QDateTime& when)
{
    const QDateTime from = sittingStarted.isValid() ? sittingStarted : started;
    answeredBefore += secondsBetween(from, lastAnswer.isValid() ? lastAnswer : from);
    sittingStarted = when;
    lastAnswer = QDateTime();
    resumed << when;
}

TestRecord JournalState::record() const
{
    TestRecord r;
    r.interrupted = !resumed.isEmpty();
    if (completed.isValid() && timesKnown) {
        const qint64 last
            = secondsBetween(sittingStarted.isValid() ? sittingStarted : started, completed);
        // Never more than the whole test, whatever a clock did in between.
        r.answeringSeconds = std::min<qint64>(answeredBefore + last,
            std::max<qint64>(0, completed.toSecsSinceEpoch() - started.toSecsSinceEpoch()));
    }
    static_cast<TestHead&>(r) = *this;
    r.completed = completed;
    r.resumed = resumed.isEmpty() ? QDateTime() : resumed.last();
    r.programBuild = ProgramBuild(); // the build that makes the record of it
    // A choice not yet confirmed stays out: with confirmed at 3, items 1 to 3 are copied and a
    // rating already chosen for item 4 is not.
    for (int i = 0; i < confirmed && i < Resource::ItemCount; ++i)
        r.ratings[size_t(i)] = ratings[size_t(i)];
    if (completed.isValid())
        r.computeSums();
    return r;
}

// The checksum is padded to eight hex digits (1a2b becomes 00001a2b) and stands after the last
// space, which is where ParseJournal looks for it.
QByteArray JournalEntry(const QByteArray& text)
{
    return text + ' ' + QByteArray::number(crc32Of(text), 16).rightJustified(8, '0') + '\n';
}

// Two kinds of bad entry end differently. A torn one or a wrong checksum stops the replay and
// keeps what came before; one with a right checksum but impossible content goes through damaged(),
// which empties the state and sets `intact` to 0. Each entry is checked against the state built so
// far, so the order of entries matters.
bool ParseJournal(const QByteArray& contents, JournalState* state, QString* why, qsizetype* intact)
{
    *state = {};
    bool head = false;
    qsizetype good = 0, number = 0;
    // An entry that is whole and carries its checksum but holds what the program never
    // writes is no torn write: the journal is damaged (or made by hand) and is not used.
    auto damaged = [&](const char* what) {
        *why = ResultsWords::tr("entry %1 of the journal %2")
                   .arg(number)
                   .arg(ResultsWords::tr(what));
        *state = {};
        if (intact)
            *intact = 0;
        return false;
    };
    // A number as the program writes it (no sign, no leading zero) within its bounds;
    // -1 when it is none.
    auto numberIn = [](const QByteArray& text, int from, int to) {
        // Converting back and comparing refuses other spellings of a number: "05" and "+5" both
        // read as 5 but are not "5", so they give -1.
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && QByteArray::number(n) == text && n >= from && n <= to ? n : -1;
    };
    // A time as the program writes it, within the years it can have been written in.
    auto timeIn = [](const QByteArray& text) {
        const QDateTime t = timeOf(text);
        return t.isValid() && t.date().year() >= 2000 && t.date().year() <= 2200 ? t : QDateTime();
    };
    auto textIn = [](const QByteArray& base64, int limit, QString* out) {
        *out = fromText64(base64);
        return out->size() <= limit;
    };
    // `good` follows `at` only when an entry was taken, since a break skips the loop's last
    // clause. With entries of 100 and 20 bytes and then a torn one, `good` stays at 120 although
    // `at` may have moved on.
    for (qsizetype at = 0; at < contents.size(); good = at) {
        const qsizetype end = contents.indexOf('\n', at);
        if (end < 0)
            break; // torn: the last entry never got its line end
        const QByteArray line = contents.mid(at, end - at);
        at = end + 1;
        ++number;
        const qsizetype space = line.lastIndexOf(' ');
        bool ok = false;
        const QByteArray text = line.left(space);
        // `ok` is needed beside the comparison: a line of a single space has an empty text, whose
        // checksum is 0, and the failed conversion also returns 0.
        if (space < 0 || line.mid(space + 1).toUInt(&ok, 16) != crc32Of(text) || !ok)
            break; // torn or damaged: this entry and what follows are not used
        const QList<QByteArray> f = text.split(' ');
        if (!head) {
            // Another format number or field count leaves `head` false, so the journal is reported
            // as having no readable head.
            if (f.size() != 8 || f[0] != "H" || f[1] != "1")
                break;
            state->id = QString::fromLatin1(f[2]);
            state->started = timeIn(f[3]);
            // The identity must be in the exact form QUuid writes without braces; other spellings
            // of the same UUID are refused.
            if (QUuid::fromString(state->id).toString(QUuid::WithoutBraces) != state->id
                || !state->started.isValid()
                || !textIn(f[4], EntryLimits::SubjectCode, &state->subjectCode)
                || !textIn(f[5], EntryLimits::SubjectName, &state->subjectName)
                || !textIn(f[6], EntryLimits::OperatorName, &state->operatorName)
                || !textIn(f[7], EntryLimits::ProgramVersion, &state->programVersion))
                return damaged(
                    QT_TRANSLATE_NOOP("Results", "holds a head the program never writes"));
            head = true;
            continue;
        }
        // Once the test is completed, the only entry still taken is the one naming the table.
        if (state->completed.isValid() && f[0] != "W")
            return damaged(QT_TRANSLATE_NOOP("Results", "follows the completion"));
        if (f[0] == "R" && (f.size() == 3 || f.size() == 4)) {
            // Only the item being answered can be rated. Its time came with version 1.01.
            const int item = numberIn(f[1], 1, Resource::ItemCount);
            const int rating = numberIn(f[2], 1, 5);
            const QDateTime when = f.size() == 4 ? timeIn(f[3]) : QDateTime();
            // numberIn's -1 can never equal confirmed + 1, so a bad item number fails here too.
            // The same item may be rated repeatedly before it is confirmed; the last rating
            // counts.
            if (item != state->confirmed + 1 || rating < 0 || (f.size() == 4 && !when.isValid()))
                return damaged(QT_TRANSLATE_NOOP(
                    "Results", "rates an item that is not being answered, or out of 1 to 5"));
            state->ratings[size_t(item - 1)] = rating;
            state->noteAnswer(when);
        } else if (f[0] == "C" && (f.size() == 2 || f.size() == 3)) {
            const int item = numberIn(f[1], 1, Resource::ItemCount);
            const QDateTime when = f.size() == 3 ? timeIn(f[2]) : QDateTime();
            // The item is compared first, which keeps a -1 from being used as an index into the
            // ratings.
            if (item != state->confirmed + 1 || state->ratings[size_t(item - 1)] == 0
                || (f.size() == 3 && !when.isValid()))
                return damaged(QT_TRANSLATE_NOOP(
                    "Results", "confirms an item that is not being answered or has no rating"));
            state->confirmed = item;
            state->noteAnswer(when);
        } else if (f[0] == "D" && f.size() == 2) {
            const QDateTime completed = timeIn(f[1]);
            if (state->confirmed != Resource::ItemCount || !completed.isValid())
                return damaged(
                    QT_TRANSLATE_NOOP("Results", "completes a test that is not complete"));
            state->completed = completed;
        } else if (f[0] == "W" && f.size() == 2) {
            // The table can be named once, and only after the completion.
            if (!state->completed.isValid() || !state->keptIn.isEmpty())
                return damaged(QT_TRANSLATE_NOOP("Results", "keeps a record that is not complete"));
            state->keptIn = fromText64(f[1]);
            if (state->keptIn.isEmpty() || state->keptIn.size() > 4096)
                return damaged(QT_TRANSLATE_NOOP("Results", "names no table"));
        } else if (f[0] == "M" && f.size() == 2) {
            const QDateTime when = timeIn(f[1]);
            if (!when.isValid() || state->resumed.size() >= 1000)
                return damaged(QT_TRANSLATE_NOOP("Results", "resumes at no time"));
            state->noteResumed(when);
        } else {
            return damaged(QT_TRANSLATE_NOOP("Results", "is of no kind the program writes"));
        }
    }
    if (!head)
        *why = ResultsWords::tr("the journal's head cannot be read");
    if (intact)
        *intact = head ? good : 0;
    return head;
}

QString JournalFolder()
{
    return StateFolder() + QStringLiteral("/journal");
}

TestJournal::~TestJournal()
{
    stop();
}

// The head is written on the calling thread, so a folder or disk that fails is reported at once.
// The state and the file are taken over only after that write succeeded; on failure isOpen() is
// false and later entries are dropped.
bool TestJournal::begin(const QString& folder, const JournalState& head, QString* why)
{
    stop();
    file_.reset();
    if (!PrivateStateFolder(folder, why))
        return false;
    auto file = std::make_unique<JournalFile>();
    // The start time comes first in the name, so listing by name also lists by start; the identity
    // keeps two tests of the same millisecond apart.
    const QString path
        = QDir(folder).filePath(head.started.toString(QStringLiteral("yyyyMMdd-HHmmsszzz-"))
            + head.id + QLatin1String(Suffix));
    if (!file->open(path, true, why))
        return false;
    const QByteArray text = "H 1 " + head.id.toLatin1() + ' ' + timeText(head.started) + ' '
        + text64(head.subjectCode) + ' ' + text64(head.subjectName) + ' '
        + text64(head.operatorName) + ' ' + text64(head.programVersion);
    if (!file->append(JournalEntry(text), why)) {
        file->close(true);
        return false;
    }
    state_ = head;
    file_ = std::move(file);
    start();
    return true;
}

bool TestJournal::takeOver(
    std::unique_ptr<JournalFile> file, const JournalState& state, qint64 intact, QString* why)
{
    stop();
    // Set before the cut is tried, so that a test going on without a journal still has its state
    // in memory.
    state_ = state;
    file_.reset();
    // New entries behind a torn one would be lost, as replay stops there. A file of 1200 bytes
    // with 1150 intact loses its last 50.
    if (file->size() > intact && !file->truncate(intact, why)) {
        file->close();
        return false;
    }
    file_ = std::move(file);
    start();
    return true;
}

// The state changes even when no journal is open; put() then drops the entry. An item out of range
// is ignored altogether, since it would index outside the ratings.
void TestJournal::recordRating(int item, int rating, const QDateTime& when)
{
    if (item < 1 || item > Resource::ItemCount)
        return;
    state_.ratings[size_t(item - 1)] = rating;
    state_.noteAnswer(when);
    put("R " + QByteArray::number(item) + ' ' + QByteArray::number(rating) + timeField(when));
}

// Items must be confirmed in order and after a rating: ParseJournal refuses the whole journal when
// an entry skips one.
void TestJournal::confirm(int item, const QDateTime& when)
{
    state_.confirmed = item;
    state_.noteAnswer(when);
    put("C " + QByteArray::number(item) + timeField(when));
}

void TestJournal::complete(const QDateTime& completed)
{
    state_.completed = completed;
    put("D " + timeText(completed));
}

void TestJournal::noteResumed(const QDateTime& when)
{
    state_.noteResumed(when);
    put("M " + timeText(when));
}

// To be called once, after complete(); replay takes this entry in no other place. The path is
// encoded because it may hold spaces.
void TestJournal::noteKept(const QString& table)
{
    state_.keptIn = table;
    put("W " + text64(table));
}

// The lock covers just the append to the queue, and the writer is woken after it is released, so
// the caller does not wait for a disk write.
void TestJournal::put(const QByteArray& text)
{
    if (!file_)
        return;
    {
        std::lock_guard lock(mutex_);
        queued_ += JournalEntry(text);
    }
    writer_->wake();
}

// Newly queued entries have woken the writer already, so an extra wake is needed only for failed
// ones. The wait must be outside the lock: writeQueued() takes the same mutex and could not finish
// otherwise.
void TestJournal::flush()
{
    if (!writer_)
        return;
    bool retry = false;
    {
        std::lock_guard lock(mutex_);
        retry = !failed_.isEmpty();
    }
    if (retry)
        writer_->wake(); // what failed before is tried once more now
    writer_->waitIdle();
}

// stop() comes first because the writer's thread uses file_; after it no other thread touches the
// file.
void TestJournal::remove()
{
    stop();
    if (file_)
        file_->close(true);
    file_.reset();
}

void TestJournal::release()
{
    stop();
    if (file_)
        file_->close();
    file_.reset();
}

QString TestJournal::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

// The worker's function holds `this`, so the worker must end before the journal object does; the
// destructor sees to that through stop().
void TestJournal::start()
{
    writer_ = std::make_unique<BackgroundWorker>([this] {
        writeQueued();
        return std::optional<std::chrono::milliseconds>();
    });
}

void TestJournal::stop()
{
    if (!writer_)
        return;
    writer_->wake(); // a last try of what failed before the journal is let go
    writer_->finish();
    writer_.reset();
}

void TestJournal::writeQueued()
{
    // Everything queued goes in one write and one sync, after what failed before: the
    // entries stay in their order.
    QByteArray batch;
    {
        std::lock_guard lock(mutex_);
        // Both queues are emptied under the lock but written outside it, so new entries can be
        // queued during a slow sync.
        batch = std::exchange(failed_, {}) + std::exchange(queued_, {});
    }
    if (batch.isEmpty())
        return;
    QString why;
    if (file_->append(batch, &why))
        return;
    std::lock_guard lock(mutex_);
    // Entries queued during the failed write go behind the batch: a failed "R 7" stays ahead of a
    // "C 7" that arrived meanwhile, as replay requires. The first error is kept even if a later
    // try succeeds.
    failed_ = batch + std::exchange(queued_, {}); // tried again with the next entry
    if (error_.isEmpty())
        error_ = why;
}

std::vector<WaitingTest> WaitingTests(const QString& folder)
{
    std::vector<WaitingTest> found;
    if (QString why; !QFileInfo(folder).isDir() || !PrivateStateFolder(folder, &why, false))
        return found;
    for (const QString& name : QDir(folder).entryList(
             {QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files, QDir::Name)) {
        ReadableFile in;
        QByteArray contents;
        QString why;
        WaitingTest test;
        test.file = QDir(folder).filePath(name);
        if (in.open(test.file, &why) && in.readAll(MaxJournalSize, &contents, &why)
            && ParseJournal(contents, &test.state, &why))
            found.push_back(std::move(test));
    }
    // The stable sort leaves tests with the same start in the order of their file names.
    std::stable_sort(found.begin(), found.end(),
        [](const auto& a, const auto& b) { return a.state.started < b.state.started; });
    return found;
}

// Opens and holds each journal it returns, handing the file on for takeOver() together with its
// intact size. One that is held elsewhere or that others may write is passed over and left where
// it is.
std::vector<UnfinishedJournal> FindUnfinishedJournals(const QString& folder, QStringList* setAside)
{
    std::vector<UnfinishedJournal> found;
    // Journals that anyone else could have put there, or changed, are none of ours.
    if (QString why; !PrivateStateFolder(folder, &why, false))
        return found;
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        auto file = std::make_unique<JournalFile>();
        QString why;
        if (OthersMayWrite(path, &why))
            continue;
        if (!file->open(path, false, &why))
            continue; // held by a running program, or no file of ours
        QByteArray contents;
        UnfinishedJournal journal;
        qsizetype intact = 0;
        // A test's journal is a few kilobytes: one of more than a megabyte is no journal
        // of a test, and is not read.
        if (file->size() > MaxJournalSize || !file->readAll(&contents, &why)
            || !ParseJournal(contents, &journal.state, &why, &intact)) {
            // The new name no longer ends in ".journal", so the next search does not find it
            // again. The file is closed before the rename, since Windows may refuse to rename an
            // open file.
            const QString aside = path + QStringLiteral("-damaged");
            file->close();
            if (QFile::rename(path, aside) && setAside)
                *setAside << aside;
            continue;
        }
        // Every item confirmed but the completion not yet on disk (an end in between):
        // completed all the same, when the journal was last written.
        if (journal.state.confirmed == Resource::ItemCount && !journal.state.completed.isValid())
            journal.state.completed = QFileInfo(path).lastModified();
        journal.file = std::move(file);
        journal.intact = intact;
        found.push_back(std::move(journal));
    }
    std::stable_sort(found.begin(), found.end(),
        [](const auto& a, const auto& b) { return a.state.started < b.state.started; });
    return found;
}
