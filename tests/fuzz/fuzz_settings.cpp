// The settings file as the program reads it at start (through a file of the fuzzer's
// own, 0600 in a 0700 folder, as the program trusts it).
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("VELK-Q12.conf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const SettingsLoad load = LoadSettings(path, ResultsFolderCheck::WithoutChanges);
    if (load.error.isEmpty())
        (void)SettingsListing(path, load.settings);
    return 0;
}
