/*
 * Names the program's folder under the user's data location, without creating it.
 */
#include "platform/StateFolder.h"

#include <QDir>
#include <QStandardPaths>

QString StateFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/VELK"));
}
