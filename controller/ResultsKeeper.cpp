/*
 * Carries a test from the session's signals into a results store and turns to the operator when
 * something fails. The start, ratings and confirmations are noted as they happen; a completed
 * record goes through secure(), and done() follows only when that succeeds, so that a record that
 * failed can be offered again by offerLeftovers(). subjectsScreen_ is up during completed() and,
 * at a station, sends messages to standard error instead of a window. unsaved_ is up while keep()
 * works and makes closing the window ask first.
 */
#include "controller/ResultsKeeper.h"

#include "database/ResultsDatabase.h"
#include "session/TestSession.h"
#include "ui/ResultsDialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The notices told from more than one place.
QString noJournalNotice(const QString& why, bool again)
{
    return QStringLiteral("Ход теста не удаётся записывать (%1): если тест прервётся%2, его "
                          "нельзя будет продолжить. Тест можно проводить.")
        .arg(why, again ? QStringLiteral(" снова") : QString());
}

QString notSpooledNotice(const QString& why)
{
    return QStringLiteral("Результат не поставлен в очередь отправки на сервер базы данных: %1.")
        .arg(why);
}

QString exportsNotUpdatedNotice(const QString& table, const QString& why)
{
    return QStringLiteral("Результаты записаны в %1, но файлы для SPSS и Excel рядом с ней не "
                          "обновлены: %2.")
        .arg(table, why);
}

} // namespace

ResultsKeeper::ResultsKeeper(
    QString folder, QWidget* window, FileWriter* writer, QString journalFolder)
    : window_(window)
    , folder_(folder)
{
    // folder_ already has its copy when the parameter is moved away here, since the initializers
    // run before the body.
    auto local
        = std::make_unique<LocalResultsStore>(std::move(folder), writer, std::move(journalFolder));
    // Points into what store_ owns, for the calls that are made on a local store alone.
    local_ = local.get();
    store_ = std::move(local);
    if (window_)
        window_->installEventFilter(this); // closing asks while a record is unsaved
}

// Sets neither local_ nor folder_; follow() and sendTo() pass over their local part when local_ is
// null.
ResultsKeeper::ResultsKeeper(std::unique_ptr<ResultsStore> store, QWidget* window)
    : store_(std::move(store))
    , window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

ResultsKeeper::~ResultsKeeper() = default;

void ResultsKeeper::follow(TestSession& session)
{
    session_ = &session;
    if (local_) // one clock: the session's
        local_->setClock([s = &session] { return s->now(); });
    connect(&session, &TestSession::begun, this, [this](const TestRecord& head) { begin(head); });
    connect(&session, &TestSession::ratingChosen, this,
        [this](int item, int rating) { store_->noteRating(item, rating, session_->now()); });
    connect(&session, &TestSession::itemConfirmed, this,
        [this](int item) { store_->noteConfirmed(item, session_->now()); });
    // Once the thank-you text is on the screen: the window shows it in the same event.
    connect(
        &session, &TestSession::completed, this,
        [this](const TestRecord& record) {
            // Draws at once what is still due, because the saving that follows may hold up the
            // event loop.
            if (window_)
                window_->repaint();
            completed(record);
        },
        Qt::QueuedConnection);
}

void ResultsKeeper::sendTo(QString spoolFolder, QString station, SpoolSender* sender)
{
    // Without a sender the store gets an empty callback. A given sender must live as long as the
    // store may call it.
    if (local_)
        local_->sendTo(std::move(spoolFolder), std::move(station),
            sender ? std::function<void()>([sender] { sender->wake(); }) : nullptr);
}

void ResultsKeeper::begin(const TestRecord& head)
{
    QString why;
    // A journal that cannot be begun does not stop the test. The notice is given the first time;
    // later failures are passed over.
    if (!store_->begin(head, &why) && !toldNoJournal_) {
        toldNoJournal_ = true;
        TellResultsNotice(window_, noJournalNotice(why, false));
    }
}

void ResultsKeeper::tellJournalTrouble()
{
    const QString error = store_->journalTrouble();
    if (error.isEmpty() || toldJournalTrouble_)
        return;
    toldJournalTrouble_ = true;
    tell(QStringLiteral("Ход теста какое-то время не удавалось записать на диск (%1). Ответы "
                        "не потеряны, но прервись тест в это время, часть их пришлось бы "
                        "вводить заново. Проверьте, есть ли место на диске.")
             .arg(error));
}

void ResultsKeeper::tell(const QString& text)
{
    // A notice window would come up in front of the subject, so at a station the text goes to
    // standard error while the subject's screen is up.
    if (atStation_ && subjectsScreen_) {
        std::fputs(QStringLiteral("VELKTarlen: %1\n").arg(text).toUtf8().constData(), stderr);
        std::fflush(stderr);
        return;
    }
    TellResultsNotice(window_, text);
}

void ResultsKeeper::completed(const TestRecord& record)
{
    // Raised before the first message and lowered after the last: tell() and keep() read it to
    // decide whether anyone may be asked.
    subjectsScreen_ = true;
    // What is saved is the record the store gives back, not the one passed in.
    const TestRecord r = store_->noteCompleted(record);
    // The subject has finished: the operator hears now of a journal that could not be
    // written during the test (never over an item being answered).
    tellJournalTrouble();
    if (secure(r))
        store_->done();
    subjectsScreen_ = false;
}

// True means that the record no longer needs its journal: it was saved, or the operator gave it up
// in keep().
bool ResultsKeeper::secure(const TestRecord& record)
{
    if (!store_->keepsTable()) {
        // The spool is the record of truth: its journal stays until the record is there.
        const KeepOutcome outcome = store_->keep(record);
        if (!outcome.spoolError.isEmpty())
            tell(notSpooledNotice(outcome.spoolError));
        return outcome.saved;
    }
    return keep(record);
}

bool ResultsKeeper::keep(const TestRecord& record)
{
    // Raised before the first attempt, because a close event can arrive while the dialogs below
    // are open.
    unsaved_ = true;
    KeepOutcome outcome = store_->keep(record);
    if (!outcome.spoolError.isEmpty())
        tell(notSpooledNotice(outcome.spoolError));
    if (!outcome.saved && atStation_ && subjectsScreen_) {
        // Nothing is put to the subject: the journal keeps the record for the operator.
        tell(QStringLiteral("Результаты теста не сохранены: %1. Они будут предложены после "
                            "следующего входа оператора.")
                 .arg(outcome.error));
        // The false result keeps done() from being called, so the journal still has the record and
        // closing the window need not ask.
        unsaved_ = false;
        return false;
    }
    // Ends with a saved record or a confirmed discard. A cancelled file choice or an unconfirmed
    // discard leaves the outcome as it was, and the same error is put to the operator again.
    while (!outcome.saved) {
        switch (AskAfterSaveFailure(window_, outcome.error)) {
        case SaveFailureChoice::Retry:
            outcome = store_->keep(record);
            break;
        case SaveFailureChoice::SaveAs:
            if (const QString file = AskResultsFile(window_, folder_); !file.isEmpty())
                outcome = store_->keepAs(record, file);
            break;
        case SaveFailureChoice::Discard:
            if (ConfirmDiscard(window_)) {
                unsaved_ = false;
                // True although nothing was saved: the caller then calls done(), as for a saved
                // record.
                return true;
            }
            break;
        }
    }
    unsaved_ = false;
    // The record is saved, but not in results.csv. With changed rows 4 and 7 the notice lists "4,
    // 7"; with none listed, the whole file is called foreign.
    if (outcome.besideForeignTable && !outcome.changedRows.isEmpty()) {
        QStringList rows;
        for (qsizetype row : outcome.changedRows)
            rows << QString::number(row);
        tell(QStringLiteral("В файле %1 изменены строки, записанные программой (строки %2): "
                            "файл оставлен как есть. Результаты записаны в %3.")
                 .arg(QDir(folder_).filePath(QStringLiteral("results.csv")),
                     rows.join(QStringLiteral(", ")), outcome.tableFile));
    } else if (outcome.besideForeignTable) {
        tell(QStringLiteral("Файл %1 не является таблицей результатов этой программы и не "
                            "изменён. Результаты записаны в %2.")
                 .arg(QDir(folder_).filePath(QStringLiteral("results.csv")), outcome.tableFile));
    }
    // The record is saved by now, so failed exports or a failed PDF are told but do not turn the
    // result to false.
    if (!outcome.exportError.isEmpty())
        tell(exportsNotUpdatedNotice(outcome.tableFile, outcome.exportError));
    if (!outcome.reportError.isEmpty())
        tell(QStringLiteral("Результаты записаны в %1, но отчёт PDF не сохранён: %2.")
                 .arg(outcome.tableFile, outcome.reportError));
    return true;
}

bool ResultsKeeper::mayClose() const
{
    return !unsaved_ || ConfirmCloseUnsaved(window_);
}

bool ResultsKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the close event leaves the window open, and returning true keeps the event from the
    // window's own handler.
    if (watched == window_ && event->type() == QEvent::Close && !mayClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ResultsKeeper::leave()
{
    store_->leave();
    tellExportTrouble(); // held back while a test was in progress
}

void ResultsKeeper::tellExportTrouble()
{
    const QString error = store_->exportTrouble();
    if (!error.isEmpty())
        tell(exportsNotUpdatedNotice(QDir(folder_).filePath(QStringLiteral("results.csv")), error));
}

// Works through the leftovers one by one; at most one test is resumed in a call, since resuming
// returns at once.
void ResultsKeeper::offerLeftovers()
{
    Leftovers left = store_->leftovers();
    for (const QString& notice : left.notices)
        TellResultsNotice(window_, notice);
    tellExportTrouble();
    // The completed records that never reached the table, then the tests left
    // unfinished, oldest first.
    for (UnfinishedJournal& j : left.journals) {
        // Copied, because j is moved into takeUp() while its state is still needed afterwards.
        const JournalState state = j.state;
        if (state.completed.isValid()) {
            if (!AskSaveJournaledRecord(
                    window_, state.subjectCode, state.subjectName, state.completed)) {
                j.file->close(); // offered again at the next start
                continue;
            }
            QString why;
            store_->takeUp(std::move(j), &why);
            // With subjectsScreen_ down, a failed save is put to the operator here. If secure()
            // gives false, done() is left out and the journal stays.
            if (secure(state.record()))
                store_->done();
            continue;
        }
        if (AskResumeTest(
                window_, state.subjectCode, state.subjectName, state.started, state.confirmed)) {
            // Cut to its good entries before anything is added: what the second sitting
            // writes is read back after another interruption.
            QString why;
            // The test is resumed even when its journal cannot be taken up; the notice warns that
            // after another interruption it could not be continued.
            if (!store_->takeUp(std::move(j), &why))
                TellResultsNotice(window_, noJournalNotice(why, true));
            // Noted before the signal, so that the resumption comes ahead of the ratings that
            // follow it. Without a session StationNow() gives the time.
            store_->noteResumed(session_ ? session_->now() : StationNow());
            emit resumeTest(state.record(), state.confirmed, state.pendingRating());
            return; // the others wait for the next start
        }
        // A new test: the unfinished one is kept as a partial record first.
        QString file, why;
        // After a failure the operator is told why and the loop goes on to the next journal.
        if (!store_->keepUnfinished(std::move(j), &file, &why))
            TellResultsNotice(window_,
                QStringLiteral("Незавершённый тест не записан (%1); он будет предложен при "
                               "следующем запуске.")
                    .arg(why));
    }
}
