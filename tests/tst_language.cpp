// The command line in the locale's language: --help, a usage error from the program's
// own checks and one from Qt's parser, under the locale variables as the C library
// reads them; every text has its translation; the reasons of the results' files in
// Russian once the window's language is on.
#include "formats/ResultsTable.h"
#include "record/Language.h"
#include "storage/TableFolder.h"
#include "support/SampleRecord.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Most of these tests start the built program as a child process with an environment made from
// nothing and judge the language of what it prints. Two of them are fed by tables of rows, one
// giving locale variables and the other giving command lines. Another test runs lupdate on a copy
// of the translation file, and the last calls the table functions in this process after choosing
// the language with SpeakRussian. That choice outlasts the call, so the last test sets it before
// each group of checks and returns to English at the end.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the data slot runs first,
    // then the test slot once for each row.
    void commandLineSpeaksTheLocale_data();
    void commandLineSpeaksTheLocale();
    void refusalsInOneLanguage_data();
    void refusalsInOneLanguage();
    void everyTextIsTranslated();
    void resultsReasonsInRussian();
};

void LanguageTest::commandLineSpeaksTheLocale_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE
    QTest::addColumn<bool>("russian");
    QTest::newRow("LANG=ru") << QStringList{u"LANG=ru_RU.UTF-8"_s} << true;
    QTest::newRow("LANG=en") << QStringList{u"LANG=en_US.UTF-8"_s} << false;
    QTest::newRow("none") << QStringList{} << false;
    // The category variable outranks LANG, so Russian is expected although LANG asks for English.
    QTest::newRow("LC_MESSAGES over LANG")
        << QStringList{u"LANG=en_US.UTF-8"_s, u"LC_MESSAGES=ru_RU.UTF-8"_s} << true;
    // LC_ALL outranks both other variables, and the C locale has no language of its own, so the
    // program falls back to English.
    QTest::newRow("LC_ALL=C over both")
        << QStringList{u"LANG=ru_RU.UTF-8"_s, u"LC_MESSAGES=ru_RU.UTF-8"_s, u"LC_ALL=C"_s} << false;
}

void LanguageTest::commandLineSpeaksTheLocale()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, russian);
    QTemporaryDir home;
    // The environment starts empty, so the locale variables of whoever runs the tests cannot reach
    // the program and decide a row.
    QProcessEnvironment env;
    env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"etc"_s));
    // The split is at the first equals sign, and the rest stays whole: LANG=ru_RU.UTF-8 gives the
    // name LANG and the value ru_RU.UTF-8.
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELK_PROGRAM), args);
        p.waitForFinished(30000);
        // Standard output and error are joined, so the checks below hold whichever stream a
        // message goes to.
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    const QString help = run({u"--help"_s});
    const QString refusal = run({u"--set-operator"_s, u"a"_s, u"--clear-operator"_s});
    const QString unknown = run({u"--verbose"_s});
    // Each text is checked in both languages with opposite expectations. If the program failed to
    // start, its empty output would satisfy one comparison of the pair but fail the other.
    QCOMPARE(help.startsWith(u"Использование: VELKTarlen"_s), russian);
    QCOMPARE(help.startsWith(u"Usage: VELKTarlen"_s), !russian);
    QCOMPARE(refusal.contains(u"исключают друг друга"_s), russian);
    QCOMPARE(refusal.contains(u"exclude each other"_s), !russian);
    QCOMPARE(unknown.contains(u"Неизвестный параметр 'verbose'."_s), russian);
    QCOMPARE(unknown.contains(u"Unknown option 'verbose'."_s), !russian);
}

void LanguageTest::refusalsInOneLanguage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    const QString missing = u"/nonexistent/missing.csv"_s;
    QTest::newRow("export of a missing table")
        << QStringList{u"--export"_s, missing, u"--out"_s, u"/tmp/x.sav"_s} << QByteArray();
    QTest::newRow("report of a missing table")
        << QStringList{u"--report"_s, missing, u"--out"_s, u"/tmp/x.pdf"_s} << QByteArray();
    // The input is a lone line end, so the password read from standard input is empty.
    QTest::newRow("an empty password") << QStringList{u"--set-operator"_s, u"op"_s} << "\n"_ba;
    QTest::newRow("a password in the connection")
        << QStringList{u"--database"_s, u"host=db.example password=x"_s} << QByteArray();
    QTest::newRow("erasing in a missing folder") << QStringList{u"--erase-subject"_s, u"C1"_s,
        u"/nonexistent/folder"_s, u"--yes"_s} << QByteArray();
    QTest::newRow("a look neither on nor off")
        << QStringList{u"--high-contrast"_s, u"on"_s} << QByteArray();
    // Nobody can make a folder directly under /proc, not even root, so this row fails whatever
    // rights the tests run with.
    QTest::newRow("a results folder that cannot be made")
        << QStringList{u"--results-dir"_s, u"/proc/velk"_s} << QByteArray();
    QTest::newRow("pooled rows without a connection")
        << QStringList{u"--export-database"_s, u"--out"_s, u"/tmp/x.csv"_s} << QByteArray();
    QTest::newRow("a usage error") << QStringList{u"--row"_s} << QByteArray();
}

// Each refusal in the locale's language alone: no Cyrillic in English, no English word of
// the program's in Russian (options, paths, placeholders and the system's own reasons
// aside).
void LanguageTest::refusalsInOneLanguage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QTemporaryDir home;
    // Both languages run in the same temporary home, English first, so settings left by the first
    // run would be seen by the second.
    for (const bool russian : {false, true}) {
        QProcessEnvironment env;
        env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"etc"_s));
        env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"LANG"_s, russian ? u"ru_RU.UTF-8"_s : u"en_US.UTF-8"_s);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELK_PROGRAM), args);
        p.write(input);
        // Closing the channel gives the program an end of input; without it, one that reads to the
        // end would wait until the timeout.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() != 0, qPrintable(args.join(u' ')));
        // Only standard error is read, so a refusal printed to standard output would fail the next
        // check as empty.
        const QString said = QString::fromUtf8(p.readAllStandardError());
        QVERIFY(!said.isEmpty());
        if (!russian) {
            static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
            QVERIFY2(!said.contains(cyrillic), qPrintable(said));
            continue;
        }
        QString words = said;
        // What is not the program's own words: the system's reasons, paths, options,
        // the program's and the placeholders' names, the connection's parameters.
        for (const QString& system : {u"No such file or directory"_s, u"Permission denied"_s})
            words.remove(system);
        // Quoted values go first, since they may hold Latin words that the user typed. The bare
        // answer yes must go too: at three letters it would count as English below.
        static const QRegularExpression values(u"«[^»]*»|\\b(yes|no)\\b"_s); // typed, or to type
        words.remove(values);
        // This takes out tokens holding a slash, options, upper-case names and name=value pairs:
        // password=x goes as a whole, not just its name.
        static const QRegularExpression notWords(
            u"(\\S*/\\S*|--?[a-z-]+|\\b[A-Z][A-Z0-9_]+\\b|VELKTarlen|\\w+=\\S*)"_s);
        words.remove(notWords);
        // Three letters is the least that counts as a word, so short arguments such as op pass.
        static const QRegularExpression english(u"\\b[A-Za-z]{3,}\\b"_s);
        QVERIFY2(!words.contains(english), qPrintable(said));
        static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
        // The full message is tested here, not the stripped one, because a message made only of
        // removed parts would pass the English check while saying nothing in Russian.
        QVERIFY2(said.contains(cyrillic), qPrintable(said));
    }
}

// lupdate over the sources finds no text that the translations lack or leave unfinished.
void LanguageTest::everyTextIsTranslated()
{
    QTemporaryDir dir;
    const QString ts = dir.filePath(u"check_ru.ts"_s);
    // lupdate rewrites the file it is given, so it works on a temporary copy and the source tree
    // stays unchanged.
    QVERIFY(QFile::copy(QStringLiteral(VELK_SOURCE_DIR "/translations/VELKTarlen_ru.ts"), ts));
    // QFile::copy keeps the permissions of the original, so a read-only source tree would
    // otherwise give lupdate a file it cannot write.
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // The folders passed below are relative and resolve against the source root.
    lupdate.setWorkingDirectory(QStringLiteral(VELK_SOURCE_DIR));
    lupdate.start(QStringLiteral(VELK_LUPDATE),
        {u"-locations"_s, u"none"_s, u"-no-obsolete"_s, u"-I"_s, u"."_s, u"cli"_s, u"app"_s,
            u"record"_s, u"formats"_s, u"storage"_s, u"database"_s, u"session"_s, u"settings"_s,
            u"platform/FileReasons.h"_s, u"-ts"_s, ts});
    QVERIFY(lupdate.waitForFinished(60000));
    const QString said = QString::fromUtf8(lupdate.readAllStandardOutput());
    // The summary must count no new texts; a string added to the sources without updating the
    // translations shows up here.
    QVERIFY2(lupdate.exitCode() == 0 && said.contains(u"(0 new and "_s), qPrintable(said));
    QFile f(ts);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The count of new texts does not reveal entries already in the file but still untranslated,
    // so the marks are searched for as well.
    QVERIFY2(!text.contains("type=\"unfinished\""), "a text has no translation yet");
    QVERIFY(!text.contains("type=\"vanished\"") && !text.contains("type=\"obsolete\""));
}

void LanguageTest::resultsReasonsInRussian()
{
    QStringList row = ResultsTable::Row(SampleRecord());
    // The row is forced to 60 cells, which disagrees with ColumnCount, so RecordFromRow must
    // refuse it and fill in the reason.
    row.resize(60);
    TestRecord r;
    QString why;
    SpeakRussian(false, false);
    QVERIFY(!ResultsTable::RecordFromRow(row, &r, &why));
    QCOMPARE(why, u"the row has 60 cells, not %1"_s.arg(ResultsTable::ColumnCount));
    SpeakRussian(false, true); // as the window speaks to the operator
    QVERIFY(!ResultsTable::RecordFromRow(row, &r, &why));
    QCOMPARE(why, u"в строке 60 ячеек, а не %1"_s.arg(ResultsTable::ColumnCount));
    // The table folder's own reasons follow the same choice: English on an English
    // command line, Russian in the operator's box.
    const QString gone = u"/nonexistent/results"_s;
    SpeakRussian(false, false);
    QCOMPARE(SaveRecord(gone, SampleRecord()).error,
        u"the results folder %1 does not exist"_s.arg(gone));
    SpeakRussian(false, true);
    QCOMPARE(SaveRecord(gone, SampleRecord()).error, u"папки результатов %1 нет"_s.arg(gone));
    SpeakRussian(false, false);
}

// The macro supplies main(). The moc output is included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
