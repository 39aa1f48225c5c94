/*
 * Writes the codebook of the results, which explains the variables, sums and columns, as
 * paragraphs in English or Russian. Codebook builds them in a fixed order and fills in counts,
 * item lists and column titles from the scoring keys, the record's fields and the table's header;
 * other figures, such as 112, are part of the wording and do not follow the content. While it goes
 * through the keys it notes the items used, and the list of items in no sum is made from that.
 * CodebookDocumentLines joins both languages and breaks the paragraphs into lines.
 */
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
        // With a limit of 10, "aaaa bbbb cccc" gives "aaaa bbbb" (9 bytes) and then "cccc", since
        // all three would take 14. The check for an empty line lets a word longer than the limit
        // stand alone, without an empty line put before it.
        if (!line.isEmpty() && longer.toUtf8().size() > limit) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is still open after the loop; a text without words gives no lines.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QStringList Codebook(bool russian)
{
    // Each paragraph in both languages, with the same places for the same values.
    const auto text = [russian](const char* english, const char* inRussian) {
        // QString::arg fills the lowest numbers still open, so both wordings need the same set of
        // places: a number left out of one would put the later values into the wrong places in
        // that language alone.
        return QString::fromUtf8(russian ? inRussian : english);
    };
    QStringList book;
    book << text("%1: the codebook of the results.", "%1: кодовая книга результатов.")
                .arg(QLatin1String(ProgramVersionText));
    // The counts and names from the questionnaire's description and the record's fields.
    const QList<RecordField>& fields = TableFields();
    const QString first = ItemId(1), last = ItemId(ItemCount);
    const RecordField& firstScale = fields[ResultsTable::FirstScale];
    // The scales' columns have to stand in one run right before the profiles', and `fields` in the
    // order of the table's columns: the last scale is then one below the first profile.
    const RecordField& lastScale = fields[ResultsTable::FirstProfile - 1];
    const RecordField& firstProfile = fields[ResultsTable::FirstProfile];
    const RecordField& lastProfile = fields[ResultsTable::FirstProfile + ProfileCount - 1];
    // %2 and %3 occur twice in the text, and each occurrence is filled. The last variant's letter
    // is counted on from a: four variants would give a + 3, which is d.
    book << text("Ratings: each of the %1 items (%2 to %3: variant a to %4 of statement 1 to "
                 "%5; variables i%2 to i%3) is rated 1 \"Нет\", 2 \"Не знаю\", 3 \"Когда "
                 "как\", 4 \"Пожалуй, согласен\", 5 \"Да, согласен\".",
        "Оценки: каждый из %1 пунктов (с %2 по %3: варианты от a до %4 утверждений с 1 "
        "по %5; переменные с i%2 по i%3) оценён как 1 «Нет», 2 «Не знаю», 3 «Когда "
        "как», 4 «Пожалуй, согласен», 5 «Да, согласен».")
                .arg(ItemCount)
                .arg(first, last, QString(QChar(u'a' + VariantCount - 1)))
                .arg(StatementCount);
    // Four ratings of 2, 3, 4 and 5 thus add up to 0 + 1 + 2 + 3 = 6, and four ratings of 5 to the
    // highest sum, 12.
    book << text("Answer codes: in every sum a rating of 1 or 2 counts 0, 3 counts 1, 4 counts "
                 "2 and 5 counts 3.",
        "Коды ответов: в каждой сумме оценка 1 или 2 даёт 0, 3 — 1, 4 — 2, 5 — 3.");
    book << text("Scale sums: %1 groups of %2 scales (variables %3 to %4, table columns \"%5\" "
                 "to \"%6\"), each the sum of the codes of four items, 0 to 12:",
        "Суммы шкал: %1 группы по %2 шкал (переменные с %3 по %4, столбцы таблицы с "
        "«%5» по «%6»), каждая — сумма кодов четырёх пунктов, от 0 до 12:")
                .arg(ScaleGroupCount)
                .arg(ScaleCount)
                .arg(QString::fromLatin1(firstScale.exportName),
                    QString::fromLatin1(lastScale.exportName), firstScale.header, lastScale.header);
    // Filled by the scales' loop and the profiles' loop below, and read once both are done. As a
    // set it holds an item of several sums once.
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
        // The joined scales go in last, so that a per cent sign in them could not be taken for a
        // place still to be filled.
        book << text("Group %1: %2.", "Группа %1: %2.")
                    .arg(g)
                    .arg(scales.join(QStringLiteral("; ")));
    }
    QStringList profiles;
    for (int p = 1; p <= ProfileCount; ++p) {
        QList<int> items;
        for (int j = 1; j <= KeyPositions; ++j) {
            items << ProfileKey(p, j);
            counted.insert(ProfileKey(p, j));
        }
        // The label is the one on the report's page and stays Russian in the English book too.
        profiles << QStringLiteral("Профиль %1: %2").arg(p).arg(itemsText(items));
    }
    book << text("Profile sums (variables %1 to %2, table columns \"%3\" to \"%4\"), each the "
                 "sum of the codes of four items of statement 13 or 14, 0 to 12; the profiles "
                 "have no names: %5.",
        "Профильные суммы (переменные с %1 по %2, столбцы таблицы с «%3» по «%4»), "
        "каждая — сумма кодов четырёх пунктов утверждения 13 или 14, от 0 до 12; "
        "названий у профилей нет: %5.")
                .arg(QString::fromLatin1(firstProfile.exportName),
                    QString::fromLatin1(lastProfile.exportName), firstProfile.header,
                    lastProfile.header, profiles.join(QStringLiteral("; ")));
    // Goes through the item numbers in order, so the list is ascending. Were every item in some
    // sum, the paragraph would still be written, with nothing after the colon but the full stop.
    QList<int> none;
    for (int item = 1; item <= ItemCount; ++item)
        if (!counted.count(item))
            none << item;
    book << text("Items in no sum: %1.", "Пункты, не входящие ни в одну сумму: %1.")
                .arg(itemsText(none));
    const QStringList header = ResultsTable::Header();
    // The cut to whole seconds explains the difference of a second: a start at 10:00:00.900 and an
    // end at 10:00:05.100 are written as 10:00:00 and 10:00:05, which makes 5 seconds, while the
    // 4.2 that went by round to 4. The first three titles of the header are used by position.
    book << text("Times (completed, started; table columns \"%1\", \"%2\"): the station's "
                 "clock, with its offset from UTC (utcoffset). Duration (duration, \"%3\"): "
                 "seconds from the start (F1) to the last confirmation: the completion time "
                 "less the start time as the table writes them, each cut to the whole second "
                 "(at least 1), so that it may differ by a second from the elapsed time "
                 "rounded (the database keeps the times to the millisecond); where the clock "
                 "was set during the test, as measured by a clock that nobody sets.",
        "Времена (completed, started; столбцы таблицы «%1», «%2»): по часам станции, "
        "со смещением от UTC (utcoffset). Длительность (duration, «%3»): секунды от "
        "начала (F1) до последнего подтверждения: время окончания минус время начала, "
        "как их пишет таблица, каждое с точностью до целой секунды (не меньше 1), "
        "поэтому она может на секунду отличаться от округлённого прошедшего времени "
        "(база данных хранит времена до миллисекунды); если часы переводили во время "
        "теста — измеренная часами, которые никто не переводит.")
                .arg(header[0], header[1], header[2]);
    // No value is filled in here: the names are part of the wording and have to follow the fields'
    // export names. A completion at 10:00 with the offset +03:00 is 07:00 in completed_utc, 180 in
    // completed_offset and "+03:00" in utcoffset.
    book << text("The exports (not the table) give each time also as an instant in UTC "
                 "(completed_utc, started_utc: to sort and subtract across stations and "
                 "zones) and its own offset from UTC in minutes east (completed_offset, "
                 "started_offset); completed and started are the station's local clock times, "
                 "and utcoffset is the completion's offset as text.",
        "Экспорт (не таблица) даёт каждое время ещё и как момент в UTC (completed_utc, "
        "started_utc: чтобы сортировать и вычитать между станциями и поясами) и его "
        "собственное смещение от UTC в минутах к востоку (completed_offset, started_offset); "
        "completed и started — местное время часов станции, utcoffset — смещение окончания "
        "текстом.");
    // For example, sittings of 300 and 200 seconds with a break of 1000 between them give an
    // answering time of 500 and a duration of 1500. The titles are passed in the order of %1 to
    // %5, so both have to be changed together.
    book << text("Identity (testid, \"%1\"): a UUID per test. Station (station, \"%2\"): the "
                 "computer's name. Interrupted (interrupted, \"%3\"): 1 when the test was "
                 "taken up again after an interruption, else 0. Answering time (answering, "
                 "\"%4\"): the seconds spent answering: for a test in one sitting the "
                 "duration; for an interrupted one the sittings added, each from its start "
                 "(F1, or the test taken up again) to its last choice or confirmation, without "
                 "the breaks, in whole seconds; empty where not known. Clock set (clockset, "
                 "\"%5\"): 1 when the station's clock was set (stepped by more than two "
                 "seconds, or its zone changed) during the test: the times then stand as the "
                 "clock gave them and may be in any order, and the duration and the answering "
                 "time are measured; else 0, empty in rows of older versions.",
        "Идентификатор (testid, «%1»): UUID теста. Станция (station, «%2»): имя "
        "компьютера. Прерван (interrupted, «%3»): 1, если тест продолжили после "
        "перерыва, иначе 0. Время ответов (answering, «%4»): секунды, потраченные на "
        "ответы: для теста за один сеанс — длительность; для прерванного — сумма "
        "сеансов, каждый от его начала (F1 или продолжения теста) до последнего выбора "
        "или подтверждения, без перерывов, в целых секундах; пусто, где неизвестно. "
        "Часы переводились (clockset, «%5»): 1, если часы станции переводили во время "
        "теста (скачком больше чем на две секунды или сменой пояса): тогда времена "
        "стоят так, как их дали часы, и могут идти в любом порядке, а длительность и "
        "время ответов измерены; иначе 0, пусто в строках старых версий.")
                .arg(header[ResultsTable::TestIdColumn], header[ResultsTable::StationColumn],
                    header[ResultsTable::InterruptedColumn], header[ResultsTable::AnsweringColumn],
                    header[ResultsTable::ClockJumpColumn]);
    book << text("Build (build, \"%1\"): the build of the program that completed the test, "
                 "its version and its source's revision (version is the version as the "
                 "program shows it, the same for every build); empty in rows of older "
                 "versions. Resumed (resumed, \"%2\"): when an interrupted test was last taken "
                 "up again, on the station's clock with its offset; empty for a test in one "
                 "sitting and in rows of older versions.",
        "Сборка (build, «%1»): сборка программы, завершившая тест, — её версия и ревизия "
        "исходного кода (version — версия, как её показывает программа, одна для всех "
        "сборок); пусто в строках старых версий. Продолжен (resumed, «%2»): когда "
        "прерванный тест продолжили в последний раз, по часам станции со смещением; "
        "пусто для теста за один сеанс и в строках старых версий.")
                .arg(header[ResultsTable::BuildColumn], header[ResultsTable::ResumedColumn]);
    book << text("Answered (answered, \"%1\"): how many items were confirmed, 112 for a "
                 "completed test; fewer in the file of a test not completed "
                 "(<start>_<code>_unfinished.csv), which has no completion, no duration, no "
                 "sums and no rating beyond them.",
        "Ответов (answered, «%1»): сколько пунктов подтверждено, 112 у завершённого "
        "теста; меньше — в файле незавершённого теста (<начало>_<код>_unfinished.csv), "
        "у которого нет окончания, длительности, сумм и оценок дальше них.")
                .arg(header[ResultsTable::AnsweredColumn]);
    // ExportColumnsOf leaves out a field without an export name, which is how this column stays
    // out of the exports.
    book << text("Row check (\"%1\", the table's alone, in no export): eight hexadecimal digits "
                 "made from the row's other cells; a row whose cells no longer give it was "
                 "changed by someone else, and the program writes no more into that table.",
        "Контроль строки («%1», только в таблице, ни в каком экспорте): восемь "
        "шестнадцатеричных цифр из остальных ячеек строки; строку, ячейки которой их "
        "больше не дают, изменил кто-то другой, и программа больше не пишет в эту "
        "таблицу.")
                .arg(header[ResultsTable::CheckColumn]);
    return book;
}

// The limit is in bytes, and a Cyrillic letter takes two in UTF-8, so a Russian line holds about
// 40 letters where an English one holds 80. Each paragraph begins a line of its own, and no empty
// line parts the paragraphs or the languages.
QStringList CodebookDocumentLines()
{
    QStringList lines;
    // In English, then in Russian.
    for (const bool russian : {false, true})
        for (const QString& paragraph : Codebook(russian))
            lines << wrapped(paragraph, 80);
    return lines;
}
