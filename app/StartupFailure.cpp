/*
 * Matches known phrases in Qt's messages, the most specific cause first, to give the user one
 * sentence; a second function searches a plugin list by name. Both work from the strings passed
 * in.
 */
#include "app/StartupFailure.h"
#include "record/Language.h"

#include <QRegularExpression>

QString StartupFailure(const QStringList& warnings, const QString& fatal, const QString& display,
    const QString& waylandDisplay)
{
    const QString said = warnings.join(u'\n') + u'\n' + fatal;
    const auto missing
        = QRegularExpression(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""))
              .match(said);
    // Tested before the display variables: a missing plugin is named as the cause even when both
    // of them are empty.
    if (missing.hasMatch()) {
        const auto available
            = QRegularExpression(QStringLiteral("Available platform plugins are: ([^\n]*)"))
                  .match(said);
        QString text = Words::tr("the window system \"%1\" (QT_QPA_PLATFORM) is not available")
                           .arg(missing.captured(1));
        if (available.hasMatch())
            text += Words::tr("; available: %1").arg(available.captured(1).trimmed());
        return text;
    }
    if (display.isEmpty() && waylandDisplay.isEmpty())
        return Words::tr("no display is available (is DISPLAY or WAYLAND_DISPLAY set?)");
    if (said.contains(QLatin1String("could not connect to display")))
        return Words::tr("cannot connect to the X display \"%1\"").arg(display);
    if (said.contains(QLatin1String("Failed to create wl_display")))
        return Words::tr("cannot connect to the Wayland display \"%1\"").arg(waylandDisplay);
    // No known phrase matched: only the first line of the fatal message is kept, since Qt's text
    // may run over several.
    return fatal.section(u'\n', 0, 0).trimmed();
}

QString NetworkPlatformIn(const QString& qpaPlatform)
{
    for (const QString& entry : qpaPlatform.split(u';', Qt::SkipEmptyParts)) {
        // " VNC:size=800x600" gives "vnc": options, spaces and case cannot hide a name from the
        // comparison below.
        const QString name = entry.section(u':', 0, 0).trimmed().toLower();
        if (name == QLatin1String("vnc") || name == QLatin1String("webgl"))
            return name;
    }
    return {};
}
