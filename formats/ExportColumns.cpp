#include "formats/ExportColumns.h"

#include "content/Resource.h"
#include "formats/ResultsCodebook.h"
#include "formats/ResultsTable.h"

#include <algorithm>

using namespace Resource;
using namespace ResultsTable;

namespace {

constexpr qsizetype CompletionCell = 0;
// The most bytes a character of the entries takes in UTF-8 (Cyrillic takes two; three
// covers the rest of the Basic Multilingual Plane).
constexpr size_t BytesPerCharacter = 3;
constexpr size_t UuidBytes = 36;

} // namespace

QList<ExportColumn> ExportColumnsOf(const QStringList& header)
{
    using namespace EntryLimits;
    using K = ExportKind;
    const auto bytes = [](int characters) { return size_t(characters) * BytesPerCharacter; };
    QList<ExportColumn> columns{{K::Time, "completed", header.value(0), 0},
        {K::Time, "started", header.value(1), 1},
        {K::Offset, "utcoffset", QStringLiteral("Смещение от UTC"), CompletionCell},
        {K::Number, "duration", header.value(2), 2},
        {K::Text, "code", header.value(3), 3, bytes(SubjectCode)},
        {K::Text, "name", header.value(4), 4, bytes(SubjectName)},
        {K::Text, "operator", header.value(5), 5, bytes(OperatorName)},
        {K::Text, "version", header.value(6), 6, bytes(ProgramVersion)}};
    for (int item = 1; item <= ItemCount; ++item)
        columns.append(
            {K::Rating, "i" + ItemId(item).toLatin1(), ItemLabel(item), FirstRating + item - 1});
    for (int g = 1; g <= ScaleGroupCount; ++g)
        for (int k = 1; k <= ScaleCount; ++k)
            columns.append(
                {K::Sum, QByteArray("g") + QByteArray::number(g) + "s" + QByteArray::number(k),
                    ScaleSumLabel(g, k), FirstScale + (g - 1) * ScaleCount + k - 1});
    for (int p = 1; p <= ProfileCount; ++p)
        columns.append(
            {K::Sum, "p" + QByteArray::number(p), ProfileSumLabel(p), FirstProfile + p - 1});
    columns.append({K::Text, "testid", header.value(TestIdColumn), TestIdColumn, UuidBytes});
    if (header.size() > StationColumn) {
        columns.append(
            {K::Text, "station", header.value(StationColumn), StationColumn, bytes(Station)});
        columns.append(
            {K::Flag, "interrupted", header.value(InterruptedColumn), InterruptedColumn});
        columns.append({K::Number, "answering", header.value(AnsweringColumn), AnsweringColumn});
    }
    if (header.size() > ClockJumpColumn)
        columns.append({K::Flag, "clockset", header.value(ClockJumpColumn), ClockJumpColumn});
    // A column the table gains later goes along, as text under its header.
    for (qsizetype c = ColumnCount; c < header.size(); ++c)
        columns.append({K::Text, "extra" + QByteArray::number(c - ColumnCount + 1), header[c], c});
    return columns;
}

SpssDeclaration SpssDeclarationOf(const ExportColumn& column, size_t longestBytes)
{
    SpssDeclaration d;
    // Display widths that fit the values: a rating a digit, a sum at most two (12), a
    // flag one, seconds up to a year's.
    switch (column.kind) {
    case ExportKind::Text:
    case ExportKind::Offset:
        d.string = true;
        // Widths in bytes of UTF-8: the field's own limit, never narrower than the
        // longest value, which is kept whole.
        d.width = column.kind == ExportKind::Offset
            ? 6
            : std::max({column.fixedBytes, longestBytes, size_t(1)});
        d.format = "A" + QByteArray::number(qulonglong(d.width));
        d.measure = SpssMeasure::Nominal;
        break;
    case ExportKind::Time:
        d.format = "DATETIME20";
        d.displayWidth = 20;
        break;
    case ExportKind::Rating:
        d.format = "F1.0";
        d.displayWidth = 3;
        d.measure = SpssMeasure::Ordinal;
        d.labelSet = "rating";
        break;
    case ExportKind::Flag:
        d.format = "F1.0";
        d.displayWidth = 3;
        d.measure = SpssMeasure::Nominal;
        d.labelSet = "noyes";
        break;
    case ExportKind::Sum:
        d.format = "F2.0";
        d.displayWidth = 4;
        break;
    case ExportKind::Number:
        d.format = "F8.0";
        break;
    }
    return d;
}

QList<std::pair<int, QString>> SpssValueLabels(const QByteArray& set)
{
    if (set == "rating")
        return {{1, QStringLiteral("Нет")}, {2, QStringLiteral("Не знаю")},
            {3, QStringLiteral("Когда как")}, {4, QStringLiteral("Пожалуй, согласен")},
            {5, QStringLiteral("Да, согласен")}};
    if (set == "noyes")
        return {{0, QStringLiteral("Нет")}, {1, QStringLiteral("Да")}};
    return {};
}

QString OffsetText(const QDateTime& t)
{
    const int offset = t.offsetFromUtc();
    return QStringLiteral("%1%2:%3")
        .arg(QString(QChar(offset < 0 ? u'-' : u'+')))
        .arg(qAbs(offset) / 3600, 2, 10, QChar(u'0'))
        .arg(qAbs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
}

QString ExportCellText(const ExportColumn& column, const QStringList& row)
{
    const QString cell = row.value(column.cell);
    if (column.kind != ExportKind::Offset)
        return cell;
    const QDateTime t = TimeFromText(cell);
    return t.isValid() ? OffsetText(t) : QString();
}
