#pragma once

#include "record/Language.h"
#include "settings/OperatorSettings.h"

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
    QString databaseConnection; // libpq's connection string; empty: no database
    QString station; // this workstation's name in the database; empty: the host name
    // The analyst's connection the results window reads the pooled rows through; empty:
    // the results folder alone.
    QString readingConnection;
    // A connection to a database host on the network that does not verify the server
    // (sslmode disable, allow, prefer, require) is allowed: an administrator's choice.
    bool weakTlsAllowed = false;
    // The looks for low vision: the design filling the screen, high contrast.
    bool displayFill = false;
    bool highContrast = false;
};

// What reading the settings gave: the settings, or why the program must not start.
struct SettingsLoad {
    ProgramSettings settings;
    QString file; // the file read; empty when none was found
    QString error; // empty when the settings can be used
    QString message; // the error in Russian, for the operator
    QStringList warnings; // one line each, e.g. unknown keys
    QStringList warningMessages; // the same in Russian
};

namespace SettingsKeys {
inline const QString UserName = QStringLiteral("Operator/UserName");
inline const QString PasswordVerifier = QStringLiteral("Operator/PasswordVerifier");
inline const QString ResultsDirectory = QStringLiteral("Results/Directory");
inline const QString DatabaseConnection = QStringLiteral("Database/Connection");
inline const QString DatabaseStation = QStringLiteral("Database/Station");
inline const QString DatabaseAllowWeakTls = QStringLiteral("Database/AllowWeakTls");
inline const QString DatabaseReading = QStringLiteral("Database/Reading");
inline const QString DisplayFill = QStringLiteral("Display/Fill");
inline const QString DisplayHighContrast = QStringLiteral("Display/HighContrast");
} // namespace SettingsKeys

// How far the results folder is checked: made if need be and written to (at start,
// and before a command writes it into the settings), or only looked at (to show the
// settings, changing nothing).
enum class ResultsFolderCheck { MadeAndWritten, WithoutChanges };

// One key of the settings file. Every key is one text, empty when not set (the
// default); this table drives loading, the warning about unknown keys, writing the
// file back and the listing of --show-settings. A new setting is one row here (and
// its field in ProgramSettings).
struct SettingKey {
    QString name; // as in the file: "Group/Key"
    QString (*get)(const ProgramSettings&);
    void (*set)(ProgramSettings&, const QString&);
    // Checks a value that is set, and may put it into its canonical form; false with
    // the reason, worded to follow "settings file FILE " ("Файл настроек FILE "). Null:
    // any text will do. `loaded` holds the keys before it in this table.
    bool (*check)(
        QString* value, ResultsFolderCheck how, const ProgramSettings& loaded, Reason* why);
    QString notSet; // what --show-settings shows for an empty value
    bool secret; // shown only as set or not set
};
const QList<SettingKey>& KnownSettings();

// The user's settings file, where the program writes unless told otherwise.
QString UserSettingsPath();
// The system-wide file, for every account (/etc/xdg/VELK/VELK-Q12.conf on Linux,
// C:/ProgramData/VELK/VELK-Q12.conf on Windows).
QString SystemSettingsPath();

// The file in use: `configOption` when given, else the first of the user's and the
// system-wide files that exists; empty when there is none.
QString SettingsFileInUse(const QString& configOption);

// Reads and checks the settings file (none: the defaults). Fails closed: a file that
// exists but cannot be read, that another account could change, is malformed, holds
// a password in the clear, has a key that is not one non-empty text, a bad verifier,
// or names a results folder that is relative, unprotected or cannot be written gives
// an error.
SettingsLoad LoadSettings(
    const QString& file, ResultsFolderCheck check = ResultsFolderCheck::MadeAndWritten);

// The program's values in `file` as they stand, unchecked (the defaults for a file
// that does not exist). False with the reason when the file cannot be read.
bool ReadSettingsValues(const QString& file, ProgramSettings* values, QString* why);

// Makes the results folder if need be (0700) and writes and removes a file there;
// false with the reason (naming the folder) when results cannot be kept there. A
// relative path is refused; a folder that exists must belong to this account or root
// and be writable by no one else (by its group only when it is set-group-ID: shared).
// An empty folder (nothing kept) passes.
bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, Reason* why);
bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, QString* why);

// Writes the whole file anew (its folder made 0700, the file 0600), keeping the keys
// of `file` that are not the program's; plain-text passwords are dropped, empty
// values left out. False with the reason on failure, the old file untouched.
bool WriteSettings(const QString& file, const ProgramSettings& values, QString* why);

// The listing of --show-settings: the file in use (empty: none) and every key.
QString SettingsListing(const QString& file, const ProgramSettings& values);
