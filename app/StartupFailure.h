#pragma once

#include <QString>
#include <QStringList>

// Why no window could be opened, in words for the user, from what the window
// system's plugins said while the application was being brought up (`warnings`),
// its final complaint (`fatal`) and the display variables.
QString StartupFailure(const QStringList& warnings, const QString& fatal, const QString& display,
    const QString& waylandDisplay);

// The platform plugin named in QT_QPA_PLATFORM (a list separated by ";", each name
// with its options after ":") that would serve the program's screen over the network
// to anyone who connects, such as "vnc"; empty when there is none. The sign-in screen
// must never be served that way.
QString NetworkPlatformIn(const QString& qpaPlatform);
