#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString RelativePath = QStringLiteral("VELK/VELK-Q12.conf");

// A key that looks as if it held a password in the clear.
bool isPlainPassword(const QString& key)
{
    if (key.compare(SettingsKeys::PasswordVerifier, Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("pass(word|wd)?$|pwd$|secret"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(key.section(u'/', -1)).hasMatch();
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link counts, and fails to read
}

// Reads the file as the program does; empty error when it can be used.
QString openSettings(const QString& file, std::unique_ptr<QSettings>* settings)
{
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(probe.errorString());
    probe.close();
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

QString CheckResultsFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("the results folder %1 cannot be created").arg(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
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

SettingsLoad LoadSettings(const QString& file)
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
        load.settings.resultsDirectory = QFileInfo(results).absoluteFilePath();
        if (const QString reason = CheckResultsFolder(load.settings.resultsDirectory);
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
    // then replaces the file as a whole, never half written.
    QTemporaryFile text(folder + QStringLiteral("/.VELK-Q12-XXXXXX.conf"));
    if (!text.open())
        return fail(text.errorString());
    {
        QSettings s(text.fileName(), QSettings::IniFormat);
        for (const auto& [key, value] : kept)
            s.setValue(key, value);
        if (!values.userName.isEmpty() || !values.passwordVerifier.isEmpty()) {
            s.setValue(SettingsKeys::UserName, values.userName);
            s.setValue(
                SettingsKeys::PasswordVerifier, QString::fromLatin1(values.passwordVerifier));
        }
        if (!values.resultsDirectory.isEmpty())
            s.setValue(SettingsKeys::ResultsDirectory, values.resultsDirectory);
        s.sync();
        if (s.status() != QSettings::NoError)
            return fail(QStringLiteral("the settings could not be written out"));
    }
    // QSettings may have replaced the temporary file rather than written into it.
    QFile written(text.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    const QByteArray contents = written.readAll();

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (out.write(contents) != contents.size() || !out.commit())
        return fail(out.errorString());
    return true;
}
