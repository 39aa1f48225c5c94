#pragma once

#include <QCoreApplication>
#include <QString>

// The reasons the file layer gives, one text for every system's backend: %1 the file or
// folder, %2 the system's own reason, %3 a limit. In English, the texts' own language,
// translated as the results' reasons are (context "Results": Russian in the operator's
// boxes, the locale's language on the command line).
namespace FileReason {
inline constexpr char NotWritten[] = QT_TRANSLATE_NOOP("Results", "file %1 was not written (%2)");
inline constexpr char NotOnDisk[]
    = QT_TRANSLATE_NOOP("Results", "file %1 was not written to the disk (%2)");
inline constexpr char Unreadable[] = QT_TRANSLATE_NOOP("Results", "file %1 cannot be read (%2)");
inline constexpr char NotRead[] = QT_TRANSLATE_NOOP("Results", "file %1 was not read (%2)");
inline constexpr char NotCreated[] = QT_TRANSLATE_NOOP("Results", "file %1 cannot be created (%2)");
inline constexpr char NotOpened[] = QT_TRANSLATE_NOOP("Results", "file %1 cannot be opened (%2)");
inline constexpr char Exists[] = QT_TRANSLATE_NOOP("Results", "file %1 exists already");
inline constexpr char TooLarge[] = QT_TRANSLATE_NOOP("Results", "file %1 is too large");
inline constexpr char TooLargeOf[]
    = QT_TRANSLATE_NOOP("Results", "file %1 is too large (%2 bytes, at most %3 allowed)");
inline constexpr char TooLargeOrUnreadable[]
    = QT_TRANSLATE_NOOP("Results", "file %1 is too large or cannot be read");
inline constexpr char Busy[] = QT_TRANSLATE_NOOP("Results", "file %1 is in use by another program");
inline constexpr char FolderNotCreated[]
    = QT_TRANSLATE_NOOP("Results", "folder %1 cannot be created (%2)");
inline constexpr char FolderInaccessible[]
    = QT_TRANSLATE_NOOP("Results", "folder %1 cannot be reached (%2)");

// The translation of the results' reasons, which the layer that chooses the languages
// sets (until then the English texts).
inline QString (*Translate)(const char* text) = nullptr;

// One of the texts, to be given its arguments.
inline QString Text(const char* reason)
{
    return Translate ? Translate(reason) : QString::fromUtf8(reason);
}
} // namespace FileReason
