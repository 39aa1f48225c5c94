/*
 * Converts a test record to one line of a semicolon-separated table and back. Writing goes from
 * Row, which turns the record into cells, to EncodeLine, which guards and quotes them; reading
 * goes from Parse, which undoes both, to RecordFromRow. Header, Row and the column constants share
 * one column order, so a change to one has to be made in all of them. HasOurHeader compares a
 * file's first line byte for byte with what NewFile would write.
 */
#include "ResultsTable.h"

using namespace Resource;

namespace {

const QStringList Leading{
    QStringLiteral("Окончание (дата и время)"),
    QStringLiteral("Начало теста"),
    QStringLiteral("Длительность, с"),
    QStringLiteral("Код обследуемого"),
    QStringLiteral("Фамилия И.О. обследуемого"),
    QStringLiteral("Оператор"),
    QStringLiteral("Версия программы"),
};
// Indexes of the first column of each block; FirstRating must equal the number of names in
// Leading. With 112 ratings, 28 scale sums and 4 profile sums, the blocks start at 7, 119 and 147,
// and a row has 151 cells.
constexpr int FirstRating = 7;
constexpr int FirstScale = FirstRating + ItemCount;
constexpr int FirstProfile = FirstScale + ScaleGroupCount * ScaleCount;
constexpr int ColumnCount = FirstProfile + ProfileCount;

// Qt writes no offset for a plain local time in ISODate, so the time is first given its own offset
// from UTC; the cell then names one instant on any computer.
QString isoTime(const QDateTime& t)
{
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

// Only the first character decides, so a text such as "-5" counts as a formula too.
bool startsFormula(const QString& cell)
{
    static const QString triggers = QStringLiteral("=+-@\t\r");
    return !cell.isEmpty() && triggers.contains(cell[0]);
}

} // namespace

namespace ResultsTable {

QStringList Header()
{
    // Renaming or reordering a column makes HasOurHeader reject the tables already written.
    QStringList h = Leading;
    for (int item = 1; item <= ItemCount; ++item)
        h << QStringLiteral("%1%2")
                 .arg(StatementOfItem(item))
                 .arg(QChar(u'a' + VariantOfItem(item) - 1));
    for (int g = 1; g <= ScaleGroupCount; ++g)
        for (int k = 1; k <= ScaleCount; ++k)
            h << QStringLiteral("%1 %2").arg(g).arg(QString::fromUtf8(ScaleLabels(k)).trimmed());
    for (int p = 1; p <= ProfileCount; ++p)
        h << QStringLiteral("Профиль %1").arg(p);
    return h;
}

QStringList Row(const TestRecord& r)
{
    QStringList row{isoTime(r.completed), isoTime(r.started), QString::number(r.durationSeconds()),
        r.subjectCode, r.subjectName, r.operatorName, r.programVersion};
    for (int rating : r.ratings)
        row << QString::number(rating);
    for (const auto& group : r.scaleSums)
        for (int sum : group)
            row << QString::number(sum);
    for (int sum : r.profileSums)
        row << QString::number(sum);
    return row;
}

QByteArray EncodeLine(const QStringList& cells)
{
    // The guard goes in before the quoting, so that it ends up inside the quotes: =A;"B" becomes
    // "'=A;""B""".
    QStringList out;
    for (QString cell : cells) {
        if (startsFormula(cell))
            cell.prepend(u'\'');
        if (cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n')
            || cell.contains(u'\r')) {
            cell.replace(u'"', QStringLiteral("\"\""));
            cell = u'"' + cell + u'"';
        }
        out << cell;
    }
    return out.join(u';').toUtf8() + "\r\n";
}

QByteArray NewFile()
{
    return QByteArray("\xEF\xBB\xBF") + EncodeLine(Header());
}

bool Parse(const QByteArray& contents, QList<QStringList>* lines, QString* error)
{
    // Reads character by character, with `quoted` telling whether separators and line ends are
    // plain text. Outside quotes only CR followed by LF ends a line; a lone CR or LF stays in the
    // cell.
    lines->clear();
    QString text = QString::fromUtf8(contents);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList line;
    QString cell;
    bool quoted = false, wasQuoted = false;
    // Undoes the guard of EncodeLine: '=1 becomes =1, while 'abc keeps its apostrophe because no
    // formula character follows.
    auto endCell = [&] {
        // A guard put before a formula is not part of the text.
        if (cell.size() > 1 && cell[0] == u'\'' && startsFormula(cell.mid(1)))
            cell.remove(0, 1);
        line << cell;
        cell.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one, or "a""b" would end after
            // the a instead of giving a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u';') {
            endCell();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            endCell();
            *lines << line;
            line.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("a quoted cell is not closed");
        return false;
    }
    // Takes a last line that lacks its CRLF. After a final CRLF both are empty, so no blank line
    // is added.
    if (!cell.isEmpty() || !line.isEmpty()) {
        endCell();
        *lines << line;
    }
    return true;
}

bool HasOurHeader(const QByteArray& contents)
{
    // The header line is all that is compared, so the start of a file is enough, provided it
    // reaches the first CRLF.
    const qsizetype end = contents.indexOf("\r\n");
    return end >= 0 && contents.left(end + 2) == NewFile();
}

std::optional<TestRecord> RecordFromRow(const QStringList& row, QString* error)
{
    // Checked first, since the indexing below relies on every column being there.
    if (row.size() != ColumnCount) {
        *error = QStringLiteral("the row has %1 cells, not %2").arg(row.size()).arg(ColumnCount);
        return std::nullopt;
    }
    bool ok = true;
    // A bad number only clears `ok`; the loops run on and the verdict falls once, below.
    auto number = [&](int column) {
        bool good = false;
        const int n = row[column].toInt(&good);
        ok = ok && good;
        return n;
    };
    // The duration, row[2], is not read: the record derives it from its two times.
    TestRecord r;
    r.completed = QDateTime::fromString(row[0], Qt::ISODate);
    r.started = QDateTime::fromString(row[1], Qt::ISODate);
    r.subjectCode = row[3];
    r.subjectName = row[4];
    r.operatorName = row[5];
    r.programVersion = row[6];
    for (int i = 0; i < ItemCount; ++i)
        r.ratings[size_t(i)] = number(FirstRating + i);
    // Scale sums lie group after group: with 7 scales a group, g = 1 and k = 2 give column 119 + 7
    // + 2 = 128.
    for (int g = 0; g < ScaleGroupCount; ++g)
        for (int k = 0; k < ScaleCount; ++k)
            r.scaleSums[size_t(g)][size_t(k)] = number(FirstScale + g * ScaleCount + k);
    for (int p = 0; p < ProfileCount; ++p)
        r.profileSums[size_t(p)] = number(FirstProfile + p);
    if (!ok || !r.completed.isValid() || !r.started.isValid()) {
        *error = QStringLiteral("the row holds cells that are not the program's");
        return std::nullopt;
    }
    return r;
}

} // namespace ResultsTable
