#pragma once

#include "platform/JournalFile.h"
#include "record/TestRecord.h"
#include "storage/BackgroundWorker.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

// What a test's journal holds: who and when, then every choice and every
// confirmation as it was made. A journal is kept while results are kept (a results
// folder is set), from the begin-test action until the record is in the table.
// Its head (TestHead): who, and the begin-test action; the test's identity a random UUID.
struct JournalState : TestHead {
    std::array<int, Resource::ItemCount> ratings{}; // the latest choice per item; 0 none
    int confirmed = 0; // items 1..confirmed were confirmed (Enter, Next)
    QDateTime completed; // valid once item 112 was confirmed: the record awaits its row
    QList<QDateTime> resumed; // each time the test was taken up again
    QString keptIn; // the table that holds the record's row, once it is there
    // The sittings: the seconds answered in the sittings before the present one, when
    // the present one began, the subject's last choice or confirmation in it, and
    // whether every entry carried its time (a journal of an older version does not).
    qint64 answeredBefore = 0;
    QDateTime sittingStarted;
    QDateTime lastAnswer;
    bool timesKnown = true;

    // Notes a choice or a confirmation at `when` (invalid: a time not known).
    void noteAnswer(const QDateTime& when);
    // The test was taken up again at `when`: the sitting before it ended at its last
    // answer.
    void noteResumed(const QDateTime& when);

    // The rating chosen for the first unconfirmed item, 0 when none.
    int pendingRating() const
    {
        return confirmed < Resource::ItemCount ? ratings[size_t(confirmed)] : 0;
    }
    // The record: the sums follow from the confirmed ratings of a completed test; a
    // partial one has the confirmed ratings alone (0 for the rest) and no sums.
    TestRecord record() const;
};

// One entry as it goes into the file: its text, a checksum of the text and a line
// end, so that an entry torn by a power cut or a damaged byte is recognised.
QByteArray JournalEntry(const QByteArray& text);

// Replays a journal. Entries are taken up to the first that is torn or damaged; the
// rest is not used, so nothing is ever misread. False with the reason when not even
// the journal's head can be read. `intact`, when given, gets the size of the entries
// taken: what a journal that goes on must be cut to.
bool ParseJournal(
    const QByteArray& contents, JournalState* state, QString* why, qsizetype* intact = nullptr);

// The folder of the journals, on local disk whatever the results folder is:
// $XDG_STATE_HOME/VELK/journal (~/.local/state/VELK/journal); on Windows the local
// application data folder's VELK\journal.
QString JournalFolder();

// The journal of the test in progress. Entries are handed to a thread of its own,
// which writes and syncs each at once: the window never waits for the disk.
class TestJournal {
public:
    TestJournal() = default;
    ~TestJournal(); // writes what is queued; the file stays
    TestJournal(const TestJournal&) = delete;
    TestJournal& operator=(const TestJournal&) = delete;

    // Starts the journal of a test that begins, in `folder` (made 0700). False with
    // the reason when it cannot be written (the test then runs without one).
    bool begin(const QString& folder, const JournalState& head, QString* why);
    // Takes over an unfinished journal, already open and held, to go on with it. What
    // follows its first `intact` bytes (a torn or damaged entry and whatever came after
    // it) is cut off first, so that what is written next is read back. False with the
    // reason when that fails (the test then goes on without a journal).
    bool takeOver(
        std::unique_ptr<JournalFile> file, const JournalState& state, qint64 intact, QString* why);

    bool isOpen() const { return file_ != nullptr; }
    const JournalState& state() const { return state_; }

    void recordRating(int item, int rating, const QDateTime& when);
    void confirm(int item, const QDateTime& when);
    void complete(const QDateTime& completed);
    void noteResumed(const QDateTime& when);
    // The record's row is in `table`: what is left is its report and the exports.
    void noteKept(const QString& table);
    // Waits until every entry handed over has been tried: on disk, unless writing
    // fails (then the entries wait to be tried again with the next one).
    void flush();
    // The record is safe (or given up): the journal goes.
    void remove();
    // The test is left as it stands (the window went back to the sign-in): the journal
    // stays on disk, no longer held, to be offered as unfinished.
    void release();
    // The first error of the writing thread, if any: entries that could not be written
    // are kept and tried again with each new entry, until they are on disk.
    QString error() const;

private:
    void put(const QByteArray& text);
    void start();
    // Writes what is queued (and what failed before), then stops the writer.
    void stop();
    // The writer's work: everything queued in one write and one sync.
    void writeQueued();

    JournalState state_;
    std::unique_ptr<JournalFile> file_;
    std::unique_ptr<BackgroundWorker> writer_;
    mutable std::mutex mutex_;
    QByteArray queued_; // entries handed over, not yet tried
    QByteArray failed_; // entries whose writing failed, to go first next time
    QString error_;
};

// An unfinished journal found at start, held by this program from now on.
struct UnfinishedJournal {
    JournalState state;
    std::unique_ptr<JournalFile> file;
    qint64 intact = 0; // the size of its good entries
};

// A test waiting in a journal, as a listing shows it (read only: nothing is taken, held
// or set aside).
struct WaitingTest {
    JournalState state;
    QString file;
};
// The tests the journals in `folder` hold, oldest first: unfinished ones, and completed
// ones whose row is not yet in a table; those whose journal cannot be read are left out.
std::vector<WaitingTest> WaitingTests(const QString& folder);

// The journals in `folder` that no running program holds, oldest first. A journal
// whose head cannot be read is renamed aside (…-damaged) and named in `setAside`.
std::vector<UnfinishedJournal> FindUnfinishedJournals(const QString& folder, QStringList* setAside);
