#pragma once

#include "cli/Console.h"
#include "settings/SettingsFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The program's command line. With no option but --config the program starts;
// every other option does its work without a window and ends the program.
struct CommandLine {
    QString error; // a usage error: print it with the usage text, exit 2
    bool help = false;
    bool version = false;
    QString config; // --config FILE
    std::optional<QString> setOperator; // --set-operator NAME
    bool clearOperator = false;
    std::optional<QString> resultsDirectory; // --results-dir DIR ("" turns storing off)
    std::optional<QString> stationName; // --station-name NAME ("" back to the host name)
    std::optional<bool> displayFill; // --display-fill yes|no
    std::optional<bool> highContrast; // --high-contrast yes|no
    bool showSettings = false;
    QString report; // --report FILE.csv
    int row = 0; // --row N, 1 the first under the header; 0 the last
    QString exportTable; // --export FILE.csv
    bool exportDatabase = false; // --export-database: the pooled rows (Database/Reading)
    QString reportDatabase; // --report-database TESTID: a test of the pooled rows
    bool withoutNames = false; // --without-names: the subjects' names left out of an export
    QString out; // --out FILE.pdf|FILE.png (--report), FILE.sav|FILE.xlsx (--export)
    bool force = false; // --force: --out may replace an existing file
    bool quiet = false; // --quiet: --report and --export say nothing when they succeed
    std::optional<QString> database; // --database CONNINFO
    std::optional<QString> databaseReading; // --database-reading CONNINFO ("" turns it off)
    bool noDatabase = false;
    bool sync = false; // --sync: send the spool now
    bool printSchema = false; // --print-database-schema
    bool printUpgrade = false; // --print-database-upgrade
    bool station = false; // --station: the program runs at a testing station
    bool results = false; // --results [FOLDER]: the results window
    QString resultsFolder; // its FOLDER (or --erase-subject's); empty: the settings' folder
    std::optional<QString> eraseSubject; // --erase-subject CODE
    bool yes = false; // --yes: erase without asking

    bool changesSettings() const
    {
        return setOperator || clearOperator || resultsDirectory || stationName || database
            || noDatabase || databaseReading || displayFill || highContrast;
    }
    bool startsProgram() const
    {
        return error.isEmpty() && !help && !version && !changesSettings() && !showSettings
            && report.isEmpty() && exportTable.isEmpty() && !exportDatabase
            && reportDatabase.isEmpty() && !sync && !printSchema && !printUpgrade && !eraseSubject;
    }
    // What else but --config the command line holds besides --station.
    bool hasOtherThanStation() const
    {
        return help || version || changesSettings() || showSettings || !report.isEmpty()
            || !exportTable.isEmpty() || exportDatabase || withoutNames || !out.isEmpty()
            || row != 0 || force || sync || printSchema || printUpgrade || results || eraseSubject
            || yes || quiet;
    }
    // What else but --config the command line holds besides --results.
    bool hasOtherThanResults() const
    {
        return help || version || changesSettings() || showSettings || !report.isEmpty()
            || !exportTable.isEmpty() || exportDatabase || withoutNames || !out.isEmpty()
            || row != 0 || force || sync || printSchema || printUpgrade || station || eraseSubject
            || yes || quiet;
    }
};

// One option: the table of them builds both the parser and --help. A new option is
// one row of CommandLineOptions() (and its field above).
struct CommandLineOption {
    QStringList names; // "h", "help": one letter for -h, words for --help
    QString valueName; // empty for an option without a value
    const char* description; // for --help, in English (translated where shown); "\n" between lines
    // Takes the option, with its value, into the command line; false with the usage
    // error.
    bool (*take)(CommandLine& commandLine, const QString& value, QString* why);
};
const QList<CommandLineOption>& CommandLineOptions();

// Parsing stops at the first error, which is then the command line's error.
CommandLine ParseCommandLine(const QStringList& arguments);

// The text of --help.
QString UsageText();

// Carries out a command line that does not start the program: a usage error, --help,
// --version (printing `version`), the settings commands or a report (which needs a
// QGuiApplication; the offscreen platform will do). Returns the exit code.
int RunCommand(const CommandLine& commandLine, Console& console, const QString& version);

// The settings a command works with (those of --config, else the file in use), their
// warnings told; false with the refusal told (the command's exit code is then 2).
bool LoadCommandSettings(const CommandLine& commandLine, Console& console, SettingsLoad* load);

// Sends the records waiting for the database; 0 when none waits afterwards, 3 when
// some still wait, 2 for settings that cannot be used.
int RunSyncCommand(const CommandLine& commandLine, Console& console);

// Carries out the options that change or show the settings; returns the exit code.
int RunSettingsCommands(const CommandLine& commandLine, Console& console);

// Exports the practice's pooled rows, read through Database/Reading, as --out names
// (.csv, .sav, .xlsx or .pdf). Returns the exit code.
int RunDatabaseExport(const CommandLine& commandLine, Console& console);
// Renders the report of a test of the pooled rows, by its identity. Returns the exit code.
int RunDatabaseReport(const CommandLine& commandLine, Console& console);

// Erases everything of a subject code on request (--erase-subject CODE [FOLDER]): what
// will go is listed and, without --yes, the code asked again on the terminal. 0 when
// everything of it is gone, 3 when something could not be reached (named), 2 for a
// refusal.
int RunEraseCommand(const CommandLine& commandLine, Console& console);

// Renders the report (or the chart as PNG) of a row of a results table; needs a
// QGuiApplication. Returns the exit code.
int RunReportCommand(const CommandLine& commandLine, Console& console);
