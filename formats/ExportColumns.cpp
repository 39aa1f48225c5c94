#include "formats/ExportColumns.h"

#include "formats/ResultsTable.h"
#include "record/RecordFields.h"

#include <algorithm>

using ResultsTable::ColumnCount;

namespace {

constexpr qsizetype CompletionCell = 0;

} // namespace

QList<ExportColumn> ExportColumnsOf(const QStringList& header)
{
    QList<ExportColumn> columns;
    for (const RecordField& f : RecordFields()) {
        // The columns of the table's layout; the test's identity goes into every export
        // (empty in rows of version 1.00).
        if ((f.column >= int(header.size()) && f.layout > 1) || f.exportName.isEmpty())
            continue; // (a field without a name, the row's check, the table's alone)
        if (f.kind == FieldKind::Offset) // read off the completion time
            columns.append({ExportKind::Offset, f.exportName, f.label, CompletionCell});
        else if (f.column < 0) // read off a time
            columns.append({ExportKind(f.kind), f.exportName, f.label, f.madeFrom});
        else
            columns.append({ExportKind(f.kind), f.exportName,
                f.label == f.header ? header.value(f.column) : f.label, f.column, f.exportBytes});
    }
    // A column the table gains later goes along, as text under its header.
    for (qsizetype c = ColumnCount; c < header.size(); ++c)
        columns.append(
            {ExportKind::Text, "extra" + QByteArray::number(c - ColumnCount + 1), header[c], c});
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
    case ExportKind::UtcTime:
        d.format = "DATETIME20";
        d.displayWidth = 20;
        break;
    case ExportKind::OffsetMinutes:
        d.format = "F5.0";
        d.displayWidth = 6;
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

bool IsMadeColumn(const ExportColumn& column)
{
    return column.kind == ExportKind::Offset || column.kind == ExportKind::UtcTime
        || column.kind == ExportKind::OffsetMinutes;
}

QString ExportCellText(const ExportColumn& column, const QStringList& row)
{
    const QString cell = row.value(column.cell);
    if (!IsMadeColumn(column))
        return cell;
    const QDateTime t = TimeFromText(cell);
    if (!t.isValid())
        return QString();
    switch (column.kind) {
    case ExportKind::UtcTime:
        return TimeWithOffset(t.toUTC(), true);
    case ExportKind::OffsetMinutes:
        return QString::number(t.offsetFromUtc() / 60);
    default:
        return OffsetText(t);
    }
}
