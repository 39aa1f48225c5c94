// Makes the manual page from its template at build time: the synopsis and the options
// from the option table that --help is made from, the settings' keys from their table,
// so that neither can leave one out. An option or key takes its text from the block of
// the template that names it, else its --help line; a block that names an option or key
// the tables lack stops the build.
//
// usage: velk_manpage TEMPLATE OUTPUT [ru]   (ru: the --help lines in Russian)
#include "cli/CommandLine.h"
#include "record/Language.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

QString roff(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
}

QString optionName(const CommandLineOption& option)
{
    const QString& name = option.names.last();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// ".BI \-\-name " VALUE"" or ".B \-\-name", with a one-letter name first where there is one.
QString optionLine(const CommandLineOption& option)
{
    QStringList names;
    for (const QString& n : option.names)
        names << roff((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
    if (option.valueName.isEmpty())
        return names.size() == 1
            ? QStringLiteral(".B %1").arg(names[0])
            : QStringLiteral(".BR %1").arg(names.join(QStringLiteral(" \", \" ")));
    return QStringLiteral(".BI %1 \" %2\"").arg(names.join(QStringLiteral(", ")), option.valueName);
}

int fail(const QString& why)
{
    std::fprintf(stderr, "velk_manpage: %s\n", why.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && !(argc == 4 && qstrcmp(argv[3], "ru") == 0))
        return fail(QStringLiteral("usage: velk_manpage TEMPLATE OUTPUT [ru]"));
    SpeakRussian(argc == 4, argc == 4); // before the tables' texts are first made
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(in.fileName()));
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    // The blocks: ".\"@ option NAME" or ".\"@ key NAME" up to ".\"@ end".
    QMap<QString, QString> blocks;
    QStringList page;
    static const QRegularExpression start(QStringLiteral("^\\.\\\\\"@ (option|key) (\\S+)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = start.match(lines[i]);
        if (!m.hasMatch()) {
            page << lines[i];
            continue;
        }
        QStringList body;
        for (++i; i < lines.size() && lines[i] != QLatin1String(".\\\"@ end"); ++i)
            body << lines[i];
        blocks[m.captured(1) + u' ' + m.captured(2)] = body.join(u'\n');
    }
    const QList<CommandLineOption>& options = CommandLineOptions();
    QStringList names, keys;
    for (const CommandLineOption& o : options)
        names << QStringLiteral("option ") + o.names.last();
    for (const SettingKey& k : KnownSettings())
        keys << QStringLiteral("key ") + k.name;
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (!names.contains(it.key()) && !keys.contains(it.key()))
            return fail(QStringLiteral("the template has a block for %1, which the program lacks")
                            .arg(it.key()));

    // The synopsis: the window, then each command with the options it goes with.
    QStringList synopsis{QStringLiteral(".B VELKTarlen"), QStringLiteral(".RB [ \\-\\-config"),
        QStringLiteral(".IR FILE ]"), QStringLiteral(".RB [ \\-\\-station ]")};
    const QMap<QString, QString> companions{
        {QStringLiteral("report"),
            QStringLiteral(
                ".RB [ \\-\\-row\n.IR N ]\n.B \\-\\-out\n"
                ".I FILE.pdf\\fR|\\fPFILE.png\n.RB [ \\-\\-force ]\n.RB [ \\-\\-quiet ]")},
        {QStringLiteral("export"),
            QStringLiteral(".B \\-\\-out\n.I FILE.sav\\fR|\\fPFILE.xlsx\n.RB [ \\-\\-force ]\n"
                           ".RB [ \\-\\-without\\-names ]\n.RB [ \\-\\-quiet ]")},
        {QStringLiteral("erase-subject"), QStringLiteral(".RI [ FOLDER ]\n.RB [ \\-\\-yes ]")},
        {QStringLiteral("report-database"),
            QStringLiteral(".B \\-\\-out\n.I FILE.pdf\\fR|\\fPFILE.png\n.RB [ \\-\\-force ]\n.RB [ "
                           "\\-\\-quiet ]")},
        {QStringLiteral("export-database"),
            QStringLiteral(".B \\-\\-out\n.I FILE\n.RB [ \\-\\-without\\-names ]\n"
                           ".RB [ \\-\\-force ]\n.RB [ \\-\\-quiet ]")}};
    static const QStringList withOthers{QStringLiteral("config"), QStringLiteral("station"),
        QStringLiteral("row"), QStringLiteral("out"), QStringLiteral("force"),
        QStringLiteral("yes"), QStringLiteral("without-names"), QStringLiteral("quiet")};
    for (const CommandLineOption& o : options) {
        const QString name = o.names.last();
        if (withOthers.contains(name))
            continue;
        synopsis << QStringLiteral(".br") << QStringLiteral(".B VELKTarlen");
        if (name != QLatin1String("help") && name != QLatin1String("version"))
            synopsis << QStringLiteral(".RB [ \\-\\-config") << QStringLiteral(".IR FILE ]");
        synopsis << QStringLiteral(".B %1").arg(roff(optionName(o)));
        if (!o.valueName.isEmpty())
            synopsis << QStringLiteral(".I %1").arg(o.valueName);
        if (companions.contains(name))
            synopsis << companions[name];
    }
    QStringList optionText;
    for (const CommandLineOption& o : options) {
        const QString block = blocks.value(QStringLiteral("option ") + o.names.last());
        optionText << QStringLiteral(".TP")
                   << (block.isEmpty() ? optionLine(o) + u'\n'
                                  + roff(Words::tr(o.description).replace(u'\n', u' '))
                                        .replace(QStringLiteral("%1"),
                                            QStringLiteral("~/.config/VELK/VELK\\-Q12.conf"))
                                        .replace(QStringLiteral("%2"),
                                            QStringLiteral("/etc/xdg/VELK/VELK\\-Q12.conf"))
                                       : block);
    }
    QStringList keyText;
    for (const SettingKey& k : KnownSettings()) {
        const QString block = blocks.value(QStringLiteral("key ") + k.name);
        keyText << QStringLiteral(".TP") << QStringLiteral(".B %1").arg(roff(k.name))
                << (block.isEmpty() ? roff(k.notSet) : block);
    }
    QString out = page.join(u'\n');
    out.replace(QStringLiteral("@SYNOPSIS@"), synopsis.join(u'\n'));
    out.replace(QStringLiteral("@OPTIONS@"), optionText.join(u'\n'));
    out.replace(QStringLiteral("@SETTINGS@"), keyText.join(u'\n'));
    QFile result(QString::fromLocal8Bit(argv[2]));
    if (!result.open(QIODevice::WriteOnly) || result.write(out.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write %1").arg(result.fileName()));
    return 0;
}
