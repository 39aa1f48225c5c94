#include "SettingsFile.h"

#include "FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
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

bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link counts, and fails to read
}

// Reads the file as the program does; empty error when it can be used. Only a
// regular file is read, and only one that no one but its owner (this account, or
// root) can change, in a folder that no one else can change either: otherwise
// another account could choose the operator's password or where results go.
QString openSettings(const QString& file, std::unique_ptr<QSettings>* settings)
{
    const QFileInfo info(file);
    const QString target = info.isSymLink() ? info.symLinkTarget() : file;
    // Only a regular file is opened at all: a FIFO would block, a device never ends.
    switch (EntryKindOf(target)) {
    case EntryKind::RegularFile:
        break;
    case EntryKind::Missing:
        return QStringLiteral("cannot be read (it does not exist)");
    default:
        return QStringLiteral("cannot be read (it is not a regular file)");
    }
    QFile probe(target);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(probe.errorString());
    if (probe.size() > MaxSettingsSize)
        return QStringLiteral("is too large for a settings file");
    probe.close();
    if (const QString why = OthersMayWrite(target); !why.isEmpty())
        return QStringLiteral("is not protected: the file %1; it must belong to you (or to root) "
                              "and be writable by no one else")
            .arg(why);
    const QString folder = QFileInfo(target).absolutePath();
    if (const QString why = OthersMayWrite(folder); !why.isEmpty())
        return QStringLiteral("is not protected: its folder %1 %2; it must belong to you (or to "
                              "root) and be writable by no one else")
            .arg(folder, why);
    *settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    switch ((*settings)->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::FormatError:
        return QStringLiteral("is malformed (not an INI file)");
    default:
        return QStringLiteral("cannot be read");
    }
}

} // namespace

QString CheckResultsFolder(const QString& folder, ResultsFolderCheck check)
{
    if (folder.isEmpty())
        return {};
    if (QDir::isRelativePath(folder))
        return QStringLiteral("the results folder %1 is not an absolute path (it would depend on "
                              "where the program is started)")
            .arg(folder);
    QDir dir(folder);
    if (!dir.exists()) {
        if (check == ResultsFolderCheck::WithoutChanges) {
            // It is made when the program starts: where the nearest folder above allows.
            QFileInfo above(folder);
            while (!above.exists() && !above.isRoot())
                above = QFileInfo(above.absolutePath());
            return above.isDir() && above.isWritable()
                ? QString()
                : QStringLiteral("the results folder %1 cannot be created").arg(folder);
        }
        if (!QDir().mkpath(folder))
            return QStringLiteral("the results folder %1 cannot be created").arg(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (const QString why = OthersMayWrite(folder, true); !why.isEmpty())
        return QStringLiteral("the results folder %1 %2; it must belong to you (or to root) and "
                              "be writable by no one else, or by its group only when it is "
                              "shared with the set-group-ID bit")
            .arg(folder, why);
    if (check == ResultsFolderCheck::WithoutChanges)
        return QFileInfo(folder).isWritable()
            ? QString()
            : QStringLiteral("the results folder %1 cannot be written").arg(folder);
    QTemporaryFile probe(dir.filePath(QStringLiteral(".write-check-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        return QStringLiteral("the results folder %1 cannot be written (%2)")
            .arg(folder, probe.errorString());
    return {};
}

QString UserSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + RelativePath;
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
    auto fail = [&load](const QString& reason) {
        load.error = QStringLiteral("settings file %1 %2").arg(load.file, reason);
        return load;
    };
    if (!exists(file))
        return fail(QStringLiteral("does not exist"));
    std::unique_ptr<QSettings> s;
    if (const QString reason = openSettings(file, &s); !reason.isEmpty())
        return fail(reason);

    const QStringList known{
        SettingsKeys::UserName, SettingsKeys::PasswordVerifier, SettingsKeys::ResultsDirectory};
    for (const QString& key : s->allKeys()) {
        if (isPlainPassword(key))
            return fail(QStringLiteral("holds a password in the clear (%1); remove it and set the "
                                       "password with: VELKTarlen --set-operator NAME")
                            .arg(key));
        if (!known.contains(key))
            load.warnings
                << QStringLiteral("settings file %1: unknown setting %2, ignored").arg(file, key);
    }

    // A key that is there holds one text: a value that QSettings reads as a list (an
    // unquoted comma) or as no value at all (@Invalid()) must not pass as empty.
    for (const QString& key : known) {
        if (!s->contains(key))
            continue;
        const QVariant value = s->value(key);
        if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
            return fail(QStringLiteral("has a %1 that is not one non-empty text (a value with "
                                       "commas must be in double quotes)")
                            .arg(key));
    }

    OperatorSettings& op = load.settings.operatorSettings;
    op.OperatorUserName = s->value(SettingsKeys::UserName).toString();
    const QByteArray verifier = s->value(SettingsKeys::PasswordVerifier).toString().toLatin1();
    if (!verifier.isEmpty()) {
        if (!OperatorSettings::HashingAvailable())
            return fail(QStringLiteral("sets a password, but the password library (libsodium) "
                                       "cannot be initialised"));
        if (!OperatorSettings::IsWellFormedVerifier(verifier))
            return fail(QStringLiteral("has a %1 that is not a well-formed Argon2id verifier; set "
                                       "the password anew with: VELKTarlen --set-operator NAME")
                            .arg(SettingsKeys::PasswordVerifier));
    }
    op.setOperatorPasswordVerifier(verifier);

    const QString results = s->value(SettingsKeys::ResultsDirectory).toString();
    if (!results.isEmpty()) {
        load.settings.resultsDirectory = QDir::cleanPath(results);
        if (const QString reason = CheckResultsFolder(load.settings.resultsDirectory, check);
            !reason.isEmpty())
            return fail(QStringLiteral("names %1").arg(reason));
    }
    return load;
}

bool ReadSettingsValues(const QString& file, SettingsValues* values, QString* error)
{
    *values = {};
    if (!exists(file))
        return true;
    std::unique_ptr<QSettings> s;
    if (const QString reason = openSettings(file, &s); !reason.isEmpty()) {
        *error = QStringLiteral("settings file %1 %2").arg(file, reason);
        return false;
    }
    values->userName = s->value(SettingsKeys::UserName).toString();
    values->passwordVerifier = s->value(SettingsKeys::PasswordVerifier).toString().toLatin1();
    values->resultsDirectory = s->value(SettingsKeys::ResultsDirectory).toString();
    return true;
}

bool WriteSettings(const QString& file, const SettingsValues& values, QString* error)
{
    auto fail = [&](const QString& reason) {
        *error = QStringLiteral("cannot write the settings file %1: %2").arg(file, reason);
        return false;
    };
    // The keys of the old file that are not the program's stay as they were.
    QList<std::pair<QString, QVariant>> kept;
    if (exists(file)) {
        std::unique_ptr<QSettings> old;
        if (const QString reason = openSettings(file, &old); !reason.isEmpty())
            return fail(QStringLiteral("the file %1").arg(reason));
        for (const QString& key : old->allKeys())
            if (key != SettingsKeys::UserName && key != SettingsKeys::PasswordVerifier
                && key != SettingsKeys::ResultsDirectory && !isPlainPassword(key))
                kept.append({key, old->value(key)});
    }

    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("its folder cannot be created"));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // QSettings writes the INI text into a private temporary file (0600); that text
    // then replaces the file as a whole, never half written and never through a link.
    QTemporaryFile text(folder + QStringLiteral("/.VELK-Q12-XXXXXX.conf"));
    if (!text.open())
        return fail(text.errorString());
    {
        QSettings s(text.fileName(), QSettings::IniFormat);
        for (const auto& [key, value] : kept)
            s.setValue(key, value);
        // An empty name is the default and is left out, like every empty value.
        if (!values.userName.isEmpty())
            s.setValue(SettingsKeys::UserName, values.userName);
        if (!values.passwordVerifier.isEmpty())
            s.setValue(
                SettingsKeys::PasswordVerifier, QString::fromLatin1(values.passwordVerifier));
        if (!values.resultsDirectory.isEmpty())
            s.setValue(SettingsKeys::ResultsDirectory, values.resultsDirectory);
        s.sync();
        if (s.status() != QSettings::NoError)
            return fail(QStringLiteral("the settings could not be written out"));
    }
    // QSettings may have replaced the temporary file rather than written into it.
    ReadableFile written;
    QByteArray contents;
    QString why;
    if (!written.open(text.fileName(), &why) || !written.readAll(MaxSettingsSize, &contents, &why))
        return fail(why);

    FileWriter out;
    if (!out.replace(file, contents, &why))
        return fail(why);
    return true;
}
