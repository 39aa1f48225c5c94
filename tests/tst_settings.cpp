// The settings file: what each kind of file gives at start (the program refuses to
// start on anything it cannot use), and the command-line options that write and show
// it, run as the real program with settings folders of the test's own.
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

const char* const Verifier = "$argon2id$v=19$m=65536,t=2,p=1$5WviRoXn9Pi6BElLqYllug$"
                             "6PMbEPux55CicoWvvxIvDKv/pKFztHI2tXP+vnEIe5c"; // of "s3cret"

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void atStart_data();
    void atStart();
    void noFileAnywhereGivesTheDefaults();
    void systemFileWhenTheUserHasNone();
    void setOperatorWritesOnlyAVerifier();
    void setOperatorOnTerminalAsksTwice_data();
    void setOperatorOnTerminalAsksTwice();
    void clearAndResultsFolder();
    void usageErrors_data();
    void usageErrors();
    void writeFailureLeavesNothing();

private:
    QString path(const QString& name) const { return dir->filePath(name); }
    Run program(const QStringList& args, const QByteArray& input = {}) const;
    QString userFile() const { return path(u"home/VELK/VELK-Q12.conf"_s); }
    std::unique_ptr<QTemporaryDir> dir;
};

void SettingsTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Every run in this test sees only these folders, never the real user's.
    qputenv("XDG_CONFIG_HOME", path(u"home"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", path(u"etc"_s).toLocal8Bit());
}

Run SettingsTest::program(const QStringList& args, const QByteArray& input) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir->path());
    p.start(QStringLiteral(VELK_PROGRAM), args);
    p.write(input);
    p.closeWriteChannel();
    Run run;
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

void SettingsTest::atStart_data()
{
    QTest::addColumn<QString>("kind"); // "text": the file holds `text`; else a special file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: the settings are used
    QTest::addColumn<int>("warnings");
    const QString valid = u"[Operator]\nUserName=op\nPasswordVerifier=\""_s
        + QString::fromLatin1(Verifier) + u"\"\n"_s;
    QTest::newRow("name and verifier") << "text" << valid << "" << 0;
    QTest::newRow("name, empty password") << "text"
                                          << "[Operator]\nUserName=op\n"
                                          << "" << 0;
    QTest::newRow("unknown key warned") << "text" << valid + u"[Extra]\nColour=red\n"_s << "" << 1;
    QTest::newRow("password in the clear")
        << "text"
        << "[Operator]\nUserName=op\nPassword=s3cret\n"
        << "holds a password in the clear (Operator/Password)" << 0;
    QTest::newRow("password in the clear elsewhere")
        << "text"
        << "[Results]\nDirectory=\n[Extra]\npasswd=x\n"
        << "holds a password in the clear (Extra/passwd)" << 0;
    QTest::newRow("malformed") << "text"
                               << "[Operator\nUserName=op\n"
                               << "is malformed" << 0;
    QTest::newRow("verifier of another kind")
        << "text"
        << "[Operator]\nPasswordVerifier=$2y$10$abcdefghijklmnopqrstuv\n"
        << "not a well-formed Argon2id verifier" << 0;
    QTest::newRow("verifier cut short")
        << "text"
        << u"[Operator]\nPasswordVerifier=\""_s + QString::fromLatin1(Verifier).left(40) + u"\"\n"_s
        << "not a well-formed Argon2id verifier" << 0;
    QTest::newRow("directory in its place") << "directory"
                                            << ""
                                            << "cannot be read" << 0;
    QTest::newRow("dangling link") << "dangling"
                                   << ""
                                   << "cannot be read" << 0;
    // A folder below a plain file cannot be made, not even by root.
    QTest::newRow("results folder cannot be made")
        << "text"
        << "[Results]\nDirectory=blocker/results\n"
        << "the results folder %1/blocker/results cannot be created" << 0;
    QTest::newRow("results folder is a file") << "text"
                                              << "[Results]\nDirectory=blocker\n"
                                              << "the results folder %1/blocker cannot be" << 0;
}

void SettingsTest::atStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, warnings);
    const QString file = path(u"settings.conf"_s);
    {
        QFile blocker(path(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    if (kind == u"text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    } else if (kind == u"directory") {
        QVERIFY(QDir().mkpath(file));
    } else {
        QVERIFY(QFile::link(path(u"nowhere"_s), file));
    }
    // The results folder in the file is relative to where the program runs.
    QDir::setCurrent(dir->path());
    const SettingsLoad load = LoadSettings(SettingsFileInUse(file));
    QCOMPARE(load.file, file);
    QCOMPARE(int(load.warnings.size()), warnings);
    if (error.isEmpty()) {
        QCOMPARE(load.error, QString());
        const OperatorSettings& op = load.settings.operatorSettings;
        const bool withPassword = text.contains(u"Verifier"_s);
        QVERIFY(op.Matches(u"op"_s, withPassword ? u"s3cret"_s : QString()));
        QVERIFY(!op.Matches(u"op"_s, u"wrong"_s));
        QVERIFY(!op.Matches(QString(), QString()));
        return;
    }
    const QString reason = error.contains(u"%1"_s) ? error.arg(dir->path()) : error;
    QVERIFY2(load.error.startsWith(u"settings file "_s + file), qPrintable(load.error));
    QVERIFY2(load.error.contains(reason), qPrintable(load.error));

    // The program refuses to start: one line naming the file, exit code 2.
    const Run run = program({u"--config"_s, file});
    QCOMPARE(run.exitCode, 2);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList{u"VELKTarlen: "_s + load.error});
}

void SettingsTest::noFileAnywhereGivesTheDefaults()
{
    QCOMPARE(SettingsFileInUse({}), QString());
    const SettingsLoad load = LoadSettings({});
    QVERIFY(load.error.isEmpty());
    QVERIFY(load.settings.operatorSettings.Matches({}, {}));
    QVERIFY(load.settings.resultsDirectory.isEmpty());
    const Run run = program({u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(u"Settings file: none"_s));
    QVERIFY(!QFileInfo::exists(path(u"home"_s))); // nothing was written
}

void SettingsTest::systemFileWhenTheUserHasNone()
{
    const QString system = path(u"etc/VELK/VELK-Q12.conf"_s);
    QVERIFY(QDir().mkpath(QFileInfo(system).path()));
    QFile f(system);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Operator]\nUserName=admin\n");
    f.close();
    QCOMPARE(SettingsFileInUse({}), system);
    Run run = program({u"--show-settings"_s});
    QVERIFY2(run.out.contains(u"Settings file: "_s + system), qPrintable(run.out));
    QVERIFY(run.out.contains(u"Operator/UserName: admin"_s));

    // A file of the user's wins, whole: nothing of the system file is merged in.
    QCOMPARE(program({u"--results-dir"_s, path(u"results"_s)}).exitCode, 0);
    QCOMPARE(SettingsFileInUse({}), userFile());
    run = program({u"--show-settings"_s});
    QVERIFY(run.out.contains(u"Operator/UserName: \n"_s));
}

void SettingsTest::setOperatorWritesOnlyAVerifier()
{
    // From a pipe, one line.
    Run run = program({u"--set-operator"_s, u"Оператор"_s}, "s3cret пароль\n");
    QCOMPARE(run.exitCode, 0);
    QFile f(userFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray contents = f.readAll();
    QVERIFY(!contents.contains("s3cret"));
    QVERIFY(contents.contains("$argon2id$"));
    // Owner, group and others (the "user" bits repeat the owner's for us).
    const auto modeBits = QFile::Permissions(0x7077);
    QCOMPARE(f.permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFileInfo(QFileInfo(userFile()).path()).permissions() & modeBits,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const SettingsLoad load = LoadSettings(SettingsFileInUse({}));
    QVERIFY(load.error.isEmpty());
    QVERIFY(load.settings.operatorSettings.Matches(u"Оператор"_s, u"s3cret пароль"_s));
    run = program({u"--show-settings"_s});
    QVERIFY(run.out.contains(u"Operator/UserName: Оператор\nOperator/PasswordVerifier: set\n"_s));

    // An empty password stores an empty verifier: only an empty field passes.
    QCOMPARE(program({u"--set-operator"_s, u"op"_s}, "\n").exitCode, 0);
    const SettingsLoad empty = LoadSettings(SettingsFileInUse({}));
    QVERIFY(empty.settings.operatorSettings.Matches(u"op"_s, {}));
    QVERIFY(!empty.settings.operatorSettings.Matches(u"op"_s, u"s3cret пароль"_s));
}

void SettingsTest::setOperatorOnTerminalAsksTwice_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("the same twice") << QByteArray("s3cret\ns3cret\n") << 0;
    QTest::newRow("a mismatch") << QByteArray("s3cret\nsecret\n") << 2;
}

void SettingsTest::setOperatorOnTerminalAsksTwice()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, exitCode);
    // script(1) gives the program a terminal of its own for standard input.
    const QString command = QStringLiteral("'%1' --config '%2' --set-operator op")
                                .arg(QStringLiteral(VELK_PROGRAM), path(u"tty.conf"_s));
    QProcess p;
    p.start(u"script"_s, {u"-qec"_s, command, u"/dev/null"_s});
    QVERIFY(p.waitForStarted());
    QByteArray shown;
    for (const QByteArray& line : typed.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype prompts = shown.count("Password");
        QTRY_VERIFY2(
            (shown += p.readAllStandardOutput()).count("Password") > prompts, shown.constData());
        p.write(line + '\r');
    }
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), exitCode);
    shown += p.readAllStandardOutput();
    QVERIFY2(!shown.contains("s3cret"), shown.constData()); // no echo
    QCOMPARE(QFileInfo::exists(path(u"tty.conf"_s)), exitCode == 0);
}

void SettingsTest::clearAndResultsFolder()
{
    QCOMPARE(program({u"--set-operator"_s, u"op"_s}, "pw\n").exitCode, 0);
    QFile f(userFile());
    QVERIFY(f.open(QIODevice::Append));
    f.write("[Extra]\nNote=kept\n");
    f.close();

    const QString results = path(u"results"_s);
    Run run = program({u"--results-dir"_s, results, u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Results/Directory: "_s + results));
    QVERIFY(QFileInfo(results).isDir());
    QVERIFY2(run.err.contains(u"unknown setting Extra/Note, ignored"_s), qPrintable(run.err));

    run = program({u"--clear-operator"_s, u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Operator/UserName: \nOperator/PasswordVerifier: not set"_s));
    QVERIFY(run.out.contains(u"Results/Directory: "_s + results)); // untouched

    run = program({u"--results-dir"_s, QString(), u"--show-settings"_s});
    QVERIFY(run.out.contains(u"Results/Directory: not set"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Note=kept")); // the rest of the file stays
}

void SettingsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("an argument") << QStringList{u"file.txt"_s};
    QTest::newRow("Qt's -reverse") << QStringList{u"-reverse"_s};
    QTest::newRow("Qt's -platform") << QStringList{u"-platform"_s, u"offscreen"_s};
    QTest::newRow("unknown option") << QStringList{u"--verbose"_s};
    QTest::newRow("option without its value") << QStringList{u"--set-operator"_s};
    QTest::newRow("set and clear")
        << QStringList{u"--set-operator"_s, u"a"_s, u"--clear-operator"_s};
}

void SettingsTest::usageErrors()
{
    QFETCH(QStringList, args);
    const Run run = program(args, "pw\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(u"Usage: VELKTarlen"_s));
    QVERIFY(!QFileInfo::exists(userFile()));

    const Run help = program({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(u"--set-operator NAME"_s));
    QCOMPARE(program({u"--version"_s}).out, u"VELK-Q12 v.1.00\n"_s);
}

void SettingsTest::writeFailureLeavesNothing()
{
    {
        QFile blocker(path(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString file = path(u"blocker/VELK-Q12.conf"_s);
    const Run run = program({u"--config"_s, file, u"--set-operator"_s, u"op"_s}, "pw\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"cannot write the settings file "_s + file), qPrintable(run.err));

    // A results folder that cannot be made is refused before anything is written.
    const Run results = program({u"--results-dir"_s, path(u"blocker/results"_s)});
    QCOMPARE(results.exitCode, 2);
    QVERIFY(!QFileInfo::exists(userFile()));
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
