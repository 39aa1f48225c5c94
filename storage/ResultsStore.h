#pragma once

#include "record/TestRecord.h"
#include "record/WallClock.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct RefusedRecord;

// What keeping one record gave: where its row went (the table's outcome) and whether
// it waits in the spool for the database.
struct KeepOutcome : SaveOutcome {
    QString spoolError; // why the record is not in the spool (empty when it is, or none is kept)
};

// What interruptions left behind, found after an operator's sign-in: the tests whose
// journal remains (completed records whose row never reached a table, and unfinished
// tests, oldest first), and what the operator should hear of.
struct Leftovers {
    std::vector<UnfinishedJournal> journals;
    QStringList notices; // Russian, one each: damaged journals, reports not written, the spool
};

// The one door through which a test's results go: its journal while it runs, then the
// spool for the database, the results table, its exports and the report. The operator's
// dialogs (ResultsKeeper) stand around it; a test stands in for it where they are
// what is tested.
class ResultsStore {
public:
    virtual ~ResultsStore() = default;

    // A test begins: its journal. False with the reason when none can be kept (the test
    // runs without one).
    virtual bool begin(const TestRecord& head, QString* why) = 0;
    virtual void noteRating(int item, int rating, const QDateTime& when) = 0;
    virtual void noteConfirmed(int item, const QDateTime& when) = 0;
    virtual void noteResumed(const QDateTime& when) = 0;
    // The test is complete: journaled so, on disk; the record gets the test's identity.
    virtual TestRecord noteCompleted(const TestRecord& record) = 0;
    // Why the journal could not be written for a while; empty when it always could.
    virtual QString journalTrouble() const = 0;
    // Why the files beside the table (for SPSS and spreadsheets), made in the background,
    // could not be rewritten since last asked; empty when they could.
    virtual QString exportTrouble() { return {}; }

    // Makes the record safe: into the spool for the database (where one is set), then
    // into the results table (where a folder is set) with its exports and its report;
    // keepAs into a table the operator chose.
    virtual KeepOutcome keep(const TestRecord& record) = 0;
    virtual KeepOutcome keepAs(const TestRecord& record, const QString& table) = 0;
    // Whether a table is the record of truth (else the spool is).
    virtual bool keepsTable() const = 0;
    // The record is safe, or given up: its journal goes.
    virtual void done() = 0;
    // The test is left as it stands, its journal on disk, to be offered again.
    virtual void leave() = 0;

    // What interruptions left (records already in a table are finished on the way).
    virtual Leftovers leftovers() = 0;
    // A leftover taken up as the test in progress (its journal cut to its good entries):
    // a completed record to be kept, or an unfinished test to go on with. False with the
    // reason when its journal cannot go on (the test then runs without one).
    virtual bool takeUp(UnfinishedJournal&& leftover, QString* why) = 0;
    // An unfinished test kept as a partial record in a file of its own, its journal gone;
    // false with the reason (it is offered again).
    virtual bool keepUnfinished(UnfinishedJournal&& leftover, QString* file, QString* why) = 0;
};

// The store of the program: journals in `journalFolder`, the table in `folder` (none
// when empty), the spool when sendTo names one.
class LocalResultsStore : public ResultsStore {
public:
    LocalResultsStore(QString folder, FileWriter* writer, QString journalFolder);
    // Every record also goes into the spool, as `station`; `wakeSender` (when given) is
    // called to have it sent.
    void sendTo(QString spoolFolder, QString station, std::function<void()> wakeSender);
    // The clock "now" is read from (the session's): the age of what waits in the spool.
    void setClock(WallClock clock) { clock_ = std::move(clock); }
    // The station's name that every record carries (the settings' name, else the host's).
    void setStation(QString station) { station_ = std::move(station); }
    TestJournal& journal() { return journal_; }

    bool begin(const TestRecord& head, QString* why) override;
    void noteRating(int item, int rating, const QDateTime& when) override
    {
        journal_.recordRating(item, rating, when);
    }
    void noteConfirmed(int item, const QDateTime& when) override { journal_.confirm(item, when); }
    void noteResumed(const QDateTime& when) override { journal_.noteResumed(when); }
    TestRecord noteCompleted(const TestRecord& record) override;
    QString journalTrouble() const override { return journal_.error(); }
    QString exportTrouble() override { return exports_ ? exports_->takeError() : QString(); }
    // The files beside the table, made in the background (none without a folder).
    ExportsBeside* exports() { return exports_.get(); }
    KeepOutcome keep(const TestRecord& record) override;
    KeepOutcome keepAs(const TestRecord& record, const QString& table) override;
    bool keepsTable() const override { return !folder_.isEmpty(); }
    // The journal goes, unless the record's report could not be written: then it stays
    // (its row noted), and the report is made at the next sign-in's leftovers.
    void done() override
    {
        if (reportPending_)
            journal_.release();
        else
            journal_.remove();
        reportPending_ = false;
    }
    void leave() override { journal_.release(); }
    Leftovers leftovers() override;
    bool takeUp(UnfinishedJournal&& leftover, QString* why) override;
    bool keepUnfinished(UnfinishedJournal&& leftover, QString* file, QString* why) override;

private:
    // Spools the record; the reason when it could not.
    QString spool(const TestRecord& record);

    QString folder_;
    FileWriter* writer_;
    std::unique_ptr<ExportsBeside> exports_;
    QString journalFolder_;
    TestJournal journal_;
    // The record with this station's name, where it has none yet.
    TestRecord stamped(const TestRecord& record) const;
    QString spool_, station_;
    std::function<void()> wakeSender_;
    WallClock clock_ = StationNow;
    bool reportPending_ = false; // the row is kept, its report not yet
};
