// The command line in-process: what each set of arguments parses to (or the first
// error), the help built from the table of options, and the commands that write and
// show the settings, with a console of the test's own for what a person would type.
#include "cli/CommandLine.h"
#include "settings/SettingsFile.h"
#include "storage/TestJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Standard output and error as texts, and the lines a person would type.
class ScriptedConsole : public Console {
public:
    QString output, errors;
    // Lines waiting to be read, oldest first, as the bytes a console would deliver; Cyrillic takes
    // two bytes a letter in UTF-8.
    QByteArrayList typed;
    bool terminal = false;
    QStringList prompts;

    void out(const QString& text) override { output += text; }
    void err(const QString& text) override { errors += text; }
    bool inputIsTerminal() override { return terminal; }
    // Hands over the next typed line as raw bytes without a terminating zero, so the length alone
    // marks the end. On failure neither buffer nor length is touched.
    bool readSecret(
        const char* prompt, char* buffer, std::size_t size, std::size_t* length) override
    {
        if (terminal)
            prompts << QString::fromLatin1(prompt);
        // The line has to be shorter than the buffer: with 1024 bytes of room, 1023 are accepted
        // and 1024 are refused. An absent line fails the same way, so the caller cannot tell the
        // two apart.
        if (typed.isEmpty() || std::size_t(typed.first().size()) >= size)
            return false;
        const QByteArray line = typed.takeFirst();
        std::memcpy(buffer, line.constData(), size_t(line.size()));
        *length = std::size_t(line.size());
        return true;
    }
};

} // namespace

// Calls the parser and the commands as functions, in this process. ParseCommandLine turns an
// argument list into a CommandLine, and RunCommand carries that out through a Console and returns
// the exit code, 0 for done and 2 for refused. What a command wrote is then read back from
// userFile(), and what it said from the ScriptedConsole. Both texts there keep growing from one
// command to the next, so a test that wants the latest output alone clears it first.
class CliTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void parse_data();
    void parse();
    void helpListsEveryOption();
    void manualAndReadmeListEveryOptionAndKey();
    void setOperator_data();
    void setOperator();
    void clearKeepsTheResultsFolder();
    void stationName();
    void displayLooks();
    void showSettingsListsEveryKey();
    void helpAndVersionAndUsageError();

private:
    QString path(const QString& name) const { return dir->filePath(name); }
    // Where the commands keep the settings once init() has set XDG_CONFIG_HOME. Nothing here
    // creates it beforehand, so its existence shows that a command wrote settings.
    QString userFile() const { return path(u"home/VELK/VELK-Q12.conf"_s); }
    std::unique_ptr<QTemporaryDir> dir;
};

// QtTest calls this before each test function and each data row, so every one begins without a
// settings file.
void CliTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Without the first variable the commands would read, and overwrite, the settings of the
    // account running the test; without the second, system-wide settings could show through. The
    // etc folder is not created, so it supplies none.
    qputenv("XDG_CONFIG_HOME", path(u"home"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", path(u"etc"_s).toLocal8Bit());
}

void CliTest::parse_data()
{
    QTest::addColumn<QStringList>("args");
    // A part of the message is enough, as in "go together", since parse() looks for it inside the
    // whole error.
    QTest::addColumn<QString>("error"); // empty: parsed
    // The words come in the order parse() collects them: window, config, set-operator,
    // results-dir, report, force, station.
    QTest::addColumn<QString>("what"); // what it parsed to, in short
    const QString none;
    QTest::newRow("nothing: the window") << QStringList{} << none << "window";
    QTest::newRow("--config alone: the window")
        << QStringList{u"--config"_s, u"a.conf"_s} << none << "window config=a.conf";
    QTest::newRow("an argument") << QStringList{u"file.txt"_s} << "Unexpected argument 'file.txt'."
                                 << none;
    // A QApplication would take Qt's own options out of the arguments; here they have to be
    // refused as unknown. The message also shows that a word after a single dash is read as one
    // name, not as separate letters.
    QTest::newRow("Qt's -reverse")
        << QStringList{u"-reverse"_s} << "Unknown option 'reverse'." << none;
    QTest::newRow("Qt's -platform")
        << QStringList{u"-platform"_s, u"offscreen"_s} << "Unknown option 'platform'." << none;
    QTest::newRow("unknown option")
        << QStringList{u"--verbose"_s} << "Unknown option 'verbose'." << none;
    QTest::newRow("option without its value")
        << QStringList{u"--set-operator"_s} << "Missing value after '--set-operator'." << none;
    QTest::newRow("empty --config")
        << QStringList{u"--config"_s, QString()} << "--config needs a file name." << none;
    QTest::newRow("set and clear")
        << QStringList{u"--set-operator"_s, u"a"_s, u"--clear-operator"_s}
        << "--set-operator and --clear-operator exclude each other." << none;
    QTest::newRow("set operator") << QStringList{u"--set-operator"_s, u"Петрова"_s} << none
                                  << "set-operator=Петрова";
    // An empty value is meaningful here, unlike for --config: resultsDirectory is set but empty,
    // which shows as "results-dir=" and differs from the option not being given.
    QTest::newRow("results folder off")
        << QStringList{u"--results-dir"_s, QString()} << none << "results-dir=";
    QTest::newRow("names left out of nothing")
        << QStringList{u"--without-names"_s}
        << "--without-names goes with --export or --export-database." << none;
    QTest::newRow("the database exported as text")
        << QStringList{u"--export-database"_s, u"--out"_s, u"a.txt"_s}
        << "--export-database needs --out FILE.csv, .sav, .xlsx or .pdf." << none;
    QTest::newRow("the database and a table exported at once")
        << QStringList{u"--export-database"_s, u"--export"_s, u"t.csv"_s, u"--out"_s, u"a.sav"_s}
        << "--export-database goes with --out, --force and --without-names alone." << none;
    // The kind of file is recognised whatever the case of its ending, and the name is kept as
    // typed.
    QTest::newRow("report") << QStringList{u"--report"_s, u"t.csv"_s, u"--row"_s, u"3"_s,
        u"--out"_s, u"r.PDF"_s, u"--force"_s}
                            << none << "report=t.csv row=3 out=r.PDF force";
    QTest::newRow("report without --out")
        << QStringList{u"--report"_s, u"t.csv"_s} << "go together" << none;
    QTest::newRow("--force without --report")
        << QStringList{u"--force"_s, u"--show-settings"_s} << "go together" << none;
    QTest::newRow("--row 0") << QStringList{u"--report"_s, u"t.csv"_s, u"--row"_s, u"0"_s,
        u"--out"_s, u"r.pdf"_s}
                             << "--row needs a row number from 1." << none;
    QTest::newRow("--out of another kind")
        << QStringList{u"--report"_s, u"t.csv"_s, u"--out"_s, u"r.svg"_s}
        << "--out names a .pdf or a .png file." << none;
    QTest::newRow("report with a settings option")
        << QStringList{u"--report"_s, u"t.csv"_s, u"--out"_s, u"r.png"_s, u"--show-settings"_s}
        << "--report goes with no other option." << none;
    // parse() has no word for an export, so an empty result says that the arguments were accepted
    // and do not open the window.
    QTest::newRow("export") << QStringList{u"--export"_s, u"t.csv"_s, u"--out"_s, u"t.SAV"_s}
                            << none << "";
    QTest::newRow("export to another kind")
        << QStringList{u"--export"_s, u"t.csv"_s, u"--out"_s, u"t.txt"_s}
        << "--out names a .sav or an .xlsx file." << none;
    QTest::newRow("export and report")
        << QStringList{u"--export"_s, u"t.csv"_s, u"--report"_s, u"t.csv"_s, u"--out"_s, u"t.sav"_s}
        << "--report and --export exclude each other." << none;
    QTest::newRow("database on and off")
        << QStringList{u"--database"_s, u"host=a"_s, u"--no-database"_s}
        << "--database and --no-database exclude each other." << none;
    QTest::newRow("--sync with another option")
        << QStringList{u"--sync"_s, u"--show-settings"_s}
        << "--sync, --print-database-schema and --print-database-upgrade go with no other "
           "option."
        << none;
    QTest::newRow("station") << QStringList{u"--station"_s, u"--config"_s, u"a.conf"_s} << none
                             << "window config=a.conf station";
    QTest::newRow("station with a settings option")
        << QStringList{u"--station"_s, u"--results-dir"_s, u"r"_s}
        << "--station goes with no other option but --config." << none;
    // The first error stops the parsing: --row's, not the missing --out.
    QTest::newRow("first error wins")
        << QStringList{u"--row"_s, u"x"_s, u"--set-operator"_s, u"a"_s, u"--clear-operator"_s}
        << "--row needs a row number from 1." << none;
}

void CliTest::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(QString, what);
    const CommandLine cl = ParseCommandLine(QStringList{u"VELKTarlen"_s} + args);
    if (!error.isEmpty()) {
        QVERIFY2(cl.error.contains(error), qPrintable(cl.error));
        // A failed parse must not look like an empty command line, which opens the window.
        QVERIFY(!cl.startsProgram());
        return;
    }
    QCOMPARE(cl.error, QString());
    QStringList parsed;
    if (cl.startsProgram())
        parsed << u"window"_s;
    if (!cl.config.isEmpty())
        parsed << u"config="_s + cl.config;
    if (cl.setOperator)
        parsed << u"set-operator="_s + *cl.setOperator;
    if (cl.resultsDirectory)
        parsed << u"results-dir="_s + *cl.resultsDirectory;
    if (!cl.report.isEmpty())
        parsed << u"report=%1 row=%2 out=%3"_s.arg(cl.report).arg(cl.row).arg(cl.out);
    if (cl.force)
        parsed << u"force"_s;
    if (cl.station)
        parsed << u"station"_s;
    QCOMPARE(parsed.join(u' '), what);
}

// The manual page is made from the tables of options and keys; the README is written by
// hand: both name every option and every key of the settings.
void CliTest::manualAndReadmeListEveryOptionAndKey()
{
    QFile readmeFile(QStringLiteral(VELK_SOURCE_DIR "/README.md"));
    QVERIFY(readmeFile.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(readmeFile.readAll());
    const QString english = QStringLiteral(VELK_MANUAL_PAGE);
    const QString russian = QFileInfo(english).path() + u"/ru/VELKTarlen.1"_s;
    // The section headings are translated with the page, so each page brings its own three, in the
    // order in which they are used below.
    for (const auto& [page, names] :
        {std::pair{english, QStringList{u"SYNOPSIS"_s, u"OPTIONS"_s, u"SETTINGS"_s}},
            std::pair{russian, QStringList{u"ОБЗОР"_s, u"ПАРАМЕТРЫ"_s, u"НАСТРОЙКИ"_s}}}) {
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Long lines give man less reason to break an option's name across two of them, and the
        // UTF-8 locale makes its output decodable as read below.
        env.insert(u"MANWIDTH"_s, u"200"_s);
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        man.setProcessEnvironment(env);
        man.start(u"man"_s, {u"-l"_s, page});
        QVERIFY(man.waitForFinished(30000));
        const QString text = QString::fromUtf8(man.readAllStandardOutput());
        // Cuts one section out of the page: from its heading, alone on a line, to the next line
        // made of capitals. The search for that line starts one character on, or it would find the
        // same heading again. A missing heading gives an empty text, and the checks below then
        // fail.
        auto section = [&](const QString& name) {
            const qsizetype from = text.indexOf(u'\n' + name + u'\n');
            const qsizetype to
                = text.indexOf(QRegularExpression(u"\n[A-ZА-Я][A-ZА-Я .]+\n"_s), from + 1);
            return from < 0 ? QString() : text.mid(from, to - from);
        };
        const QString synopsis = section(names[0]), options = section(names[1]),
                      settings = section(names[2]);
        for (const CommandLineOption& option : CommandLineOptions()) {
            // The last of the names is the one that has to be documented; one letter takes one
            // dash and a longer name two, so "v" becomes "-v" and "config" becomes "--config".
            const QString name = option.names.last();
            const QString usage = (name.size() == 1 ? u"-"_s : u"--"_s) + name;
            // The lookahead refuses a longer name that begins the same: without it
            // "--station-name" would pass for "--station", and a missing "--station" would go
            // unnoticed.
            const QRegularExpression whole(QRegularExpression::escape(usage) + u"(?![a-z-])"_s);
            QVERIFY2(
                synopsis.contains(whole), qPrintable(page + u": the synopsis lacks "_s + usage));
            QVERIFY2(options.contains(whole), qPrintable(page + u": the options lack "_s + usage));
            QVERIFY2(readme.contains(whole), qPrintable(u"the README lacks "_s + usage));
        }
        for (const SettingKey& key : KnownSettings()) {
            QVERIFY2(settings.contains(key.name), qPrintable(page + u": no "_s + key.name));
            QVERIFY2(readme.contains(key.name), qPrintable(u"the README lacks "_s + key.name));
        }
    }
}

void CliTest::helpListsEveryOption()
{
    const QString help = UsageText();
    for (const CommandLineOption& option : CommandLineOptions()) {
        const QString name = option.names.last();
        QString usage = (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        if (!option.valueName.isEmpty())
            usage += u' ' + option.valueName;
        QVERIFY2(help.contains(usage), qPrintable(usage));
    }
    QVERIFY(help.contains(UserSettingsPath()));
    // The line with the settings path counts as well, so the length of the temporary folder's path
    // goes into this limit.
    for (const QString& line : help.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

void CliTest::setOperator_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QByteArrayList>("typed");
    // Compared with the start of the message after the program's name; whether it is empty also
    // decides the expected exit code and whether a settings file may exist.
    QTest::addColumn<QString>("refusal"); // empty: written
    QTest::addColumn<QString>("name");
    QTest::newRow("from a pipe, once") << false << QByteArrayList{"s3cret"} << QString() << u"op"_s;
    QTest::newRow("Cyrillic: a warning")
        << false << QByteArrayList{"пароль"} << QString() << u"op"_s;
    QTest::newRow("Cyrillic name: a warning")
        << false << QByteArrayList{"s3cret"} << QString() << u"петрова"_s;
    QTest::newRow("on a terminal, twice the same")
        << true << QByteArrayList{"s3cret", "s3cret"} << QString() << u"op"_s;
    QTest::newRow("on a terminal, a mismatch")
        << true << QByteArrayList{"s3cret", "secret"} << "the passwords differ" << u"op"_s;
    // An empty line and no line are different refusals: readSecret succeeds with length 0 for the
    // first and fails for the second.
    QTest::newRow("empty") << false << QByteArrayList{""} << "an empty password is refused"
                           << u"op"_s;
    QTest::newRow("no input") << false << QByteArrayList{} << "no password was given" << u"op"_s;
    // One byte more than the 1023 allowed. The console fails here just as it does with no input,
    // so the message is the same, and the row above passes by matching its beginning.
    QTest::newRow("too long") << false << QByteArrayList{QByteArray(1024, 'x')}
                              << "no password was given (at most 1023 bytes)" << u"op"_s;
}

void CliTest::setOperator()
{
    QFETCH(bool, terminal);
    QFETCH(QByteArrayList, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, name);
    ScriptedConsole console;
    console.terminal = terminal;
    console.typed = typed;
    const int rc
        = RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--set-operator"_s, name}), console, {});
    QCOMPARE(rc, refusal.isEmpty() ? 0 : 2);
    QCOMPARE(QFileInfo::exists(userFile()), refusal.isEmpty());
    // Both prompts come before the comparison, so a mismatch shows them both too.
    if (terminal)
        QCOMPARE(console.prompts, (QStringList{u"Password: "_s, u"Password again: "_s}));
    if (!refusal.isEmpty()) {
        QVERIFY2(
            console.errors.startsWith(u"VELKTarlen: "_s + refusal), qPrintable(console.errors));
        return;
    }
    QCOMPARE(console.output, u"Settings written to %1\n"_s.arg(userFile()));
    const SettingsLoad load = LoadSettings(userFile());
    QCOMPARE(load.error, QString());
    // The console took its lines from a copy, so the row's own list still holds the first.
    const QString password = QString::fromUtf8(typed.first());
    QVERIFY(load.settings.operatorSettings.Matches(name, password));
    // True when the password is plain ASCII: there UTF-8 and Latin-1 give the same bytes. "пароль"
    // has no Latin-1 form, so its bytes differ and the warning is expected.
    const bool typeable = password.toLatin1() == typed.first();
    QCOMPARE(
        console.errors.contains(u"the password holds characters that the US layout"_s), !typeable);
    QCOMPARE(console.errors.contains(u"the name holds characters that the US layout"_s),
        name != u"op"_s);
}

void CliTest::stationName()
{
    ScriptedConsole console;
    auto run = [&](const QString& name) {
        return RunCommand(
            ParseCommandLine({u"VELKTarlen"_s, u"--station-name"_s, name}), console, {});
    };
    QCOMPARE(run(u"кабинет 2"_s), 0);
    QCOMPARE(LoadSettings(userFile()).settings.station, u"кабинет 2"_s);
    // Checked as the file's key is: nothing changes.
    QCOMPARE(run(QString(65, u'x')), 2);
    QCOMPARE(LoadSettings(userFile()).settings.station, u"кабинет 2"_s);
    QCOMPARE(run(QString()), 0); // back to the host name
    QCOMPARE(LoadSettings(userFile()).settings.station, QString());
}

void CliTest::displayLooks()
{
    // Each look on and off by its option, kept in the file as its key; a word other than
    // yes or no changes nothing.
    ScriptedConsole console;
    auto run = [&](const QStringList& args) {
        return RunCommand(ParseCommandLine(QStringList{u"VELKTarlen"_s} + args), console, {});
    };
    QCOMPARE(run({u"--display-fill"_s, u"yes"_s, u"--high-contrast"_s, u"yes"_s}), 0);
    SettingsLoad load = LoadSettings(userFile());
    QVERIFY(load.settings.displayFill && load.settings.highContrast);
    QFile file(userFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Reading the file back through LoadSettings would not notice a key renamed on both sides;
    // comparing the bytes does.
    QVERIFY2(written.contains("[Display]\nFill=true\nHighContrast=true"), written.constData());
    QCOMPARE(run({u"--high-contrast"_s, u"on"_s}), 2);
    QVERIFY(console.errors.contains(u"--high-contrast takes yes or no, not 'on'."_s));
    // Changes its own key and leaves the other: Fill, set in the first run, stays on.
    QCOMPARE(run({u"--high-contrast"_s, u"no"_s}), 0);
    load = LoadSettings(userFile());
    QVERIFY(load.settings.displayFill && !load.settings.highContrast);
}

void CliTest::clearKeepsTheResultsFolder()
{
    ScriptedConsole console;
    console.typed = {"pw"};
    const QString results = path(u"results"_s);
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--set-operator"_s, u"op"_s,
                            u"--results-dir"_s, results}),
                 console, {}),
        0);
    QCOMPARE(
        RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--clear-operator"_s}), console, {}), 0);
    const SettingsLoad load = LoadSettings(userFile());
    QVERIFY(load.settings.operatorSettings.Matches({}, {}));
    QCOMPARE(load.settings.resultsDirectory, results);

    // A results folder that cannot be made changes nothing.
    QFile blocker(path(u"blocker"_s));
    // A plain file where a parent folder is needed makes the folder impossible to create, for root
    // as well, which permissions would not.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QByteArray before = [&] {
        QFile f(userFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QCOMPARE(RunCommand(ParseCommandLine(
                            {u"VELKTarlen"_s, u"--results-dir"_s, path(u"blocker/results"_s)}),
                 console, {}),
        2);
    QVERIFY2(console.errors.contains(u"nothing was changed"_s), qPrintable(console.errors));
    QFile f(userFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void CliTest::showSettingsListsEveryKey()
{
    ScriptedConsole console;
    // A journal folder of the test's own, with one test left unfinished in it.
    qputenv("XDG_STATE_HOME", path(u"state"_s).toLocal8Bit());
    JournalState head;
    head.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    head.started = QDateTime(QDate(2026, 12, 30), QTime(9, 15));
    head.subjectCode = u"WAIT-1"_s;
    {
        // The block ends the journal's use before the command looks for waiting tests; release()
        // gives it up with its contents left on disk.
        TestJournal left;
        QString why;
        QVERIFY2(left.begin(JournalFolder(), head, &why), qPrintable(why));
        left.recordRating(1, 3, head.started);
        left.confirm(1, head.started);
        left.release();
    }
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--show-settings"_s}), console, {}), 0);
    // No command has written settings yet, so each key shows its text for not being set. Taking
    // the keys from KnownSettings() makes a new key part of the check by itself.
    QString expected = u"Settings file: none (the built-in defaults)\n"_s;
    for (const SettingKey& key : KnownSettings())
        expected += key.name + u": "_s + key.notSet + u'\n';
    expected += u"Tests waiting in a journal on this computer: 1\n"
                "  WAIT-1, begun 2026-12-30 09:15: 1 of 112 items confirmed\n"_s;
    QCOMPARE(console.output, expected);
    // Back to the default journal folder, whose contents are unknown here; the second listing is
    // therefore searched for its lines and not compared whole.
    qunsetenv("XDG_STATE_HOME");

    console.typed = {"s3cret"};
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--set-operator"_s, u"Петрова"_s}),
                 console, {}),
        0);
    console.output.clear();
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--show-settings"_s}), console, {}), 0);
    QVERIFY2(console.output.contains(u"Operator/UserName: Петрова\n"_s
                                     "Operator/PasswordVerifier: set\n"_s),
        qPrintable(console.output));
    // An encoded Argon2 hash carries the algorithm's name, so its absence shows that "set" stands
    // in for the verifier.
    QVERIFY(!console.output.contains(u"argon2"_s));
}

void CliTest::helpAndVersionAndUsageError()
{
    ScriptedConsole console;
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--help"_s}), console, u"V 1"_s), 0);
    QCOMPARE(console.output, UsageText());
    console.output.clear();
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"-v"_s}), console, u"V 1"_s), 0);
    QCOMPARE(console.output, u"V 1\n"_s);
    // A parse error goes through RunCommand too: exit code 2, with the message and a hint on the
    // error output.
    QCOMPARE(RunCommand(ParseCommandLine({u"VELKTarlen"_s, u"--row"_s}), console, u"V 1"_s), 2);
    QCOMPARE(console.errors,
        u"VELKTarlen: Missing value after '--row'.\n"
        "Try 'VELKTarlen --help' for more information.\n"_s);
    QVERIFY(!QFileInfo::exists(userFile()));
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
