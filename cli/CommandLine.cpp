/*
 * Turns the program's arguments into a CommandLine and carries out the commands that need no
 * window. One table declares the options, and both the parser and the help text walk it. The rules
 * between options are checked once the values are in, and the first error ends up in `cl.error`.
 * RunCommand reports that error or picks one command, which talks through Console and returns an
 * exit code.
 */
#include "cli/CommandLine.h"

#include "database/PooledRows.h"
#include "database/ResultsDatabase.h"
#include "formats/ProfileReport.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "platform/FileWriter.h"
#include "record/Language.h"
#include "settings/OperatorSettings.h"
#include "settings/SettingsFile.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A password of at most this many bytes, read into a buffer of its own.
constexpr std::size_t SecretSize = 1024;

// A password in a fixed array, which is never reallocated and so leaves no stray copies behind.
// The destructor wipes the whole array, not just `length` bytes, on every way out of the function
// that holds it.
struct Secret {
    char data[SecretSize] = {};
    std::size_t length = 0;
    ~Secret() { OperatorSettings::Wipe(data, sizeof data); }
};

// The password for --set-operator: twice on a terminal, once from a pipe. False with
// the message told.
bool askPassword(Console& console, QByteArray* verifier)
{
    Secret first, second;
    const QByteArray prompt = Words::tr("Password: ").toLocal8Bit();
    const QByteArray again = Words::tr("Password again: ").toLocal8Bit();
    // No input and too long an input end here alike, so the message names the limit: 1024 - 1 =
    // 1023 bytes.
    if (!console.readSecret(prompt.constData(), first.data, sizeof first.data, &first.length)) {
        console.tell(Words::tr("no password was given (at most %1 bytes)").arg(SecretSize - 1));
        return false;
    }
    if (first.length == 0) {
        console.tell(Words::tr("an empty password is refused; nothing was changed "
                               "(--clear-operator empties the credentials)"));
        return false;
    }
    // A pipe gives one line and there is nothing to compare it with; only a terminal is asked
    // twice.
    if (console.inputIsTerminal()) {
        // The lengths are compared before the bytes, so memcmp looks only at bytes that were read
        // into both arrays.
        if (!console.readSecret(again.constData(), second.data, sizeof second.data, &second.length)
            || second.length != first.length
            || std::memcmp(first.data, second.data, first.length) != 0) {
            console.tell(Words::tr("the passwords differ; nothing was changed"));
            return false;
        }
    }
    // The program types the sign-in fields in the US layout until the desktop's layout
    // is switched: say so when that layout cannot type the password.
    for (std::size_t i = 0; i < first.length; ++i) {
        const auto c = static_cast<unsigned char>(first.data[i]);
        // Printable ASCII runs from 0x20 to 0x7e. A Cyrillic letter in UTF-8 begins with 0xD0 or
        // 0xD1 and falls outside. This only warns, and once is enough, hence the break.
        if (c < 0x20 || c > 0x7e) {
            console.tell(Words::tr(
                "warning: the password holds characters that the US layout cannot type; at "
                "sign-in the operator first switches the keyboard layout: the desktop's, or "
                "on a desktop with one layout alone the program's own, to Russian, with "
                "Alt+Shift or Ctrl+Shift"));
            break;
        }
    }
    // `verifier` is written only after this last step has succeeded, so on every refusal the
    // caller's value is as it was.
    const auto made = OperatorSettings::MakeVerifier(first.data, first.length);
    if (!made) {
        console.tell(
            Words::tr("the password library (libsodium) cannot be used; nothing was changed"));
        return false;
    }
    *verifier = *made;
    return true;
}

// The spool's records that will not reach the server as they are, one line each: for
// an administrator to see to.
QString SpoolTroubles(const QStringList& unreadable, const std::vector<RefusedRecord>& refused)
{
    // Both lists empty give an empty text, so callers print the result without asking first.
    QString text;
    // Path and reason go into a single arg() call: with two calls in a row, a "%2" within the path
    // would be taken for the place of the reason.
    for (const RefusedRecord& r : refused)
        text += Words::tr("Refused by the database server and set aside: %1 (%2)\n")
                    .arg(r.path, r.reason.isEmpty() ? Words::tr("no reason kept") : r.reason);
    for (const QString& path : unreadable)
        text += Words::tr("Unreadable, not sent: %1\n").arg(path);
    return text;
}

// The practice's pooled rows through the settings' reading connection, the rows the program
// would not write told and left out; false with the refusal told.
bool readPooled(const ProgramSettings& settings, Console& console, QList<TestRecord>* records)
{
    // Refused before any connection is tried. The messages for both failures are told here, so
    // callers only return their exit code.
    if (settings.readingConnection.isEmpty()) {
        console.fail(Words::tr("no connection for reading the database is set "
                               "(--database-reading CONNINFO)"));
        return false;
    }
    QStringList skipped;
    QString why;
    if (!ReadPooledRecords(
            settings.readingConnection, settings.weakTlsAllowed, records, &skipped, &why)) {
        console.fail(why);
        return false;
    }
    // Rows left out do not fail the read: each is named and the others are used.
    for (const QString& row : skipped)
        console.tell(Words::tr("left out, not being the program's: %1").arg(row));
    return true;
}

// Prints the settings in use, then what still waits on this computer. The results folder is
// checked without changes, since showing the settings must not make anything.
int showSettings(const QString& configOption, Console& console)
{
    const QString file = SettingsFileInUse(configOption);
    const SettingsLoad load = LoadSettings(file, ResultsFolderCheck::WithoutChanges);
    // Told before the error is looked at, so that warnings are seen even when the settings cannot
    // be used.
    for (const QString& warning : load.warnings)
        console.tell(warning);
    if (!load.error.isEmpty())
        return console.fail(load.error);
    console.out(SettingsListing(file, load.settings));
    // The password's source and the spool are of interest only with a database set; the journals
    // further down are listed either way.
    if (!load.settings.databaseConnection.isEmpty()) {
        ConnectionFacts facts;
        QString why;
        if (EffectiveConnection(
                load.settings.databaseConnection, load.settings.weakTlsAllowed, &facts, &why)) {
            if (!facts.warning.isEmpty())
                console.tell(facts.warning);
            console.out(Words::tr("Database password from: %1\n").arg(facts.passwordFrom));
        }
        QStringList unreadable;
        const auto waiting = SpooledRecords(SpoolFolder(), &unreadable);
        console.out(Words::tr("Records waiting for the database: %1\n").arg(waiting.size()));
        console.out(SpoolTroubles(unreadable, RefusedRecords(SpoolFolder())));
    }
    // The tests this computer's journals hold: the dropouts and those still to be taken up.
    const std::vector<WaitingTest> tests = WaitingTests(JournalFolder());
    console.out(Words::tr("Tests waiting in a journal on this computer: %1\n").arg(tests.size()));
    for (const WaitingTest& t : tests) {
        const QString begun = t.state.started.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // A valid completion time means that all that is missing is the row in a table. Without
        // one the test is unfinished, and the confirmed items show how far it got.
        console.out(t.state.completed.isValid()
                ? Words::tr("  %1, begun %2: completed, its row not yet in a table\n")
                      .arg(t.state.subjectCode, begun)
                : Words::tr("  %1, begun %2: %3 of %4 items confirmed\n")
                      .arg(t.state.subjectCode, begun)
                      .arg(t.state.confirmed)
                      .arg(Resource::ItemCount));
    }
    return 0;
}

// The rules between options, after each has been taken; the first broken one is the
// command line's error.
bool checkCombination(const CommandLine& cl, QString* why)
{
    // Stores the reason and returns false, so that each rule below can end the check in one
    // statement.
    auto fail = [why](const QString& reason) {
        *why = reason;
        return false;
    };
    if (cl.station && cl.hasOtherThanStation())
        return fail(Words::tr("--station goes with no other option but --config."));
    if (cl.results && cl.hasOtherThanResults())
        return fail(Words::tr("--results goes with no other option but --config."));
    if (cl.yes && !cl.eraseSubject)
        return fail(Words::tr("--yes goes with --erase-subject."));
    // The folder after the option is not among these: ParseCommandLine accepts it for
    // --erase-subject as it does for --results.
    if (cl.eraseSubject
        && (cl.changesSettings() || cl.showSettings || !cl.report.isEmpty()
            || !cl.exportTable.isEmpty() || !cl.out.isEmpty() || cl.row != 0 || cl.force || cl.sync
            || cl.printSchema || cl.printUpgrade))
        return fail(Words::tr("--erase-subject goes with no other option but --yes and --config."));
    if (cl.setOperator && cl.clearOperator)
        return fail(Words::tr("--set-operator and --clear-operator exclude each other."));
    const bool report = !cl.report.isEmpty(), exporting = !cl.exportTable.isEmpty();
    // Stands before the branches for the single commands, because those return as soon as their
    // own rules are met.
    if (cl.withoutNames && !exporting && !cl.exportDatabase)
        return fail(Words::tr("--without-names goes with --export or --export-database."));
    if (cl.quiet && !report && !exporting && !cl.exportDatabase && cl.reportDatabase.isEmpty())
        return fail(Words::tr("--quiet goes with --report, --export, --export-database or "
                              "--report-database."));
    // Has to come before the rule that pairs --report with --out: that one would refuse the --out
    // this command needs. The early return keeps it from being reached.
    if (!cl.reportDatabase.isEmpty()) {
        if (report || exporting || cl.exportDatabase || cl.row != 0 || cl.withoutNames
            || cl.changesSettings() || cl.showSettings)
            return fail(Words::tr("--report-database goes with --out and --force alone."));
        // An empty name has neither ending, so this also refuses the command when --out is left
        // out.
        if (!cl.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
            && !cl.out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            return fail(Words::tr("--out names a .pdf or a .png file."));
        return true;
    }
    // Returns early for the same reason as --report-database: its --out has no --report beside it.
    if (cl.exportDatabase) {
        if (report || exporting || cl.row != 0 || cl.changesSettings() || cl.showSettings)
            return fail(Words::tr("--export-database goes with --out, --force and "
                                  "--without-names alone."));
        static const QRegularExpression formats(
            u"\\.(csv|sav|xlsx|pdf)$"_s, QRegularExpression::CaseInsensitiveOption);
        // Only the ending counts, in any case: "pool.XLSX" passes, while "pool.csv.bak" and an
        // empty name do not.
        if (!formats.match(cl.out).hasMatch())
            return fail(Words::tr("--export-database needs --out FILE.csv, .sav, .xlsx or .pdf."));
        return true;
    }
    if (report && exporting)
        return fail(Words::tr("--report and --export exclude each other."));
    if (exporting) {
        ExportFormat format{};
        if (cl.out.isEmpty() || cl.row != 0)
            return fail(Words::tr("--export FILE.csv and --out FILE go together."));
        // The ending of --out alone picks the format; there is no option for it.
        if (!ExportFormatOf(cl.out, &format))
            return fail(Words::tr("--out names a .sav or an .xlsx file."));
        if (cl.changesSettings() || cl.showSettings)
            return fail(Words::tr("--export goes with no other option."));
        return true;
    }
    // The first part is true when just one of the two is given: --out alone makes `report` false
    // and the right side true. A `cl.row` of 0 means that --row was left out, since the option
    // takes numbers from 1 only.
    if (report != !cl.out.isEmpty() || ((cl.row != 0 || cl.force) && !report))
        return fail(Words::tr(
            "--report FILE.csv and --out FILE go together (--row and --force with them)."));
    if (report && !cl.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        && !cl.out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return fail(Words::tr("--out names a .pdf or a .png file."));
    if (report && (cl.changesSettings() || cl.showSettings))
        return fail(Words::tr("--report goes with no other option."));
    if (cl.database && cl.noDatabase)
        return fail(Words::tr("--database and --no-database exclude each other."));
    // The flags are added up as 0 or 1: --sync with --print-database-schema makes 2, which is over
    // the one allowed.
    if ((cl.sync || cl.printSchema || cl.printUpgrade)
        && (report || cl.changesSettings() || cl.showSettings
            || int(cl.sync) + int(cl.printSchema) + int(cl.printUpgrade) > 1))
        return fail(Words::tr("--sync, --print-database-schema and --print-database-upgrade "
                              "go with no other option."));
    return true;
}

// Catches an empty value, as in --out "". An option with no value after it at all has been refused
// by the parser before.
bool needsValue(const QString& option, const QString& value, QString* why)
{
    if (!value.isEmpty())
        return true;
    *why = Words::tr("--%1 needs a file name.").arg(option);
    return false;
}

// Only the exact lower-case words are taken. On any other value `out` stays unset, which later
// means that the stored setting is kept.
bool yesOrNo(const QString& option, const QString& value, std::optional<bool>* out, QString* why)
{
    if (value == QLatin1String("yes") || value == QLatin1String("no")) {
        *out = value == QLatin1String("yes");
        return true;
    }
    *why = Words::tr("--%1 takes yes or no, not '%2'.").arg(option, value);
    return false;
}

} // namespace

// The one list of options. Its order is that of the help text and also the order in which values
// are taken, so it decides which of several errors is told. A `take` function stores its value in
// the CommandLine and returns false, with the reason, to end the parse. The descriptions are only
// marked for translation here; UsageText translates them when it runs. A new option needs an entry
// here, its rules in checkCombination and its use in a command.
const QList<CommandLineOption>& CommandLineOptions()
{
    static const QList<CommandLineOption> options{
        {{QStringLiteral("config")}, QStringLiteral("FILE"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "read (or write) this settings file instead of the\n"
                "user's (%1)\n"
                "or the system-wide one\n"
                "(%2)"),
            [](CommandLine& cl, const QString& v, QString* why) {
                // The value is stored even when it is then refused: the error it leaves keeps
                // RunCommand from using it.
                cl.config = v;
                return needsValue(QStringLiteral("config"), v, why);
            }},
        {{QStringLiteral("set-operator")}, QStringLiteral("NAME"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "set the operator's name and password; the password is\n"
                "asked twice on the terminal, or read as one line from\n"
                "standard input; only its Argon2id verifier is stored"),
            [](CommandLine& cl, const QString& v, QString*) {
                cl.setOperator = v;
                return true;
            }},
        {{QStringLiteral("clear-operator")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "back to empty operator credentials"),
            [](CommandLine& cl, const QString&, QString*) { return cl.clearOperator = true; }},
        {{QStringLiteral("results-dir")}, QStringLiteral("DIR"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "keep each test's results in DIR (a relative DIR is\n"
                "taken from the current folder); an empty DIR turns\n"
                "keeping them off"),
            [](CommandLine& cl, const QString& v, QString*) {
                // An empty value is kept as a value: it turns keeping the results off, while
                // leaving the option out changes nothing.
                cl.resultsDirectory = v;
                return true;
            }},
        {{QStringLiteral("station-name")}, QStringLiteral("NAME"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the station's name in each record (at most 64\n"
                "characters); an empty NAME goes back to the host name"),
            [](CommandLine& cl, const QString& v, QString*) {
                // Not checked yet: the rule for the name belongs to the settings' keys, which
                // RunSettingsCommands consults.
                cl.stationName = v;
                return true;
            }},
        {{QStringLiteral("display-fill")}, QStringLiteral("yes|no"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "yes: draw the test's window at the size that fills the\n"
                "screen, larger as well as smaller, for low vision; no:\n"
                "its design's own size"),
            [](CommandLine& cl, const QString& v, QString* why) {
                return yesOrNo(QStringLiteral("display-fill"), v, &cl.displayFill, why);
            }},
        {{QStringLiteral("high-contrast")}, QStringLiteral("yes|no"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "yes: white on black with a yellow accent, the chosen\n"
                "rating framed, for low vision; no: the design's colours"),
            [](CommandLine& cl, const QString& v, QString* why) {
                return yesOrNo(QStringLiteral("high-contrast"), v, &cl.highContrast, why);
            }},
        {{QStringLiteral("quiet")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "with --report, --export and the database's: say nothing\n"
                "when the file is written"),
            [](CommandLine& cl, const QString&, QString*) { return cl.quiet = true; }},
        {{QStringLiteral("database")}, QStringLiteral("CONNINFO"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "also send each test's record to this PostgreSQL server\n"
                "(a libpq connection string without a password: the\n"
                "password comes from ~/.pgpass or a client certificate)"),
            [](CommandLine& cl, const QString& v, QString* why) {
                // Only an empty string is refused here. The string itself is examined in
                // RunSettingsCommands, before anything is written.
                cl.database = v;
                return needsValue(QStringLiteral("database"), v, why);
            }},
        {{QStringLiteral("database-reading")}, QStringLiteral("CONNINFO"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "let the results window list the practice's pooled rows,\n"
                "read through this connection of an analyst's login (as\n"
                "--database, without a password); an empty CONNINFO\n"
                "turns it off"),
            [](CommandLine& cl, const QString& v, QString*) {
                cl.databaseReading = v;
                return true;
            }},
        {{QStringLiteral("no-database")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "send no record to a database"),
            [](CommandLine& cl, const QString&, QString*) { return cl.noDatabase = true; }},
        {{QStringLiteral("sync")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "send the records waiting for the database now; exit 0\n"
                "when none waits afterwards, 3 when some still wait"),
            [](CommandLine& cl, const QString&, QString*) { return cl.sync = true; }},
        {{QStringLiteral("print-database-schema")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "the SQL that makes the database's schema and roles"),
            [](CommandLine& cl, const QString&, QString*) { return cl.printSchema = true; }},
        {{QStringLiteral("print-database-upgrade")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the SQL that brings a database of an older schema\n"
                "version (1 to 3) to this program's"),
            [](CommandLine& cl, const QString&, QString*) { return cl.printUpgrade = true; }},
        {{QStringLiteral("show-settings")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "the settings file in use and its values"),
            [](CommandLine& cl, const QString&, QString*) { return cl.showSettings = true; }},
        {{QStringLiteral("report")}, QStringLiteral("FILE.csv"),
            QT_TRANSLATE_NOOP("VELKTarlen", "the report of a row of a results table (with --out)"),
            [](CommandLine& cl, const QString& v, QString* why) {
                cl.report = v;
                return needsValue(QStringLiteral("report"), v, why);
            }},
        {{QStringLiteral("row")}, QStringLiteral("N"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the row for --report: 1 is the first under the header;\n"
                "the last by default"),
            [](CommandLine& cl, const QString& v, QString* why) {
                // A value that is no number gives 0, and 0 stands for the last row further on.
                // Refusing everything below 1 keeps a mistyped number from silently choosing that
                // row.
                bool ok = false;
                cl.row = v.toInt(&ok);
                if (ok && cl.row >= 1)
                    return true;
                *why = Words::tr("--row needs a row number from 1.");
                return false;
            }},
        {{QStringLiteral("export")}, QStringLiteral("FILE.csv"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the whole results table for SPSS/PSPP (--out FILE.sav)\n"
                "or spreadsheets (--out FILE.xlsx)"),
            [](CommandLine& cl, const QString& v, QString* why) {
                cl.exportTable = v;
                return needsValue(QStringLiteral("export"), v, why);
            }},
        {{QStringLiteral("export-database")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the practice's pooled rows, read through the analyst's\n"
                "connection (--database-reading), as --out FILE.csv (the\n"
                "table's layout and guard), .sav, .xlsx or .pdf"),
            [](CommandLine& cl, const QString&, QString*) { return cl.exportDatabase = true; }},
        {{QStringLiteral("report-database")}, QStringLiteral("TESTID"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "the report of a test of the database, by its identity,\n"
                "read through the analyst's connection (with --out)"),
            [](CommandLine& cl, const QString& v, QString* why) {
                cl.reportDatabase = v;
                if (!v.isEmpty())
                    return true;
                *why = Words::tr("--report-database needs a test's identity.");
                return false;
            }},
        {{QStringLiteral("without-names")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "leave the subjects' names out of an export (the codes\n"
                "stay), for data that leaves the practice"),
            [](CommandLine& cl, const QString&, QString*) { return cl.withoutNames = true; }},
        {{QStringLiteral("out")}, QStringLiteral("FILE"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "where --report (.pdf, or .png for the profile chart) or\n"
                "--export (.sav, .xlsx) writes; an existing FILE is\n"
                "replaced only with --force"),
            [](CommandLine& cl, const QString& v, QString* why) {
                cl.out = v;
                return needsValue(QStringLiteral("out"), v, why);
            }},
        {{QStringLiteral("force")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "let --out replace an existing file"),
            [](CommandLine& cl, const QString&, QString*) { return cl.force = true; }},
        {{QStringLiteral("station")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "run as a testing station (the station session passes\n"
                "it): no question about saving is put on the subject's\n"
                "screen, and the operator's credentials with Esc at the\n"
                "sign-in end the station (exit code 4)"),
            [](CommandLine& cl, const QString&, QString*) { return cl.station = true; }},
        {{QStringLiteral("results")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen",
                "open the results window on the tests of FOLDER, given\n"
                "after the option (the results folder of the settings\n"
                "when left out); the operator's name and password are\n"
                "asked first where a password is set"),
            [](CommandLine& cl, const QString&, QString*) { return cl.results = true; }},
        {{QStringLiteral("erase-subject")}, QStringLiteral("CODE"),
            QT_TRANSLATE_NOOP("VELKTarlen",
                "erase everything of the subject CODE on request: the\n"
                "rows of the results folder's tables (of FOLDER, given\n"
                "after the option, or of the settings), the reports,\n"
                "unfinished tests, notes, this computer's journals and\n"
                "spooled records, and the database's rows where its\n"
                "login may erase; what goes is listed and CODE asked\n"
                "again"),
            [](CommandLine& cl, const QString& v, QString* why) {
                // Stored as an optional, whose being set is what makes this an erase command; the
                // empty code is refused right after.
                cl.eraseSubject = v;
                if (!v.isEmpty())
                    return true;
                *why = Words::tr("--erase-subject needs a subject code.");
                return false;
            }},
        {{QStringLiteral("yes")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "erase without asking (--erase-subject)"),
            [](CommandLine& cl, const QString&, QString*) { return cl.yes = true; }},
        {{QStringLiteral("h"), QStringLiteral("help")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "this text"),
            [](CommandLine& cl, const QString&, QString*) { return cl.help = true; }},
        {{QStringLiteral("v"), QStringLiteral("version")}, {},
            QT_TRANSLATE_NOOP("VELKTarlen", "the program's version"),
            [](CommandLine& cl, const QString&, QString*) { return cl.version = true; }},
    };
    return options;
}

// Lays out the help from the table of options: names on the left, descriptions from a fixed column
// on, then the exit codes. A new exit code has to be added to the closing text by hand.
QString UsageText()
{
    constexpr qsizetype Column = 25; // where the descriptions begin
    QString text = Words::tr(
        "Usage: VELKTarlen [--config FILE] [OPTION...]\n"
        "Administers the questionnaire in a window. The options below change or show the\n"
        "settings, or render a report, and end without opening a window.\n"
        "\n");
    for (const CommandLineOption& option : CommandLineOptions()) {
        QStringList names;
        // A name of one letter gets one dash, a longer one two: "-h, --help".
        for (const QString& name : option.names)
            names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        QString usage = u"  "_s + names.join(u", "_s);
        if (!option.valueName.isEmpty())
            usage += u' ' + option.valueName;
        // Translated first, then the two settings paths are put in, then split, so that every line
        // of the result can be indented. replace() leaves a description without these marks as it
        // is, where arg() would warn.
        const QStringList lines
            = Words::tr(option.description)
                  .replace(u"%1"_s, QDir::toNativeSeparators(UserSettingsPath()))
                  .replace(u"%2"_s, QDir::toNativeSeparators(SystemSettingsPath()))
                  .split(u'\n');
        // Keeps at least two spaces before a description. "  --set-operator NAME" has 21
        // characters and is padded to 25; "  --database-reading CONNINFO" has 29, so its
        // description begins on the next line.
        if (usage.size() >= Column - 1)
            usage += u'\n' + QString(Column, u' ');
        else
            usage = usage.leftJustified(Column);
        text += usage + lines.join(u'\n' + QString(Column, u' ')) + u'\n';
    }
    text += Words::tr(
        "\n"
        "Exit codes: 0 done, 1 no window could be opened, 2 usage error, "
        "unusable\n"
        "settings, or settings or a report that could not be written; 3 records still\n"
        "wait for the database (--sync) or something of the subject could not be erased\n"
        "(--erase-subject); 4 the operator ended the station (--station).\n");
    return text;
}

// Reads the arguments in three steps: Qt's parser splits them, each option's `take` stores its
// value, and checkCombination judges the whole. It stops at the first error, so with `error` set
// the other fields may be only partly filled. The first argument is skipped as the program's name,
// as Qt's parser expects.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    QCommandLineParser parser;
    // Makes "-out" mean --out. By default Qt would read it as the three short options -o, -u and
    // -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QCommandLineOption> declared;
    // Built in the order of the table, since the loop below uses one index for both lists. An
    // option with an empty value name becomes a plain switch.
    for (const CommandLineOption& option : CommandLineOptions())
        declared.append(QCommandLineOption(
            option.names, QString::fromUtf8(option.description), option.valueName));
    parser.addOptions(declared);
    // parse() only reports a failure; process() would print its own message and end the program.
    if (!parser.parse(arguments)) {
        // Qt's own words for the two errors a user meets, in the command line's language.
        static const QRegularExpression unknown(u"^Unknown options?:? (.*)\\.$"_s),
            missing(u"^Missing value after '(.*)'\\.$"_s);
        const QString error = parser.errorText();
        // "Unknown option 'foo'." captures 'foo' with its quotes; they are removed because the
        // message adds its own. Any text that neither pattern fits is passed on in Qt's words.
        if (const QRegularExpressionMatch m = unknown.match(error); m.hasMatch())
            cl.error = Words::tr("Unknown option '%1'.").arg(m.captured(1).remove(u'\''));
        else if (const QRegularExpressionMatch n = missing.match(error); n.hasMatch())
            cl.error = Words::tr("Missing value after '%1'.").arg(n.captured(1));
        else
            cl.error = error;
        return cl;
    }
    for (qsizetype i = 0; i < declared.size(); ++i) {
        // The last name is the long one, "help" of "h" and "help"; Qt finds the option by any of
        // its names, so -h counts as well.
        const QString& name = declared[i].names().constLast();
        // An option given twice counts with its last value, as value() returns that one. For a
        // switch the value is empty and `take` ignores it.
        if (parser.isSet(name) && !CommandLineOptions()[i].take(cl, parser.value(name), &cl.error))
            return cl;
    }
    // The one argument that is no option: the folder of --results.
    const QStringList positional = parser.positionalArguments();
    // Just one folder is accepted, and only with these two options. With a second argument, or
    // without the option, the first is named as unexpected.
    if ((cl.results || cl.eraseSubject) && positional.size() == 1) {
        cl.resultsFolder = positional[0];
    } else if (!positional.isEmpty()) {
        cl.error = Words::tr("Unexpected argument '%1'.").arg(positional[0]);
        return cl;
    }
    // The result can be dropped: a broken rule has written its reason to `cl.error`, which is what
    // RunCommand looks at.
    checkCombination(cl, &cl.error);
    return cl;
}

// Runs one command. An error comes before everything, even before --help, so nothing is done on a
// command line that was only half understood. The settings commands come last because they may
// combine changes with --show-settings; with no option for any of them the result is 0 and nothing
// happens.
int RunCommand(const CommandLine& cl, Console& console, const QString& version)
{
    if (!cl.error.isEmpty()) {
        // The one line that matters, and where the rest is: not the whole help.
        console.err(QStringLiteral("VELKTarlen: %1\n%2\n")
                        .arg(cl.error, Words::tr("Try 'VELKTarlen --help' for more information.")));
        return 2;
    }
    if (cl.help) {
        console.out(UsageText());
        return 0;
    }
    if (cl.version) {
        console.out(version + u'\n');
        return 0;
    }
    if (!cl.report.isEmpty())
        return RunReportCommand(cl, console);
    if (!cl.exportTable.isEmpty()) {
        QString why, skipped;
        bool exists = false;
        qsizetype rows = 0;
        // `exists` tells a file in the way from every other failure, so that the hint at --force
        // is given only where it helps.
        if (ExportTable(cl.exportTable, cl.out, cl.force, &why, &exists, &skipped, cl.withoutNames,
                &rows)) {
            // Rows left out are told even with --quiet, which silences only the line about
            // success.
            if (!skipped.isEmpty())
                console.tell(skipped);
            if (!cl.quiet)
                console.out(Words::tr("Written: %1 (rows: %2)\n").arg(cl.out).arg(rows));
            return 0;
        }
        return console.fail(
            exists ? Words::tr("%1 exists already; add --force to replace it").arg(cl.out) : why);
    }
    if (cl.exportDatabase)
        return RunDatabaseExport(cl, console);
    if (!cl.reportDatabase.isEmpty())
        return RunDatabaseReport(cl, console);
    if (cl.printSchema) {
        console.out(DatabaseSchemaSql());
        return 0;
    }
    if (cl.printUpgrade) {
        // The database is not asked for its version: the script starts from 1, the oldest version
        // the option's help names.
        console.out(DatabaseUpgradeSql(1));
        return 0;
    }
    if (cl.sync)
        return RunSyncCommand(cl, console);
    if (cl.eraseSubject)
        return RunEraseCommand(cl, console);
    return RunSettingsCommands(cl, console);
}

// Writes all pooled rows to one file, whose ending checkCombination has already limited to the
// known formats. Settings or rows that cannot be read return 2, with the message told where the
// failure arose.
int RunDatabaseExport(const CommandLine& cl, Console& console)
{
    SettingsLoad load;
    if (!LoadCommandSettings(cl, console, &load))
        return 2;
    // Looked at before the server is asked, so that a refusal does not wait for all the rows to be
    // read. This is the one place in the command where --force counts.
    if (!cl.force && EntryKindOf(cl.out) != EntryKind::Missing)
        return console.fail(Words::tr("%1 exists already; add --force to replace it").arg(cl.out));
    QList<TestRecord> records;
    QString why;
    if (!readPooled(load.settings, console, &records))
        return 2;
    // With no rows nothing is written: the user gets a message instead of an empty export.
    if (records.isEmpty())
        return console.fail(Words::tr("the database holds no rows to export"));
    if (!ExportSelection(records, cl.out, &why, cl.withoutNames))
        return console.fail(why);
    if (!cl.quiet)
        console.out(
            Words::tr("%1 rows of the database written to %2\n").arg(records.size()).arg(cl.out));
    return 0;
}

// The common start of the commands that use stored settings. On false the error has been told
// already, so callers add no message of their own. The results folder is checked without changing
// it.
bool LoadCommandSettings(const CommandLine& cl, Console& console, SettingsLoad* load)
{
    *load = LoadSettings(SettingsFileInUse(cl.config), ResultsFolderCheck::WithoutChanges);
    for (const QString& warning : load->warnings)
        console.tell(warning);
    if (!load->error.isEmpty()) {
        console.fail(load->error);
        return false;
    }
    return true;
}

// Sends what waits in the spool and reports the counts. The exit code lets a scheduled job see
// whether anything remains.
int RunSyncCommand(const CommandLine& cl, Console& console)
{
    SettingsLoad load;
    if (!LoadCommandSettings(cl, console, &load))
        return 2;
    if (load.settings.databaseConnection.isEmpty())
        return console.fail(Words::tr("no database is set (--database CONNINFO)"));
    const SyncOutcome outcome = SyncSpool(
        load.settings.databaseConnection, SpoolFolder(), nullptr, load.settings.weakTlsAllowed);
    // An error does not end the command here: the counts that follow still say what was sent
    // before it and what waits.
    if (!outcome.error.isEmpty())
        console.tell(outcome.error);
    QString sent = Words::tr("Sent %1, waiting %2").arg(outcome.sent).arg(outcome.waiting);
    // Refused and unreadable records are mentioned only when there are some: "Sent 3, waiting 0,
    // refused 1".
    if (!outcome.refused.empty())
        sent += Words::tr(", refused %1").arg(outcome.refused.size());
    if (!outcome.unreadable.isEmpty())
        sent += Words::tr(", unreadable %1").arg(outcome.unreadable.size());
    console.out(sent + u'\n');
    console.out(SpoolTroubles(outcome.unreadable, outcome.refused));
    return outcome.left() ? 3 : 0;
}

// Applies the options that change settings, then shows the settings if asked. All changes gather
// in `values` and reach the file in one write, so a refusal before that write leaves the file as
// it was. The database is tried only after the write, because a server that is away must not keep
// the settings from being stored.
int RunSettingsCommands(const CommandLine& cl, Console& console)
{
    if (cl.changesSettings()) {
        // Changes go to the user's own file or the one --config names, without asking
        // SettingsFileInUse, which showSettings uses for reading.
        const QString file = cl.config.isEmpty() ? UserSettingsPath() : cl.config;
        ProgramSettings values;
        QString error;
        // Starts from the stored values, so that every setting without an option on this command
        // line keeps its value.
        if (!ReadSettingsValues(file, &values, &error))
            return console.fail(error);
        if (cl.setOperator) {
            QByteArray verifier;
            // Asked before the name is put into `values`, so the two are taken over together or
            // not at all.
            if (!askPassword(console, &verifier))
                return 2;
            values.operatorSettings.OperatorUserName = *cl.setOperator;
            // The sign-in types the US layout: as for the password, say how such a name
            // is typed there.
            if (std::any_of(cl.setOperator->begin(), cl.setOperator->end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7e; }))
                console.tell(Words::tr(
                    "warning: the name holds characters that the US layout cannot type; at "
                    "sign-in the operator first switches the keyboard layout: the desktop's, "
                    "or on a desktop with one layout alone the program's own, to Russian, "
                    "with Alt+Shift or Ctrl+Shift"));
            values.operatorSettings.setOperatorPasswordVerifier(verifier);
        }
        // Resets the operator's settings as a whole, name and verifier alike. checkCombination has
        // excluded --set-operator beside it.
        if (cl.clearOperator)
            values.operatorSettings = {};
        ConnectionFacts facts;
        if (cl.database) {
            // The string is resolved before it is accepted, and what was learnt is kept in `facts`
            // for the messages after the write. What gets stored is the string as it was typed.
            if (!EffectiveConnection(*cl.database, values.weakTlsAllowed, &facts, &error))
                return console.fail(error + Words::tr("; nothing was changed"));
            values.databaseConnection = *cl.database;
        }
        if (cl.noDatabase)
            values.databaseConnection.clear();
        ConnectionFacts readingFacts;
        if (cl.databaseReading) {
            // An empty string turns reading off, so there is no connection to examine and it is
            // stored as it is.
            if (!cl.databaseReading->isEmpty()
                && !EffectiveConnection(
                    *cl.databaseReading, values.weakTlsAllowed, &readingFacts, &error))
                return console.fail(error + Words::tr("; nothing was changed"));
            values.readingConnection = *cl.databaseReading;
        }
        if (cl.resultsDirectory) {
            // Made absolute now, because the program may later start in another folder: "results"
            // given in /srv/tests is stored as /srv/tests/results. The empty value is kept apart,
            // as it means that no results are kept.
            values.resultsDirectory = cl.resultsDirectory->isEmpty()
                ? QString()
                : QFileInfo(*cl.resultsDirectory).absoluteFilePath();
            // Stricter than the check in the commands that only read settings, which ask for
            // WithoutChanges: a folder that does not pass must not get into the file.
            if (!CheckResultsFolder(
                    values.resultsDirectory, ResultsFolderCheck::MadeAndWritten, &error))
                return console.fail(error + Words::tr("; nothing was changed"));
        }
        if (cl.stationName) {
            // Checked as the settings file's key is.
            for (const SettingKey& key : KnownSettings()) {
                Reason why;
                QString name = *cl.stationName;
                // Of all the keys only the station's is tried. The check gets a copy, since it
                // takes a pointer and could alter the name; the name is stored as typed. An empty
                // name skips the check because it means the host name.
                if (key.name == SettingsKeys::DatabaseStation && key.check && !name.isEmpty()
                    && !key.check(&name, ResultsFolderCheck::WithoutChanges, values, &why))
                    return console.fail(Words::tr("--station-name %1; nothing was changed")
                                            .arg(why.inCommandLine()));
            }
            values.station = *cl.stationName;
        }
        // Set only when the option was given, so "no" stores false while leaving the option out
        // keeps the stored choice.
        if (cl.displayFill)
            values.displayFill = *cl.displayFill;
        if (cl.highContrast)
            values.highContrast = *cl.highContrast;
        // Everything that can refuse a change has to stand above this line, since those messages
        // promise that nothing was changed.
        if (!WriteSettings(file, values, &error))
            return console.fail(error);
        console.out(Words::tr("Settings written to %1\n").arg(file));
        // The folder as stored: a relative one is taken from the current folder.
        if (cl.resultsDirectory)
            console.out(values.resultsDirectory.isEmpty()
                    ? Words::tr("Results are not stored.\n")
                    : Words::tr("Results are kept in %1\n").arg(values.resultsDirectory));
        if (cl.database) {
            if (!facts.warning.isEmpty())
                console.tell(facts.warning);
            console.out(
                Words::tr("The database password comes from %1.\n").arg(facts.passwordFrom));
            if (!CheckDatabase(*cl.database, &error, values.weakTlsAllowed))
            // Written all the same (the server may be away for now): said, and the
            // command fails.
            {
                console.tell(Words::tr("%1; the settings were written all the same, and "
                                       "records wait until the server takes them")
                                 .arg(error));
                // Returning here also leaves out the try of the reading connection and
                // --show-settings.
                return 3;
            }
            console.out(Words::tr("The database server answered; its schema is "
                                  "version %1, as this program writes it.\n")
                            .arg(DatabaseSchemaVersion));
        }
        if (cl.databaseReading && !cl.databaseReading->isEmpty()) {
            QList<TestRecord> rows;
            if (!readingFacts.warning.isEmpty())
                console.tell(readingFacts.warning);
            // No list for the rows left out is passed, as only the number of rows is told. A
            // failure is a warning and the exit code stays 0, unlike with --database.
            if (ReadPooledRecords(
                    *cl.databaseReading, values.weakTlsAllowed, &rows, nullptr, &error))
                console.out(Words::tr("The database server answered; its login reads %1 rows.\n")
                                .arg(rows.size()));
            else
                console.tell(Words::tr("warning: %1").arg(error));
        }
    }
    // Reads the file again instead of using `values`, so it shows what is stored after the write.
    if (cl.showSettings)
        return showSettings(cl.config, console);
    return 0;
}

namespace {
// The report (or the chart) of `record` written as --out names it.
int writeReport(const TestRecord& record, const CommandLine& cl, Console& console);
} // namespace

// Makes the report of one row of a results table. The checks go from the file to its header, to
// the row's number and to the row's fields, so that the message names the first thing that is
// wrong.
int RunReportCommand(const CommandLine& cl, Console& console)
{
    auto fail = [&console](const QString& why) { return console.fail(why); };
    // Read as the program reads its own tables: a regular file only, never through a
    // link, never blocking, of a bounded size; then one row kept, not the whole table.
    constexpr qint64 MaxTableSize = qint64(1) << 30;
    ReadableFile in;
    QByteArray contents;
    QString error;
    // The limit is 2 to the power of 30 bytes, 1 GiB: the contents are held in memory whole while
    // they are parsed.
    if (!in.open(cl.report, &error) || !in.readAll(MaxTableSize, &contents, &error))
        return fail(error); // names the file
    in.close();
    if (!ResultsTable::HasOurHeader(contents))
        return fail(Words::tr("%1 is not a results table of this program").arg(cl.report));
    QStringList wanted;
    qsizetype rows = 0;
    const bool parsed = ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            // The count goes on to the last row even when the wanted one has been found, because
            // the message about a missing row gives the total. Without --row each line replaces
            // the one before it, so the last stays.
            rows = number;
            if (cl.row == 0 || number == cl.row)
                wanted = line;
            return true;
        },
        &error);
    // Frees the table before the report is rendered; `wanted` holds its own text.
    contents.clear();
    if (!parsed)
        return fail(Words::tr("%1 is not a results table of this program").arg(cl.report));
    const qsizetype n = cl.row == 0 ? rows : cl.row;
    // A table with a header alone has 0 rows, so the default n is 0 and is refused here. --row 5
    // on a table of 3 rows is refused by the second test.
    if (n < 1 || n > rows)
        return fail(Words::tr("%1 has no row %2 (it has %3)").arg(cl.report).arg(n).arg(rows));
    TestRecord record;
    if (!ResultsTable::RecordFromRow(wanted, &record, &error))
        return fail(Words::tr("row %1 of %2: %3").arg(n).arg(cl.report, error));
    return writeReport(record, cl, console);
}

// Reads all pooled rows and looks for the one identity among them, compared exactly, case
// included. Rows that were left out by the read cannot be found here.
int RunDatabaseReport(const CommandLine& cl, Console& console)
{
    SettingsLoad load;
    if (!LoadCommandSettings(cl, console, &load))
        return 2;
    QList<TestRecord> records;
    if (!readPooled(load.settings, console, &records))
        return 2;
    // std::as_const keeps the loop from detaching the list, which Qt would do for a non-const one
    // that is shared.
    for (const TestRecord& r : std::as_const(records))
        if (r.id == cl.reportDatabase)
            return writeReport(r, cl, console);
    return console.fail(Words::tr("the database holds no test %1").arg(cl.reportDatabase));
}

namespace {

// The last step of both report commands. The file's bytes are made completely in memory first, so
// a report that cannot be made leaves nothing at the place --out names and does not touch a file
// already there.
int writeReport(const TestRecord& record, const CommandLine& cl, Console& console)
{
    auto fail = [&console](const QString& why) { return console.fail(why); };
    QString error;
    const QByteArray bytes = [&] {
        // Any ending but .pdf gives the chart as PNG; checkCombination lets only these two
        // through.
        if (cl.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return RenderReportPdf(record);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        RenderProfileChart(record).save(&buffer, "PNG");
        return png;
    }();
    if (bytes.isEmpty())
        return fail(Words::tr("the report could not be made"));
    FileWriter writer;
    bool exists = false;
    // Without --force the writer itself is asked to create the file and reports through `exists`
    // that one is there; no separate look comes before it.
    const bool written = cl.force ? writer.replace(cl.out, bytes, &error)
                                  : writer.create(cl.out, bytes, &error, &exists);
    // Tested before `written`, so that the user reads the hint at --force and not the writer's own
    // error.
    if (exists)
        return fail(Words::tr("%1 exists already; add --force to replace it").arg(cl.out));
    if (!written)
        return fail(error);
    if (!cl.quiet)
        console.out(
            Words::tr("The report of subject %1 written to %2\n").arg(record.subjectCode, cl.out));
    return 0;
}

} // namespace
