/*
 * Terminal input and output on Linux, with text converted between QString and the locale's 8-bit
 * encoding. A secret line is read with echo off: ReadSecretLine saves the terminal's settings,
 * routes the ending signals to a handler that restores them, and only then silences the terminal.
 * The handler works from file-level state, so one such read can run at a time.
 */
#include "platform/Terminal.h"

#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace {

// The terminal's settings before the prompt, for a signal that ends the program while
// echo is off (Ctrl+C, Ctrl+\\, a hang-up, kill): the terminal gets its echo back first.
termios savedTerminal{};
constexpr int EndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction previous[sizeof EndingSignals / sizeof EndingSignals[0]]{};

void restoreAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    ::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and ends the
    // program, by its default action, once the handler returns.
    raise(signal);
}

void catchEndingSignals(bool on)
{
    for (std::size_t i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i) {
        if (on) {
            struct sigaction action { };
            action.sa_handler = restoreAndEnd;
            sigemptyset(&action.sa_mask);
            sigaction(EndingSignals[i], &action, &previous[i]);
        } else {
            sigaction(EndingSignals[i], &previous[i], nullptr);
        }
    }
}

} // namespace

QStringList CommandLineArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void UseCallersConsole()
{
    // A program started from a terminal has it as its standard streams already.
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool ReadSecretLine(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    const bool terminal = StandardInputIsTerminal();
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        // Filled before the handlers go in, since restoreAndEnd writes these settings back.
        savedTerminal = saved;
        catchEndingSignals(true);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = ReadLineInto(
        [] {
            // Read as unsigned char, a byte 0xFF gives 255 and cannot be mistaken for the -1 of
            // end of input or an error.
            char c = 0;
            return read(STDIN_FILENO, &c, 1) == 1 ? int(static_cast<unsigned char>(c)) : -1;
        },
        buffer, size, length);
    if (terminal) {
        // Echo returns before the old handlers do, so a signal between the two calls still
        // restores the terminal.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        catchEndingSignals(false);
        // The user's Enter was not echoed either.
        std::fputs("\n", stderr);
    }
    return ok;
}

void WriteStandardText(bool toError, const QString& text)
{
    std::FILE* stream = toError ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    if (!toError)
        std::fflush(stream);
}
