#include "settings/SettingsFile.h"

#include "database/ResultsDatabase.h"
#include "platform/FileChecks.h"
#include "platform/FileWriter.h"
#include "record/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

namespace {

const QString RelativePath = QStringLiteral("VELK/VELK-Q12.conf");

// A settings file larger than this is no settings file of ours.
constexpr qint64 MaxSettingsSize = 1024 * 1024;

// A key that looks as if it held a password in the clear, in any spelling: Password1,
// passwd, Passphrase, PIN, Пароль, secret...
bool isPlainPassword(const QString& key)
{
    if (key.compare(SettingsKeys::PasswordVerifier, Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("pass|pwd|secret|парол|^pin(code)?\\d*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(key.section(u'/', -1)).hasMatch();
}

// Whether something is, or may be, at `path`: a dangling link counts (and fails to
// read), and so does a file in a folder this account may not enter (it fails closed:
// the settings for all users must never be skipped because they cannot be read).
bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() || EntryKindOf(path) == EntryKind::Inaccessible;
}

// Whether `file` is in a system-wide settings folder (of $XDG_CONFIG_DIRS): read by
// every account that runs the program, written by root.
bool isForAllUsers(const QString& file)
{
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& dir :
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        if (dir != user && QDir::cleanPath(dir) == QDir::cleanPath(folder))
            return true;
    return false;
}

// What is wrong with the settings file `file`, naming it.
Reason inFile(const QString& file, const Reason& reason)
{
    return SettingsReason(QT_TRANSLATE_NOOP("Settings", "settings file %1 %2"),
        {file, reason.english}, {file, reason.russian});
}

// Reads the file as the program does; false with the reason when it cannot be used.
// Only a regular file is read, and only one that no one but its owner (this account,
// or root) can change, in a folder that no one else can change either: otherwise
// another account could choose the operator's password or where results go.
bool openSettings(const QString& file, std::unique_ptr<QSettings>* settings, Reason* why)
{
    auto fail = [why](const Reason& reason) {
        *why = reason;
        return false;
    };
    const QFileInfo info(file);
    const QString target = info.isSymLink() ? info.symLinkTarget() : file;
    // Only a regular file is opened at all: a FIFO would block, a device never ends.
    switch (EntryKindOf(target)) {
    case EntryKind::RegularFile:
        break;
    case EntryKind::Missing:
        return fail(
            SettingsReason(QT_TRANSLATE_NOOP("Settings", "cannot be read (it does not exist)")));
    case EntryKind::Inaccessible:
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
            "cannot be read (its folder may not be entered: "
            "permission denied)")));
    default:
        return fail(SettingsReason(
            QT_TRANSLATE_NOOP("Settings", "cannot be read (it is not a regular file)")));
    }
    QFile probe(target);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(SettingsReason(
            QT_TRANSLATE_NOOP("Settings", "cannot be read (%1)"), {probe.errorString()}));
    if (probe.size() > MaxSettingsSize)
        return fail(
            SettingsReason(QT_TRANSLATE_NOOP("Settings", "is too large for a settings file")));
    probe.close();
    if (QString others; OthersMayWrite(target, &others))
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                       "is not protected: the file %1; it must belong to "
                                       "you (or to root) and be writable by no "
                                       "one else"),
            {others}));
    const QString folder = QFileInfo(target).absolutePath();
    if (QString others; OthersMayWrite(folder, &others))
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                       "is not protected: its folder %1 %2; it must belong "
                                       "to you (or to root) and be writable by "
                                       "no one else"),
            {folder, others}));
    *settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    switch ((*settings)->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        return fail(
            SettingsReason(QT_TRANSLATE_NOOP("Settings", "is malformed (not an INI file)")));
    default:
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings", "cannot be read")));
    }
}

bool checkVerifier(QString* value, ResultsFolderCheck, const ProgramSettings&, Reason* why)
{
    if (!OperatorSettings::HashingAvailable()) {
        *why = SettingsReason(QT_TRANSLATE_NOOP("Settings",
            "sets a password, but the password library "
            "(libsodium) cannot be initialised"));
        return false;
    }
    if (!OperatorSettings::IsWellFormedVerifier(value->toLatin1())) {
        *why = SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                  "gives %1 a value that is not a well-formed Argon2id "
                                  "verifier with costs in range; set the password "
                                  "anew with: VELKTarlen --set-operator NAME"),
            {SettingsKeys::PasswordVerifier});
        return false;
    }
    return true;
}

bool checkResults(QString* value, ResultsFolderCheck how, const ProgramSettings&, Reason* why)
{
    *value = QDir::cleanPath(*value);
    if (CheckResultsFolder(*value, how, why))
        return true;
    *why = SettingsReason(
        QT_TRANSLATE_NOOP("Settings", "names a results folder that cannot be used: %1"),
        {why->english}, {why->russian});
    return false;
}

// A connection of the key `key`: libpq's, without a password, with the TLS rule.
bool checkConnectionOf(
    const QString& key, QString* value, const ProgramSettings& loaded, Reason* why)
{
    QString english;
    if (!DatabaseLibraryLoads(&english)) {
        *why = SettingsReason(
            QT_TRANSLATE_NOOP("Settings", "sets a database connection, but %1"), {english});
        return false;
    }
    ConnectionFacts facts;
    if (EffectiveConnection(*value, loaded.weakTlsAllowed, &facts, &english))
        return true;
    // One English text, the libpq's reason in it; the Russian says what is wrong.
    const ReasonText kinds[]
        = {QT_TRANSLATE_NOOP3("Settings", "gives %1 a value that cannot be used: %2", "unreadable"),
            QT_TRANSLATE_NOOP3("Settings", "gives %1 a value that cannot be used: %2", "password"),
            QT_TRANSLATE_NOOP3("Settings", "gives %1 a value that cannot be used: %2", "weak TLS"),
            QT_TRANSLATE_NOOP3(
                "Settings", "gives %1 a value that cannot be used: %2", "LDAP directory")};
    using Refusal = ConnectionFacts::Refusal;
    const int kind = facts.refusal == Refusal::Password ? 1
        : facts.refusal == Refusal::WeakTls             ? 2
        : facts.refusal == Refusal::Directory           ? 3
                                                        : 0;
    *why = SettingsReason(kinds[kind], {key, english, SettingsKeys::DatabaseAllowWeakTls});
    return false;
}

bool checkConnection(QString* value, ResultsFolderCheck, const ProgramSettings& loaded, Reason* why)
{
    return checkConnectionOf(SettingsKeys::DatabaseConnection, value, loaded, why);
}

bool checkReading(QString* value, ResultsFolderCheck, const ProgramSettings& loaded, Reason* why)
{
    return checkConnectionOf(SettingsKeys::DatabaseReading, value, loaded, why);
}

bool checkYesNo(QString* value, ResultsFolderCheck, const ProgramSettings&, Reason* why)
{
    if (*value == QLatin1String("true") || *value == QLatin1String("false"))
        return true;
    *why = SettingsReason(
        QT_TRANSLATE_NOOP("Settings", "gives a value that is neither true nor false (%1)"),
        {*value});
    return false;
}

// A name the database stores (the operator's, the station's): at most `limit` characters,
// no control characters.
template <int Limit>
bool checkName(QString* value, ResultsFolderCheck, const ProgramSettings&, Reason* why)
{
    bool control = false;
    for (const QChar c : *value)
        control = control || c.category() == QChar::Other_Control;
    if (value->size() <= Limit && !control)
        return true;
    *why = SettingsReason(QT_TRANSLATE_NOOP("Settings",
                              "gives a name longer than %1 characters or with control "
                              "characters"),
        {QString::number(Limit)});
    return false;
}

bool isKnown(const QString& key)
{
    for (const SettingKey& k : KnownSettings())
        if (k.name == key)
            return true;
    return false;
}

} // namespace

const QList<SettingKey>& KnownSettings()
{
    static const QList<SettingKey> keys{
        {SettingsKeys::UserName,
            [](const ProgramSettings& s) { return s.operatorSettings.OperatorUserName; },
            [](ProgramSettings& s, const QString& v) { s.operatorSettings.OperatorUserName = v; },
            checkName<EntryLimits::OperatorName>, QString(), false},
        {SettingsKeys::PasswordVerifier,
            [](const ProgramSettings& s) {
                return QString::fromLatin1(s.operatorSettings.OperatorPasswordVerifier());
            },
            [](ProgramSettings& s, const QString& v) {
                s.operatorSettings.setOperatorPasswordVerifier(v.toLatin1());
            },
            checkVerifier, Words::tr("not set (an empty password)"), true},
        {SettingsKeys::ResultsDirectory,
            [](const ProgramSettings& s) { return s.resultsDirectory; },
            [](ProgramSettings& s, const QString& v) { s.resultsDirectory = v; }, checkResults,
            Words::tr("not set (results are not stored)"), false},
        {SettingsKeys::DatabaseAllowWeakTls,
            [](const ProgramSettings& s) {
                return s.weakTlsAllowed ? QStringLiteral("true") : QString();
            },
            [](ProgramSettings& s, const QString& v) {
                s.weakTlsAllowed = v == QLatin1String("true");
            },
            checkYesNo, Words::tr("not set (the server is always verified on the network)"), false},
        {SettingsKeys::DatabaseConnection,
            [](const ProgramSettings& s) { return s.databaseConnection; },
            [](ProgramSettings& s, const QString& v) { s.databaseConnection = v; }, checkConnection,
            Words::tr("not set (results are not sent to a database)"), false},
        {SettingsKeys::DatabaseReading,
            [](const ProgramSettings& s) { return s.readingConnection; },
            [](ProgramSettings& s, const QString& v) { s.readingConnection = v; }, checkReading,
            Words::tr("not set (the results window lists the results folder alone)"), false},
        {SettingsKeys::DatabaseStation, [](const ProgramSettings& s) { return s.station; },
            [](ProgramSettings& s, const QString& v) { s.station = v; },
            checkName<EntryLimits::Station>,
            Words::tr("not set (the host name, %1)").arg(QSysInfo::machineHostName()), false},
        {SettingsKeys::DisplayFill,
            [](const ProgramSettings& s) {
                return s.displayFill ? QStringLiteral("true") : QString();
            },
            [](ProgramSettings& s, const QString& v) {
                s.displayFill = v == QLatin1String("true");
            },
            checkYesNo, Words::tr("not set (the window's design at its own size)"), false},
        {SettingsKeys::DisplayHighContrast,
            [](const ProgramSettings& s) {
                return s.highContrast ? QStringLiteral("true") : QString();
            },
            [](ProgramSettings& s, const QString& v) {
                s.highContrast = v == QLatin1String("true");
            },
            checkYesNo, Words::tr("not set (the design's own colours)"), false},
    };
    return keys;
}

bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, QString* why)
{
    Reason reason;
    if (CheckResultsFolder(folder, check, &reason))
        return true;
    *why = reason.inCommandLine();
    return false;
}

bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, Reason* why)
{
    auto fail = [why](const Reason& reason) {
        *why = reason;
        return false;
    };
    if (folder.isEmpty())
        return true;
    if (QDir::isRelativePath(folder))
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                       "the results folder %1 is not an absolute path (it "
                                       "would depend on where the program is "
                                       "started)"),
            {folder}));
    const Reason cannotCreate = SettingsReason(
        QT_TRANSLATE_NOOP("Settings", "the results folder %1 cannot be created"), {folder});
    QDir dir(folder);
    if (!dir.exists()) {
        if (check == ResultsFolderCheck::WithoutChanges) {
            // It is made when the program starts: where the nearest folder above allows.
            QFileInfo above(folder);
            while (!above.exists() && !above.isRoot())
                above = QFileInfo(above.absolutePath());
            return (above.isDir() && above.isWritable()) || fail(cannotCreate);
        }
        if (!QDir().mkpath(folder))
            return fail(cannotCreate);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (const QString group = GroupWritingWithoutSharing(folder); !group.isEmpty())
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                       "the results folder %1 can be written by the group %2 "
                                       "but is not shared with the set-group-ID bit; to share "
                                       "it with that group: chmod 2770 %1 (with another group: "
                                       "chgrp GROUP %1 first); to keep it yours alone: "
                                       "chmod 700 %1"),
            {folder, group}));
    if (QString others; OthersMayWrite(folder, &others, true))
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                       "the results folder %1 %2; it must belong to you (or "
                                       "to root) and be writable by no one else, "
                                       "or by its group only when it is shared "
                                       "with the set-group-ID bit (chmod 700 %1, or "
                                       "chmod 2770 %1 to share it with its group)"),
            {folder, others}));
    if (check == ResultsFolderCheck::WithoutChanges)
        return QFileInfo(folder).isWritable()
            || fail(SettingsReason(
                QT_TRANSLATE_NOOP("Settings", "the results folder %1 cannot be written"),
                {folder}));
    QTemporaryFile probe(dir.filePath(QStringLiteral(".write-check-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        return fail(SettingsReason(
            QT_TRANSLATE_NOOP("Settings", "the results folder %1 cannot be written (%2)"),
            {folder, probe.errorString()}));
    return true;
}

QString UserSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + RelativePath;
}

QString SystemSettingsPath()
{
    const QStringList dirs
        = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& dir : dirs)
        if (QDir::cleanPath(dir) != QDir::cleanPath(user))
            return dir + u'/' + RelativePath;
    return {};
}

QString SettingsFileInUse(const QString& configOption)
{
    if (!configOption.isEmpty())
        return QFileInfo(configOption).absoluteFilePath();
    // The user's folder first, then the system-wide ones.
    for (const QString& dir :
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString path = dir + u'/' + RelativePath;
        if (exists(path))
            return path;
    }
    return {};
}

SettingsLoad LoadSettings(const QString& file, ResultsFolderCheck check)
{
    SettingsLoad load;
    load.file = file;
    if (file.isEmpty())
        return load;
    auto fail = [&load](const Reason& reason) {
        const Reason r = inFile(load.file, reason);
        load.message = r.russian;
        load.error = r.inCommandLine(); // on stderr in the command line's language
        return load;
    };
    if (!exists(file))
        return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings", "does not exist")));
    std::unique_ptr<QSettings> s;
    Reason why;
    if (!openSettings(file, &s, &why))
        return fail(why);

    for (const QString& key : s->allKeys()) {
        if (isPlainPassword(key))
            return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                           "holds a password in the clear (%1); remove it "
                                           "and set the password with: VELKTarlen "
                                           "--set-operator NAME"),
                {key}));
        if (!isKnown(key)) {
            const Reason unknown = SettingsReason(
                QT_TRANSLATE_NOOP("Settings", "settings file %1: unknown setting %2, ignored"),
                {file, key});
            load.warningMessages << unknown.russian;
            load.warnings << unknown.inCommandLine();
        }
    }

    for (const SettingKey& key : KnownSettings()) {
        if (!s->contains(key.name))
            continue;
        // A key that is there holds one text: a value that QSettings reads as a list
        // (an unquoted comma) or as no value at all (@Invalid()) must not pass as empty.
        const QVariant value = s->value(key.name);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            return fail(SettingsReason(QT_TRANSLATE_NOOP("Settings",
                                           "gives %1 a value that is not one non-empty text "
                                           "(a value with commas must be in double "
                                           "quotes)"),
                {key.name}));
        QString text = value.toString();
        if (key.check && !key.check(&text, check, load.settings, &why))
            return fail(why);
        key.set(load.settings, text);
    }
    return load;
}

bool ReadSettingsValues(const QString& file, ProgramSettings* values, QString* why)
{
    *values = {};
    if (!exists(file))
        return true;
    std::unique_ptr<QSettings> s;
    Reason reason;
    if (!openSettings(file, &s, &reason)) {
        *why = inFile(file, reason).inCommandLine();
        return false;
    }
    for (const SettingKey& key : KnownSettings())
        key.set(*values, s->value(key.name).toString());
    return true;
}

bool WriteSettings(const QString& file, const ProgramSettings& values, QString* why)
{
    auto fail = [&](const QString& reason) {
        *why = Words::tr("cannot write the settings file %1: %2").arg(file, reason);
        return false;
    };
    // The keys of the old file that are not the program's stay as they were.
    QList<std::pair<QString, QVariant>> kept;
    QString reason;
    if (exists(file)) {
        std::unique_ptr<QSettings> old;
        Reason unusable;
        if (!openSettings(file, &old, &unusable))
            return fail(Words::tr("the file %1").arg(unusable.inCommandLine()));
        for (const QString& key : old->allKeys())
            if (!isKnown(key) && !isPlainPassword(key))
                kept.append({key, old->value(key)});
    }

    // The user's own file is for the user alone; the system-wide one is read by every
    // account that runs the program (it holds no password, only its slow verifier)
    // and written by root alone.
    const bool forAll = isForAllUsers(file);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions readers
        = forAll ? QFile::ReadGroup | QFile::ReadOther : QFile::Permissions();
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const bool made = !QDir(folder).exists();
    // The user's own folders are the user's alone whatever the umask; the system's, made
    // by an administrator for every account, can be entered by all.
    if (QString notMade;
        made && !(forAll ? QDir().mkpath(folder) : MakePrivateFolder(folder, &notMade)))
        return fail(Words::tr("its folder cannot be created"));
    if (made || forAll)
        QFile::setPermissions(folder,
            owner | QFile::ExeOwner
                | (forAll ? readers | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions()));

    // QSettings writes the INI text into a file of its own, of a name nobody uses, in the
    // file's folder (made by QSettings, which Windows lets replace only a file no one
    // holds open); that text then replaces the file as a whole, never half written and
    // never through a link. The file goes whatever happens.
    const QString textName = folder
        + QStringLiteral("/.VELK-Q12-%1.conf").arg(QRandomGenerator::system()->generate64(), 0, 36);
    struct Removed {
        QString name;
        ~Removed() { QFile::remove(name); }
    } removed{textName};
    {
        QSettings s(textName, QSettings::IniFormat);
        for (const auto& [key, value] : kept)
            s.setValue(key, value);
        // An empty value is the default and is left out.
        for (const SettingKey& key : KnownSettings())
            if (const QString value = key.get(values); !value.isEmpty())
                s.setValue(key.name, value);
        s.sync();
        if (s.status() != QSettings::NoError)
            return fail(Words::tr("the settings could not be written out"));
    }
    QFile::setPermissions(textName, owner);
    // QSettings may have replaced the temporary file rather than written into it.
    // Settings that are all defaults leave QSettings nothing to write: an empty file.
    ReadableFile written;
    QByteArray contents;
    bool nothing = false;
    if (!written.open(textName, &reason, &nothing)
            ? !nothing
            : !written.readAll(MaxSettingsSize, &contents, &reason))
        return fail(reason);

    FileWriter out;
    out.setPermissions(owner | readers);
    if (!out.replace(file, contents, &reason))
        return fail(reason);
    return true;
}

QString SettingsListing(const QString& file, const ProgramSettings& values)
{
    QString text = file.isEmpty() ? Words::tr("Settings file: none (the built-in defaults)\n")
                                  : Words::tr("Settings file: %1\n").arg(file);
    for (const SettingKey& key : KnownSettings()) {
        const QString value = key.get(values);
        text += QStringLiteral("%1: %2\n")
                    .arg(key.name,
                        value.isEmpty()  ? key.notSet
                            : key.secret ? Words::tr("set")
                                         : value);
    }
    return text;
}
