#include "platform/Terminal.h"

#include "platform/windows/Win32Calls.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>

QStringList CommandLineArguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    if (!wide) {
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return arguments;
    }
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return arguments;
}

void UseCallersConsole()
{
    // A program of the GUI subsystem gets no console of its own: started from one (by
    // VELKTarlen.com, or by cmd.exe itself), it takes its caller's, and the standard
    // handles it has no other of (none inherited, no redirection) become the console's.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const struct {
        DWORD which;
        const wchar_t* device;
        DWORD access;
    } handles[] = {{STD_INPUT_HANDLE, L"CONIN$", GENERIC_READ | GENERIC_WRITE},
        {STD_OUTPUT_HANDLE, L"CONOUT$", GENERIC_READ | GENERIC_WRITE},
        {STD_ERROR_HANDLE, L"CONOUT$", GENERIC_READ | GENERIC_WRITE}};
    for (const auto& h : handles) {
        HANDLE current = GetStdHandle(h.which);
        if (current && current != INVALID_HANDLE_VALUE && GetFileType(current) != FILE_TYPE_UNKNOWN)
            continue;
        HANDLE device = CreateFileW(h.device, h.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, 0, nullptr);
        if (device != INVALID_HANDLE_VALUE)
            SetStdHandle(h.which, device);
    }
}

bool StandardInputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool terminal = StandardInputIsTerminal();
    DWORD saved = 0;
    if (terminal) {
        WriteStandardText(true, QString::fromUtf8(prompt));
        GetConsoleMode(input, &saved);
        SetConsoleMode(input, saved & ~DWORD(ENABLE_ECHO_INPUT));
    }
    const bool ok = ReadLineInto(
        [input] {
            char c = 0;
            DWORD n = 0;
            return ReadFile(input, &c, 1, &n, nullptr) && n == 1
                ? int(static_cast<unsigned char>(c))
                : -1;
        },
        buffer, size, length);
    if (terminal) {
        SetConsoleMode(input, saved);
        WriteStandardText(true, QStringLiteral("\n"));
    }
    return ok;
}

void WriteStandardText(bool toError, const QString& text)
{
    // A file or a pipe gets its byte-order mark with the first text written to it.
    static bool marked[2] = {false, false};
    HANDLE out = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return;
    bool& mark = marked[toError ? 1 : 0];
    const bool console = win32::IsConsole(out);
    win32::WriteText(out, text.toUtf8().toStdString(), !console && !mark);
    mark = mark || !console;
}
