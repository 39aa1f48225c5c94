#pragma once

#include "record/TestRecord.h"

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>

// One test as the results window lists it: its record, and the table and the row it
// came from.
struct ListedTest {
    TestRecord record;
    QString table;
    qsizetype row = 0;
};

// The tests of a results folder, one line each: every record of every table of the
// program's there (results*.csv), as the table folder reads them. It follows the folder
// live: a table that changes, or a new one, is read again a moment later (a station
// writing meanwhile is seen without a restart).
class ResultsList : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Completed,
        Code,
        Name,
        Station,
        Operator,
        Duration,
        Answering,
        Interrupted,
        Columns
    };
    // The value a column sorts by (a time, a number, a text folded to lower case).
    static constexpr int SortRole = Qt::UserRole;

    explicit ResultsList(QObject* parent = nullptr);
    ~ResultsList() override;

    // Reads the folder's tables and follows them from now on.
    void setFolder(const QString& folder);
    const QString& folder() const { return folder_; }
    // Lists the practice's pooled rows instead, read through the analyst's connection
    // `conninfo` (ListedTest::table empty), and reads them again every `every` from now on;
    // an empty `conninfo` goes back to the folder.
    void setDatabase(const QString& conninfo, bool weakTlsAllowed,
        std::chrono::milliseconds every = std::chrono::seconds(30));
    bool showsDatabase() const { return !conninfo_.isEmpty(); }
    // Reads the folder (or the database) again now.
    void reload();

    const ListedTest& test(int row) const { return tests_[row]; }
    const QList<ListedTest>& tests() const { return tests_; }
    // The lines of the tests of `code`, in the order they were completed.
    QList<int> testsOfCode(const QString& code) const;
    // What could not be listed: a table that cannot be read, rows that are not the
    // program's (each named with its table and row).
    const QStringList& problems() const { return problems_; }
    // Every station the tests name, sorted.
    QStringList stations() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The folder was read (anew).
    void reloaded();

private:
    void watch(const QStringList& tables);

    // Reads the database in a thread of its own (the window never waits for a server);
    // a reload asked for meanwhile follows it.
    void readDatabase();

    QString folder_;
    QString conninfo_;
    bool weakTlsAllowed_ = false;
    QTimer poll_; // the database tells of no change: read again now and then
    QThread* reading_ = nullptr;
    bool readAgain_ = false;
    std::atomic<bool> stop_{false};
    QList<ListedTest> tests_;
    QStringList problems_;
    QFileSystemWatcher watcher_;
    QTimer settle_; // a write is often several changes: read once they settle
};

// A duration as the list shows it: "17:05" (minutes and seconds), "1:02:03" past an hour.
QString DurationText(qint64 seconds);
