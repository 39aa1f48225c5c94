#pragma once

#include <QString>
#include <QStringList>

// Why no window could be opened, in words for the user, from what the window
// system's plugins said while the application was being brought up (`warnings`),
// its final complaint (`fatal`) and the display variables.
QString StartupFailure(const QStringList& warnings, const QString& fatal, const QString& display,
    const QString& waylandDisplay);
