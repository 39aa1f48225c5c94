#pragma once

#include <QString>
#include <QStringList>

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

// A reason given in both languages at once, as the settings give theirs: to the command
// line (in the locale's language) and to the operator's box (Russian) together.
struct Reason {
    QString english, russian;
    // In the command line's language.
    QString inCommandLine() const;
};

// The English source text of such a reason, marked QT_TRANSLATE_NOOP("Settings", ...);
// QT_TRANSLATE_NOOP3 where one English text has several Russian ones, told apart by
// the disambiguation.
struct ReasonText {
    ReasonText(const char* source, const char* which = nullptr)
        : text(source)
        , disambiguation(which)
    {
    }
    const char* text;
    const char* disambiguation;
};

// The settings' reason `text` in both languages, %1, %2, ... given `args`; the Russian
// from the translations (context "Settings"), which may leave an argument out.
// `russianArgs`, where given, stand in the Russian for `args` (a reason within a reason).
Reason SettingsReason(
    ReasonText text, const QStringList& args = {}, const QStringList& russianArgs = {});

// Whether the locale asks for Russian: the first of LC_ALL, LC_MESSAGES and LANG that is
// set (and not empty) begins with "ru".
bool LocaleIsRussian();

// Chooses the languages: the command line's, and the results' reasons'. Until then both
// are English.
void SpeakRussian(bool commandLine, bool results);
bool CommandLineSpeaksRussian();
