#pragma once

#include <QString>

// What a folder entry is, without following a link there. Inaccessible: a folder on
// the way may not be entered, so whether anything is there cannot be told.
enum class EntryKind { Missing, RegularFile, Folder, Inaccessible, Other };
EntryKind EntryKindOf(const QString& path);

// Whether the process that holds a lock file is still running on this machine.
bool ProcessIsRunning(qint64 pid);

// The name of the account the program runs under, as the system knows it.
QString CurrentAccountName();

// Whether anyone but this account (and root) could change `path`, a file or a folder,
// followed through links: it belongs to another account, or its group or others may
// write it. `sharedFolder` accepts a folder that its group may write when it carries
// the set-group-ID bit, the way a folder is shared by a group on purpose. True with
// the reason, in English for the command line; false when only the owner can.
bool OthersMayWrite(const QString& path, QString* why, bool sharedFolder = false);
// The group that may write `folder` (of this account or root, closed to others) without
// the set-group-ID bit that would share it on purpose; empty otherwise, and where the
// system has no such bit (Windows).
QString GroupWritingWithoutSharing(const QString& folder);

// Whether anyone but this account (and root) could rename or remove what is in `folder`:
// it belongs to another account, or others may write it without the sticky bit (a
// shared /tmp keeps each one's entries its own). True with the reason, in English.
bool OthersMayReplaceEntries(const QString& folder, QString* why);

// Makes `folder` and every folder above it that is missing, each one new for this
// account alone (0700 on Linux, whatever the umask). An existing folder is left as it
// is. False with the reason, in English.
bool MakePrivateFolder(const QString& folder, QString* why);

// Whether `folder` is shared by its group on purpose: group-writable with the
// set-group-ID bit, so that what is made in it belongs to that group.
bool IsSharedFolder(const QString& folder);
