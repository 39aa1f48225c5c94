// On Windows the system maximises a window as it shows it.
#include "platform/WindowPlacement.h"

#include <QWidget>

#include <windows.h>

bool WindowManagerRuns()
{
    return true;
}

void ShowMaximised(QWidget* window)
{
    window->showMaximized();
}

void FlushToWindowSystem()
{
    GdiFlush();
}
