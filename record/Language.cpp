/*
 * Gives texts in Russian or English by two flags, one for the command line and one for the
 * results' reasons. Both start false and SpeakRussian sets them together; the lookups read them at
 * each call, so a change touches only the texts made after it. Russian comes from one translator
 * loaded on first need, and a text it lacks comes out in its English source.
 */
#include "record/Language.h"

#include "platform/FileReasons.h"

#include <QTranslator>

#include <memory>

namespace {

bool commandLineRussian = false, resultsRussian = false;

const QTranslator* russian()
{
    // Tried once: if the load fails, null is kept for the rest of the run and translated() gives
    // the source text.
    static const std::unique_ptr<QTranslator> translator = [] {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QStringLiteral(":/i18n/VELKTarlen_ru.qm")))
            t.reset();
        return t;
    }();
    return translator.get();
}

QString translated(
    bool wanted, const char* context, const char* text, const char* disambiguation = nullptr)
{
    if (wanted)
        if (const QTranslator* t = russian()) {
            const QString r = t->translate(context, text, disambiguation);
            if (!r.isEmpty())
                return r;
        }
    return QString::fromUtf8(text);
}

// %1, %2, ... of `text` given `args`, in one pass (an argument's own "%2" stays as it is);
// a number without its argument stays too, and an argument the text leaves out is not
// used.
QString withArgs(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = i + 1;
        int n = 0;
        // At most two digits are taken: "%123" is read as %12 followed by a plain "3". Without a
        // "%" or a digit n stays 0, and the character is copied.
        while (text[i] == u'%' && end < text.size() && text[end].isDigit() && end - i <= 2)
            n = n * 10 + text[end++].digitValue();
        if (n >= 1 && n <= args.size()) {
            out += args[n - 1];
            i = end - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

QString Words::tr(const char* text)
{
    return translated(commandLineRussian, "VELKTarlen", text);
}

QString ResultsWords::tr(const char* text)
{
    return translated(resultsRussian, "Results", text);
}

QString Reason::inCommandLine() const
{
    return commandLineRussian ? russian : english;
}

Reason SettingsReason(ReasonText text, const QStringList& args, const QStringList& russianArgs)
{
    // The flags play no part here: both languages are made at once.
    return {withArgs(QString::fromUtf8(text.text), args),
        withArgs(translated(true, "Settings", text.text, text.disambiguation),
            russianArgs.isEmpty() ? args : russianArgs)};
}

bool LocaleIsRussian()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value.startsWith("ru");
    }
    return false;
}

void SpeakRussian(bool commandLine, bool results)
{
    commandLineRussian = commandLine;
    resultsRussian = results;
    FileReason::Translate = &ResultsWords::tr; // the file layer's reasons go with them
}

bool CommandLineSpeaksRussian()
{
    return commandLineRussian;
}
