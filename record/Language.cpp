#include "record/Language.h"

#include <QTranslator>

#include <memory>

namespace {

bool commandLineRussian = false, resultsRussian = false;

const QTranslator* russian()
{
    static const std::unique_ptr<QTranslator> translator = [] {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(QStringLiteral(":/i18n/VELKTarlen_ru.qm")))
            t.reset();
        return t;
    }();
    return translator.get();
}

QString translated(bool wanted, const char* context, const char* text)
{
    if (wanted)
        if (const QTranslator* t = russian()) {
            const QString r = t->translate(context, text);
            if (!r.isEmpty())
                return r;
        }
    return QString::fromUtf8(text);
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
}

bool CommandLineSpeaksRussian()
{
    return commandLineRussian;
}
