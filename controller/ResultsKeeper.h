#pragma once

#include "storage/ResultsStore.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;
class SpoolSender;
class TestSession;

// The operator's side of keeping each completed test's record: the questions and
// notices around the one door the record goes through (ResultsStore). When the row
// cannot be written the operator is asked until the record is saved somewhere or
// explicitly given up, and closing the window while a record is unsaved asks first.
//
// While results are kept the test in progress is journaled from the begin-test action
// on, so that an interruption loses nothing: after the next operator stage the operator
// is offered to save a completed record that never reached the table, and to take up an
// unfinished test or to keep its partial record and start anew.
class ResultsKeeper : public QObject {
    Q_OBJECT

public:
    // The program's own store: the table in `folder` (none when empty), the journals in
    // `journalFolder`.
    ResultsKeeper(QString folder, QWidget* window, FileWriter* writer = nullptr,
        QString journalFolder = JournalFolder());
    // Another store (tests).
    ResultsKeeper(std::unique_ptr<ResultsStore> store, QWidget* window);
    ~ResultsKeeper() override;

    // Follows a test session: its journal, and its record once it is complete (after
    // the thank-you text has been painted).
    void follow(TestSession& session);

    // Writes the record; true when it is safe (or the operator gave it up).
    bool keep(const TestRecord& record);
    bool unsaved() const { return unsaved_; }
    // Whether the window may close now (asks while a record is unsaved).
    bool mayClose() const;
    // The program's store, for its spool and its journal.
    LocalResultsStore* localStore() { return local_; }
    TestJournal& journal() { return local_->journal(); }
    // Every completed record also goes into the spool for the database, as `station`.
    void sendTo(QString spoolFolder, QString station, SpoolSender* sender);
    // At a testing station the subject's screen never shows a question or a notice
    // about the record: what would be told then goes to the session's log (stderr), and
    // a record that cannot be saved stays in its journal (and spool), to be offered at
    // the next operator's sign-in.
    void setAtStation(bool atStation) { atStation_ = atStation; }
    // The station's name in every record (the settings' name, else the host's).
    void setStationName(const QString& name)
    {
        if (local_)
            local_->setStation(name);
    }

public slots:
    // After an operator's sign-in: what interruptions left, offered in turn.
    void offerLeftovers();
    // The test is left as it stands (the window went back to the sign-in).
    void leave();

signals:
    // An unfinished test is taken up: the window shows it where it stopped.
    void resumeTest(const TestRecord& partial, int confirmed, int pendingRating);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(const TestRecord& head);
    void completed(const TestRecord& record);
    // Makes the record safe, asking where it must; true when its journal may go.
    bool secure(const TestRecord& record);
    // Tells the operator, once, that the journal could not be written for a while.
    void tellJournalTrouble();
    // Tells the operator that the files beside the table could not be rewritten.
    void tellExportTrouble();
    // A notice to the operator: a box, or a line in the log while the subject is at the
    // station's screen.
    void tell(const QString& text);

    std::unique_ptr<ResultsStore> store_;
    LocalResultsStore* local_ = nullptr; // the store, when it is the program's own
    QWidget* window_;
    QString folder_;
    TestSession* session_ = nullptr;
    bool unsaved_ = false;
    bool toldNoJournal_ = false;
    bool toldJournalTrouble_ = false;
    bool atStation_ = false;
    bool subjectsScreen_ = false; // a completion is being kept, the subject before it
};
