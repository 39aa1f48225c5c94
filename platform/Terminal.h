#pragma once

#include <QString>

#include <cstddef>

// Reading a secret from the terminal, and writing the command line's text, for the
// command line.

// Writes `text` to standard output (or standard error) so that it reads right there: on
// Linux in the locale's encoding; on Windows a console gets it as UTF-16, whatever its
// code page, and a file or a pipe as UTF-8 after a byte-order mark.
void WriteStandardText(bool toError, const QString& text);

#include <QStringList>

// The program's arguments as the user typed them: on Linux argv in the locale's
// encoding; on Windows the wide command line (argv there holds only what the 8-bit code
// page can, a Cyrillic name typed on a Latin system comes as question marks).
QStringList CommandLineArguments(int argc, char* argv[]);

// Connects the command line's text to the console the program was started from, where
// the system gives a windowed program none (Windows); nothing elsewhere.
void UseCallersConsole();

// Whether standard input is a terminal.
bool StandardInputIsTerminal();

// Reads one line from standard input into `buffer` (at most size - 1 bytes, no line
// end), showing `prompt` and no echo when standard input is a terminal, byte by byte
// so that nothing of it stays in a stream buffer. False on end of input before a
// line, or a line that does not fit.
bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length);

// The line reading that both systems share: `readByte` gives the next byte, or -1 at the
// end of input.
template <typename ReadByte>
bool ReadLineInto(ReadByte readByte, char* buffer, std::size_t size, std::size_t* length)
{
    *length = 0;
    bool fits = true;
    int c = 0;
    while ((c = readByte()) >= 0 && c != '\n') {
        if (*length + 1 >= size)
            fits = false;
        else
            buffer[(*length)++] = char(c);
    }
    const bool ended = c == '\n' || *length > 0;
    if (*length > 0 && buffer[*length - 1] == '\r')
        buffer[--*length] = 0;
    return ended && fits;
}
