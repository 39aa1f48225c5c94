/*
 * Turns the program's arguments into a CommandLine and carries out those that concern the settings
 * or a report. ParseCommandLine only fills the struct and records usage errors; the two Run
 * functions act on it and return 0 or 2. A settings change reads the stored values, alters them in
 * memory and writes them back once, so a refusal on the way leaves the file as it was. A report is
 * likewise built whole in memory before its output file is touched.
 */
#include "CommandLine.h"

#include "FileWriter.h"
#include "OperatorSettings.h"
#include "ProfileReport.h"
#include "ResultsTable.h"
#include "ResultsWriter.h"
#include "SettingsFile.h"
#include "Terminal.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

void printTo(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// A password of at most this many bytes, read into a buffer of its own.
constexpr std::size_t SecretSize = 1024;

// The destructor wipes the whole buffer, not just the used part, so every way out of askPassword
// clears what was typed.
struct Secret {
    char data[SecretSize] = {};
    std::size_t length = 0;
    ~Secret() { OperatorSettings::Wipe(data, sizeof data); }
};

bool readSecret(const char* prompt, Secret* secret)
{
    return ReadSecretLine(prompt, secret->data, sizeof secret->data, &secret->length);
}

// The password for --set-operator: twice on a terminal, once from a pipe.
int askPassword(QByteArray* verifier)
{
    Secret first, second;
    if (!readSecret("Password: ", &first)) {
        printTo(stderr,
            QStringLiteral("VELKTarlen: no password was given (at most %1 bytes)\n")
                .arg(SecretSize - 1));
        return 2;
    }
    // Caught before the second prompt: an empty password is what cleared credentials stand for,
    // and that has its own option.
    if (first.length == 0) {
        printTo(stderr,
            QStringLiteral("VELKTarlen: an empty password is refused; nothing was changed "
                           "(--clear-operator empties the credentials)\n"));
        return 2;
    }
    if (StandardInputIsTerminal()) {
        // Lengths are compared first, so memcmp runs only when both entries hold first.length
        // bytes: "abc" and "abcd" already differ as 3 against 4. A failed second read counts as a
        // difference too.
        if (!readSecret("Password again: ", &second) || second.length != first.length
            || std::memcmp(first.data, second.data, first.length) != 0) {
            printTo(
                stderr, QStringLiteral("VELKTarlen: the passwords differ; nothing was changed\n"));
            return 2;
        }
    }
    const auto made = OperatorSettings::MakeVerifier(first.data, first.length);
    if (!made) {
        printTo(stderr,
            QStringLiteral("VELKTarlen: the password library (libsodium) cannot be used; "
                           "nothing was changed\n"));
        return 2;
    }
    *verifier = *made;
    return 0;
}

int showSettings(const QString& configOption)
{
    const QString file = SettingsFileInUse(configOption);
    const SettingsLoad load = LoadSettings(file, ResultsFolderCheck::WithoutChanges);
    // Warnings do not stop the listing; an error ends it before any value reaches stdout.
    for (const QString& warning : load.warnings)
        printTo(stderr, QStringLiteral("VELKTarlen: %1\n").arg(warning));
    if (!load.error.isEmpty()) {
        printTo(stderr, QStringLiteral("VELKTarlen: %1\n").arg(load.error));
        return 2;
    }
    QString text = file.isEmpty() ? QStringLiteral("Settings file: none (the built-in defaults)\n")
                                  : QStringLiteral("Settings file: %1\n").arg(file);
    const ProgramSettings& s = load.settings;
    text += QStringLiteral("Operator/UserName: %1\n").arg(s.operatorSettings.OperatorUserName);
    text += QStringLiteral("Operator/PasswordVerifier: %1\n")
                .arg(s.operatorSettings.OperatorPasswordVerifier().isEmpty()
                        ? QStringLiteral("not set (an empty password)")
                        : QStringLiteral("set"));
    text += QStringLiteral("Results/Directory: %1\n")
                .arg(s.resultsDirectory.isEmpty()
                        ? QStringLiteral("not set (results are not stored)")
                        : s.resultsDirectory);
    printTo(stdout, text);
    return 0;
}

} // namespace

// The %1 in the text becomes the user's settings path, so another percent sign followed by a digit
// would be taken for a placeholder. The exit codes listed must match what the Run functions
// return.
QString UsageText()
{
    return QStringLiteral(
        "Usage: VELKTarlen [--config FILE] [OPTION...]\n"
        "Administers the questionnaire in a window. The options below change or show the\n"
        "settings and end without opening a window.\n"
        "\n"
        "  --config FILE          read (or write) this settings file instead of the user's\n"
        "                         (%1)\n"
        "                         or the system-wide one (/etc/xdg/VELK/VELK-Q12.conf)\n"
        "  --set-operator NAME    set the operator's name and password; the password is\n"
        "                         asked twice on the terminal, or read as one line from\n"
        "                         standard input; only its Argon2id verifier is stored\n"
        "  --clear-operator       back to empty operator credentials\n"
        "  --results-dir DIR      keep each test's results in DIR; an empty DIR turns it off\n"
        "  --show-settings        the settings file in use and its values\n"
        "  --report FILE.csv [--row N] --out FILE.pdf|FILE.png [--force]\n"
        "                         the report of row N of a results table (1 is the first\n"
        "                         row under the header; the last by default), or its\n"
        "                         profile chart as a picture; an existing FILE is\n"
        "                         replaced only with --force\n"
        "  -h, --help             this text\n"
        "  -v, --version          the program's version\n"
        "\n"
        "Exit codes: 0 done, 1 no window could be opened, 2 usage error, unusable\n"
        "settings or settings that could not be written.\n")
        .arg(UserSettingsPath());
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine cl;
    QCommandLineParser parser;
    // Makes -config mean --config; by default Qt reads it as a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption config(QStringLiteral("config"), {}, QStringLiteral("FILE"));
    const QCommandLineOption setOperator(
        QStringLiteral("set-operator"), {}, QStringLiteral("NAME"));
    const QCommandLineOption clearOperator(QStringLiteral("clear-operator"));
    const QCommandLineOption resultsDir(QStringLiteral("results-dir"), {}, QStringLiteral("DIR"));
    const QCommandLineOption show(QStringLiteral("show-settings"));
    const QCommandLineOption report(QStringLiteral("report"), {}, QStringLiteral("FILE"));
    const QCommandLineOption row(QStringLiteral("row"), {}, QStringLiteral("N"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("FILE"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({config, setOperator, clearOperator, resultsDir, show, report, row, out,
        force, help, version});
    // Unlike process(), parse() neither prints nor exits, so the error can be handed back in cl,
    // whose other fields are still at their defaults.
    if (!parser.parse(arguments)) {
        cl.error = parser.errorText();
        return cl;
    }
    // File names come only as option values. With an unquoted "--out my report.pdf" the value is
    // "my", and "report.pdf" is refused here.
    if (!parser.positionalArguments().isEmpty()) {
        cl.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
        return cl;
    }
    cl.help = parser.isSet(help);
    cl.version = parser.isSet(version);
    cl.config = parser.value(config);
    // From here on an error does not return: the remaining checks still run, and a later one
    // replaces the text. For --row 0 without --report, the message about --report and --out is the
    // one that stays.
    if (parser.isSet(config) && cl.config.isEmpty())
        cl.error = QStringLiteral("--config needs a file name.");
    if (parser.isSet(setOperator))
        cl.setOperator = parser.value(setOperator);
    cl.clearOperator = parser.isSet(clearOperator);
    // The optional keeps an absent option apart from one given with an empty value, which is a
    // request of its own.
    if (parser.isSet(resultsDir))
        cl.resultsDirectory = parser.value(resultsDir);
    cl.showSettings = parser.isSet(show);
    if (cl.setOperator && cl.clearOperator)
        cl.error = QStringLiteral("--set-operator and --clear-operator exclude each other.");
    cl.report = parser.value(report);
    cl.out = parser.value(out);
    cl.force = parser.isSet(force);
    if (parser.isSet(row)) {
        bool ok = false;
        // The whole text must be a number, so "2x" clears ok. 0 converts well but is refused
        // below, because 0 in cl.row stands for an absent --row.
        cl.row = parser.value(row).toInt(&ok);
        if (!ok || cl.row < 1)
            cl.error = QStringLiteral("--row needs a row number from 1.");
    }
    // Comparing the two flags catches either option given alone. Past this branch both are set or
    // both absent, so the later ones may test either. The check of the ending matters to
    // RunReportCommand, which makes a PNG of whatever does not end in .pdf.
    if (parser.isSet(report) != parser.isSet(out)
        || ((parser.isSet(row) || cl.force) && !parser.isSet(report)))
        cl.error = QStringLiteral("--report FILE.csv and --out FILE go together (--row and --force "
                                  "with them).");
    else if (parser.isSet(out) && !cl.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        && !cl.out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        cl.error = QStringLiteral("--out names a .pdf or a .png file.");
    else if (parser.isSet(report)
        && (cl.setOperator || cl.clearOperator || cl.resultsDirectory || cl.showSettings))
        cl.error = QStringLiteral("--report goes with no other option.");
    return cl;
}

int RunSettingsCommands(const CommandLine& cl)
{
    if (cl.setOperator || cl.clearOperator || cl.resultsDirectory) {
        // Changes go to the user's own file unless --config names another; showSettings asks
        // SettingsFileInUse instead.
        const QString file = cl.config.isEmpty() ? UserSettingsPath() : cl.config;
        SettingsValues values;
        QString error;
        // Read first so that options not given keep their stored values; if reading fails, the
        // command stops before the file could be overwritten.
        if (!ReadSettingsValues(file, &values, &error)) {
            printTo(stderr, QStringLiteral("VELKTarlen: %1\n").arg(error));
            return 2;
        }
        if (cl.setOperator) {
            values.userName = *cl.setOperator;
            if (const int rc = askPassword(&values.passwordVerifier); rc != 0)
                return rc;
        }
        // Empties name and verifier together and carries the folder over. The parser excludes
        // --set-operator here, so nothing just entered is lost.
        if (cl.clearOperator)
            values = SettingsValues{{}, {}, values.resultsDirectory};
        if (cl.resultsDirectory) {
            // A relative DIR is resolved against this run's current folder, since the program may
            // later start from another: "results" given in /srv/velk is kept as /srv/velk/results.
            values.resultsDirectory = cl.resultsDirectory->isEmpty()
                ? QString()
                : QFileInfo(*cl.resultsDirectory).absoluteFilePath();
            if (const QString reason = CheckResultsFolder(values.resultsDirectory);
                !reason.isEmpty()) {
                printTo(
                    stderr, QStringLiteral("VELKTarlen: %1; nothing was changed\n").arg(reason));
                return 2;
            }
        }
        if (!WriteSettings(file, values, &error)) {
            printTo(stderr, QStringLiteral("VELKTarlen: %1\n").arg(error));
            return 2;
        }
        printTo(stdout, QStringLiteral("Settings written to %1\n").arg(file));
    }
    if (cl.showSettings)
        return showSettings(cl.config);
    return 0;
}

int RunReportCommand(const CommandLine& cl)
{
    auto fail = [](const QString& why) {
        printTo(stderr, QStringLiteral("VELKTarlen: %1\n").arg(why));
        return 2;
    };
    // Read as the program reads its own tables: a regular file only, never through a
    // link, never blocking, of a bounded size; then one row kept, not the whole table.
    constexpr qint64 MaxTableSize = qint64(1) << 30;
    ReadableFile in;
    QByteArray contents;
    QString error;
    // A failed open skips the read. Both texts go into one arg call, so a "%2" in the file name is
    // not taken for a placeholder.
    if (!in.open(cl.report, &error) || !in.readAll(MaxTableSize, &contents, &error))
        return fail(QStringLiteral("cannot read %1 (%2)").arg(cl.report, error));
    in.close();
    if (!ResultsTable::HasOurHeader(contents))
        return fail(QStringLiteral("%1 is not a results table of this program").arg(cl.report));
    QStringList wanted;
    qsizetype rows = 0;
    const bool parsed = ResultsTable::ParseLines(
        contents,
        [&](qsizetype number, const QStringList& line) {
            // rows ends as the number of the last line. With cl.row 0 each row replaces the one
            // before, which leaves the last; with 2 only the second is kept, but reading goes on
            // so that rows is complete for the check below.
            rows = number;
            if (cl.row == 0 || number == cl.row)
                wanted = line;
            return true;
        },
        &error);
    // The table may be as large as 1 GiB and is not needed while the report is rendered.
    contents.clear();
    if (!parsed)
        return fail(QStringLiteral("%1 is not a results table of this program").arg(cl.report));
    // With three rows and no --row, n is 3; --row 5 gives 5 and is refused. A table with only its
    // header gives 0 and is refused too, so wanted is filled past the check.
    const qsizetype n = cl.row == 0 ? rows : cl.row;
    if (n < 1 || n > rows)
        return fail(QStringLiteral("%1 has no row %2 (it has %3)").arg(cl.report).arg(n).arg(rows));
    const auto record = ResultsTable::RecordFromRow(wanted, &error);
    if (!record)
        return fail(QStringLiteral("row %1 of %2: %3").arg(n).arg(cl.report, error));
    const QByteArray bytes = [&] {
        if (cl.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return RenderReportPdf(*record);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        RenderProfileChart(*record).save(&buffer, "PNG");
        return png;
    }();
    // Stops before the writer is used, so a failed rendering cannot replace an existing file with
    // an empty one.
    if (bytes.isEmpty())
        return fail(QStringLiteral("the report could not be made"));
    FileWriter writer;
    bool exists = false;
    const bool written = cl.force ? writer.replace(cl.out, bytes, &error)
                                  : writer.create(cl.out, bytes, &error, &exists);
    // Tested ahead of written, so that a file in the way gets the message naming --force, not the
    // general error.
    if (exists)
        return fail(QStringLiteral("%1 exists already; add --force to replace it").arg(cl.out));
    if (!written)
        return fail(error);
    return 0;
}
