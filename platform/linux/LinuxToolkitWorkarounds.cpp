#include "platform/ToolkitWorkarounds.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

void ApplyToolkitWorkarounds()
{
    // Where no session bus runs (a command over ssh, an account switched to with su), the
    // D-Bus library would start one of its own for the toolkit ("autolaunch"), which
    // outlives the program. The program needs none there: nothing listens on a bus that
    // only it would use, not even a screen reader.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return; // the user's bus, which the library finds by itself
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}
