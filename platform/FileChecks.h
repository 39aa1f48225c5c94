#pragma once

#include <QString>

// What a folder entry is, without following a link there.
enum class EntryKind { Missing, RegularFile, Folder, Other };
EntryKind EntryKindOf(const QString& path);

// Whether the process that holds a lock file is still running on this machine.
bool ProcessIsRunning(qint64 pid);

// Whether anyone but this account (and root) could change `path`, a file or a folder,
// followed through links: it belongs to another account, or its group or others may
// write it. `sharedFolder` accepts a folder that its group may write when it carries
// the set-group-ID bit, the way a folder is shared by a group on purpose. True with
// the reason, in English for the command line; false when only the owner can.
bool OthersMayWrite(const QString& path, QString* why, bool sharedFolder = false);
