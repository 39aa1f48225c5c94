#pragma once

#include <QString>

// The languages of the program's texts. The screens are Russian, as designed; the
// command line (its help, its messages and the program's lines on stderr) speaks the
// locale's language, Russian or English; the reasons that the results' files and the
// database give (a table that cannot be read, a server that refuses) are Russian where
// the operator reads them in a box, and in the command line's language elsewhere.
// English is the texts' own language; Russian comes from translations/VELKTarlen_ru.ts,
// built into the program.

// The command line's texts (context "VELKTarlen").
class Words {
#ifdef VELK_LUPDATE_ONLY // lupdate reads the texts' context from this
    Q_DECLARE_TR_FUNCTIONS(VELKTarlen)
#endif
public:
    static QString tr(const char* text);
};

// The reasons of the results' files and the database (context "Results").
class ResultsWords {
#ifdef VELK_LUPDATE_ONLY
    Q_DECLARE_TR_FUNCTIONS(Results)
#endif
public:
    static QString tr(const char* text);
};

// Whether the locale asks for Russian: the first of LC_ALL, LC_MESSAGES and LANG that is
// set (and not empty) begins with "ru".
bool LocaleIsRussian();

// Chooses the languages: the command line's, and the results' reasons'. Until then both
// are English.
void SpeakRussian(bool commandLine, bool results);
bool CommandLineSpeaksRussian();
