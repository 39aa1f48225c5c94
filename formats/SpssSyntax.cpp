/*
 * Builds the syntax as a list of lines and joins them at the end, so the order of the appends is
 * the order in which SPSS runs the commands. The table is first read by position, with times as
 * text. Computations then make date-times, UTC offsets and instants from those texts and take the
 * formula guard off the string variables. Only after that does ADD FILES keep the export's
 * variables in their order, dropping the helpers. Labels, levels, widths and documents follow, and
 * a count of the tests read closes the run.
 */
#include "formats/SpssSyntax.h"

#include <QDir>
#include <QFileInfo>

#include "formats/ExportColumns.h"
#include "formats/ResultsCodebook.h"
#include "formats/ResultsTable.h"
#include "record/ProgramBuild.h"
#include "record/ProgramVersion.h"

namespace {

// An apostrophe inside an SPSS literal is written twice, so "it's" becomes 'it''s'. The copy is
// needed because replace() changes the string it is called on.
QString quoted(const QString& text)
{
    QString t = text;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString nameOf(const ExportColumn& c)
{
    return QString::fromLatin1(c.name);
}

// The table's text of a time, read as its own wall-clock time ("2026-12-22T10:25:41"
// and its offset): the date and the time of day from their digits.
QString timeFrom(const QString& text)
{
    // SUBSTR counts from 1: in "2026-12-22T10:25:41" the year is at 1, the month at 6, the day at
    // 9, the hour at 12, the minute at 15 and the second at 18.
    auto part = [&](int from, int length) {
        return QStringLiteral("NUMBER(SUBSTR(%1, %2, %3), F%3)").arg(text).arg(from).arg(length);
    };
    // DATE.MDY takes month, day, year, hence the parts from 6, 9 and 1 in that order.
    return QStringLiteral("DATE.MDY(%1, %2, %3) + TIME.HMS(%4, %5, %6)")
        .arg(part(6, 2), part(9, 2), part(1, 4), part(12, 2), part(15, 2), part(18, 2));
}

} // namespace

QByteArray SpssSyntaxFor(
    const QStringList& header, const QList<size_t>& longestBytes, const QString& tablePath)
{
    const QList<ExportColumn> columns = ExportColumnsOf(header);
    QStringList s;
    s << QStringLiteral("* %1: reads %2, the results table beside this file, "
                        "with the dictionary of the .sav file beside it.")
             .arg(QLatin1String(ProgramVersionText), QFileInfo(tablePath).fileName());
    s << QStringLiteral("* It names the table by its whole path, so that it runs from any "
                        "folder (SPSS opens syntax with a working folder of its own); where "
                        "the folder has moved, put its new place in /FILE= below.");
    s << QStringLiteral("GET DATA /TYPE=TXT /FILE=%1 /ENCODING='UTF-8'")
             .arg(quoted(QDir::toNativeSeparators(tablePath)));
    // FIRSTCASE=2 passes over the header line.
    s << QStringLiteral("  /ARRANGEMENT=DELIMITED /DELCASE=LINE /FIRSTCASE=2 /DELIMITERS=';' "
                        "/QUALIFIER='\"'");
    s << QStringLiteral("  /VARIABLES=");
    // The table's columns in its order; a time is read as text, then made a date-time.
    QStringList strings;
    // The outer loop goes by cell because SPSS gives delimited fields to variables by position;
    // the export's own order is set later by /KEEP.
    for (qsizetype cell = 0; cell < header.size(); ++cell) {
        // The row's check is read past (the table's alone, in no export).
        if (cell == ResultsTable::CheckColumn) {
            s << QStringLiteral("    rowcheck A8");
            continue;
        }
        for (const ExportColumn& c : columns) {
            if (c.cell != cell || IsMadeColumn(c))
                continue;
            // A cell beyond the end of longestBytes counts as one byte long.
            const SpssDeclaration d = SpssDeclarationOf(c, longestBytes.value(cell, 1));
            // 25 characters hold the 19 of date and time and an offset of six, such as "+03:00".
            if (c.kind == ExportKind::Time)
                s << QStringLiteral("    %1_text A25").arg(nameOf(c));
            else
                s << QStringLiteral("    %1 %2").arg(nameOf(c), QString::fromLatin1(d.format));
            if (d.string)
                strings << nameOf(c);
        }
    }
    // The period ends GET DATA, whichever variable came last.
    s.last() += u'.';
    QStringList times;
    for (const ExportColumn& c : columns)
        if (c.kind == ExportKind::Time)
            times << nameOf(c);
    s << QStringLiteral("NUMERIC %1 (DATETIME20).").arg(times.join(u' '));
    s << QStringLiteral("STRING utcoffset (A6).");
    for (const QString& time : std::as_const(times))
        s << QStringLiteral("COMPUTE %1 = %2.").arg(time, timeFrom(time + QStringLiteral("_text")));
    s << QStringLiteral("COMPUTE utcoffset = SUBSTR(completed_text, 20, 6).");
    s << QStringLiteral("IF (utcoffset = 'Z') utcoffset = '+00:00'.");
    // Each time's offset in minutes east of UTC, and its instant in UTC.
    s << QStringLiteral("NUMERIC completed_utc started_utc (DATETIME20).");
    s << QStringLiteral("NUMERIC completed_offset started_offset (F5.0).");
    // These two names are fixed here, so the header must yield time columns called completed and
    // started, whose _text variables are read above.
    for (const char* time : {"completed", "started"}) {
        const QString t = QString::fromLatin1(time), text = t + QStringLiteral("_text");
        s << QStringLiteral("COMPUTE %1_offset = 0.").arg(t);
        // "+03:00" gives (60 * 3 + 0) * 1 = 180 and "-05:30" gives (60 * 5 + 30) * -1 = -330; "Z"
        // keeps the 0 set before.
        s << QStringLiteral("IF (SUBSTR(%1, 20, 1) <> 'Z') %2_offset = (60 * NUMBER(SUBSTR(%1, "
                            "21, 2), F2) + NUMBER(SUBSTR(%1, 24, 2), F2)) * "
                            "(1 - 2 * (SUBSTR(%1, 20, 1) = '-')).")
                 .arg(text, t);
        // SPSS date-times count seconds, so the minutes are multiplied by 60: 10:25:41 at offset
        // 180 becomes 07:25:41.
        s << QStringLiteral("COMPUTE %1_utc = %1 - 60 * %1_offset.").arg(t);
    }
    // The guard the table puts before a text that a spreadsheet would run as a formula.
    s << QStringLiteral("DO REPEAT text = %1.").arg(strings.join(u' '));
    // Only an apostrophe that can be a guard goes: "'=1+2" becomes "=1+2" and "''x" becomes "'x",
    // but "'tis" stays whole.
    s << QStringLiteral("  IF (SUBSTR(text, 1, 1) = \"'\" AND (SUBSTR(text, 2, 1) = \"'\" OR "
                        "ANY(SUBSTR(LTRIM(SUBSTR(text, 2)), 1, 1), '=', '+', '-', '@'))) "
                        "text = SUBSTR(text, 2).");
    s << QStringLiteral("END REPEAT.");
    QStringList names;
    for (const ExportColumn& c : columns)
        names << nameOf(c);
    // This must follow every COMPUTE that uses a _text variable, since /KEEP drops those and
    // rowcheck.
    s << QStringLiteral("ADD FILES /FILE=* /KEEP=%1.").arg(names.join(u' '));
    s << QStringLiteral("VARIABLE LABELS");
    for (const ExportColumn& c : columns)
        s << QStringLiteral("    %1 %2 /").arg(nameOf(c), quoted(c.label));
    // Removes the " /" after the last label, as the slash only separates variables.
    s.last().chop(2);
    s.last() += u'.';
    QStringList valueLabels, levels[3], widths;
    for (const ExportColumn& c : columns) {
        const SpssDeclaration d = SpssDeclarationOf(c, longestBytes.value(c.cell, 1));
        // The measure's number is the index into levels and later into levelNames, so the enum's
        // order must match NOMINAL, ORDINAL, SCALE.
        levels[int(d.measure)] << nameOf(c);
        widths << QStringLiteral("%1 (%2)").arg(nameOf(c)).arg(d.string ? 8 : d.displayWidth);
        if (!d.labelSet.isEmpty()) {
            QStringList pairs;
            for (const auto& [value, text] : SpssValueLabels(d.labelSet))
                pairs << QStringLiteral("%1 %2").arg(value).arg(quoted(text));
            valueLabels << QStringLiteral("    %1 %2").arg(nameOf(c), pairs.join(u' '));
        }
    }
    s << QStringLiteral("VALUE LABELS") << valueLabels.join(QStringLiteral(" /\n")) + u'.';
    const char* const levelNames[] = {"NOMINAL", "ORDINAL", "SCALE"};
    QStringList levelParts;
    for (int l = 0; l < 3; ++l)
        if (!levels[l].isEmpty())
            levelParts << QStringLiteral("    %1 (%2)")
                              .arg(levels[l].join(u' '), QLatin1String(levelNames[l]));
    s << QStringLiteral("VARIABLE LEVEL") << levelParts.join(QStringLiteral(" /\n")) + u'.';
    s << QStringLiteral("VARIABLE WIDTH")
      << u"    "_qs + widths.join(QStringLiteral(" /\n    ")) + u'.';
    s << QStringLiteral("FILE LABEL %1.").arg(QLatin1String(ProgramVersionText));
    QStringList document;
    for (const QString& line : CodebookDocumentLines())
        document << u"    "_qs + quoted(line);
    // The build that made the file, as the .sav beside it has it.
    document << u"    "_qs + quoted(QStringLiteral("Made by %1.").arg(ProgramBuild()).left(80));
    s << QStringLiteral("ADD DOCUMENT") << document.join(u'\n') + u'.';
    s << QStringLiteral("EXECUTE.");
    // One line at the end saying how many tests were read, counted in a dataset of its
    // own: the tests stay the active dataset, unchanged.
    s << QStringLiteral("DATASET NAME velk_tests.") << QStringLiteral("DATASET DECLARE velk_count.")
      << QStringLiteral("TEMPORARY.") << QStringLiteral("COMPUTE velk_all = 1.")
      << QStringLiteral("AGGREGATE /OUTFILE=velk_count /BREAK=velk_all /velk_read = N.")
      << QStringLiteral("DATASET ACTIVATE velk_count.") << QStringLiteral("STRING velk_line (A60).")
      << QStringLiteral("COMPUTE velk_line = CONCAT(\"VELK-Q12: \", "
                        "LTRIM(STRING(velk_read, F10.0)), \" tests read.\").")
      << QStringLiteral("PRINT /velk_line.") << QStringLiteral("EXECUTE.")
      << QStringLiteral("DATASET ACTIVATE velk_tests.")
      << QStringLiteral("DATASET CLOSE velk_count.");
    return s.join(u'\n').toUtf8() + '\n';
}
