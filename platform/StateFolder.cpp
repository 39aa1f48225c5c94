#include "platform/StateFolder.h"

#include "platform/FileReasons.h"

#include "platform/FileChecks.h"

#include <QFileInfo>

bool PrivateStateFolder(const QString& folder, QString* why, bool make)
{
    if (make && !MakePrivateFolder(folder, why)) {
        *why = FileReason::Text(FileReason::FolderNotCreated).arg(folder, *why);
        return false;
    }
    // The folder above may be shared (a sticky /tmp) as long as nobody else can take
    // the folder away or put another in its place; the folder itself is this account's.
    const QString above = QFileInfo(folder).absolutePath();
    for (const QString& f : {above, folder}) {
        if (!QFileInfo::exists(f))
            continue;
        if (QString others;
            f == above ? OthersMayReplaceEntries(f, &others) : OthersMayWrite(f, &others)) {
            *why = QStringLiteral("папку %1 может изменить другой пользователь (%2); она должна "
                                  "быть только вашей: chmod 700 %1")
                       .arg(f, others);
            return false;
        }
    }
    return true;
}
