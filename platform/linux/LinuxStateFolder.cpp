/*
 * Builds the state folder's path from XDG_STATE_HOME, or from ~/.local/state when that is empty or
 * relative.
 */
#include "platform/StateFolder.h"

#include <QDir>

QString StateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/VELK"));
}
