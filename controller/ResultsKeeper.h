#pragma once

#include "ResultsDatabase.h"
#include "ResultsWriter.h"
#include "TestJournal.h"

#include <QString>

class QWidget;
class TForm1;

// Keeps each completed test's record in the results folder of the settings: the row
// in the table and the report beside it. When the row cannot be written the operator
// is asked until the record is saved somewhere or explicitly given up, and closing
// the window while a record is unsaved asks first.
//
// While results are kept, the test in progress is journaled from the begin-test
// action on (TestJournal, in `journalFolder`), so that an interruption loses nothing:
// after the next operator stage the operator is offered to save a completed record
// that never reached the table, and to take up an unfinished test or to keep its
// partial record and start anew.
class ResultsKeeper {
public:
    ResultsKeeper(QString folder, QWidget* window, FileWriter* writer = nullptr,
        QString journalFolder = JournalFolder());

    // Makes the window hand its test, choice by choice, and every completed test's
    // record to this keeper.
    void attachTo(TForm1& form);

    // Writes the record; true when it is in a table (or the operator gave it up).
    bool keep(const TestRecord& record);
    bool unsaved() const { return unsaved_; }
    // Whether the window may close now (asks while a record is unsaved).
    bool mayClose() const;
    // The journal of the test in progress (for tests).
    TestJournal& journal() { return journal_; }
    // Every completed record also goes into the spool for the database, as `station`;
    // `sender` (when given) is woken to send it.
    void sendTo(QString spoolFolder, QString station, SpoolSender* sender);

private:
    void begin(const TestRecord& head);
    void completed(const TestRecord& record);
    void offerUnfinished(TForm1& form);
    // Makes the record safe: spooled for the database and/or in the table; true when
    // it need not be journaled any longer.
    bool secure(const TestRecord& record);

    QString folder_;
    QWidget* window_;
    FileWriter* writer_;
    QString journalFolder_;
    TestJournal journal_;
    bool unsaved_ = false;
    bool toldNoJournal_ = false;
    // Tells the operator, once, that the journal could not be written for a while.
    void tellJournalTrouble();

    QString spool_, station_;
    SpoolSender* sender_ = nullptr;
    bool toldJournalTrouble_ = false;
};
