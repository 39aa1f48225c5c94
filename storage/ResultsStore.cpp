#include "storage/ResultsStore.h"

#include "record/ProgramBuild.h"

#include "storage/Spool.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>

LocalResultsStore::LocalResultsStore(QString folder, FileWriter* writer, QString journalFolder)
    : folder_(std::move(folder))
    , writer_(writer)
    , journalFolder_(std::move(journalFolder))
{
    if (!folder_.isEmpty()) {
        exports_ = std::make_unique<ExportsBeside>();
        exports_->catchUp(folder_); // what an end left undone
    }
}

void LocalResultsStore::sendTo(
    QString spoolFolder, QString station, std::function<void()> wakeSender)
{
    spool_ = std::move(spoolFolder);
    if (!station.isEmpty())
        station_ = std::move(station);
    wakeSender_ = std::move(wakeSender);
}

bool LocalResultsStore::begin(const TestRecord& head, QString* why)
{
    JournalState state;
    static_cast<TestHead&>(state) = head; // who, and when it began
    state.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return journal_.begin(journalFolder_, state, why);
}

TestRecord LocalResultsStore::noteCompleted(const TestRecord& record)
{
    TestRecord r = record;
    r.station = station_;
    r.programBuild = ProgramBuild();
    r.interrupted = record.resumed.isValid();
    if (r.interrupted)
        r.answeringSeconds = -1; // unless the journal knows the sittings before this one
    if (journal_.isOpen()) {
        r.id = journal_.state().id;
        journal_.complete(r.completed); // kept until the record is safe
        journal_.flush(); // on disk before the row is tried
        // The sittings as the journal knows them: those before this one from its times,
        // this one as the session measured it.
        const JournalState& state = journal_.state();
        if (state.record().interrupted) {
            r.interrupted = true;
            SettleDurations(&r, -1,
                state.timesKnown && record.answeringSeconds >= 0
                    ? state.answeredBefore + record.answeringSeconds
                    : -1);
        }
    }
    if (r.id.isEmpty())
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return r;
}

TestRecord LocalResultsStore::stamped(const TestRecord& record) const
{
    TestRecord r = record;
    if (r.station.isEmpty()) // a record taken up from its journal
        r.station = station_;
    return r;
}

QString LocalResultsStore::spool(const TestRecord& record)
{
    if (spool_.isEmpty())
        return {};
    // Durable on local disk first; sent in the background.
    QString why;
    if (!SpoolRecord(spool_, record, station_, &why))
        return why;
    if (wakeSender_)
        wakeSender_();
    return {};
}

KeepOutcome LocalResultsStore::keep(const TestRecord& given)
{
    const TestRecord record = stamped(given);
    KeepOutcome outcome;
    outcome.spoolError = spool(record); // a record there already is left as it is
    if (folder_.isEmpty()) {
        outcome.saved = outcome.spoolError.isEmpty() && !spool_.isEmpty();
        outcome.error = outcome.spoolError;
        return outcome;
    }
    // The journal notes the row as soon as it is in the table, before anything else is
    // done: an end after it never offers the record again.
    static_cast<SaveOutcome&>(outcome) = SaveRecord(
        folder_, record, writer_,
        [this](const QString& t) {
            if (journal_.isOpen()) {
                journal_.noteKept(t);
                journal_.flush();
            }
        },
        exports_.get());
    reportPending_ = outcome.saved && !outcome.reportError.isEmpty();
    return outcome;
}

KeepOutcome LocalResultsStore::keepAs(const TestRecord& given, const QString& table)
{
    const TestRecord record = stamped(given);
    KeepOutcome outcome;
    static_cast<SaveOutcome&>(outcome)
        = SaveRecordAs(table, record, writer_, [this](const QString& t) {
              if (journal_.isOpen()) {
                  journal_.noteKept(t);
                  journal_.flush();
              }
          });
    return outcome;
}

Leftovers LocalResultsStore::leftovers()
{
    Leftovers left;
    if (!spool_.isEmpty()) {
        const QDateTime dayAgo = clock_().addDays(-1);
        int old = 0;
        QStringList unreadable;
        for (const SpoolEntry& e : SpooledRecords(spool_, &unreadable))
            old += e.spooledAt < dayAgo;
        if (old > 0)
            left.notices << QStringLiteral("Результаты тестов (%1) ждут отправки на сервер базы "
                                           "данных больше суток. Проверьте связь с сервером: "
                                           "VELKTarlen --show-settings и VELKTarlen --sync.")
                                .arg(old);
        // Records that will never reach the server as they are, until an administrator
        // sees to them: told at every sign-in.
        QStringList troubles;
        for (const RefusedRecord& r : RefusedRecords(spool_))
            troubles << QStringLiteral("%1 — отклонён сервером: %2").arg(r.path, r.reason);
        for (const QString& path : unreadable)
            troubles << QStringLiteral("%1 — не читается").arg(path);
        if (!troubles.isEmpty())
            left.notices << QStringLiteral("Результаты тестов (%1) не отправлены на сервер базы "
                                           "данных и отложены; сообщите администратору:\n%2")
                                .arg(troubles.size())
                                .arg(troubles.join(u'\n'));
    }
    QStringList aside;
    std::vector<UnfinishedJournal> found = FindUnfinishedJournals(journalFolder_, &aside);
    for (const QString& file : aside)
        left.notices << QStringLiteral(
            "Журнал прерванного теста не удаётся прочитать; он сохранён как %1.")
                            .arg(file);
    // The records whose row is in a table already (an end came before their report, or
    // before the journal noted the row): what is left is done quietly, from the row.
    for (UnfinishedJournal& j : found) {
        QString table = j.state.keptIn;
        TestRecord kept = j.state.record();
        const QString where = table.isEmpty() ? folder_ : QFileInfo(table).absolutePath();
        const bool inTable = j.state.completed.isValid() && !where.isEmpty()
            && FindKeptRecord(where, j.state.id, &table, &kept);
        if (!inTable && table.isEmpty()) {
            left.journals.push_back(std::move(j));
            continue;
        }
        const QString reportError = FinishKeptRecord(table, kept);
        if (!reportError.isEmpty())
            left.notices << QStringLiteral(
                "Результаты записаны в %1, но отчёт PDF не сохранён: %2. Он будет создан "
                "после следующего входа оператора.")
                                .arg(table, reportError);
        j.file->close(reportError.isEmpty()); // kept until its report is there
    }
    // The completed records first, then the unfinished tests, each oldest first.
    std::stable_partition(left.journals.begin(), left.journals.end(),
        [](const UnfinishedJournal& j) { return j.state.completed.isValid(); });
    return left;
}

bool LocalResultsStore::takeUp(UnfinishedJournal&& leftover, QString* why)
{
    return journal_.takeOver(std::move(leftover.file), leftover.state, leftover.intact, why);
}

bool LocalResultsStore::keepUnfinished(UnfinishedJournal&& leftover, QString* file, QString* why)
{
    TestRecord partial = leftover.state.record();
    partial.station = station_; // the station it was given up at, as a row has it
    const bool written = WritePartialRecord(folder_, partial, file, why);
    leftover.file->close(written); // removed once kept; else offered again
    return written;
}
