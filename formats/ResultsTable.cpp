#include "formats/ResultsTable.h"

#include "record/Language.h"
#include "record/RecordFields.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

using ResultsTable::AnsweringColumn;
using ResultsTable::ClockJumpColumn;
using ResultsTable::ColumnCount;
using ResultsTable::InterruptedColumn;
using ResultsTable::KnownLayouts;

bool knownLayout(qsizetype columns)
{
    return std::find(std::begin(KnownLayouts), std::end(KnownLayouts), columns)
        != std::end(KnownLayouts);
}

// Whether a spreadsheet could take the text for a formula: it begins with one of
// "=+-@" (after spaces, which a spreadsheet may trim on import) or with a tab or a
// carriage return.
bool startsFormula(QStringView cell)
{
    if (cell.isEmpty())
        return false;
    if (cell[0] == u'\t' || cell[0] == u'\r')
        return true;
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u' ')
        ++i;
    return i < cell.size() && QStringView(u"=+-@").contains(cell[i]);
}

// Whether the table puts its guard, an apostrophe, before the text: a text a spreadsheet
// could run as a formula, and one that begins with an apostrophe itself (so that the
// guard is taken off again exactly where it was put: a typed "'=1+2" comes back as typed).
bool needsGuard(QStringView cell)
{
    return startsFormula(cell) || (!cell.isEmpty() && cell[0] == u'\'');
}

// `bytes` (UTF-8) as the text `text`, into its own buffer where that can be: ASCII byte
// for byte, anything else as QString::fromUtf8 decodes it.
void decodeInto(const QByteArray& bytes, QString* text)
{
    const qsizetype n = bytes.size();
    const char* b = bytes.constData();
    for (qsizetype k = 0; k < n; ++k)
        if (static_cast<unsigned char>(b[k]) >= 0x80) {
            *text = QString::fromUtf8(bytes);
            return;
        }
    text->resize(n);
    QChar* out = text->data();
    for (qsizetype k = 0; k < n; ++k)
        out[k] = QLatin1Char(b[k]);
}

} // namespace

namespace ResultsTable {

QStringList Header()
{
    QStringList h;
    for (const RecordField& f : TableFields())
        h << f.header;
    return h;
}

QStringList Row(const TestRecord& r)
{
    QStringList row;
    row.reserve(ColumnCount);
    for (const RecordField& f : TableFields())
        if (f.column != CheckColumn)
            row << (r.layout >= f.layout ? f.cell(r) : QString());
    if (r.answered < Resource::ItemCount) {
        // A test not completed: no completion, no duration, no sums, and no rating
        // beyond the items confirmed.
        row[0].clear();
        row[2].clear();
        for (int i = r.answered; i < Resource::ItemCount; ++i)
            row[FirstRating + i].clear();
        for (int c = FirstScale; c < TestIdColumn; ++c)
            row[c].clear();
    }
    row << (r.layout >= FieldOfColumn(CheckColumn).layout ? RowCheck(row) : QString());
    return row;
}

QString RowCheck(const QStringList& cells)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qsizetype c = 0; c < cells.size() && c < CheckColumn; ++c) {
        hash.addData(cells[c].toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    return QString::fromLatin1(hash.result().left(4).toHex());
}

QList<qsizetype> ChangedRows(const QByteArray& contents)
{
    QList<qsizetype> changed;
    QString error;
    ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number > 0 && line.size() > CheckColumn && !line[CheckColumn].isEmpty()
                && line[CheckColumn] != RowCheck(line))
                changed << number;
            return true;
        },
        &error);
    return changed;
}

QByteArray EncodeLine(const QStringList& cells)
{
    QStringList out;
    for (QString cell : cells) {
        if (needsGuard(cell))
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

namespace {

// The lines of `contents`, each handed to `take` with its number and the bytes it spans
// (from its first byte to past its line end).
template <class Take> bool parseSpans(const QByteArray& contents, const Take& take, QString* error)
{
    // Byte by byte: the characters that matter here are ASCII, which never occur
    // inside a multi-byte UTF-8 sequence; each cell is decoded on its own.
    qsizetype i = contents.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = contents.size();
    // The line's cells are decoded into the texts of the line before, whose buffers serve
    // again (unless `take` kept a copy of them): a table's cells are mostly short ASCII
    // texts, and making a new text for each would cost more than reading it.
    QStringList line;
    qsizetype cells = 0; // the cells of the present line so far
    QByteArray cell;
    qsizetype number = 0;
    qsizetype begin = i;
    bool quoted = false, wasQuoted = false;
    auto endCell = [&] {
        if (cells == line.size())
            line.append(QString());
        QString& text = line[cells++];
        decodeInto(cell, &text);
        // A guard put before a formula is not part of the text.
        if (text.size() > 1 && text[0] == u'\'' && needsGuard(QStringView(text).mid(1)))
            text.remove(0, 1);
        cell.truncate(0); // its buffer serves the next cell
        wasQuoted = false;
    };
    auto endLine = [&] {
        line.resize(cells);
        cells = 0;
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
                // The cell's own bytes up to the next quote, at once.
                qsizetype end = i + 1;
                while (end < size && contents[end] != '"')
                    ++end;
                cell.append(contents.constData() + i, end - i);
                i = end - 1;
            }
        } else if (c == '"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ';') {
            endCell();
        } else if (c == '\n' || (c == '\r' && i + 1 < size && contents[i + 1] == '\n')) {
            // CRLF as the program writes it, or LF as a spreadsheet may save it back.
            endCell();
            endLine();
            const qsizetype end = i + (c == '\r' ? 2 : 1);
            if (!take(number++, line, begin, end))
                return true;
            if (c == '\r')
                ++i;
            begin = i + 1;
        } else {
            // The cell's own bytes up to the next one that matters, at once.
            qsizetype end = i + 1;
            for (; end < size; ++end) {
                const char d = contents[end];
                if (d == ';' || d == '\n' || d == '\r' || d == '"')
                    break;
            }
            cell.append(contents.constData() + i, end - i);
            i = end - 1;
        }
    }
    if (quoted) {
        *error = ResultsWords::tr("a quoted cell is not closed");
        return false;
    }
    if (!cell.isEmpty() || cells > 0) {
        endCell();
        endLine();
        take(number, line, begin, size);
    }
    return true;
}

} // namespace

bool ParseLines(const QByteArray& contents,
    const std::function<bool(qsizetype, const QStringList&)>& take, QString* error)
{
    return parseSpans(
        contents,
        [&take](qsizetype number, const QStringList& line, qsizetype, qsizetype) {
            return take(number, line);
        },
        error);
}

bool ParseLineSpans(const QByteArray& contents, const LineSpan& take, QString* error)
{
    return parseSpans(contents, take, error);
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

int NewerLayoutColumns(const QByteArray& contents)
{
    QStringList first;
    QString error;
    ParseLines(
        contents,
        [&](qsizetype, const QStringList& line) {
            first = line;
            return false;
        },
        &error);
    return first.size() > ColumnCount && first.mid(0, ColumnCount) == Header() ? int(first.size())
                                                                               : 0;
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
    // Each cell the row has (a row of an older layout has fewer); the first fault of the
    // order CellFault gives is the reason.
    TestRecord r;
    CellFault fault = CellFault::None;
    QString faultCell;
    // The row of a test not completed (its file beside the table): the cells it has no
    // value for are empty, and are not read.
    bool fewer = false;
    const int answered = row.size() > AnsweredColumn && !row[AnsweredColumn].isEmpty()
        ? row[AnsweredColumn].toInt(&fewer)
        : Resource::ItemCount;
    const bool unfinished = fewer && answered >= 0 && answered < Resource::ItemCount;
    const auto notThere = [answered](int column) {
        return column == 0 || column == 2 || (column >= FirstScale && column < TestIdColumn)
            || (column >= FirstRating + answered && column < FirstScale);
    };
    for (int column = 0; column < row.size(); ++column) {
        if (unfinished && notThere(column)) {
            if (!row[column].isEmpty() && fault == CellFault::None) {
                fault = CellFault::NotTheProgramsCells;
                faultCell = row[column];
            }
            continue;
        }
        const CellFault f = FieldOfColumn(column).read(row[column], &r);
        if (f != CellFault::None && (fault == CellFault::None || f < fault)) {
            fault = f;
            faultCell = row[column];
        }
    }
    // A row brought from an older layout has the interruption and the time spent
    // answering both empty.
    if (row.size() > AnsweringColumn && row[InterruptedColumn].isEmpty()
        && !row[AnsweringColumn].isEmpty()
        && (fault == CellFault::None || fault > CellFault::Sittings))
        fault = CellFault::Sittings;
    switch (fault) {
    case CellFault::None:
        break;
    case CellFault::NotTheProgramsCells:
        *why = ResultsWords::tr("the row holds cells that are not the program's");
        return false;
    case CellFault::Duration:
        *why = ResultsWords::tr("the duration %1 does not follow from the start and completion")
                   .arg(faultCell);
        return false;
    case CellFault::Identity:
        *why = ResultsWords::tr("the test's identity is not one the program gives");
        return false;
    case CellFault::Sittings:
        *why = ResultsWords::tr("the station, the interruption or the time spent answering is "
                                "not one the program writes");
        return false;
    case CellFault::ClockMark:
        *why = ResultsWords::tr("the mark of a clock set during the test is not 0 or 1");
        return false;
    }
    // The layout the row was first written in: a row brought from an older layout has
    // the cells of the later ones empty.
    r.layout = int(std::find(std::begin(KnownLayouts), std::end(KnownLayouts), row.size())
        - std::begin(KnownLayouts));
    if (r.layout >= 2 && row[InterruptedColumn].isEmpty())
        r.layout = 1;
    if (r.layout >= 3 && row[ClockJumpColumn].isEmpty())
        r.layout = 2;
    if (r.layout >= 4 && row[CheckColumn].isEmpty())
        r.layout = 3; // a row brought from an older layout
    if (unfinished) {
        r.duration = -1;
        if (!UnfinishedRecordIsValid(r, why))
            return false;
        *record = r;
        return true;
    }
    if (r.duration == r.completed.toSecsSinceEpoch() - r.started.toSecsSinceEpoch())
        r.duration = -1; // as the times give it
    if (!RecordIsValid(r, why))
        return false;
    *record = r;
    return true;
}

bool ReadRecords(const QByteArray& contents, const RecordRow& take, QStringList* skipped,
    int* columns, QString* why)
{
    int header = OurHeaderColumns(contents);
    // A table of a newer version: the present header, then columns this one does not
    // know. Its rows are read with what is known (it is never written into).
    const bool newer = header == 0 && (header = NewerLayoutColumns(contents)) > 0;
    if (header == 0) {
        *why = ResultsWords::tr("not a results table of this program");
        return false;
    }
    if (columns)
        *columns = header;
    QString error;
    return ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            if (number == 0)
                return true;
            TestRecord record;
            if (RecordFromRow(newer ? line.mid(0, ColumnCount) : line, &record, &error))
                take(number, record);
            else if (skipped)
                *skipped << ResultsWords::tr("row %1: %2").arg(number).arg(error);
            return true;
        },
        why);
}

} // namespace ResultsTable
