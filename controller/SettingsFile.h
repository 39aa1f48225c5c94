#pragma once

#include "OperatorSettings.h"

#include <QString>
#include <QStringList>

// The program's settings: one INI file, read once at start. Where it is looked for,
// first found wins and nothing is merged: the file given on the command line, the
// user's file ($XDG_CONFIG_HOME/VELK/VELK-Q12.conf), the system-wide files of
// $XDG_CONFIG_DIRS (/etc/xdg/VELK/VELK-Q12.conf). With no file at all the defaults
// hold: empty operator credentials, no results stored.
struct ProgramSettings {
    OperatorSettings operatorSettings;
    QString resultsDirectory; // empty: nothing is stored
};

// What reading the settings gave: the settings, or why the program must not start.
struct SettingsLoad {
    ProgramSettings settings;
    QString file; // the file read; empty when none was found
    QString error; // empty when the settings can be used
    QStringList warnings; // one line each, e.g. unknown keys
};

namespace SettingsKeys {
inline const QString UserName = QStringLiteral("Operator/UserName");
inline const QString PasswordVerifier = QStringLiteral("Operator/PasswordVerifier");
inline const QString ResultsDirectory = QStringLiteral("Results/Directory");
} // namespace SettingsKeys

// The user's settings file, where the program writes unless told otherwise.
QString UserSettingsPath();

// The file in use: `configOption` when given, else the first of the user's and the
// system-wide files that exists; empty when there is none.
QString SettingsFileInUse(const QString& configOption);

// How far the results folder is checked: made if need be and written to (at start,
// and before a command writes it into the settings), or only looked at (to show the
// settings, changing nothing).
enum class ResultsFolderCheck { MadeAndWritten, WithoutChanges };

// Reads and checks the settings file (none: the defaults). Fails closed: a file that
// exists but cannot be read, that another account could change, is malformed, holds
// a password in the clear, has a key that is not one non-empty text, a bad verifier,
// or names a results folder that is relative, unprotected or cannot be written gives
// an error.
SettingsLoad LoadSettings(
    const QString& file, ResultsFolderCheck check = ResultsFolderCheck::MadeAndWritten);

// The values a settings file holds, as text, for writing it anew.
struct SettingsValues {
    QString userName;
    QByteArray passwordVerifier;
    QString resultsDirectory;
};

// The program's values in `file` as they stand, unchecked (none for a file that does
// not exist). False with the reason when the file cannot be read.
bool ReadSettingsValues(const QString& file, SettingsValues* values, QString* error);

// Makes the results folder if need be (0700) and writes and removes a file there:
// empty when results can be kept there, else why not (naming the folder). A relative
// path is refused; a folder that exists must belong to this account or root and be
// writable by no one else (by its group only when it is set-group-ID: shared).
QString CheckResultsFolder(
    const QString& folder, ResultsFolderCheck check = ResultsFolderCheck::MadeAndWritten);

// Writes the whole file anew (its folder made 0700, the file 0600), keeping the keys
// of `file` that are not the program's; plain-text passwords are dropped. False with
// the reason on failure, the old file untouched.
bool WriteSettings(const QString& file, const SettingsValues& values, QString* error);
