#include "Terminal.h"

#include "Win32Calls.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

bool StandardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool terminal = StandardInputIsTerminal();
    DWORD saved = 0;
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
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
        std::fputs("\n", stderr);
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
