#pragma once

#include <QString>

#include <cstddef>

// Where the command line's commands print and read: the process's own streams and
// terminal, or, in tests, texts of their own.
class Console {
public:
    virtual ~Console() = default;

    virtual void out(const QString& text) = 0; // standard output
    virtual void err(const QString& text) = 0; // standard error
    // Whether a person types the input (a password is then asked twice, unechoed).
    virtual bool inputIsTerminal() = 0;
    // One line of input into `buffer` (without echo on a terminal, after `prompt`);
    // false at the end of the input or when the line does not fit.
    virtual bool readSecret(const char* prompt, char* buffer, std::size_t size, std::size_t* length)
        = 0;

    // One line "VELKTarlen: what" on standard error.
    void tell(const QString& what);
    // The same for a refusal; gives its exit code, 2.
    int fail(const QString& why);
};

// The process's standard output, standard error and input.
class ProcessConsole : public Console {
public:
    void out(const QString& text) override;
    void err(const QString& text) override;
    bool inputIsTerminal() override;
    bool readSecret(
        const char* prompt, char* buffer, std::size_t size, std::size_t* length) override;
};
