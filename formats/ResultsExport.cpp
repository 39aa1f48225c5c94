#include "formats/ResultsExport.h"

#include "content/Resource.h"
#include "formats/ExportColumns.h"
#include "formats/ResultsCodebook.h"
#include "formats/ResultsTable.h"
#include "formats/SpssSyntax.h"
#include "platform/LoadedLibrary.h"
#include "platform/ReadableFile.h"
#include "record/Language.h"
#include "record/ProgramBuild.h"
#include "record/ProgramVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <readstat.h>
#include <xlsxwriter.h>

#include <functional>
#include <map>
#include <memory>

using namespace Resource;

namespace {

// What a file without the subjects' names says of itself, in lines of SPSS's documents
// (80 bytes at most).
constexpr const char* NamesLeftOutLines[] = {
    "The subjects' names are left out of this file (exported --without-names);", "the codes stay."};

// The writers of the two formats, each opened when a file of its format is first made.
// clang-format off
#define READSTAT_FUNCTIONS(F) \
    F(readstat_add_label_set) \
    F(readstat_add_note) \
    F(readstat_add_variable) \
    F(readstat_begin_row) \
    F(readstat_begin_writing_sav) \
    F(readstat_end_row) \
    F(readstat_end_writing) \
    F(readstat_error_message) \
    F(readstat_insert_double_value) \
    F(readstat_insert_missing_value) \
    F(readstat_insert_string_value) \
    F(readstat_label_double_value) \
    F(readstat_set_data_writer) \
    F(readstat_variable_set_display_width) \
    F(readstat_variable_set_format) \
    F(readstat_variable_set_label) \
    F(readstat_variable_set_label_set) \
    F(readstat_variable_set_measure) \
    F(readstat_writer_free) \
    F(readstat_writer_init) \
    F(readstat_writer_set_compression) \
    F(readstat_writer_set_file_label)
struct Readstat : LoadedLibrary {
    Readstat() : LoadedLibrary(OptionalLibrary::ReadStat) { READSTAT_FUNCTIONS(VELK_BIND_FUNCTION) }
    READSTAT_FUNCTIONS(VELK_DECLARE_FUNCTION)
};
// clang-format on

const Readstat& readstat()
{
    return Loaded<Readstat>();
}

// clang-format off
#define XLSXWRITER_FUNCTIONS(F) \
    F(format_set_bold) \
    F(format_set_num_format) \
    F(format_set_text_wrap) \
    F(workbook_add_format) \
    F(workbook_add_worksheet) \
    F(workbook_close) \
    F(workbook_new_opt) \
    F(workbook_set_properties) \
    F(worksheet_freeze_panes) \
    F(worksheet_set_column) \
    F(worksheet_write_datetime) \
    F(worksheet_write_number) \
    F(worksheet_write_string)
struct XlsxWriter : LoadedLibrary {
    XlsxWriter() : LoadedLibrary(OptionalLibrary::XlsxWriter) { XLSXWRITER_FUNCTIONS(VELK_BIND_FUNCTION) }
    XLSXWRITER_FUNCTIONS(VELK_DECLARE_FUNCTION)
};
// clang-format on

const XlsxWriter& xlsx()
{
    return Loaded<XlsxWriter>();
}

// False with the reason when the writer of a format cannot be loaded.
bool writerLoads(const LoadedLibrary& library, const char* name, QString* why)
{
    if (library.error().isEmpty())
        return true;
    *why = ResultsWords::tr("the %1 library cannot be loaded: %2")
               .arg(QString::fromLatin1(name), library.error());
    return false;
}

using ResultsTable::AnsweringColumn;
using ResultsTable::FirstProfile;
using ResultsTable::FirstRating;
using ResultsTable::FirstScale;
using ResultsTable::InterruptedColumn;
using ResultsTable::StationColumn;
using ResultsTable::TestIdColumn;

using Column = ExportColumn;
using Kind = ExportKind;

// SPSS counts time in seconds from 14 October 1582, in wall-clock time: the row's own,
// at the offset the table gives it, wherever the export is made.
double spssTime(const QDateTime& t)
{
    const qint64 days = t.date().toJulianDay() - QDate(1582, 10, 14).toJulianDay();
    return double(days) * 86400.0 + t.time().msecsSinceStartOfDay() / 1000.0;
}

// The most characters a spreadsheet's cell holds, and the most bytes an SPSS string.
constexpr qsizetype MaxXlsxCharacters = 32767;
constexpr qsizetype MaxSavBytes = 32767;

// What a first pass over the records tells: the table's header, how many rows, the
// widest cell of each column (in bytes of UTF-8 and in characters). Records are never all
// held at once: the exports of a large table take about the table's size in memory.
struct Scan {
    QStringList header;
    long rows = 0;
    QList<size_t> bytes;
    QList<qsizetype> characters;
    // The first cell too long for each format, as the reason it cannot be exported.
    QString tooLongForSav, tooLongForXlsx;
};

// The cells of a record's row as a table of `columns` columns has them.
QStringList cellsOf(const TestRecord& record, int columns)
{
    QStringList row = ResultsTable::Row(record);
    row.resize(columns);
    return row;
}

Scan scan(const ExportRecords& records)
{
    Scan out;
    out.header = ResultsTable::Header().mid(0, records.columns);
    out.bytes = QList<size_t>(out.header.size() + 1, 1);
    out.characters = QList<qsizetype>(out.header.size() + 1, 8);
    records.each([&](qsizetype number, const TestRecord& record) {
        const QStringList line = cellsOf(record, records.columns);
        ++out.rows;
        for (qsizetype c = 0; c < line.size() && c < out.bytes.size(); ++c) {
            const qsizetype bytes = line[c].toUtf8().size();
            out.bytes[c] = std::max(out.bytes[c], size_t(bytes));
            out.characters[c] = std::max(out.characters[c], line[c].size());
            // Never cut or dropped: a value that a format cannot hold is refused.
            const QString column = out.header.value(c);
            if (bytes > MaxSavBytes && out.tooLongForSav.isEmpty())
                out.tooLongForSav = ResultsWords::tr("row %1: the cell «%2» holds %3 bytes, "
                                                     "more than an SPSS string holds (%4)")
                                        .arg(number)
                                        .arg(column)
                                        .arg(bytes)
                                        .arg(MaxSavBytes);
            if (line[c].size() > MaxXlsxCharacters && out.tooLongForXlsx.isEmpty())
                out.tooLongForXlsx = ResultsWords::tr("row %1: the cell «%2» holds %3 characters, "
                                                      "more than a spreadsheet's cell holds (%4)")
                                         .arg(number)
                                         .arg(column)
                                         .arg(line[c].size())
                                         .arg(MaxXlsxCharacters);
        }
    });
    return out;
}

// Each record's cells, in order.
void eachRow(const ExportRecords& records, const std::function<void(const QStringList&)>& take)
{
    records.each(
        [&](qsizetype, const TestRecord& record) { take(cellsOf(record, records.columns)); });
}

bool savBytes(const ExportRecords& table, const Scan& scanned, QByteArray* bytes, QString* why)
{
    if (!scanned.tooLongForSav.isEmpty()) {
        *why = scanned.tooLongForSav;
        return false;
    }
    if (!writerLoads(readstat(), "ReadStat", why))
        return false;
    const QList<Column> columns = ExportColumnsOf(scanned.header);
    readstat_writer_t* writer = readstat().readstat_writer_init();
    std::unique_ptr<readstat_writer_t, void (*)(readstat_writer_t*)> free(
        writer, readstat().readstat_writer_free);
    readstat().readstat_set_data_writer(
        writer, [](const void* data, size_t length, void* ctx) -> ssize_t {
            static_cast<QByteArray*>(ctx)->append(
                static_cast<const char*>(data), qsizetype(length));
            return ssize_t(length);
        });
    // ReadStat writes its own product line into the header; the file label is the place
    // for the program and its version.
    readstat().readstat_writer_set_file_label(writer, ProgramVersionText);
    // The codebook: the file explains itself in SPSS and PSPP (DISPLAY DOCUMENTS).
    for (const QString& line : CodebookDocumentLines())
        readstat().readstat_add_note(writer, line.toUtf8().constData());
    if (table.withoutNames)
        for (const char* line : NamesLeftOutLines)
            readstat().readstat_add_note(writer, line);
    // The build that made the file (each row names its own in "build").
    readstat().readstat_add_note(
        writer, QStringLiteral("Made by %1.").arg(ProgramBuild()).left(80).toUtf8().constData());
    // The standard compressed system file: small ratings take a byte each.
    readstat().readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
    std::map<QByteArray, readstat_label_set_t*> labelSets;
    for (const QByteArray& set : SpssLabelSets) {
        labelSets[set]
            = readstat().readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, set.constData());
        for (const auto& [value, text] : SpssValueLabels(set))
            readstat().readstat_label_double_value(
                labelSets[set], value, text.toUtf8().constData());
    }
    QList<readstat_variable_t*> variables;
    for (const Column& col : columns) {
        const SpssDeclaration d = SpssDeclarationOf(col, scanned.bytes.value(col.cell, 1));
        readstat_variable_t* v = readstat().readstat_add_variable(writer, col.name.constData(),
            d.string ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE, d.string ? d.width : 0);
        if (!d.string) {
            // ReadStat gives a string the print format of its width, and its display
            // width is that format's.
            readstat().readstat_variable_set_format(v, d.format.constData());
            readstat().readstat_variable_set_display_width(v, d.displayWidth);
        }
        readstat().readstat_variable_set_measure(v,
            d.measure == SpssMeasure::Nominal       ? READSTAT_MEASURE_NOMINAL
                : d.measure == SpssMeasure::Ordinal ? READSTAT_MEASURE_ORDINAL
                                                    : READSTAT_MEASURE_SCALE);
        if (!d.labelSet.isEmpty())
            readstat().readstat_variable_set_label_set(v, labelSets[d.labelSet]);
        readstat().readstat_variable_set_label(v, col.label.toUtf8().constData());
        variables << v;
    }
    bytes->clear();
    readstat_error_t error = readstat().readstat_begin_writing_sav(writer, bytes, scanned.rows);
    eachRow(table, [&](const QStringList& row) {
        if (error == READSTAT_OK)
            error = readstat().readstat_begin_row(writer);
        for (qsizetype c = 0; c < columns.size() && error == READSTAT_OK; ++c) {
            const QString cell = ExportCellText(columns[c], row);
            switch (columns[c].kind) {
            case Kind::Text:
            case Kind::Offset:
                error = readstat().readstat_insert_string_value(
                    writer, variables[c], cell.toUtf8().constData());
                break;
            case Kind::Time:
            case Kind::UtcTime: {
                const QDateTime t = TimeFromText(cell);
                error = t.isValid()
                    ? readstat().readstat_insert_double_value(writer, variables[c], spssTime(t))
                    : readstat().readstat_insert_missing_value(writer, variables[c]);
                break;
            }
            default: {
                bool ok = false;
                const double n = cell.toDouble(&ok);
                error = ok ? readstat().readstat_insert_double_value(writer, variables[c], n)
                           : readstat().readstat_insert_missing_value(writer, variables[c]);
            }
            }
        }
        if (error == READSTAT_OK)
            error = readstat().readstat_end_row(writer);
    });
    if (error == READSTAT_OK)
        error = readstat().readstat_end_writing(writer);
    if (error != READSTAT_OK) {
        *why = ResultsWords::tr("the SPSS file could not be made (%1)")
                   .arg(QString::fromUtf8(readstat().readstat_error_message(error)));
        return false;
    }
    return true;
}

// A text as a spreadsheet's cell holds it: "_x0041_" in a cell stands for the character
// U+0041, so the "_" that begins a literal of that form is written as "_x005F_".
QString xlsxText(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString escaped = text;
    return escaped.replace(literal, QStringLiteral("_x005F_"));
}

// The scratch folders of the workbooks: made where the workbook goes, so that nothing
// of the subjects' data is ever left outside the destination (not in /tmp), hidden, and
// swept with the program's other leftovers (SweepLeftovers) when a kill left one.
const QString ScratchPrefix = QStringLiteral(".velk-xlsx-");

bool xlsxBytes(const ExportRecords& table, const Scan& scanned, const QString& scratchIn,
    QByteArray* bytes, QString* why)
{
    if (!scanned.tooLongForXlsx.isEmpty()) {
        *why = scanned.tooLongForXlsx;
        return false;
    }
    if (!writerLoads(xlsx(), "libxlsxwriter", why))
        return false;
    // The library writes a file of its own: a private folder beside the destination, read
    // back at once; rows go out as they are written (constant memory).
    QTemporaryDir scratch(QDir(scratchIn).filePath(ScratchPrefix + QStringLiteral("XXXXXX")));
    if (!scratch.isValid()) {
        *why = ResultsWords::tr(
            "the Excel workbook could not be made: no scratch folder can be made in %1 (%2)")
                   .arg(scratchIn, scratch.errorString());
        return false;
    }
    const QByteArray path = QFile::encodeName(scratch.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray temporary = QFile::encodeName(scratch.path());
    options.tmpdir = const_cast<char*>(temporary.constData());
    lxw_workbook* book = xlsx().workbook_new_opt(path.constData(), &options);
    if (!book) {
        *why = ResultsWords::tr("the Excel workbook could not be made");
        return false;
    }
    // The workbook's properties name the program and the build that made it.
    QByteArray bookTitle = QByteArray(ProgramVersionText);
    QByteArray comments
        = QStringLiteral("Made by %1.%2")
              .arg(ProgramBuild(),
                  table.withoutNames ? QStringLiteral(" The subjects' names are left out.")
                                     : QString())
              .toUtf8();
    lxw_doc_properties properties{};
    properties.title = bookTitle.data();
    properties.comments = comments.data();
    xlsx().workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = xlsx().workbook_add_worksheet(book, "Результаты");
    lxw_format* header = xlsx().workbook_add_format(book);
    xlsx().format_set_bold(header);
    xlsx().format_set_text_wrap(header);
    lxw_format* time = xlsx().workbook_add_format(book);
    xlsx().format_set_num_format(time, "dd.mm.yyyy hh:mm:ss");
    const QList<Column> columns = ExportColumnsOf(scanned.header);
    // The times as the row's own wall-clock times; the offset from UTC in a column of
    // its own after them.
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        const double width = col.kind == Kind::Time || col.kind == Kind::UtcTime ? 20
            : IsMadeColumn(col)
            ? 10
            : double(std::min<qsizetype>(scanned.characters.value(col.cell, 8) + 2, 60));
        xlsx().worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        const QString title = IsMadeColumn(col) ? col.label : scanned.header.value(col.cell);
        xlsx().worksheet_write_string(sheet, 0, lxw_col_t(c), title.toUtf8().constData(), header);
    }
    xlsx().worksheet_freeze_panes(sheet, 1, 0);
    lxw_row_t r = 0;
    eachRow(table, [&](const QStringList& row) {
        ++r;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const lxw_col_t out = lxw_col_t(c);
            const QString cell = ExportCellText(columns[c], row);
            if (columns[c].kind == Kind::Text || columns[c].kind == Kind::Offset) {
                xlsx().worksheet_write_string(
                    sheet, lxw_row_t(r), out, xlsxText(cell).toUtf8().constData(), nullptr);
            } else if (columns[c].kind == Kind::Time || columns[c].kind == Kind::UtcTime) {
                const QDateTime t = TimeFromText(cell);
                if (!t.isValid())
                    continue;
                lxw_datetime dt{t.date().year(), uint8_t(t.date().month()), uint8_t(t.date().day()),
                    uint8_t(t.time().hour()), uint8_t(t.time().minute()),
                    double(t.time().second())};
                xlsx().worksheet_write_datetime(sheet, lxw_row_t(r), out, &dt, time);
            } else {
                bool ok = false;
                const double n = cell.toDouble(&ok);
                if (ok)
                    xlsx().worksheet_write_number(sheet, lxw_row_t(r), out, n, nullptr);
            }
        }
    });
    if (xlsx().workbook_close(book) != LXW_NO_ERROR) {
        *why = ResultsWords::tr("the Excel workbook could not be written");
        return false;
    }
    ReadableFile f;
    return f.open(scratch.filePath(QStringLiteral("book.xlsx")), why)
        && f.readAll(qint64(1) << 31, bytes, why);
}

} // namespace

bool ExportFormatOf(const QString& path, ExportFormat* format)
{
    if (path.endsWith(QLatin1String(".sav"), Qt::CaseInsensitive))
        *format = ExportFormat::Sav;
    else if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        *format = ExportFormat::Xlsx;
    else
        return false;
    return true;
}

ExportRecords WithoutNames(ExportRecords records)
{
    records.each = [each = std::move(records.each)](const ResultsTable::RecordRow& take) {
        each([&take](qsizetype row, const TestRecord& r) {
            TestRecord unnamed = r;
            unnamed.subjectName.clear();
            take(row, unnamed);
        });
    };
    records.withoutNames = true;
    return records;
}

ExportRecords ExportRecordsOf(const QList<TestRecord>& records)
{
    return {ResultsTable::ColumnCount, [&records](const ResultsTable::RecordRow& take) {
                for (qsizetype i = 0; i < records.size(); ++i)
                    take(i + 1, records[i]);
            }};
}

bool ExportBytes(const ExportRecords& records, ExportFormat format, const QString& scratchIn,
    QByteArray* bytes, QString* why)
{
    const Scan scanned = scan(records);
    return format == ExportFormat::Sav ? savBytes(records, scanned, bytes, why)
                                       : xlsxBytes(records, scanned, scratchIn, bytes, why);
}

bool IsExportScratch(const QString& name)
{
    return name.startsWith(ScratchPrefix) && name.size() == ScratchPrefix.size() + 6;
}

QStringList ExportPathsBeside(const QString& table)
{
    const QString base = table.chopped(4); // results.csv: results
    return {base + QStringLiteral(".sav"), base + QStringLiteral(".xlsx"),
        base + QStringLiteral(".sps")};
}

bool ExportFilesBeside(
    const QString& table, const ExportRecords& records, QList<ExportFile>* files, QString* why)
{
    files->clear();
    const Scan scanned = scan(records);
    const QStringList paths = ExportPathsBeside(table);
    QByteArray sav, book;
    if (!savBytes(records, scanned, &sav, why)
        || !xlsxBytes(records, scanned, QFileInfo(table).absolutePath(), &book, why))
        return false;
    // The syntax that reads the table itself into the .sav's dictionary.
    *files = {{paths[0], sav}, {paths[1], book},
        {paths[2],
            SpssSyntaxFor(scanned.header, scanned.bytes, QFileInfo(table).absoluteFilePath())}};
    return true;
}
