#include "ResultsKeeper.h"

#include "ResultsDialogs.h"
#include "VELKTarlenUnit.h"

#include <QDir>

ResultsKeeper::ResultsKeeper(QString folder, QWidget* window, FileWriter* writer)
    : folder_(std::move(folder))
    , window_(window)
    , writer_(writer)
{
}

void ResultsKeeper::attachTo(TForm1& form)
{
    form.OnCompleted = [this](const TestRecord& record) { keep(record); };
    form.CanClose = [this] { return mayClose(); };
}

void ResultsKeeper::keep(const TestRecord& record)
{
    unsaved_ = true;
    SaveOutcome outcome = SaveRecord(folder_, record, writer_);
    while (!outcome.saved) {
        switch (AskAfterSaveFailure(window_, outcome.error)) {
        case SaveFailureChoice::Retry:
            outcome = SaveRecord(folder_, record, writer_);
            break;
        case SaveFailureChoice::SaveAs:
            if (const QString file = AskResultsFile(window_, folder_); !file.isEmpty())
                outcome = SaveRecordAs(file, record, writer_);
            break;
        case SaveFailureChoice::Discard:
            if (ConfirmDiscard(window_)) {
                unsaved_ = false;
                return;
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
    if (!outcome.reportError.isEmpty())
        TellResultsNotice(window_,
            QStringLiteral("Результаты записаны в %1, но отчёт PDF не сохранён: %2.")
                .arg(outcome.tableFile, outcome.reportError));
}

bool ResultsKeeper::mayClose() const
{
    return !unsaved_ || ConfirmCloseUnsaved(window_);
}
