// The results table for statistics programs and spreadsheets, read back by the real
// clients: the .sav by PSPP (values, labels, types), the .xlsx by LibreOffice Calc
// (codes stay text, times are dates); and the export command's refusals.
#include "content/Resource.h"
#include "formats/ResultsCodebook.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Comma-separated values as PSPP writes them (RFC 4180 quoting).
QList<QStringList> commaSeparated(const QString& text)
{
    // One pass over the text with a single flag: inside quotes a comma or a line break belongs to
    // the cell, outside it ends one. The input a,"x ""y""" and a line feed gives one line of two
    // cells, a and x "y".
    QList<QStringList> lines;
    QStringList line;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted cell is one literal quote. The look-ahead has to
            // come before the test for a closing quote, or the cell would end at the first of the
            // pair.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += c, ++i;
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            line << cell, cell.clear();
        } else if (c == u'\n') {
            // Only a line feed finishes a line, so the last line of the text needs one to be
            // returned.
            line << cell, cell.clear();
            lines << line, line.clear();
        } else if (c != u'\r') {
            // Outside quotes a carriage return is skipped, which makes CRLF and LF files read
            // alike.
            cell += c;
        }
    }
    return lines;
}

// Runs a program to its end and returns its standard output followed by its error output, so a
// message is found whichever stream it went to. The exit code goes to code, with -1 for a program
// that crashed.
QString run(
    const QString& program, const QStringList& args, int* code = nullptr, const QString& zone = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The programs get no X display to connect to: the export has to do its work without one.
    env.remove(u"DISPLAY"_s);
    // The zone is set for the started program alone; the test's own zone stays as it is, and with
    // no zone given the program inherits it.
    if (!zone.isEmpty())
        env.insert(u"TZ"_s, zone);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void savReadByPspp();
    void savReadByHaven();
    void twoStationsMerge();
    void timesAcrossZonesAndSummerTime();
    void syntaxReadsTheTable();
    void codebookInTheDocuments();
    void xlsxReadByCalc();
    void exportRefusals_data();
    void exportRefusals();
    void eachRowKeepsItsClock();
    void spreadsheetKeepsEveryValue();
    void rowsNotTheProgramsAreLeftOut();
    void spreadsheetsCopyIsNotTheProgramsTable();
    void unfinishedTestIsExported();
    void workbookIsMadeWhereItGoes();

private:
    QTemporaryDir dir;
    QString folder;
    // In the order saved: records[i] is line i + 1 of a table read back, after the heading.
    QList<TestRecord> records;
};

void ExportTest::initTestCase()
{
    // 22 tests with awkward entries, kept as the program keeps them.
    folder = dir.filePath(u"results"_s);
    QVERIFY(QDir().mkpath(folder));
    const QStringList names{u"Иванов \"Ваня\" И.И."_s, u"a;b"_s, u"'quoted'"_s,
        QString(EntryLimits::SubjectName, u'Щ'), u"=1+2"_s, u"@home"_s, u"'=1+2"_s, u"'-5"_s,
        u" =SUM(1)"_s};
    for (int i = 0; i < 22; ++i) {
        TestRecord r
            = SampleRecord(u"%1"_s.arg(i + 1, 3, 10, QChar(u'0')), names[i % names.size()]);
        r.completed = r.completed.addSecs(60 * i);
        r.started = r.started.addSecs(60 * i);
        r.ratings[0] = i % 5 + 1;
        r.computeSums();
        r.station = i % 2 ? u"кабинет 2"_s : u"room-1"_s;
        r.interrupted = i % 3 == 0;
        r.answeringSeconds = r.interrupted ? r.durationSeconds() - 100 : r.durationSeconds();
        QVERIFY(SaveRecord(folder, r).saved);
        records << r;
    }
    QVERIFY(QFileInfo::exists(folder + u"/results.sav"_s));
    QVERIFY(QFileInfo::exists(folder + u"/results.xlsx"_s));
}

void ExportTest::savReadByPspp()
{
    const QString sav = folder + u"/results.sav"_s;
    const QString csv = dir.filePath(u"sav.csv"_s);
    int code = -1;
    run(u"pspp-convert"_s, {sav, csv}, &code);
    QCOMPARE(code, 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> cases = commaSeparated(QString::fromUtf8(f.readAll()));
    QCOMPARE(cases.size(), 1 + 22);
    QCOMPARE(cases[0].mid(0, 9),
        (QStringList{u"completed"_s, u"started"_s, u"utcoffset"_s, u"duration"_s, u"code"_s,
            u"name"_s, u"operator"_s, u"version"_s, u"i1a"_s}));
    QCOMPARE(cases[0].mid(cases[0].size() - 12),
        (QStringList{u"testid"_s, u"station"_s, u"interrupted"_s, u"answering"_s, u"clockset"_s,
            u"build"_s, u"resumed"_s, u"answered"_s, u"completed_utc"_s, u"started_utc"_s,
            u"completed_offset"_s, u"started_offset"_s}));
    for (int i = 0; i < 22; ++i) {
        const QStringList table = ResultsTable::Row(records[i]);
        const QStringList row = cases[i + 1];
        QCOMPARE(row[0], records[i].completed.toString(u"MM/dd/yyyy HH:mm:ss"_s));
        QCOMPARE(row.mid(3, 5), table.mid(2, 5)); // "001" and "=1+2" as they were typed
        // (An empty text is a blank in SPSS.)
        QStringList values = row.mid(8, ResultsTable::CheckColumn - 7);
        for (QString& v : values)
            v = v.trimmed();
        QCOMPARE(values, table.mid(7, ResultsTable::CheckColumn - 7)); // (no row check)
        // Each time also in UTC, and its offset in minutes east.
        QCOMPARE(
            row[row.size() - 4], records[i].completed.toUTC().toString(u"MM/dd/yyyy HH:mm:ss"_s));
        QCOMPARE(
            row[row.size() - 3], records[i].started.toUTC().toString(u"MM/dd/yyyy HH:mm:ss"_s));
        QCOMPARE(row[row.size() - 2], QString::number(records[i].completed.offsetFromUtc() / 60));
    }
    QCOMPARE(cases[4][5], QString(EntryLimits::SubjectName, u'Щ')); // 400 bytes of UTF-8, whole

    QFile syntax(dir.filePath(u"d.sps"_s));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(u"GET FILE='%1'.\nDISPLAY DICTIONARY /VARIABLES=completed code name operator "
                 "version i7c i14h g1s1 g4s7 p1 testid station interrupted answering.\n"
                 "DISPLAY DOCUMENTS.\nDISPLAY FILE LABEL.\n"_s.arg(sav)
                     .toUtf8());
    syntax.close();
    const QString dictionary = run(u"pspp"_s, {u"-O"_s, u"width=400"_s, syntax.fileName()});
    // Fixed widths from the entry limits, labels that say what a variable is, the
    // codebook as the file's documents.
    for (const QString& expected : {u"DATETIME20.0"_s, u"A192"_s, u"A600"_s, u"A96"_s, u"A36"_s,
             u"Ordinal"_s, u"Nominal"_s, u"Scale"_s,
             u"7c. Я часто разговариваю с друзьями и знакомыми на такие темы: о том, что вижу и "
             "слышу вокруг"_s,
             u"Группа 1: П — Жизнеобеспечение"_s, u"Профиль 1: 13a–13d"_s, u"Да, согласен"_s,
             u"Пожалуй, согласен"_s, u"Станция"_s, u"Прерван"_s, u"Время ответов, с"_s,
             u"VELK-Q12 v.1.00"_s, u"Answer codes: in every sum a rating of 1 or 2 counts 0"_s})
        QVERIFY2(dictionary.contains(expected), qPrintable(expected + u"\n"_s + dictionary));
    QVERIFY(!dictionary.contains(u"14h. h. "_s));
}

// R's haven reads what SPSS would: the names, the file label, the fixed string widths,
// the labels (every item's within SPSS's 256 bytes) and the value labels.
void ExportTest::savReadByHaven()
{
    const QString script = dir.filePath(u"read.R"_s);
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("suppressMessages(library(haven))\n"
            "d <- read_sav(commandArgs(TRUE)[1])\n"
            "cat('file label', attr(d, 'label'), sep = '\\t'); cat('\\n')\n"
            "for (v in names(d)) {\n"
            "    cat(v, attr(d[[v]], 'format.spss'), attr(d[[v]], 'label'), sep = '\\t')\n"
            "    cat('\\n')\n"
            "}\n"
            "l <- attr(d$interrupted, 'labels'); cat('noyes', paste(l, names(l)), sep = '\\t')\n");
    f.close();
    int code = -1;
    const QString out = run(u"Rscript"_s, {script, folder + u"/results.sav"_s}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    QMap<QString, QStringList> variables; // name: format, label
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        variables[cells[0]] = cells.mid(1);
    }
    QCOMPARE(variables.value(u"file label"_s), QStringList{u"VELK-Q12 v.1.00"_s});
    QCOMPARE(variables.size(), 1 + 3 + 5 + 112 + 28 + 4 + 8 + 4 + 1);
    for (const auto& [name, format] : {std::pair{u"code"_s, u"A192"_s}, {u"name"_s, u"A600"_s},
             {u"operator"_s, u"A192"_s}, {u"version"_s, u"A96"_s}, {u"testid"_s, u"A36"_s},
             {u"station"_s, u"A192"_s}, {u"i1a"_s, u"F1.0"_s}, {u"g4s7"_s, u"F2.0"_s},
             {u"interrupted"_s, u"F1.0"_s}, {u"answering"_s, u"F8.0"_s},
             {u"completed_utc"_s, u"DATETIME20"_s}, {u"completed_offset"_s, u"F5.0"_s}})
        QCOMPARE(variables.value(name).value(0), format);
    for (int s = 1; s <= Resource::StatementCount; ++s)
        for (char v = 'a'; v <= 'h'; ++v) {
            const QString id = u"%1%2"_s.arg(s).arg(QLatin1Char(v));
            const QString label = variables.value(u"i"_s + id).value(1);
            QVERIFY2(
                label.startsWith(id + u". "_s) && label.toUtf8().size() <= 256, qPrintable(label));
        }
    QCOMPARE(variables.value(u"g1s1"_s).value(1), u"Группа 1: П — Жизнеобеспечение"_s);
    QCOMPARE(variables.value(u"noyes"_s), (QStringList{u"0 Нет"_s, u"1 Да"_s}));
}

// Two stations' files, one with the shortest entries and one with the longest, are one
// file to PSPP's ADD FILES: every string has the same width in both.
void ExportTest::twoStationsMerge()
{
    QTemporaryDir stations;
    QStringList savs;
    for (const bool longest : {false, true}) {
        const QString folderOf = stations.filePath(longest ? u"b"_s : u"a"_s);
        QVERIFY(QDir().mkpath(folderOf));
        TestRecord r = longest ? SampleRecord(QString(64, u'Ж'), QString(200, u'Щ'))
                               : SampleRecord(u"1"_s, u"Я"_s);
        r.station = longest ? QString(64, u'Ц') : u"a"_s;
        r.operatorName = longest ? QString(64, u'О') : QString();
        QVERIFY(SaveRecord(folderOf, r).saved);
        savs << folderOf + u"/results.sav"_s;
    }
    QFile syntax(stations.filePath(u"merge.sps"_s));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(u"ADD FILES /FILE='%1' /FILE='%2'.\nEXECUTE.\nLIST /VARIABLES=code station.\n"_s
                     .arg(savs[0], savs[1])
                     .toUtf8());
    syntax.close();
    int code = -1;
    const QString out = run(u"pspp"_s, {u"-O"_s, u"width=400"_s, syntax.fileName()}, &code);
    QVERIFY2(code == 0 && !out.contains(u"error"_s, Qt::CaseInsensitive), qPrintable(out));
    QVERIFY2(out.contains(QString(64, u'Ж')) && out.contains(QString(64, u'Ц')), qPrintable(out));
}

// Two stations in zones seven hours apart, and a test across the change to summer time:
// merged, the instants in UTC sort as the tests happened and subtract to their lengths.
void ExportTest::timesAcrossZonesAndSummerTime()
{
    QTemporaryDir stations;
    struct Test {
        QString code;
        QDateTime started, completed;
        bool east;
    };
    const auto at = [](int hour, int minute, int second, int offsetHours) {
        return QDateTime(
            QDate(2027, 3, 28), QTime(hour, minute, second), Qt::OffsetFromUTC, offsetHours * 3600);
    };
    const QList<Test> tests{
        {u"W-1"_s, at(9, 0, 0, 3), at(9, 20, 0, 3), false}, // 06:20 UTC
        {u"E-1"_s, at(14, 0, 0, 10), at(14, 10, 0, 10), true}, // 04:10 UTC
        // 01:59:50 +02:00 to 03:00:10 +03:00: twenty seconds, across the change.
        {u"W-2"_s, at(1, 59, 50, 2), at(3, 0, 10, 3), false}, // 00:00:10 UTC
    };
    for (const Test& t : tests) {
        const QString folderOf = stations.filePath(t.east ? u"east"_s : u"west"_s);
        QVERIFY(QDir().mkpath(folderOf));
        TestRecord r = SampleRecord(t.code);
        r.started = t.started;
        r.completed = t.completed;
        r.answeringSeconds = r.durationSeconds();
        const SaveOutcome out = SaveRecord(folderOf, r);
        QVERIFY2(out.saved, qPrintable(out.error));
    }
    QFile syntax(stations.filePath(u"merge.sps"_s));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(
        u"ADD FILES /FILE='%1/west/results.sav' /FILE='%1/east/results.sav'.\n"
        "SORT CASES BY completed_utc.\n"
        "COMPUTE length = completed_utc - started_utc.\n"
        "FORMATS length (F8.0).\n"
        "LIST /VARIABLES=code length completed_offset started_offset.\n"_s.arg(stations.path())
            .toUtf8());
    syntax.close();
    int code = -1;
    const QString out = run(u"pspp"_s, {u"-O"_s, u"box=ascii"_s, syntax.fileName()}, &code);
    QVERIFY2(code == 0 && !out.contains(u"error"_s, Qt::CaseInsensitive), qPrintable(out));
    QStringList rows;
    for (const QString& line : out.split(u'\n'))
        if (line.contains(u"W-"_s) || line.contains(u"E-"_s))
            rows << line.simplified().remove(u'|').simplified();
    QCOMPARE(rows, (QStringList{u"W-2 20 180 120"_s, u"E-1 600 600 600"_s, u"W-1 1200 180 180"_s}));
}

// results.sps beside the table reads results.csv into the dictionary of results.sav:
// PSPP describes both alike and finds the same values in them.
void ExportTest::syntaxReadsTheTable()
{
    QVERIFY(QFileInfo::exists(folder + u"/results.sps"_s));
    const QString fromSyntax = dir.filePath(u"from-syntax.sav"_s);
    auto describe = [&](const QString& name, const QString& getFile) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write((getFile + u"DISPLAY DICTIONARY.\nDISPLAY DOCUMENTS.\nDISPLAY FILE LABEL.\n"_s)
                    .toUtf8());
        f.close();
        QProcess p;
        p.setWorkingDirectory(QDir::tempPath()); // the syntax finds its table from anywhere
        p.start(u"pspp"_s, {u"-O"_s, u"width=400"_s, path});
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    const QString bySyntax = describe(u"a.sps"_s,
        u"INCLUDE FILE='%1/results.sps'.\nSAVE OUTFILE='%2'.\n"_s.arg(folder, fromSyntax));
    const QString bySav = describe(u"b.sps"_s, u"GET FILE='%1/results.sav'.\n"_s.arg(folder));
    QVERIFY2(!bySyntax.contains(u"error"_s, Qt::CaseInsensitive)
            && !bySyntax.contains(u"warning"_s, Qt::CaseInsensitive),
        qPrintable(bySyntax.left(4000)));
    // The same, but for the line with the day that ADD DOCUMENT notes and the count of
    // the tests read, which the syntax prints last.
    QStringList lines = bySyntax.split(u'\n');
    lines.removeIf([](const QString& line) { return line.contains(u"(Entered "_s); });
    const qsizetype count = lines.indexOf(
        QRegularExpression(u"^VELK-Q12: %1 tests read\\. *$"_s.arg(records.size())));
    QVERIFY2(count >= 0, qPrintable(bySyntax.left(4000)));
    lines.remove(count);
    if (count < lines.size() && lines[count].isEmpty()
        && (count == 0 || lines[count - 1].isEmpty()))
        lines.remove(count); // and the blank line after it
    QCOMPARE(lines.join(u'\n'), bySav);
    int code = -1;
    run(u"pspp-convert"_s, {fromSyntax, dir.filePath(u"a.csv"_s)}, &code);
    QCOMPARE(code, 0);
    run(u"pspp-convert"_s, {folder + u"/results.sav"_s, dir.filePath(u"b.csv"_s)}, &code);
    QCOMPARE(code, 0);
    QFile a(dir.filePath(u"a.csv"_s)), b(dir.filePath(u"b.csv"_s));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray values = a.readAll();
    QCOMPARE(values, b.readAll());
    // The guard taken off, and only the guard: what was typed comes back as typed.
    QVERIFY(values.contains(",=1+2,"));
    QVERIFY(values.contains(",'=1+2,") && values.contains(",'-5,"));
    QVERIFY(values.contains(", =SUM(1),"));
}

// The README and the manual pages carry the codebook as the program makes it from its
// keys, line for line.
void ExportTest::codebookInTheDocuments()
{
    for (const auto& [document, russian] : {std::pair{"README.md", false},
             std::pair{"README.md", true}, std::pair{"packaging/VELKTarlen.1.in", false},
             std::pair{"packaging/VELKTarlen.ru.1.in", true}}) {
        QFile f(QStringLiteral(VELK_SOURCE_DIR "/") + QLatin1String(document));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& paragraph : Codebook(russian)) {
            const QString asWritten = QLatin1String(document).endsWith(QLatin1String(".1.in"))
                ? QString(paragraph).replace(u'-', u"\\-"_s)
                : paragraph;
            QVERIFY2(text.contains(asWritten),
                qPrintable(QLatin1String(document) + u": "_s + paragraph));
        }
    }
}

void ExportTest::xlsxReadByCalc()
{
    const QString out = dir.filePath(u"calc"_s);
    int code = -1;
    run(u"soffice"_s,
        {u"-env:UserInstallation=file://"_s + dir.filePath(u"lo"_s), u"--headless"_s,
            u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"--outdir"_s, out,
            folder + u"/results.xlsx"_s},
        &code);
    QCOMPARE(code, 0);
    QFile f(out + u"/results.csv"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QStringList> lines;
    QString why;
    QVERIFY(ResultsTable::Parse(f.readAll(), &lines, &why));
    QCOMPARE(lines.size(), 23);
    QCOMPARE(lines[0][2], u"Смещение от UTC"_s);
    for (int i = 0; i < 22; ++i) {
        const QStringList table = ResultsTable::Row(records[i]);
        QCOMPARE(lines[i + 1][0], records[i].completed.toString(u"dd.MM.yyyy HH:mm:ss"_s));
        QCOMPARE(lines[i + 1][4], table[3]); // "001" stays "001"
        // Calc's file has no guard of the table's: a name typed with a leading apostrophe
        // before a formula reads as the table's parser reads such a cell.
        QList<QStringList> asParsed;
        QVERIFY(ResultsTable::Parse(
            u"\"%1\"\r\n"_s.arg(QString(table[4]).replace(u'"', u"\"\""_s)).toUtf8(), &asParsed,
            &why));
        QCOMPARE(lines[i + 1][5], asParsed.value(0).value(0));
        QCOMPARE(lines[i + 1].mid(8, ResultsTable::CheckColumn - 7),
            table.mid(7, ResultsTable::CheckColumn - 7));
        QCOMPARE(lines[i + 1].value(ResultsTable::CheckColumn + 1),
            records[i].completed.toUTC().toString(u"dd.MM.yyyy HH:mm:ss"_s));
    }
}

void ExportTest::exportRefusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("says");
    QTest::newRow("no such table") << "missing.csv"
                                   << "x.sav"
                                   << "missing.csv";
    QTest::newRow("a foreign table") << "foreign.csv"
                                     << "x.sav"
                                     << "not a results table";
    QTest::newRow("another format") << "good.csv"
                                    << "x.txt"
                                    << "--out names a .sav or an .xlsx";
    QTest::newRow("an existing file") << "good.csv"
                                      << "taken.sav"
                                      << "exists already";
}

void ExportTest::exportRefusals()
{
    QFETCH(QString, table);
    QFETCH(QString, out);
    QFETCH(QString, says);
    QDir d(dir.filePath(u"refusals"_s));
    QVERIFY(d.mkpath(u"."_s));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(u"foreign.csv"_s, "Name;Score\r\nA;1\r\n");
    QStringList bad = ResultsTable::Row(SampleRecord());
    bad[7] = u"99"_s;
    write(u"edited.csv"_s, ResultsTable::NewFile() + ResultsTable::EncodeLine(bad));
    write(u"good.csv"_s,
        ResultsTable::NewFile() + ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord())));
    write(u"taken.sav"_s, "mine");
    int code = -1;
    const QString said = run(QStringLiteral(VELK_PROGRAM),
        {u"--export"_s, d.filePath(table), u"--out"_s, d.filePath(out)}, &code);
    QCOMPARE(code, 2);
    QVERIFY2(said.contains(says), qPrintable(said));
    if (out != u"taken.sav"_s)
        QVERIFY(!QFileInfo::exists(d.filePath(out))); // nothing left behind
    // Written: said in one line, nothing with --quiet.
    const QStringList replace{u"--export"_s, d.filePath(u"good.csv"_s), u"--out"_s,
        d.filePath(u"taken.sav"_s), u"--force"_s};
    QCOMPARE(run(QStringLiteral(VELK_PROGRAM), replace, &code),
        u"Written: %1 (rows: 1)\n"_s.arg(d.filePath(u"taken.sav"_s)));
    QCOMPARE(code, 0);
    QCOMPARE(
        run(QStringLiteral(VELK_PROGRAM), replace + QStringList{u"--quiet"_s}, &code), QString());
    QCOMPARE(code, 0);
}

// The cells of an .xlsx as LibreOffice Calc reads them, saved as the program's table.
QList<QStringList> calcCells(const QString& xlsx, const QString& scratch)
{
    // A failed conversion or an unreadable file gives an empty list. Callers therefore take cells
    // with value(), and a failure shows as a differing comparison instead of an index out of
    // range.
    int code = -1;
    run(u"soffice"_s,
        {u"-env:UserInstallation=file://"_s + scratch + u"/lo"_s, u"--headless"_s,
            u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"--outdir"_s,
            scratch, xlsx},
        &code);
    QFile f(scratch + u'/' + QFileInfo(xlsx).completeBaseName() + u".csv"_s);
    QList<QStringList> lines;
    QString why;
    if (code == 0 && f.open(QIODevice::ReadOnly))
        ResultsTable::Parse(f.readAll(), &lines, &why);
    return lines;
}

void ExportTest::eachRowKeepsItsClock()
{
    // A table of a station at +03:00, exported on machines in other zones: every file
    // gives the row's own wall-clock times and its offset, cell for cell the same.
    const QString table = dir.filePath(u"zones.csv"_s);
    TestRecord r = SampleRecord();
    // This moment is 16:14:19 in UTC, 11:14:19 in New York and 21:59:19 in Kathmandu, so a
    // conversion to the machine's zone would show in the cells.
    r.completed = QDateTime(QDate(2026, 12, 25), QTime(19, 14, 19), Qt::OffsetFromUTC, 3 * 3600);
    // 1025 seconds are 17 minutes 5 seconds, which makes the start 18:57:14 at the same offset.
    r.started = r.completed.addSecs(-1025);
    {
        // The inner block closes the file, so the table is complete on disk before the program
        // reads it.
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ResultsTable::NewFile() + ResultsTable::EncodeLine(ResultsTable::Row(r)));
    }
    // The data row from the first zone, as read from the .sav and then from the .xlsx; the other
    // zones are compared with it.
    QList<QStringList> first;
    for (const QString& zone : {u"UTC"_s, u"America/New_York"_s, u"Asia/Kathmandu"_s}) {
        // The last part of the zone's name, such as New_York, names the folder. Each zone needs
        // its own, since the export refuses a file that exists.
        const QString scratch = dir.filePath(zone.section(u'/', -1));
        QVERIFY(QDir().mkpath(scratch));
        int code = -1;
        for (const QString& out : {u"/x.sav"_s, u"/x.xlsx"_s}) {
            // Only the export runs in the foreign zone; the readers below keep the test's own.
            run(QStringLiteral(VELK_PROGRAM), {u"--export"_s, table, u"--out"_s, scratch + out},
                &code, zone);
            QCOMPARE(code, 0);
        }
        run(u"pspp-convert"_s, {scratch + u"/x.sav"_s, scratch + u"/sav.csv"_s}, &code);
        QCOMPARE(code, 0);
        QFile sav(scratch + u"/sav.csv"_s);
        QVERIFY(sav.open(QIODevice::ReadOnly));
        const QList<QStringList> cases = commaSeparated(QString::fromUtf8(sav.readAll()));
        QCOMPARE(cases.value(1).mid(0, 3),
            (QStringList{u"12/25/2026 19:14:19"_s, u"12/25/2026 18:57:14"_s, u"+03:00"_s}));
        const QList<QStringList> cells = calcCells(scratch + u"/x.xlsx"_s, scratch);
        QCOMPARE(cells.value(1).mid(0, 3),
            (QStringList{u"25.12.2026 19:14:19"_s, u"25.12.2026 18:57:14"_s, u"+03:00"_s}));
        if (first.isEmpty())
            first = QList<QStringList>{cases.value(1), cells.value(1)};
        QCOMPARE(cases.value(1), first[0]);
        QCOMPARE(cells.value(1), first[1]);
    }
}

void ExportTest::spreadsheetKeepsEveryValue()
{
    // A name that a spreadsheet would read as an escaped character stays as typed.
    const QString table = dir.filePath(u"values.csv"_s);
    QByteArray bytes = ResultsTable::NewFile();
    for (const QString& name : {u"_x0041_ и _x005F_x0041_"_s, u"Иванов И.И."_s})
        bytes += ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord(u"17"_s, name)));
    QFile f(table);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString scratch = dir.filePath(u"values"_s);
    QVERIFY(QDir().mkpath(scratch));
    int code = -1;
    run(QStringLiteral(VELK_PROGRAM),
        {u"--export"_s, table, u"--out"_s, scratch + u"/values.xlsx"_s}, &code);
    QCOMPARE(code, 0);
    const QList<QStringList> cells = calcCells(scratch + u"/values.xlsx"_s, scratch);
    QCOMPARE(cells.value(1).value(5), u"_x0041_ и _x005F_x0041_"_s);
    QCOMPARE(cells.value(2).value(5), u"Иванов И.И."_s);
}

// The table opened in LibreOffice Calc and saved back as CSV: "0042" became 42, and the
// row's check says so; the next record goes into a table of its own, the copy is left as
// it is, and the rows that differ are named.
void ExportTest::spreadsheetsCopyIsNotTheProgramsTable()
{
    const QString here = dir.filePath(u"calc-copy"_s), scratch = dir.filePath(u"calc-out"_s);
    QVERIFY(QDir().mkpath(here));
    for (const QString& code : {u"0042"_s, u"A-7"_s}) {
        TestRecord r = SampleRecord(code);
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(SaveRecord(here, r).saved);
    }
    const QString table = here + u"/results.csv"_s;
    int code = -1;
    run(u"soffice"_s,
        {u"-env:UserInstallation=file://"_s + dir.filePath(u"lo-copy"_s), u"--headless"_s,
            u"--infilter=CSV:59,34,76,1"_s, u"--convert-to"_s,
            u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"--outdir"_s, scratch, table},
        &code);
    QCOMPARE(code, 0);
    QFile::remove(table);
    QVERIFY(QFile::copy(scratch + u"/results.csv"_s, table));
    QFile copy(table);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray saved = copy.readAll();
    copy.close();
    QVERIFY2(saved.contains("\n42;") || saved.contains(";42;"), saved.left(300).constData());
    TestRecord next = SampleRecord(u"0050"_s);
    next.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const SaveOutcome out = SaveRecord(here, next);
    QVERIFY2(out.saved, qPrintable(out.error));
    QCOMPARE(out.tableFile, here + u"/results-2.csv"_s);
    QVERIFY(out.besideForeignTable);
    QCOMPARE(out.changedRows, (QList<qsizetype>{1}));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), saved); // never written into
}

// A test given up after 40 items: its file beside the table names its station and how many
// items were answered, and is exported like a table (the items not answered missing).
void ExportTest::unfinishedTestIsExported()
{
    const QString here = dir.filePath(u"unfinished"_s);
    QVERIFY(QDir().mkpath(here));
    TestRecord partial = SampleRecord(u"DROP-1"_s);
    for (int i = 40; i < Resource::ItemCount; ++i)
        partial.ratings[size_t(i)] = 0;
    partial.station = u"кабинет 5"_s;
    QString file, why;
    QVERIFY2(WritePartialRecord(here, partial, &file, &why), qPrintable(why));
    QList<TableRecord> read;
    QVERIFY2(ReadTable(file, &read, &why), qPrintable(why));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0].record.answered, 40);
    QCOMPARE(read[0].record.station, u"кабинет 5"_s);
    QVERIFY(!read[0].record.completed.isValid());
    // Never taken for a completed test's row.
    QVERIFY(!SaveRecord(here, read[0].record).saved);
    const QString sav = here + u"/dropouts.sav"_s, csv = here + u"/dropouts.csv"_s;
    int code = -1;
    const QString said
        = run(QStringLiteral(VELK_PROGRAM), {u"--export"_s, file, u"--out"_s, sav}, &code);
    QVERIFY2(code == 0, qPrintable(said));
    run(u"pspp-convert"_s, {sav, csv}, &code);
    QCOMPARE(code, 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> cases = commaSeparated(QString::fromUtf8(f.readAll()));
    QCOMPARE(cases.size(), 2);
    const auto value
        = [&](const QString& name) { return cases[1].value(cases[0].indexOf(name)).trimmed(); };
    QCOMPARE(value(u"code"_s), u"DROP-1"_s);
    QCOMPARE(value(u"answered"_s), u"40"_s);
    QCOMPARE(value(u"i5h"_s), QString::number(SampleRecord().ratings[39]));
    QCOMPARE(value(u"i6a"_s), QString());
    QCOMPARE(value(u"g1s1"_s), QString());
    QCOMPARE(value(u"completed"_s), QString());
}

// Rows that are not the program's (edited by hand, or written by an older version with a
// clock set back during the test: a negative duration) are named and left out; the rest
// of the table is exported, by the command and beside the table.
void ExportTest::rowsNotTheProgramsAreLeftOut()
{
    const QString here = dir.filePath(u"leftout"_s);
    QVERIFY(QDir().mkpath(here));
    QStringList back = ResultsTable::Row(SampleRecord(u"BACK"_s));
    back[1] = SampleRecord().completed.addSecs(3598).toString(Qt::ISODate) + back[1].mid(19);
    back[2] = back[ResultsTable::AnsweringColumn] = u"-3598"_s;
    back.resize(ResultsTable::ClockJumpColumn); // the layout before the mark
    QStringList edited = ResultsTable::Row(SampleRecord(u"EDITED"_s));
    edited[7] = u"99"_s;
    // (A row of a layout without the row check: with its check, an edited row would make
    // the table one the program no longer writes into.)
    edited[ResultsTable::CheckColumn].clear();
    QByteArray bytes = ResultsTable::NewFile();
    bytes += ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord(u"GOOD-1"_s)));
    bytes += ResultsTable::EncodeLine(back + QStringList{QString()});
    bytes += ResultsTable::EncodeLine(edited);
    QFile f(here + u"/results.csv"_s);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    int code = -1;
    const QString said = run(QStringLiteral(VELK_PROGRAM),
        {u"--export"_s, f.fileName(), u"--out"_s, here + u"/x.sav"_s}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(said.contains(u"row 2: the duration -3598"_s) && said.contains(u"row 3: the rating"_s),
        qPrintable(said));
    // The next record: the files beside the table are made, its old rows left out.
    TestRecord next = SampleRecord(u"GOOD-2"_s);
    next.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const SaveOutcome saved = SaveRecord(here, next);
    QVERIFY2(saved.saved, qPrintable(saved.error));
    for (const QString& sav : {u"/x.sav"_s, u"/results.sav"_s}) {
        run(u"pspp-convert"_s, {here + sav, here + u"/read.csv"_s}, &code);
        QCOMPARE(code, 0);
        QFile read(here + u"/read.csv"_s);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray cases = read.readAll();
        QVERIFY(cases.contains("GOOD-1") && !cases.contains("BACK") && !cases.contains("EDITED"));
        QCOMPARE(cases.contains("GOOD-2"), sav == u"/results.sav"_s);
        QFile::remove(read.fileName());
    }
}

// A workbook is made where it is written, never in the system's temporary folder: an
// export killed while it makes one leaves no copy of the data outside its destination.
void ExportTest::workbookIsMadeWhereItGoes()
{
    const QString out = dir.filePath(u"where"_s), temporary = dir.filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(temporary));
    QByteArray big = ResultsTable::NewFile();
    for (int i = 0; i < 20000; ++i)
        big += ResultsTable::EncodeLine(ResultsTable::Row(SampleRecord(QString::number(i))));
    const QString table = dir.filePath(u"big.csv"_s);
    QFile f(table);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(big) == big.size());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, temporary);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(temporary);
    p.start(QStringLiteral(VELK_PROGRAM), {u"--export"_s, table, u"--out"_s, out + u"/x.xlsx"_s});
    const auto entries = [](const QString& inside) {
        return QDir(inside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Killed while the workbook is being made, wherever that is.
    QTRY_VERIFY_WITH_TIMEOUT(!entries(temporary).isEmpty() || !entries(out).isEmpty(), 30000);
    p.kill();
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(entries(temporary), QStringList());
    // Left beside the destination, to be swept with the results folder's leftovers.
    QVERIFY(entries(out).value(0).startsWith(u".velk-xlsx-"_s));
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
