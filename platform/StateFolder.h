#pragma once

#include <QString>

// The folder of the program's own state on local disk, whatever the results folder
// is: the journals of tests in progress and the records waiting for the database live
// under it. $XDG_STATE_HOME/VELK (usually ~/.local/state/VELK) on Linux, the local
// application data folder's VELK on Windows. Not made here.
QString StateFolder();
