#pragma once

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
    bool showSettings = false;
    QString report; // --report FILE.csv
    int row = 0; // --row N, 1 the first under the header; 0 the last
    QString out; // --out FILE.pdf|FILE.png
    bool force = false; // --force: --out may replace an existing file

    bool startsProgram() const
    {
        return !help && !version && !setOperator && !clearOperator && !resultsDirectory
            && !showSettings && report.isEmpty();
    }
};

CommandLine ParseCommandLine(const QStringList& arguments);

// The text of --help.
QString UsageText();

// Carries out the options that change or show the settings; returns the exit code.
int RunSettingsCommands(const CommandLine& commandLine);

// Renders the report (or the chart as PNG) of a row of a results table; needs a
// QGuiApplication (the offscreen platform will do). Returns the exit code.
int RunReportCommand(const CommandLine& commandLine);
