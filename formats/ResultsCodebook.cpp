#include "formats/ResultsCodebook.h"

#include "content/Resource.h"
#include "formats/ResultsTable.h"
#include "record/ProgramVersion.h"
#include "record/RecordFields.h"

#include <set>

using namespace Resource;

namespace {

QString itemsText(const QList<int>& items)
{
    QStringList ids;
    for (int item : items)
        ids << ItemId(item);
    return ids.join(u' ');
}

// The words of `text` in lines of at most `limit` bytes of UTF-8 (a longer word alone).
QStringList wrapped(const QString& text, qsizetype limit)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && longer.toUtf8().size() > limit) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QStringList Codebook()
{
    QStringList book;
    book << QStringLiteral("%1: the codebook of the results.")
                .arg(QLatin1String(ProgramVersionText));
    // The counts and names from the questionnaire's description and the record's fields.
    const QList<RecordField>& fields = TableFields();
    const QString first = ItemId(1), last = ItemId(ItemCount);
    const RecordField& firstScale = fields[ResultsTable::FirstScale];
    const RecordField& lastScale = fields[ResultsTable::FirstProfile - 1];
    const RecordField& firstProfile = fields[ResultsTable::FirstProfile];
    const RecordField& lastProfile = fields[ResultsTable::FirstProfile + ProfileCount - 1];
    book << QStringLiteral("Ratings: each of the %1 items (%2 to %3: variant a to %4 of statement "
                           "1 to %5; variables i%2 to i%3) is rated 1 \"Нет\", 2 \"Не знаю\", "
                           "3 \"Когда как\", 4 \"Пожалуй, согласен\", 5 \"Да, согласен\".")
                .arg(ItemCount)
                .arg(first, last, QString(QChar(u'a' + VariantCount - 1)))
                .arg(StatementCount);
    book << QStringLiteral("Answer codes: in every sum a rating of 1 or 2 counts 0, 3 counts 1, "
                           "4 counts 2 and 5 counts 3.");
    book << QStringLiteral("Scale sums: %1 groups of %2 scales (variables %3 to %4, table "
                           "columns \"%5\" to \"%6\"), each the sum of the codes of four "
                           "items, 0 to 12:")
                .arg(ScaleGroupCount)
                .arg(ScaleCount)
                .arg(QString::fromLatin1(firstScale.exportName),
                    QString::fromLatin1(lastScale.exportName), firstScale.header, lastScale.header);
    std::set<int> counted;
    for (int g = 1; g <= ScaleGroupCount; ++g) {
        QStringList scales;
        for (int k = 1; k <= ScaleCount; ++k) {
            QList<int> items;
            for (int j = 1; j <= KeyPositions; ++j) {
                items << ScoringKey(g, k, j);
                counted.insert(ScoringKey(g, k, j));
            }
            scales << QStringLiteral("%1 %2 (%3): %4")
                          .arg(g)
                          .arg(ScaleMark(k), QString::fromUtf8(ScaleNames(k)), itemsText(items));
        }
        book << QStringLiteral("Group %1: %2.").arg(g).arg(scales.join(QStringLiteral("; ")));
    }
    QStringList profiles;
    for (int p = 1; p <= ProfileCount; ++p) {
        QList<int> items;
        for (int j = 1; j <= KeyPositions; ++j) {
            items << ProfileKey(p, j);
            counted.insert(ProfileKey(p, j));
        }
        profiles << QStringLiteral("Профиль %1: %2").arg(p).arg(itemsText(items));
    }
    book << QStringLiteral("Profile sums (variables %1 to %2, table columns \"%3\" to "
                           "\"%4\"), each the sum of the codes of four items of "
                           "statement 13 or 14, 0 to 12; the profiles have no names: %5.")
                .arg(QString::fromLatin1(firstProfile.exportName),
                    QString::fromLatin1(lastProfile.exportName), firstProfile.header,
                    lastProfile.header, profiles.join(QStringLiteral("; ")));
    QList<int> none;
    for (int item = 1; item <= ItemCount; ++item)
        if (!counted.count(item))
            none << item;
    book << QStringLiteral("Items in no sum: %1.").arg(itemsText(none));
    const QStringList header = ResultsTable::Header();
    book << QStringLiteral("Times (completed, started; table columns \"%1\", \"%2\"): the "
                           "station's clock, with its offset from UTC (utcoffset). Duration "
                           "(duration, \"%3\"): seconds from the start (F1) to the last "
                           "confirmation: the completion time less the start time as the "
                           "table writes them, each cut to the whole second (at least 1), so "
                           "that it may differ by a second from the elapsed time rounded (the "
                           "database keeps the times to the millisecond); where the clock was "
                           "set during the test, as measured by a clock that nobody sets.")
                .arg(header[0], header[1], header[2]);
    book << QStringLiteral("The exports (not the table) give each time also as an instant in "
                           "UTC (completed_utc, started_utc: to sort and subtract across "
                           "stations and zones) and its own offset from UTC in minutes east "
                           "(completed_offset, started_offset); completed and started are the "
                           "station's local clock times, and utcoffset is the completion's "
                           "offset as text.");
    book << QStringLiteral("Identity (testid, \"%1\"): a UUID per test. Station (station, "
                           "\"%2\"): the computer's name. Interrupted (interrupted, \"%3\"): 1 "
                           "when the test was taken up again after an interruption, else 0. "
                           "Answering time (answering, \"%4\"): the seconds spent answering: "
                           "for a test in one sitting the duration; for an interrupted one the "
                           "sittings added, each from its start (F1, or the test taken up "
                           "again) to its last choice or confirmation, without the breaks, in "
                           "whole seconds; empty where not known. "
                           "Clock set (clockset, \"%5\"): 1 when the station's clock was set "
                           "(stepped by more than two seconds, or its zone changed) during the "
                           "test: the times then stand as the clock gave them and may be in any "
                           "order, and the duration and the answering time are measured; else "
                           "0, empty in rows of older versions.")
                .arg(header[ResultsTable::TestIdColumn], header[ResultsTable::StationColumn],
                    header[ResultsTable::InterruptedColumn], header[ResultsTable::AnsweringColumn],
                    header[ResultsTable::ClockJumpColumn]);
    book << QStringLiteral("Build (build, \"%1\"): the build of the program that completed the "
                           "test, its version and its source's revision (version is the "
                           "version as the program shows it, the same for every build); empty "
                           "in rows of older versions. Resumed (resumed, \"%2\"): when an "
                           "interrupted test was last taken up again, on the station's clock "
                           "with its offset; empty for a test in one sitting and in rows of "
                           "older versions.")
                .arg(header[ResultsTable::BuildColumn], header[ResultsTable::ResumedColumn]);
    book << QStringLiteral("Answered (answered, \"%1\"): how many items were confirmed, 112 "
                           "for a completed test; fewer in the file of a test not completed "
                           "(<start>_<code>_unfinished.csv), which has no completion, no "
                           "duration, no sums and no rating beyond them.")
                .arg(header[ResultsTable::AnsweredColumn]);
    book << QStringLiteral("Row check (\"%1\", the table's alone, in no export): eight "
                           "hexadecimal digits made from the row's other cells; a row whose "
                           "cells no longer give it was changed by someone else, and the "
                           "program writes no more into that table.")
                .arg(header[ResultsTable::CheckColumn]);
    return book;
}

QStringList CodebookDocumentLines()
{
    QStringList lines;
    for (const QString& paragraph : Codebook())
        lines << wrapped(paragraph, 80);
    return lines;
}
