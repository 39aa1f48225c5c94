#pragma once

#include "browser/ResultsFilter.h"
#include "browser/ResultsList.h"
#include "controller/ResultsViews.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class OperatorSettings;
class ReportView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableView;

// The psychologist's own view of the results (VELKTarlen --results): the tests of a
// results folder in a table (window "ResultsWindow", table "Tests"), searched by code or
// name ("Search"), filtered by date ("Dates", "From", "To") and station ("Station"),
// sorted by any column, the count shown ("Count"); Enter or a double click opens a
// test's report. Never reached from the test's screens.
class ResultsWindow : public QWidget {
    Q_OBJECT

public:
    explicit ResultsWindow(const QString& folder, QWidget* parent = nullptr);

    ResultsList& list() { return list_; }
    ResultsFilter& filter() { return filter_; }
    // Opens the report of the test on line `row` of the list (its model's own row).
    void openReport(int row);
    // The report open now, if any.
    ReportView* report() const { return report_; }
    // The tests of `code` compared (none when it has one test only: the operator is told).
    void compareCode(const QString& code);
    RetestView* retest() const { return retest_; }
    // The tests the list shows, summed up.
    void showOverview();
    OverviewView* overview() const { return overview_; }
    // The tests the list shows, exported into a file the operator chooses.
    void exportShown();
    // The analyst's connection the practice's pooled rows are read through (empty: none):
    // the window then offers them as the list's source ("Source").
    void setDatabaseReading(const QString& conninfo, bool weakTlsAllowed);
    // Where erasing a subject looks beyond the folder (the database of the settings) and
    // who erases, for the log.
    void setErasure(const QString& conninfo, bool weakTlsAllowed, const QString& who);
    // Erases a subject's data on request: the code asked (the current test's at first),
    // what goes listed and asked once more, then everything of it removed.
    void eraseSubject();
    // The log of erasures beside the folder's tables (dialog "ErasureLogView").
    void showErasureLog();

private:
    void showCount();
    void updateStations();
    void applyDates();
    // The list's row of the test under the table's current line; -1 when none.
    int currentRow() const;
    // The records of the tests the list shows, in its order.
    QList<TestRecord> shownRecords() const;

    ResultsList list_;
    ResultsFilter filter_;
    QLineEdit* search_;
    QComboBox* station_;
    QCheckBox* dates_;
    QDateEdit *from_, *to_;
    QLabel *count_, *problems_, *waiting_;
    QTableView* table_;
    QPushButton* open_;
    QPointer<ReportView> report_;
    QPointer<RetestView> retest_;
    QPointer<OverviewView> overview_;
    QString conninfo_, who_, readingConnection_;
    QLabel* sourceLabel_;
    QComboBox* source_;
    bool weakTlsAllowed_ = false;
};

// One test's report, as the PDF shows it (dialog "ReportView"): printed ("Print", Ctrl+P,
// through the system's print dialog), saved as PDF ("SavePdf", Ctrl+S), the previous and next test
// of the same code ("PreviousTest", Alt+Left; "NextTest", Alt+Right), and the psychologist's note
// on it ("Note", "SaveNote").
class ReportView : public QDialog {
    Q_OBJECT

public:
    ReportView(ResultsList& list, int row, QWidget* parent = nullptr);
    int row() const { return row_; }
    void showTest(int row);

private:
    void savePdf();
    void print();
    void saveNote();
    void step(int by);

    ResultsList& list_;
    int row_ = -1;
    QScrollArea* scroll_;
    QLabel *page_, *position_;
    QPushButton *previous_, *next_, *saveNote_;
    QPlainTextEdit* note_;
};

// The results window of `folder` as the program runs it: the operator's name and password
// first where a password is set (the sign-in's slowing kept in `throttleFile`), then the
// window until it is closed. The exit code.
// `conninfo` is the database's connection of the settings (empty: none), for erasing a
// subject's rows there.
// `readingConnection` the analyst's, for the pooled rows (empty: the folder alone; the
// folder may then be empty).
int RunResultsWindow(const QString& folder, const OperatorSettings& settings,
    const QString& throttleFile, const QString& conninfo = {}, bool weakTlsAllowed = false,
    const QString& readingConnection = {});
