#pragma once

#include <QString>

// The reasons the file layer gives, one text for every system's backend, in Russian (the
// operator reads them in the program's boxes): %1 the file or folder, %2 the system's own
// reason, %3 a limit.
namespace FileReason {
inline constexpr char NotWritten[] = "файл %1 не записан (%2)";
inline constexpr char NotOnDisk[] = "файл %1 не записан на диск (%2)";
inline constexpr char Unreadable[] = "файл %1 нельзя прочитать (%2)";
inline constexpr char NotRead[] = "файл %1 не прочитан (%2)";
inline constexpr char NotCreated[] = "файл %1 нельзя создать (%2)";
inline constexpr char NotOpened[] = "файл %1 нельзя открыть (%2)";
inline constexpr char Exists[] = "файл %1 уже существует";
inline constexpr char TooLarge[] = "файл %1 слишком велик";
inline constexpr char TooLargeOf[] = "файл %1 слишком велик (%2 байт, допускается не более %3)";
inline constexpr char TooLargeOrUnreadable[] = "файл %1 слишком велик или не читается";
inline constexpr char Busy[] = "файл %1 занят другой программой";
inline constexpr char FolderNotCreated[] = "папку %1 не удаётся создать (%2)";
inline constexpr char FolderInaccessible[] = "папка %1 недоступна (%2)";

// One of the texts, to be given its arguments.
inline QString Text(const char* reason)
{
    return QString::fromUtf8(reason);
}
} // namespace FileReason
