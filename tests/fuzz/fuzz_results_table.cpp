// A results table as the program reads it: to add a row, for a report, for the
// exports (its records), and to bring an older table to the present layout.
#include "formats/ResultsTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    ResultsTable::ParseLines(
        bytes,
        [](qsizetype, const QStringList& line) {
            TestRecord record;
            QString rowWhy;
            if (ResultsTable::RecordFromRow(line, &record, &rowWhy)) {
                for (int rating : record.ratings)
                    if (rating < 1 || rating > 5)
                        std::abort();
                (void)ResultsTable::Row(record);
            }
            return true;
        },
        &why);
    // Every record the reader gives is one the program writes: its row reads back as the
    // same row.
    QStringList skipped;
    int columns = 0;
    ResultsTable::ReadRecords(
        bytes,
        [](qsizetype, const TestRecord& record) {
            const QStringList row = ResultsTable::Row(record);
            TestRecord again;
            QString rowWhy;
            if (!ResultsTable::RecordFromRow(row, &again, &rowWhy)
                || ResultsTable::Row(again) != row)
                std::abort();
        },
        &skipped, &columns, &why);
    if (ResultsTable::OurHeaderColumns(bytes) != 0) {
        QByteArray upgraded;
        if (ResultsTable::Upgraded(bytes, &upgraded, &why)
            && ResultsTable::OurHeaderColumns(upgraded) != ResultsTable::ColumnCount)
            std::abort();
    }
    return 0;
}
