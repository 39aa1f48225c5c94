#pragma once

#include "platform/FileWriter.h"
#include "record/TestRecord.h"

#include <QList>

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class BackgroundWorker;

// Keeps the files for SPSS and spreadsheets beside the tables of a results folder
// (results.sav, results.xlsx, results.sps) in the background, so that a record never
// waits for them however large the table grows. A table asked for while its files are
// being made is made once more afterwards; several records in a row give one rewrite.
// The table is read under its lock, the files are made without it, and written under it
// again only while the table is as it was read (else the next rewrite, already due,
// writes them). Destroying it finishes what is due: an end by SIGTERM leaves every file
// fresh; a kill leaves them older than their table, and catchUp() makes them anew at
// the next start.
class ExportsBeside {
public:
    ExportsBeside();
    ~ExportsBeside();
    ExportsBeside(const ExportsBeside&) = delete;
    ExportsBeside& operator=(const ExportsBeside&) = delete;

    // The files beside `table` are to be made anew.
    void request(const QString& table);
    // The tables results*.csv in `folder` whose files are missing or older than the
    // table are made anew (quietly: a failure there is told by the next record's rewrite).
    void catchUp(const QString& folder);
    // Waits until nothing is due or being made.
    void waitIdle();
    // Whether files are being made or due now.
    bool busy() const;
    // Why the last rewrite since the previous call failed; empty when none did.
    QString takeError();

private:
    // Makes the files of one table; the reason when it could not.
    QString rewrite(const QString& table) const;
    // The tables results*.csv in `folder` whose files are missing or older than they.
    static QStringList staleTables(const QString& folder);

    mutable std::mutex mutex_;
    QStringList due_; // in the order asked
    QSet<QString> quiet_; // due from catchUp: a failure is not told
    QStringList catchUp_; // folders to look at
    bool working_ = false;
    QString error_;
    std::unique_ptr<BackgroundWorker> worker_;
};

// Reads the program's table `table` and writes its records as `out` (.sav or .xlsx)
// whole (never half a file; an existing `out` only with `replace`). False with one line
// naming the file; nothing is left behind then. Rows that are not ones the program writes
// are left out, and `skipped` (when given) names them in one line (empty when there are
// none).
// With `withoutNames`, the subjects' names are left out (the codes stay). `rows` (when
// given) gets how many rows were written.
bool ExportTable(const QString& table, const QString& out, bool replace, QString* why,
    bool* exists = nullptr, QString* skipped = nullptr, bool withoutNames = false,
    qsizetype* rows = nullptr);

// Records chosen in the results window written as `out` whole, replacing it: a table in
// the program's own layout (.csv), an SPSS file (.sav), a workbook (.xlsx) or their reports
// (.pdf, a page each), through the writers of the table, of the files beside it and of
// the reports. False with the reason.
bool ExportSelection(
    const QList<TestRecord>& records, const QString& out, QString* why, bool withoutNames = false);

// Keeps results.sav, results.xlsx and results.sps beside a table of the results folder,
// rewritten whole from it (its lock held by the caller). False with the reason; rows
// left out are named in `skipped`, as by ExportTable.
bool ExportBeside(
    const QString& table, FileWriter& writer, QString* why, QString* skipped = nullptr);
