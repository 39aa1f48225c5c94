#pragma once

#include <QString>

// The folder of the program's own state on local disk, whatever the results folder
// is: the journals of tests in progress and the records waiting for the database live
// under it. $XDG_STATE_HOME/VELK (usually ~/.local/state/VELK) on Linux, the local
// application data folder's VELK on Windows. Not made here.
QString StateFolder();

// Makes `folder`, a folder of the state folder (the journals', the spool's; missing ones
// above it too), for this account alone whatever the umask, and says whether it may be
// trusted: it and the state folder belong to this account (or root) and nobody else may
// write them, so that nobody else can put a journal or a record there, or take one away.
// `make` false only looks. False with the reason, in Russian as the operator reads it.
bool PrivateStateFolder(const QString& folder, QString* why, bool make = true);
