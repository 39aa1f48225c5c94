// Every format's columns are the record's fields (RecordFields), in their order: the
// table's header and cells, the variables of the .sav, the .xlsx and the syntax, the
// codebook, and the database's columns, submitting function and wide view. A field added
// to the list and missed by a format shows here.
#include "database/DatabaseSchema.h"
#include "formats/ExportColumns.h"
#include "formats/ResultsCodebook.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "formats/SpssSyntax.h"
#include "record/RecordFields.h"
#include "support/SampleRecord.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<QByteArray> exportNames()
{
    QList<QByteArray> names;
    for (const RecordField& f : RecordFields())
        if (!f.exportName.isEmpty()) // (the row's check is the table's alone)
            names << f.exportName;
    return names;
}

// The texts of the cells of a worksheet's first row.
QStringList firstRowOf(const QByteArray& sheet)
{
    const QString xml = QString::fromUtf8(sheet);
    const qsizetype end = xml.indexOf(u"</row>"_s);
    static const QRegularExpression text(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    QStringList cells;
    for (const auto& m : text.globalMatch(xml.left(end)))
        cells << m.captured(1).replace(u"&quot;"_s, u"\""_s);
    return cells;
}

// The SQL between two marks.
QString between(const QString& sql, const QString& from, const QString& to)
{
    const qsizetype a = sql.indexOf(from);
    return a < 0 ? QString() : sql.mid(a, sql.indexOf(to, a) - a);
}

} // namespace

class FieldsTest : public QObject {
    Q_OBJECT

private slots:
    void tableIsTheFields();
    void exportsAreTheFields();
    void codebookExplainsLaterFields();
    void databaseIsTheFields();
};

void FieldsTest::tableIsTheFields()
{
    const QList<RecordField>& table = TableFields();
    QCOMPARE(table.size(), ResultsTable::ColumnCount);
    QStringList headers;
    for (qsizetype c = 0; c < table.size(); ++c) {
        QCOMPARE(table[c].column, int(c));
        headers << table[c].header;
    }
    QCOMPARE(ResultsTable::Header(), headers);
    // Each layout's columns are the fields it had, in their order.
    QCOMPARE(int(std::size(ResultsTable::KnownLayouts)), LatestLayout + 1);
    for (int layout = 0; layout <= LatestLayout; ++layout) {
        int columns = 0;
        for (const RecordField& f : table) {
            QVERIFY(f.layout >= 0 && f.layout <= LatestLayout);
            columns += f.layout <= layout;
            if (f.layout > layout) // a layout adds its fields at the end
                break;
        }
        QCOMPARE(columns, ResultsTable::KnownLayouts[layout]);
    }
    // A row of each layout the table has had is read; a field of a later layout than the
    // row's keeps an empty cell.
    for (int layout = 0; layout <= LatestLayout; ++layout) {
        TestRecord r = SampleRecord();
        QStringList row = ResultsTable::Row(r);
        row.resize(ResultsTable::KnownLayouts[layout]);
        TestRecord read;
        QString why;
        QVERIFY2(ResultsTable::RecordFromRow(row, &read, &why), qPrintable(why));
        QCOMPARE(read.layout, layout);
        for (const RecordField& f : table)
            if (f.layout > layout)
                QCOMPARE(ResultsTable::Row(read).value(f.column), QString());
    }
}

void FieldsTest::exportsAreTheFields()
{
    QList<QByteArray> columns;
    for (const ExportColumn& c : ExportColumnsOf(ResultsTable::Header()))
        columns << c.name;
    QCOMPARE(columns, exportNames());

    const QList<TestRecord> records{SampleRecord()};
    QString why;
    // The syntax keeps the fields' variables in their order, each with its label.
    const QByteArray syntax = SpssSyntaxFor(ResultsTable::Header(), {}, u"results.csv"_s);
    QList<QByteArray> kept;
    for (const QByteArray& name :
        between(QString::fromUtf8(syntax), u"/KEEP="_s, u"."_s).mid(6).toUtf8().split(' '))
        kept << name;
    QCOMPARE(kept, exportNames());
    for (const RecordField& f : RecordFields())
        QVERIFY2(f.exportName.isEmpty()
                || syntax.contains(
                    f.exportName + " '" + f.label.toUtf8().replace('\'', "''") + "'"),
            f.exportName.constData());

    // The .sav names every variable (its long names, in its dictionary).
    QByteArray sav;
    QVERIFY2(
        ExportBytes(ExportRecordsOf(records), ExportFormat::Sav, {}, &sav, &why), qPrintable(why));
    for (const RecordField& f : RecordFields())
        QVERIFY2(sav.contains(f.exportName), f.exportName.constData());

    // The workbook's first row: the table's headers, the offset under its label.
    QTemporaryDir dir;
    QByteArray book;
    QVERIFY2(ExportBytes(ExportRecordsOf(records), ExportFormat::Xlsx, dir.path(), &book, &why),
        qPrintable(why));
    QFile file(dir.filePath(u"book.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(book) == book.size());
    file.close();
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, file.fileName(), u"xl/worksheets/sheet1.xml"_s});
    QVERIFY(unzip.waitForFinished());
    QStringList titles;
    for (const RecordField& f : RecordFields())
        if (!f.exportName.isEmpty())
            titles << (f.column < 0 ? f.label : f.header);
    QCOMPARE(firstRowOf(unzip.readAllStandardOutput()), titles);
}

void FieldsTest::codebookExplainsLaterFields()
{
    const QString book = Codebook().join(u'\n');
    for (const RecordField& f : RecordFields()) {
        // The ratings and sums have their paragraphs; the subject's, the operator's and the
        // version's texts explain themselves. Every other field, and every field added
        // after version 1.00, is named with its header.
        if (f.kind == FieldKind::Rating || f.kind == FieldKind::Sum
            || (f.kind == FieldKind::Text && f.layout == 0))
            continue;
        QVERIFY2(book.contains(QString::fromLatin1(f.exportName)), f.exportName.constData());
        if (!f.header.isEmpty())
            QVERIFY2(book.contains(u'"' + f.header + u'"'), qPrintable(f.header));
    }
}

void FieldsTest::databaseIsTheFields()
{
    const QString sql = DatabaseSchemaSql();
    const QString table
        = between(sql, u"CREATE TABLE IF NOT EXISTS velk.test_result ("_s, u"\n);"_s);
    const QString submit
        = between(sql, u"CREATE OR REPLACE FUNCTION velk.submit_result("_s, u"RETURNS"_s);
    const QString insert = between(sql, u"INSERT INTO velk.test_result ("_s, u"VALUES"_s);
    const QString grant = between(sql, u"GRANT EXECUTE ON FUNCTION velk.submit_result("_s, u"TO"_s);
    const QString view = between(sql, u"CREATE VIEW velk.test_result_wide AS SELECT"_s, u"FROM"_s);
    QVERIFY(!table.isEmpty() && !submit.isEmpty() && !insert.isEmpty() && !view.isEmpty());
    // Each field is kept in a column of the table.
    for (const RecordField& f : RecordFields())
        QVERIFY2(table.contains(u"\n    "_s + f.sqlColumn + u' '), qPrintable(f.sqlColumn));
    // The submitting function takes the database's fields in their order, with their
    // types, and stores each in its column.
    const QString simple = QString(submit).simplified();
    const QString grantTypes = QString(grant).remove(u'\'').simplified();
    qsizetype at = 0, typeAt = 0;
    for (const DatabaseField& f : DatabaseFields()) {
        if (!f.isParameter())
            continue;
        const QString parameter = u"p_%1 %2"_s.arg(f.column, f.sqlType);
        const qsizetype found = simple.indexOf(parameter, at);
        QVERIFY2(found >= 0, qPrintable(parameter));
        at = found + parameter.size();
        const qsizetype type = grantTypes.indexOf(f.sqlType, typeAt);
        QVERIFY2(type >= 0, qPrintable(f.sqlType));
        typeAt = type + f.sqlType.size();
        QVERIFY2(insert.contains(f.column), qPrintable(f.column));
    }
    // The wide view shows the table's columns in its order, under its headers.
    qsizetype viewAt = 0;
    for (const RecordField& f : TableFields()) {
        const QString column = u"%1 AS \"%2\""_s.arg(f.sqlView, f.header);
        const qsizetype found = view.indexOf(column, viewAt);
        QVERIFY2(found >= 0, qPrintable(column));
        viewAt = found + column.size();
    }
}

QTEST_MAIN(FieldsTest)
#include "tst_fields.moc"
