/*
 * Loads the whole wide view into memory as records. One Connection serves the call: it opens,
 * turns its session read-only, then runs a single SELECT. The column list comes from
 * ResultsTable::Header(), so a cell has the same position in the query and in RecordFromRow. A
 * server failure ends the read with a reason, while a row that does not parse is only skipped.
 */
#include "database/PooledRows.h"

#include "database/PqConnection.h"
#include "formats/ResultsTable.h"
#include "record/Language.h"

bool ReadPooledRecords(const QString& conninfo, bool weakTlsAllowed, QList<TestRecord>* records,
    QStringList* skipped, QString* why, const std::atomic<bool>* stop)
{
    // Emptied before anything can fail, so a false return leaves no rows of an earlier read;
    // `skipped` is only appended to.
    records->clear();
    if (!DatabaseLibraryLoads(why))
        return false;
    Connection c(stop, weakTlsAllowed);
    if (!c.open(conninfo, why))
        return false;
    Result r(nullptr, pq().PQclear);
    QString error;
    // Nothing this session does can change the database, whatever the login may.
    if (c.exec("SELECT set_config('default_transaction_read_only', 'on', false)", {}, &r, &error)
        != Answer::Rows) {
        *why = ResultsWords::tr("the database server refused: %1").arg(error);
        return false;
    }
    r.reset();
    // The table's columns, in its order, as the view gives them: the times as the table
    // writes them; oldest first, by the instant of completion.
    const QStringList header = ResultsTable::Header();
    QStringList columns;
    for (const QString& h : header)
        columns << u'"' + QString(h).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // One arg() call fills all three places at once, so a %2 inside a column name is not taken for
    // a placeholder.
    const QByteArray sql
        = QStringLiteral("SELECT %1 FROM velk.test_result_wide w ORDER BY w.\"%2\", w.\"%3\"")
              .arg(
                  columns.join(QStringLiteral(", ")), header[0], header[ResultsTable::TestIdColumn])
              .toUtf8();
    if (c.exec(sql.constData(), {}, &r, &error) != Answer::Rows) {
        *why = ResultsWords::tr("the database's rows cannot be read: %1").arg(error);
        return false;
    }
    const int rows = pq().PQntuples(r.get());
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        // PQgetvalue gives an empty string for NULL, so RecordFromRow cannot tell NULL from empty
        // text.
        for (int col = 0; col < int(header.size()); ++col)
            cells << QString::fromUtf8(pq().PQgetvalue(r.get(), row, col));
        TestRecord record;
        QString invalid;
        if (ResultsTable::RecordFromRow(cells, &record, &invalid))
            records->append(record);
        else if (skipped)
            *skipped << ResultsWords::tr("database row %1 (%2): %3")
                            .arg(row + 1)
                            .arg(cells.value(ResultsTable::TestIdColumn), invalid);
    }
    return true;
}
