#include "ResultsKeeper.h"

#include "ResultsDialogs.h"
#include "VELKTarlenUnit.h"

#include <QDir>
#include <QUuid>

ResultsKeeper::ResultsKeeper(
    QString folder, QWidget* window, FileWriter* writer, QString journalFolder)
    : folder_(std::move(folder))
    , window_(window)
    , writer_(writer)
    , journalFolder_(std::move(journalFolder))
{
}

void ResultsKeeper::attachTo(TForm1& form)
{
    form.OnCompleted = [this](const TestRecord& record) { completed(record); };
    form.CanClose = [this] { return mayClose(); };
    form.OnTestBegun = [this](const TestRecord& head) { begin(head); };
    form.OnRatingChosen = [this](int item, int rating) { journal_.recordRating(item, rating); };
    form.OnItemConfirmed = [this](int item) { journal_.confirm(item); };
    form.OnOperatorPassed = [this, &form] { offerUnfinished(form); };
    // No record is ever made from entries that the subject of a pass did not type: the
    // About box's OK after the subject stage signs out, and a test in progress waits in
    // its journal, offered at the next sign-in as after any interruption.
    form.AboutOkSignsOut = true;
    form.OnSignedOut = [this] { journal_.release(); };
}

void ResultsKeeper::begin(const TestRecord& head)
{
    JournalState state;
    state.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    state.started = head.started;
    state.subjectCode = head.subjectCode;
    state.subjectName = head.subjectName;
    state.operatorName = head.operatorName;
    state.programVersion = head.programVersion;
    QString why;
    if (!journal_.begin(journalFolder_, state, &why) && !toldNoJournal_) {
        toldNoJournal_ = true;
        TellResultsNotice(window_,
            QStringLiteral("Ход теста не удаётся записывать (%1): если тест прервётся, его "
                           "нельзя будет продолжить. Тест можно проводить.")
                .arg(why));
    }
}

void ResultsKeeper::sendTo(QString spoolFolder, QString station, SpoolSender* sender)
{
    spool_ = std::move(spoolFolder);
    station_ = std::move(station);
    sender_ = sender;
}

void ResultsKeeper::tellJournalTrouble()
{
    const QString error = journal_.error();
    if (error.isEmpty() || toldJournalTrouble_)
        return;
    toldJournalTrouble_ = true;
    TellResultsNotice(window_,
        QStringLiteral("Ход теста какое-то время не удавалось записать на диск (%1). Ответы "
                       "не потеряны, но прервись тест в это время, часть их пришлось бы "
                       "вводить заново. Проверьте, есть ли место на диске.")
            .arg(error));
}

void ResultsKeeper::completed(const TestRecord& record)
{
    TestRecord r = record;
    if (journal_.isOpen()) {
        r.id = journal_.state().id;
        journal_.complete(r.completed); // kept until the record is safe
        journal_.flush(); // on disk before the row is tried
        // The subject has finished: the operator hears now of a journal that could not
        // be written during the test (never over an item being answered).
        tellJournalTrouble();
    }
    if (r.id.isEmpty())
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (secure(r))
        journal_.remove();
}

bool ResultsKeeper::secure(const TestRecord& record)
{
    bool spooled = false;
    if (!spool_.isEmpty()) {
        // Durable on local disk first; sent in the background.
        QString why;
        spooled = SpoolRecord(spool_, record, station_, &why);
        if (spooled && sender_)
            sender_->wake();
        if (!spooled)
            TellResultsNotice(window_,
                QStringLiteral("Результат не поставлен в очередь отправки на сервер базы "
                               "данных: %1.")
                    .arg(why));
    }
    // The table, where a folder is set, is the record of truth; else the spool.
    return folder_.isEmpty() ? spooled : keep(record);
}

bool ResultsKeeper::keep(const TestRecord& record)
{
    unsaved_ = true;
    // The journal notes the row as soon as it is in the table, before anything else is
    // done: an end after it never offers the record again.
    const RowKept noted = [this](const QString& table) {
        if (journal_.isOpen()) {
            journal_.noteKept(table);
            journal_.flush();
        }
    };
    SaveOutcome outcome = SaveRecord(folder_, record, writer_, noted);
    while (!outcome.saved) {
        switch (AskAfterSaveFailure(window_, outcome.error)) {
        case SaveFailureChoice::Retry:
            outcome = SaveRecord(folder_, record, writer_, noted);
            break;
        case SaveFailureChoice::SaveAs:
            if (const QString file = AskResultsFile(window_, folder_); !file.isEmpty())
                outcome = SaveRecordAs(file, record, writer_, noted);
            break;
        case SaveFailureChoice::Discard:
            if (ConfirmDiscard(window_)) {
                unsaved_ = false;
                return true;
            }
            break;
        }
    }
    unsaved_ = false;
    if (outcome.besideForeignTable)
        TellResultsNotice(window_,
            QStringLiteral("Файл %1 не является таблицей результатов этой программы и не "
                           "изменён. Результаты записаны в %2.")
                .arg(QDir(folder_).filePath(QStringLiteral("results.csv")), outcome.tableFile));
    if (!outcome.exportError.isEmpty())
        TellResultsNotice(window_,
            QStringLiteral("Результаты записаны в %1, но файлы для SPSS и Excel рядом с ней не "
                           "обновлены: %2.")
                .arg(outcome.tableFile, outcome.exportError));
    if (!outcome.reportError.isEmpty())
        TellResultsNotice(window_,
            QStringLiteral("Результаты записаны в %1, но отчёт PDF не сохранён: %2.")
                .arg(outcome.tableFile, outcome.reportError));
    return true;
}

bool ResultsKeeper::mayClose() const
{
    return !unsaved_ || ConfirmCloseUnsaved(window_);
}

void ResultsKeeper::offerUnfinished(TForm1& form)
{
    if (!spool_.isEmpty()) {
        const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
        int old = 0;
        QStringList unreadable;
        for (const SpoolEntry& e : SpooledRecords(spool_, &unreadable))
            old += e.spooledAt < dayAgo;
        if (old > 0)
            TellResultsNotice(window_,
                QStringLiteral("Результаты тестов (%1) ждут отправки на сервер базы данных "
                               "больше суток. Проверьте связь с сервером: VELKTarlen "
                               "--show-settings и VELKTarlen --sync.")
                    .arg(old));
        // Records that will never reach the server as they are, until an administrator
        // sees to them: told at every sign-in.
        QStringList troubles;
        for (const RefusedRecord& r : RefusedRecords(spool_))
            troubles << QStringLiteral("%1 — отклонён сервером: %2").arg(r.path, r.reason);
        for (const QString& path : unreadable)
            troubles << QStringLiteral("%1 — не читается").arg(path);
        if (!troubles.isEmpty())
            TellResultsNotice(window_,
                QStringLiteral("Результаты тестов (%1) не отправлены на сервер базы данных и "
                               "отложены; сообщите администратору:\n%2")
                    .arg(troubles.size())
                    .arg(troubles.join(u'\n')));
    }
    QStringList aside;
    std::vector<UnfinishedJournal> found = FindUnfinishedJournals(journalFolder_, &aside);
    for (const QString& file : aside)
        TellResultsNotice(window_,
            QStringLiteral("Журнал прерванного теста не удаётся прочитать; он сохранён как %1.")
                .arg(file));
    // First the records whose row is in a table already (an end came before their
    // report): what is left is done quietly. Then the completed records that never
    // reached the table, then the tests left unfinished, oldest first.
    for (UnfinishedJournal& j : found) {
        if (j.state.keptIn.isEmpty())
            continue;
        const QString reportError = FinishKeptRecord(j.state.keptIn, j.state.record());
        if (!reportError.isEmpty())
            TellResultsNotice(window_,
                QStringLiteral("Результаты записаны в %1, но отчёт PDF не сохранён: %2.")
                    .arg(j.state.keptIn, reportError));
        j.file->close(true);
        j.file.reset();
    }
    for (UnfinishedJournal& j : found) {
        if (!j.file || !j.state.completed.isValid())
            continue;
        if (!AskSaveJournaledRecord(
                window_, j.state.subjectCode, j.state.subjectName, j.state.completed)) {
            j.file->close(); // offered again at the next start
            continue;
        }
        const JournalState state = j.state;
        QString why;
        journal_.takeOver(std::move(j.file), state, j.intact, &why);
        if (secure(state.record()))
            journal_.remove();
    }
    for (UnfinishedJournal& j : found) {
        if (!j.file || j.state.completed.isValid())
            continue;
        if (AskResumeTest(window_, j.state.subjectCode, j.state.subjectName, j.state.started,
                j.state.confirmed)) {
            // Cut to its good entries before anything is added: what the second sitting
            // writes is read back after another interruption.
            QString why;
            if (!journal_.takeOver(std::move(j.file), j.state, j.intact, &why))
                TellResultsNotice(window_,
                    QStringLiteral("Ход теста не удаётся записывать (%1): если тест прервётся "
                                   "снова, его нельзя будет продолжить. Тест можно проводить.")
                        .arg(why));
            journal_.noteResumed(form.Now());
            form.ResumeTest(j.state.record(), j.state.confirmed, j.state.pendingRating());
            return; // the others wait for the next start
        }
        // A new test: the unfinished one is kept as a partial record first.
        QString file, why;
        if (WritePartialRecord(folder_, j.state.record(), &file, &why)) {
            j.file->close(true);
        } else {
            TellResultsNotice(window_,
                QStringLiteral("Незавершённый тест не записан (%1); он будет предложен при "
                               "следующем запуске.")
                    .arg(why));
            j.file->close();
        }
    }
}
