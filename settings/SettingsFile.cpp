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

// Reads the file as the program does; false with the reason when it cannot be used.
// Only a regular file is read, and only one that no one but its owner (this account,
// or root) can change, in a folder that no one else can change either: otherwise
// another account could choose the operator's password or where results go.
bool openSettings(const QString& file, std::unique_ptr<QSettings>* settings, Reason* why)
{
    auto fail = [why](const QString& english, const QString& russian) {
        *why = {english, russian};
        return false;
    };
    const QFileInfo info(file);
    const QString target = info.isSymLink() ? info.symLinkTarget() : file;
    // Only a regular file is opened at all: a FIFO would block, a device never ends.
    switch (EntryKindOf(target)) {
    case EntryKind::RegularFile:
        break;
    case EntryKind::Missing:
        return fail(QStringLiteral("cannot be read (it does not exist)"),
            QStringLiteral("не удаётся прочитать: его нет"));
    case EntryKind::Inaccessible:
        return fail(QStringLiteral("cannot be read (its folder may not be entered: permission "
                                   "denied)"),
            QStringLiteral("не удаётся прочитать: в его папку нет доступа"));
    default:
        return fail(QStringLiteral("cannot be read (it is not a regular file)"),
            QStringLiteral("не удаётся прочитать: это не обычный файл"));
    }
    QFile probe(target);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read (%1)").arg(probe.errorString()),
            QStringLiteral("не удаётся прочитать (%1)").arg(probe.errorString()));
    if (probe.size() > MaxSettingsSize)
        return fail(QStringLiteral("is too large for a settings file"),
            QStringLiteral("слишком велик для файла настроек"));
    probe.close();
    const QString rule = QStringLiteral("; он и его папка должны принадлежать вам (или root), и "
                                        "изменять их можете только вы");
    if (QString others; OthersMayWrite(target, &others))
        return fail(QStringLiteral("is not protected: the file %1; it must belong to you (or to "
                                   "root) and be writable by no one else")
                        .arg(others),
            QStringLiteral("не защищён: его может изменить другой пользователь") + rule);
    const QString folder = QFileInfo(target).absolutePath();
    if (QString others; OthersMayWrite(folder, &others))
        return fail(QStringLiteral("is not protected: its folder %1 %2; it must belong to you (or "
                                   "to root) and be writable by no one else")
                        .arg(folder, others),
            QStringLiteral("не защищён: его папку %1 может изменить другой пользователь")
                    .arg(folder)
                + rule);
    *settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    switch ((*settings)->status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        return fail(QStringLiteral("is malformed (not an INI file)"),
            QStringLiteral("повреждён: это не файл INI"));
    default:
        return fail(QStringLiteral("cannot be read"), QStringLiteral("не удаётся прочитать"));
    }
}

bool checkVerifier(QString* value, ResultsFolderCheck, const ProgramSettings&, Reason* why)
{
    if (!OperatorSettings::HashingAvailable()) {
        *why = {QStringLiteral("sets a password, but the password library (libsodium) cannot be "
                               "initialised"),
            QStringLiteral("задаёт пароль, но библиотеку паролей (libsodium) не удаётся "
                           "запустить")};
        return false;
    }
    if (!OperatorSettings::IsWellFormedVerifier(value->toLatin1())) {
        *why = {QStringLiteral("gives %1 a value that is not a well-formed Argon2id verifier "
                               "with costs in range; set the password anew with: VELKTarlen "
                               "--set-operator NAME")
                    .arg(SettingsKeys::PasswordVerifier),
            QStringLiteral("содержит в %1 значение, которое не является допустимой проверочной "
                           "строкой Argon2id; задайте пароль заново командой VELKTarlen "
                           "--set-operator ИМЯ")
                .arg(SettingsKeys::PasswordVerifier)};
        return false;
    }
    return true;
}

bool checkResults(QString* value, ResultsFolderCheck how, const ProgramSettings&, Reason* why)
{
    *value = QDir::cleanPath(*value);
    if (CheckResultsFolder(*value, how, why))
        return true;
    *why = {QStringLiteral("names a results folder that cannot be used: %1").arg(why->english),
        QStringLiteral("указывает непригодную папку результатов: %1").arg(why->russian)};
    return false;
}

bool checkConnection(QString* value, ResultsFolderCheck, const ProgramSettings& loaded, Reason* why)
{
    QString english;
    if (!DatabaseLibraryLoads(&english)) {
        *why = {english,
            QStringLiteral("требует библиотеку клиента PostgreSQL (libpq5), а она не загружается")};
        return false;
    }
    ConnectionFacts facts;
    if (EffectiveConnection(*value, loaded.weakTlsAllowed, &facts, &english))
        return true;
    *why = {QStringLiteral("gives %1 a value that cannot be used: %2")
                .arg(SettingsKeys::DatabaseConnection, english),
        facts.refusal == ConnectionFacts::Refusal::Password
            ? QStringLiteral("задаёт в %1 подключение с паролем (в строке, в файле служб или в "
                             "переменной PGPASSWORD); храните пароль в файле паролей (~/.pgpass)")
                  .arg(SettingsKeys::DatabaseConnection)
            : facts.refusal == ConnectionFacts::Refusal::WeakTls
            ? QStringLiteral("задаёт в %1 подключение к серверу в сети без проверки его "
                             "сертификата (sslmode); это разрешает только %2=true")
                  .arg(SettingsKeys::DatabaseConnection, SettingsKeys::DatabaseAllowWeakTls)
            : facts.refusal == ConnectionFacts::Refusal::Directory
            ? QStringLiteral("задаёт в %1 службу, а файл служб запрашивает каталог LDAP без "
                             "проверки сервера; такие файлы служб не принимаются")
                  .arg(SettingsKeys::DatabaseConnection)
            : QStringLiteral("содержит в %1 строку подключения, которую не удаётся разобрать")
                  .arg(SettingsKeys::DatabaseConnection)};
    return false;
}

bool checkYesNo(QString* value, ResultsFolderCheck, const ProgramSettings&, Reason* why)
{
    if (*value == QLatin1String("true") || *value == QLatin1String("false"))
        return true;
    *why = {QStringLiteral("gives a value that is neither true nor false (%1)").arg(*value),
        QStringLiteral("содержит значение, которое не является ни true, ни false (%1)")
            .arg(*value)};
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
    *why = {QStringLiteral("gives a name longer than %1 characters or with control characters")
                .arg(Limit),
        QStringLiteral("содержит имя длиннее %1 символов или с управляющими символами").arg(Limit)};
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
        {SettingsKeys::DatabaseStation, [](const ProgramSettings& s) { return s.station; },
            [](ProgramSettings& s, const QString& v) { s.station = v; },
            checkName<EntryLimits::Station>,
            Words::tr("not set (the host name, %1)").arg(QSysInfo::machineHostName()), false},
    };
    return keys;
}

bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, QString* why)
{
    Reason reason;
    if (CheckResultsFolder(folder, check, &reason))
        return true;
    *why = CommandLineSpeaksRussian() ? reason.russian : reason.english;
    return false;
}

bool CheckResultsFolder(const QString& folder, ResultsFolderCheck check, Reason* why)
{
    auto fail = [why](const QString& english, const QString& russian) {
        *why = {english, russian};
        return false;
    };
    if (folder.isEmpty())
        return true;
    if (QDir::isRelativePath(folder))
        return fail(QStringLiteral("the results folder %1 is not an absolute path (it would "
                                   "depend on where the program is started)")
                        .arg(folder),
            QStringLiteral("путь %1 не абсолютный (он зависел бы от того, откуда запущена "
                           "программа)")
                .arg(folder));
    const QString cannotCreate = QStringLiteral("the results folder %1 cannot be created");
    const QString cannotCreateRu = QStringLiteral("папку %1 не удаётся создать");
    QDir dir(folder);
    if (!dir.exists()) {
        if (check == ResultsFolderCheck::WithoutChanges) {
            // It is made when the program starts: where the nearest folder above allows.
            QFileInfo above(folder);
            while (!above.exists() && !above.isRoot())
                above = QFileInfo(above.absolutePath());
            return (above.isDir() && above.isWritable())
                || fail(cannotCreate.arg(folder), cannotCreateRu.arg(folder));
        }
        if (!QDir().mkpath(folder))
            return fail(cannotCreate.arg(folder), cannotCreateRu.arg(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (QString others; OthersMayWrite(folder, &others, true))
        return fail(QStringLiteral("the results folder %1 %2; it must belong to you (or to root) "
                                   "and be writable by no one else, or by its group only when it "
                                   "is shared with the set-group-ID bit")
                        .arg(folder, others),
            QStringLiteral("папку %1 может изменить другой пользователь; она должна "
                           "принадлежать вам (или root), и изменять её можете только вы или, "
                           "если это общая папка с битом set-group-ID, ваша группа")
                .arg(folder));
    if (check == ResultsFolderCheck::WithoutChanges)
        return QFileInfo(folder).isWritable()
            || fail(QStringLiteral("the results folder %1 cannot be written").arg(folder),
                QStringLiteral("в папку %1 нельзя записывать").arg(folder));
    QTemporaryFile probe(dir.filePath(QStringLiteral(".write-check-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        return fail(QStringLiteral("the results folder %1 cannot be written (%2)")
                        .arg(folder, probe.errorString()),
            QStringLiteral("в папку %1 нельзя записывать (%2)").arg(folder, probe.errorString()));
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
        load.message = QStringLiteral("Файл настроек %1 %2.").arg(load.file, reason.russian);
        // On stderr in the command line's language.
        load.error = CommandLineSpeaksRussian()
            ? load.message
            : QStringLiteral("settings file %1 %2").arg(load.file, reason.english);
        return load;
    };
    if (!exists(file))
        return fail({QStringLiteral("does not exist"), QStringLiteral("не существует")});
    std::unique_ptr<QSettings> s;
    Reason why;
    if (!openSettings(file, &s, &why))
        return fail(why);

    for (const QString& key : s->allKeys()) {
        if (isPlainPassword(key))
            return fail({QStringLiteral("holds a password in the clear (%1); remove it and set the "
                                        "password with: VELKTarlen --set-operator NAME")
                             .arg(key),
                QStringLiteral("содержит пароль в открытом виде (%1); удалите его и задайте "
                               "пароль командой VELKTarlen --set-operator ИМЯ")
                    .arg(key)});
        if (!isKnown(key)) {
            load.warningMessages << QStringLiteral("В файле настроек %1 неизвестный параметр %2; "
                                                   "он не учитывается.")
                                        .arg(file, key);
            load.warnings << (CommandLineSpeaksRussian()
                    ? load.warningMessages.last()
                    : QStringLiteral("settings file %1: unknown setting %2, ignored")
                          .arg(file, key));
        }
    }

    for (const SettingKey& key : KnownSettings()) {
        if (!s->contains(key.name))
            continue;
        // A key that is there holds one text: a value that QSettings reads as a list
        // (an unquoted comma) or as no value at all (@Invalid()) must not pass as empty.
        const QVariant value = s->value(key.name);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            return fail({QStringLiteral("gives %1 a value that is not one non-empty text (a "
                                        "value with commas must be in double quotes)")
                             .arg(key.name),
                QStringLiteral("содержит в %1 значение, которое не является одной непустой "
                               "строкой (значение с запятыми заключают в двойные кавычки)")
                    .arg(key.name)});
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
        *why = CommandLineSpeaksRussian()
            ? QStringLiteral("Файл настроек %1 %2.").arg(file, reason.russian)
            : QStringLiteral("settings file %1 %2").arg(file, reason.english);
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
            return fail(Words::tr("the file %1")
                            .arg(CommandLineSpeaksRussian() ? unusable.russian : unusable.english));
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
