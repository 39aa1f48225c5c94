#include "formats/ResultsTable.h"

#include "record/Language.h"

#include <QUuid>

#include <algorithm>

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
using ResultsTable::AnsweringColumn;
using ResultsTable::ColumnCount;
using ResultsTable::FirstProfile;
using ResultsTable::FirstRating;
using ResultsTable::FirstScale;
using ResultsTable::InterruptedColumn;
using ResultsTable::KnownLayouts;
using ResultsTable::StationColumn;
using ResultsTable::TestIdColumn;

bool knownLayout(qsizetype columns)
{
    return std::find(std::begin(KnownLayouts), std::end(KnownLayouts), columns)
        != std::end(KnownLayouts);
}

// The identity as the program gives it: a UUID, lower case, without braces.
bool isTestId(const QString& id)
{
    return QUuid::fromString(id).toString(QUuid::WithoutBraces) == id;
}

bool startsFormula(const QString& cell)
{
    static const QString triggers = QStringLiteral("=+-@\t\r");
    return !cell.isEmpty() && triggers.contains(cell[0]);
}

} // namespace

namespace ResultsTable {

QStringList Header()
{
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
    h << QStringLiteral("Идентификатор теста") << QStringLiteral("Станция")
      << QStringLiteral("Прерван") << QStringLiteral("Время ответов, с")
      << QStringLiteral("Часы переводились");
    return h;
}

QStringList Row(const TestRecord& r)
{
    QStringList row{TimeWithOffset(r.completed, true), TimeWithOffset(r.started, true),
        QString::number(r.durationSeconds()), r.subjectCode, r.subjectName, r.operatorName,
        r.programVersion};
    for (int rating : r.ratings)
        row << QString::number(rating);
    for (const auto& group : r.scaleSums)
        for (int sum : group)
            row << QString::number(sum);
    for (int sum : r.profileSums)
        row << QString::number(sum);
    row << r.id << r.station << QString::number(r.interrupted ? 1 : 0)
        << (r.answeringSeconds >= 0 ? QString::number(r.answeringSeconds) : QString())
        << QString::number(r.clockJumped ? 1 : 0);
    return row;
}

QByteArray EncodeLine(const QStringList& cells)
{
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

bool ParseLines(const QByteArray& contents,
    const std::function<bool(qsizetype, const QStringList&)>& take, QString* error)
{
    // Byte by byte: the characters that matter here are ASCII, which never occur
    // inside a multi-byte UTF-8 sequence; each cell is decoded on its own.
    qsizetype i = contents.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = contents.size();
    QStringList line;
    QByteArray cell;
    qsizetype number = 0;
    bool quoted = false, wasQuoted = false;
    auto endCell = [&] {
        QString text = QString::fromUtf8(cell);
        // A guard put before a formula is not part of the text.
        if (text.size() > 1 && text[0] == u'\'' && startsFormula(text.mid(1)))
            text.remove(0, 1);
        line << text;
        cell.clear();
        wasQuoted = false;
    };
    for (; i < size; ++i) {
        const char c = contents[i];
        if (quoted) {
            if (c == '"' && i + 1 < size && contents[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ';') {
            endCell();
        } else if (c == '\n' || (c == '\r' && i + 1 < size && contents[i + 1] == '\n')) {
            // CRLF as the program writes it, or LF as a spreadsheet may save it back.
            endCell();
            if (!take(number++, line))
                return true;
            line.clear();
            if (c == '\r')
                ++i;
        } else {
            cell += c;
        }
    }
    if (quoted) {
        *error = ResultsWords::tr("a quoted cell is not closed");
        return false;
    }
    if (!cell.isEmpty() || !line.isEmpty()) {
        endCell();
        take(number, line);
    }
    return true;
}

bool Parse(const QByteArray& contents, QList<QStringList>* lines, QString* error)
{
    lines->clear();
    return ParseLines(
        contents,
        [lines](qsizetype, const QStringList& line) {
            *lines << line;
            return true;
        },
        error);
}

bool HasOurHeader(const QByteArray& contents)
{
    return OurHeaderColumns(contents) != 0;
}

int OurHeaderColumns(const QByteArray& contents)
{
    // The header's cells as read, whatever their quoting, line end or byte-order mark:
    // a table saved back by a spreadsheet is still this program's.
    QStringList first;
    bool ended = false;
    QString error;
    ParseLines(
        contents,
        [&](qsizetype, const QStringList& line) {
            first = line;
            ended = true;
            return false;
        },
        &error);
    if (!ended || !knownLayout(first.size()))
        return 0;
    return first == Header().mid(0, first.size()) ? int(first.size()) : 0;
}

bool Upgraded(const QByteArray& contents, QByteArray* upgraded, QString* why)
{
    const int columns = OurHeaderColumns(contents);
    if (columns == 0) {
        *why = ResultsWords::tr("not a results table of this program");
        return false;
    }
    QByteArray out = NewFile();
    out.reserve(contents.size() + contents.size() / 16 + 4096);
    const bool parsed = ParseLines(
        contents,
        [&](qsizetype number, QStringList line) {
            if (number == 0)
                return true;
            if (line.size() == columns)
                line.resize(ColumnCount);
            out += EncodeLine(line);
            return true;
        },
        why);
    if (parsed)
        *upgraded = std::move(out);
    return parsed;
}

bool RecordFromRow(const QStringList& row, TestRecord* record, QString* why)
{
    if (!knownLayout(row.size())) {
        *why = ResultsWords::tr("the row has %1 cells, not %2").arg(row.size()).arg(ColumnCount);
        return false;
    }
    bool ok = true;
    auto number = [&](int column) {
        bool good = false;
        const int n = row[column].toInt(&good);
        ok = ok && good;
        return n;
    };
    TestRecord r;
    r.completed = TimeFromText(row[0]);
    r.started = TimeFromText(row[1]);
    r.subjectCode = row[3];
    r.subjectName = row[4];
    r.operatorName = row[5];
    r.programVersion = row[6];
    for (int i = 0; i < ItemCount; ++i)
        r.ratings[size_t(i)] = number(FirstRating + i);
    for (int g = 0; g < ScaleGroupCount; ++g)
        for (int k = 0; k < ScaleCount; ++k)
            r.scaleSums[size_t(g)][size_t(k)] = number(FirstScale + g * ScaleCount + k);
    for (int p = 0; p < ProfileCount; ++p)
        r.profileSums[size_t(p)] = number(FirstProfile + p);
    if (!ok || !r.completed.isValid() || !r.started.isValid()) {
        *why = ResultsWords::tr("the row holds cells that are not the program's");
        return false;
    }
    bool durationOk = false;
    r.duration = row[2].toLongLong(&durationOk);
    if (!durationOk || r.duration < 0) {
        *why = ResultsWords::tr("the duration %1 does not follow from the start and completion")
                   .arg(row[2]);
        return false;
    }
    if (row.size() > TestIdColumn) {
        r.id = row[TestIdColumn];
        if (!r.id.isEmpty() && !isTestId(r.id)) {
            *why = ResultsWords::tr("the test's identity is not one the program gives");
            return false;
        }
    }
    if (row.size() > StationColumn) {
        r.station = row[StationColumn];
        const QString& interrupted = row[InterruptedColumn];
        const QString& answering = row[AnsweringColumn];
        bool answeringOk = true;
        r.interrupted = interrupted == u'1';
        r.answeringSeconds = answering.isEmpty() ? -1 : answering.toLongLong(&answeringOk);
        // A row brought from an older layout has the three cells empty.
        if (!(interrupted == u'0' || interrupted == u'1'
                || (interrupted.isEmpty() && answering.isEmpty()))
            || !answeringOk) {
            *why = ResultsWords::tr("the station, the interruption or the time spent answering is "
                                    "not one the program writes");
            return false;
        }
    }
    if (row.size() > ClockJumpColumn) {
        const QString& jumped = row[ClockJumpColumn];
        // Empty in a row brought from an older layout.
        if (!(jumped.isEmpty() || jumped == u'0' || jumped == u'1')) {
            *why = ResultsWords::tr("the mark of a clock set during the test is not 0 or 1");
            return false;
        }
        r.clockJumped = jumped == u'1';
    }
    if (r.duration == r.completed.toSecsSinceEpoch() - r.started.toSecsSinceEpoch())
        r.duration = -1; // as the times give it
    if (!RecordIsValid(r, why))
        return false;
    *record = r;
    return true;
}

} // namespace ResultsTable
