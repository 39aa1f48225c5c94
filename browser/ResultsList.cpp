/*
 * Keeps a table model of test records, read from a folder's tables or, while `conninfo_` is set,
 * from a database in a worker thread. Either way the new list is built aside, swapped in within a
 * model reset and followed by reloaded(). Changes in the folder reach reload() through `settle_`,
 * the database's rounds through `poll_`.
 */
#include "browser/ResultsList.h"

#include "database/PooledRows.h"
#include "storage/TableFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

ResultsList::ResultsList(QObject* parent)
    : QAbstractTableModel(parent)
{
    settle_.setSingleShot(true);
    // Each change starts the 250 ms again, so a burst of writes ends in one read.
    settle_.setInterval(250);
    // The folder's changes count while the folder is listed; the database is read on its
    // own round.
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (conninfo_.isEmpty())
            reload();
    });
    const auto changed = [this] { settle_.start(); };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&poll_, &QTimer::timeout, this, &ResultsList::reload);
}

void ResultsList::setDatabase(
    const QString& conninfo, bool weakTlsAllowed, std::chrono::milliseconds every)
{
    conninfo_ = conninfo;
    weakTlsAllowed_ = weakTlsAllowed;
    if (conninfo_.isEmpty()) {
        poll_.stop();
    } else {
        poll_.setInterval(every);
        poll_.start();
    }
    // Reads at once; the first round of `poll_` comes only after `every`.
    reload();
}

ResultsList::~ResultsList()
{
    // The worker holds a pointer to `stop_`, so the destructor must wait for it before the members
    // go.
    stop_ = true; // the server's waits end at once
    if (reading_)
        reading_->wait();
}

void ResultsList::readDatabase()
{
    // One read at a time. However many reloads come during it, the flag makes them one further
    // read.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    struct Read {
        QList<TestRecord> records;
        QStringList problems;
        QString why;
        bool read = false;
    };
    // Shared by the worker and the finished handler. The worker fills it and the handler looks
    // only after the thread has ended, so no lock is needed.
    auto read = std::make_shared<Read>();
    // The connection settings go in as copies, since setDatabase may change them during the read.
    // Only the atomic `stop_` is shared.
    reading_ = QThread::create([read, conninfo = conninfo_, weak = weakTlsAllowed_, stop = &stop_] {
        read->read
            = ReadPooledRecords(conninfo, weak, &read->records, &read->problems, &read->why, stop);
    });
    // With `this` as context the handler runs in the model's own thread, where the views may be
    // told of a reset.
    connect(reading_, &QThread::finished, this, [this, read] {
        reading_->deleteLater();
        reading_ = nullptr;
        if (conninfo_.isEmpty())
            return; // back to the folder meanwhile
        QList<ListedTest> tests;
        tests.reserve(read->records.size());
        qsizetype row = 0;
        for (TestRecord& r : read->records)
            tests.append({std::move(r), QString(), ++row});
        // After a failed read the list is replaced too, with the reason put first among the
        // problems.
        if (!read->read)
            read->problems.prepend(QStringLiteral("база данных: %1").arg(read->why));
        beginResetModel();
        tests_ = std::move(tests);
        problems_ = std::move(read->problems);
        endResetModel();
        emit reloaded();
        // The flag is cleared before the new read starts, so that a reload during that read can
        // set it again.
        if (std::exchange(readAgain_, false))
            readDatabase();
    });
    reading_->start();
}

void ResultsList::setFolder(const QString& folder)
{
    folder_ = folder;
    // The old folder and its tables are dropped together; otherwise their changes would still
    // cause reads.
    if (const QStringList watched = watcher_.directories() + watcher_.files(); !watched.isEmpty())
        watcher_.removePaths(watched);
    if (!folder_.isEmpty())
        watcher_.addPath(folder_);
    reload();
}

void ResultsList::reload()
{
    QList<ListedTest> tests;
    QStringList problems, tables;
    if (!conninfo_.isEmpty()) {
        readDatabase();
        return;
    }
    // An empty name must not reach QDir, which would take it for the current folder. Sorting by
    // name keeps the order of the tables the same from read to read.
    const QFileInfoList files = folder_.isEmpty()
        ? QFileInfoList()
        : QDir(folder_).entryInfoList({QStringLiteral("results*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        QList<TableRecord> records;
        QString why;
        QStringList skipped;
        // Noted before the read, so that a table that cannot be read is still watched and tried
        // again when it changes.
        tables << file.filePath();
        if (!ReadTable(file.filePath(), &records, &why, &skipped)) {
            problems << why;
            continue;
        }
        for (const QString& row : skipped)
            problems << QStringLiteral("%1: %2").arg(file.fileName(), row);
        tests.reserve(tests.size() + records.size());
        for (TableRecord& r : records)
            tests.append({std::move(r.record), file.filePath(), r.row});
    }
    beginResetModel();
    tests_ = std::move(tests);
    problems_ = std::move(problems);
    endResetModel();
    watch(tables);
    emit reloaded();
}

void ResultsList::watch(const QStringList& tables)
{
    // A table replaced whole (a new file renamed into place) is no longer the file
    // watched: every table is watched anew.
    if (const QStringList files = watcher_.files(); !files.isEmpty())
        watcher_.removePaths(files);
    if (!tables.isEmpty())
        watcher_.addPaths(tables);
    // The watcher drops a folder that was deleted, so each reload adds it again if it is missing.
    if (!folder_.isEmpty() && !watcher_.directories().contains(folder_))
        watcher_.addPath(folder_);
}

// The lines are indexes into `tests_`, not rows of a sorted or filtered view.
QList<int> ResultsList::testsOfCode(const QString& code) const
{
    QList<int> lines;
    for (int i = 0; i < tests_.size(); ++i)
        if (tests_[i].record.subjectCode == code)
            lines << i;
    std::stable_sort(lines.begin(), lines.end(),
        [this](int a, int b) { return tests_[a].record.completed < tests_[b].record.completed; });
    return lines;
}

QStringList ResultsList::stations() const
{
    QStringList names;
    for (const ListedTest& t : tests_)
        if (!t.record.station.isEmpty() && !names.contains(t.record.station))
            names << t.record.station;
    names.sort(Qt::CaseInsensitive);
    return names;
}

int ResultsList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(tests_.size());
}

int ResultsList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ResultsList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tests_.size())
        return {};
    const TestRecord& r = tests_[index.row()].record;
    // Raw values for sorting. Text columns take their displayed text, folded so that case does not
    // matter; that inner call asks for DisplayRole and so goes no deeper.
    if (role == SortRole) {
        switch (index.column()) {
        case Completed:
            return r.completed.toMSecsSinceEpoch();
        case Duration:
            return r.durationSeconds();
        case Answering:
            return r.answeringSeconds;
        case Interrupted:
            return r.interrupted ? 1 : 0;
        default:
            return data(index, Qt::DisplayRole).toString().toCaseFolded();
        }
    }
    // Relies on the order of Column: Duration and the columns after it are aligned right.
    if (role == Qt::TextAlignmentRole && index.column() >= Duration)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Completed: // on the station's own clock, as the table writes it
        return r.completed.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case Code:
        return r.subjectCode;
    case Name:
        return r.subjectName;
    case Station:
        return r.station;
    case Operator:
        return r.operatorName;
    case Duration:
        return DurationText(r.durationSeconds());
    case Answering:
        // A negative number of seconds shows as an empty cell, while SortRole still returns the
        // number itself.
        return r.answeringSeconds >= 0 ? DurationText(r.answeringSeconds) : QString();
    case Interrupted:
        return r.layout >= 2 ? (r.interrupted ? QStringLiteral("да") : QStringLiteral("нет"))
                             : QString();
    }
    return {};
}

QVariant ResultsList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList names{QStringLiteral("Дата и время"), QStringLiteral("Код"),
        QStringLiteral("Фамилия И.О."), QStringLiteral("Станция"), QStringLiteral("Оператор"),
        QStringLiteral("Длительность"), QStringLiteral("Время ответов"), QStringLiteral("Прерван")};
    // The names must stand in the order of Column. A section out of range gives an empty string.
    return names.value(section);
}

QString DurationText(qint64 seconds)
{
    // 3723 seconds give h = 1, m = 123 / 60 = 2 and s = 3, shown as "1:02:03"; 1025 give "17:05".
    const qint64 h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    return h > 0
        ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'))
        : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QChar(u'0'));
}
