/*
 * Builds tell() and fail() on the virtual err(), so that a console with its own streams gets the
 * same messages, and hands the process console's calls to the platform's terminal functions.
 */
#include "cli/Console.h"

#include "platform/Terminal.h"

void Console::tell(const QString& what)
{
    err(QStringLiteral("VELKTarlen: %1\n").arg(what));
}

int Console::fail(const QString& why)
{
    tell(why);
    return 2;
}

void ProcessConsole::out(const QString& text)
{
    WriteStandardText(false, text);
}

void ProcessConsole::err(const QString& text)
{
    WriteStandardText(true, text);
}

bool ProcessConsole::inputIsTerminal()
{
    return StandardInputIsTerminal();
}

bool ProcessConsole::readSecret(
    const char* prompt, char* buffer, std::size_t size, std::size_t* length)
{
    return ReadSecretLine(prompt, buffer, size, length);
}
