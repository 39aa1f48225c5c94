// The settings file: what each kind of file gives at start (the program refuses to
// start on anything it cannot use), and the command-line options that write and show
// it, run as the real program with settings folders of the test's own.
#include "Cp1251.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The exit code stays -1 when the program crashes or does not end in time, so a comparison with 0
// or 2 fails instead of passing by chance.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// An Argon2id string in the usual encoded form: 65536 KiB of memory, two passes, one lane, then
// the salt and the hash. The commas between the costs are why it has to be quoted in a settings
// file.
const char* const Verifier = "$argon2id$v=19$m=65536,t=2,p=1$5WviRoXn9Pi6BElLqYllug$"
                             "6PMbEPux55CicoWvvxIvDKv/pKFztHI2tXP+vnEIe5c"; // of "s3cret"

} // namespace

// QTest calls init() before every test function and every data row, so no case sees files left by
// another.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void atStart_data();
    void atStart();
    void groupFolderRefusalSaysHowToMendIt();
    void noFileAnywhereGivesTheDefaults();
    void systemFileWhenTheUserHasNone();
    void systemFileIsReadByEveryAccount();
    void setOperatorWritesOnlyAVerifier();
    void setOperatorOnTerminalAsksTwice_data();
    void setOperatorOnTerminalAsksTwice();
    void clearAndResultsFolder();
    void usageErrors_data();
    void usageErrors();
    void writeFailureLeavesNothing();
    void showSettingsChangesNothing();
    void linksAreNeverWrittenThrough();
    void interruptedPromptGivesTheEchoBack();
    void hardenedWhileAPasswordIsRead();
    void screenNeverServedOverTheNetwork_data();
    void screenNeverServedOverTheNetwork();

private:
    QString path(const QString& name) const { return dir->filePath(name); }
    // The program run by this account, or by `asUser` (as root, through setpriv).
    Run program(
        const QStringList& args, const QByteArray& input = {}, const QString& asUser = {}) const;
    // The place the program uses when no --config is given, below the XDG_CONFIG_HOME that init()
    // sets.
    QString userFile() const { return path(u"home/VELK/VELK-Q12.conf"_s); }
    // Held by pointer so that init() can replace it; the folder of the previous case is deleted
    // with its old object.
    std::unique_ptr<QTemporaryDir> dir;
};

void SettingsTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Every run in this test sees only these folders, never the real user's.
    qputenv("XDG_CONFIG_HOME", path(u"home"_s).toLocal8Bit());
    // Both variables are set in the test's own process. That covers the direct calls of
    // LoadSettings and SettingsFileInUse as well as the programs started later, which inherit
    // them.
    qputenv("XDG_CONFIG_DIRS", path(u"etc"_s).toLocal8Bit());
}

// Runs the program to its end with the given standard input and collects its exit code and both
// outputs. A program that does not end within 20 seconds gives an empty Run and is killed when the
// QProcess is destroyed.
Run SettingsTest::program(
    const QStringList& args, const QByteArray& input, const QString& asUser) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program is offered no screen, so the options and refusals tested
    // this way have to work from a plain console.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    // Relative folders in the arguments are resolved against this one; clearAndResultsFolder
    // relies on it.
    p.setWorkingDirectory(dir->path());
    if (asUser.isEmpty())
        p.start(QStringLiteral(VELK_PROGRAM), args);
    else
        p.start(u"setpriv"_s,
            QStringList{u"--reuid"_s, asUser, u"--regid"_s, u"nogroup"_s, u"--clear-groups"_s,
                u"--"_s, QStringLiteral(VELK_PROGRAM)}
                + args);
    p.write(input);
    // Ends the input, so a program that reads further meets the end of file instead of waiting
    // until the time limit.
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
    // kind: "text", the file holds `text`; else a special file, or the file with
    // `text` and modes or an owner that let others change it
    QTest::addColumn<QString>("kind");
    // A %1 in the text or in the error stands for the test folder. It is filled in by atStart,
    // because the rows are made before init() has created the folder of each case.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: the settings are used
    QTest::addColumn<int>("warnings");
    const QString verifier = QString::fromLatin1(Verifier);
    // The verifier is quoted because its commas would otherwise make the value a list.
    const QString valid = u"[Operator]\nUserName=op\nPasswordVerifier=\""_s + verifier + u"\"\n"_s;
    const QString plain = u"holds a password in the clear (%1)"_s;
    const QString notOneText = u"gives %1 a value that is not one non-empty text"_s;
    QTest::newRow("name and verifier") << "text" << valid << "" << 0;
    QTest::newRow("name, empty password") << "text"
                                          << "[Operator]\nUserName=op\n"
                                          << "" << 0;
    // A key the program does not know is reported but does not stop it, unlike the keys below
    // whose names suggest a password.
    QTest::newRow("unknown key warned") << "text" << valid + u"[Extra]\nColour=red\n"_s << "" << 1;
    QTest::newRow("password in the clear") << "text"
                                           << "[Operator]\nUserName=op\nPassword=s3cret\n"
                                           << plain.arg(u"Operator/Password"_s) << 0;
    // The name alone decides, whatever the group, the letter case or the language, so a password
    // put under an invented key is refused and not merely warned about.
    for (const QString& key : {u"Extra/passwd"_s, u"Operator/Password1"_s, u"Operator/Пароль"_s,
             u"Operator/PIN"_s, u"Operator/Passphrase"_s, u"Database/secret"_s})
        QTest::addRow("in the clear as %s", qPrintable(key))
            << "text"
            << u"[Results]\n[%1]\n%2=x\n"_s.arg(key.section(u'/', 0, 0), key.section(u'/', 1))
            << plain.arg(key) << 0;
    // QSettings reads an unquoted value with commas as a list, and @Invalid() as no
    // value: neither may pass as an empty password.
    QTest::newRow("verifier unquoted") << "text" << u"[Operator]\nPasswordVerifier="_s + verifier
                                       << notOneText.arg(u"Operator/PasswordVerifier"_s) << 0;
    QTest::newRow("verifier invalid") << "text"
                                      << "[Operator]\nPasswordVerifier=@Invalid()\n"
                                      << notOneText.arg(u"Operator/PasswordVerifier"_s) << 0;
    QTest::newRow("name a list") << "text"
                                 << "[Operator]\nUserName=a, b\n"
                                 << notOneText.arg(u"Operator/UserName"_s) << 0;
    // A key that is present but empty is an error. Only a missing key means that no folder is set.
    QTest::newRow("results folder empty") << "text"
                                          << "[Results]\nDirectory=\n"
                                          << notOneText.arg(u"Results/Directory"_s) << 0;
    // The bracket of the group heading is never closed.
    QTest::newRow("malformed") << "text"
                               << "[Operator\nUserName=op\n"
                               << "is malformed" << 0;
    // Refused at start; otherwise the operator would only meet a sign-in that accepts no password.
    QTest::newRow("verifier of another kind")
        << "text"
        << "[Operator]\nPasswordVerifier=$2y$10$abcdefghijklmnopqrstuv\n"
        << "not a well-formed Argon2id verifier" << 0;
    // The first 40 characters hold the costs and nine characters of the salt, but no hash.
    QTest::newRow("verifier cut short")
        << "text"
        << u"[Operator]\nPasswordVerifier=\""_s + QString::fromLatin1(Verifier).left(40) + u"\"\n"_s
        << "not a well-formed Argon2id verifier" << 0;
    // Costs that hang the sign-in, or protect nothing.
    QTest::newRow("verifier of 2^32 passes") << "text"
                                             << u"[Operator]\nPasswordVerifier=\""_s
            + QString(verifier).replace(u"t=2"_s, u"t=4294967295"_s) + u"\"\n"_s
                                             << "not a well-formed Argon2id verifier" << 0;
    // The m cost counts KiB, so this one asks for 8 KiB where the valid verifier asks for 64 MiB.
    QTest::newRow("verifier of 8 KiB") << "text"
                                       << u"[Operator]\nPasswordVerifier=\""_s
            + QString::fromLatin1(Verifier).replace(u"m=65536"_s, u"m=8"_s) + u"\"\n"_s
                                       << "not a well-formed Argon2id verifier" << 0;
    QTest::newRow("directory in its place") << "directory"
                                            << ""
                                            << "cannot be read" << 0;
    // The link exists although its target does not. It has to count as an unreadable file, not as
    // no file, or the program would start with the defaults.
    QTest::newRow("dangling link") << "dangling"
                                   << ""
                                   << "cannot be read" << 0;
    // An ordinary open for reading would hang here until someone wrote to the FIFO, so the kind of
    // file has to be found out without waiting.
    QTest::newRow("FIFO in its place") << "fifo"
                                       << ""
                                       << "cannot be read (it is not a regular file)" << 0;
    // From here on the kind doubles as the mode that atStart hands to chmod, for the file itself
    // or, after "folder" or "results", for that folder.
    QTest::newRow("file writable by all")
        << "o+w" << valid << "is not protected: the file can be written by every user" << 0;
    QTest::newRow("file writable by its group")
        << "g+w" << valid << "is not protected: the file can be written by the group" << 0;
    // Whoever may write to the folder can replace the file in it, so the file's own mode is not
    // enough.
    QTest::newRow("folder writable by its group")
        << "folder g+w" << valid
        << "is not protected: its folder %1/conf can be written by the group" << 0;
    QTest::newRow("file of another user")
        << "nobody" << valid << "is not protected: the file belongs to another user (nobody)" << 0;
    // A folder below a plain file cannot be made, not even by root.
    QTest::newRow("results folder cannot be made")
        << "text"
        << "[Results]\nDirectory=%1/blocker/results\n"
        << "the results folder %1/blocker/results cannot be created" << 0;
    // The reason is cut short on purpose: the row only asks that the folder be named and refused.
    QTest::newRow("results folder is a file") << "text"
                                              << "[Results]\nDirectory=%1/blocker\n"
                                              << "the results folder %1/blocker cannot be" << 0;
    QTest::newRow("database password")
        << "text"
        << "[Database]\nConnection=\"host=db.example.org user=a password=b\"\n"
        << "the database connection holds a password" << 0;
    // The last word has no equals sign and value, so the connection text cannot be taken apart.
    QTest::newRow("database connection unreadable")
        << "text"
        << "[Database]\nConnection=\"host=db.example.org port\"\n"
        << "the database connection cannot be read" << 0;
    // Quoting keeps the comma inside one text, so a list of hosts is accepted where the unquoted
    // verifier above is not.
    QTest::newRow("database hosts, quoted") << "text"
                                            << "[Database]\nConnection=\"host=a,b dbname=velk\"\n"
                                            << "" << 0;
    // A relative folder would depend on where the program happens to be started.
    QTest::newRow("results folder relative")
        << "text"
        << "[Results]\nDirectory=results\n"
        << "the results folder results is not an absolute path" << 0;
    QTest::newRow("results folder writable by all")
        << "results o+w"
        << "[Results]\nDirectory=%1/results\n"
        << "the results folder %1/results can be written by every user" << 0;
    QTest::newRow("results folder of its group")
        << "results g+w"
        << "[Results]\nDirectory=%1/results\n"
        << "the results folder %1/results can be written by the group" << 0;
    // Group writing is accepted once the set-group-ID bit is there as well, since the bit marks a
    // folder meant to be shared. The row above has the same write permission without it.
    QTest::newRow("results folder shared by its group") << "results g+ws"
                                                        << "[Results]\nDirectory=%1/results\n"
                                                        << "" << 0;
}

void SettingsTest::groupFolderRefusalSaysHowToMendIt()
{
    // A folder its group may write, without the bit that shares it: both languages name
    // the group and the commands that mend it.
    const QString results = path(u"group-results"_s);
    QVERIFY(QDir().mkpath(results));
    QCOMPARE(QProcess::execute(u"chmod"_s, {u"2770"_s, results}), 0);
    // A numeric mode may leave a directory's set-group-ID bit as it was, so it is taken away by
    // name. The folder ends with mode 0770.
    QCOMPARE(QProcess::execute(u"chmod"_s, {u"g-s"_s, results}), 0);
    const QString file = path(u"group.conf"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(u"[Results]\nDirectory=%1\n"_s.arg(results).toUtf8());
    f.close();
    const SettingsLoad load = LoadSettings(file);
    struct stat st { };
    QCOMPARE(stat(QFile::encodeName(results).constData(), &st), 0);
    // The group is read from the folder itself, because it depends on the account that runs the
    // test.
    const QString group = QString::fromLocal8Bit(getgrgid(st.st_gid)->gr_name);
    // The commands stand in both texts: 2770 to share the folder with the group, 700 to keep it
    // private, and chgrp to give it another group.
    for (const QString& said : {load.error, load.message}) {
        QVERIFY2(said.contains(group) && said.contains(u"chmod 2770 "_s + results)
                && said.contains(u"chmod 700 "_s + results) && said.contains(u"chgrp"_s),
            qPrintable(said));
    }
    QVERIFY(load.message.contains(u"группа "_s + group));
}

// Builds the file or special file that the row describes and loads it in this process. If the row
// expects an error, it then checks that the real program refuses the same file with the same
// words.
void SettingsTest::atStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, warnings);
    // The file has a folder of its own, so the rows that change the folder's mode do not touch the
    // rest of the test folder.
    const QString file = path(u"conf/settings.conf"_s);
    QVERIFY(QDir().mkpath(path(u"conf"_s)));
    QVERIFY(QDir().mkpath(path(u"results"_s)));
    {
        // An empty plain file, standing where some rows want a results folder or the parent of
        // one.
        QFile blocker(path(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Goes through the chmod command because the rows give symbolic modes such as g+ws.
    auto chmod = [](const QString& where, const char* how) {
        QCOMPARE(QProcess::execute(u"chmod"_s, {QString::fromLatin1(how), where}), 0);
    };
    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(path(u"nowhere"_s), file));
    } else if (kind == u"fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Filled in only where the marker occurs, since arg() on a text without one prints a
        // warning.
        f.write((text.contains(u"%1"_s) ? text.arg(dir->path()) : text).toUtf8());
        f.close();
        if (kind == u"nobody") {
            // Without root's rights the file cannot change hands, so the row is skipped and not
            // failed.
            if (geteuid() != 0)
                QSKIP("only root can give a file to another user");
            const passwd* nobody = getpwnam("nobody");
            QVERIFY(nobody);
            QCOMPARE(chown(QFile::encodeName(file).constData(), nobody->pw_uid, 0), 0);
        } else if (kind.startsWith(u"folder "_s)) {
            chmod(path(u"conf"_s), "g+w");
        } else if (kind.startsWith(u"results "_s)) {
            // Takes what follows the first space: "results g+ws" gives g+ws.
            chmod(path(u"results"_s), qPrintable(kind.section(u' ', 1)));
        } else if (kind != u"text") {
            chmod(file, qPrintable(kind));
        }
    }
    const SettingsLoad load = LoadSettings(SettingsFileInUse(file));
    // The path given has to come back even for a dangling link or a directory, so that the error
    // can name it.
    QCOMPARE(load.file, file);
    QCOMPARE(int(load.warnings.size()), warnings);
    if (error.isEmpty()) {
        QCOMPARE(load.error, QString());
        const OperatorSettings& op = load.settings.operatorSettings;
        const bool withPassword = text.contains(u"Verifier"_s);
        if (text.contains(u"[Operator]"_s)) {
            // The row without a verifier stands for an empty password, so the name alone signs in
            // there; the other rows need the password the verifier was made from.
            QVERIFY(op.Matches(u"op"_s, withPassword ? u"s3cret"_s : QString()));
            QVERIFY(!op.Matches(u"op"_s, u"wrong"_s));
            // Once a name is set, empty credentials must not match, although they do when there is
            // no settings file.
            QVERIFY(!op.Matches(QString(), QString()));
        }
        // The rest checks refusals. A valid file must not be given to the program without further
        // options, since it would then start in earnest.
        return;
    }
    const QString reason = error.contains(u"%1"_s) ? error.arg(dir->path()) : error;
    QVERIFY2(load.error.startsWith(u"settings file "_s + file), qPrintable(load.error));
    QVERIFY2(load.error.contains(reason), qPrintable(load.error));
    // The operator reads it in Russian, one sentence naming the file, in the message
    // box's code page.
    QVERIFY2(load.message.startsWith(u"Файл настроек "_s + file + u' ')
            && load.message.endsWith(u'.') && !load.message.contains(u" the "_s)
            && representableInCp1251(load.message.toStdString()),
        qPrintable(load.message));

    // The program refuses to start: one line naming the file, exit code 2; and the
    // listing of the settings shows the error alone.
    for (const QString& option : {u"--config"_s, u"--show-settings"_s}) {
        const Run run = option == u"--config"_s
            ? program({u"--config"_s, file})
            : program({u"--config"_s, file, u"--show-settings"_s});
        // Exit code 2 with and without the listing, so a script can test a file by either call.
        QCOMPARE(run.exitCode, 2);
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        // The whole error output has to be this one line; comparing lists also catches any extra
        // line, such as a warning from Qt.
        QCOMPARE(lines, QStringList{u"VELKTarlen: "_s + load.error});
        QCOMPARE(run.out, QString());
    }
}

void SettingsTest::noFileAnywhereGivesTheDefaults()
{
    // An empty argument means that no file was named on the command line. An empty answer then
    // means that neither the user nor the system has one.
    QCOMPARE(SettingsFileInUse({}), QString());
    const SettingsLoad load = LoadSettings({});
    QVERIFY(load.error.isEmpty());
    // With no file, the empty name and the empty password are the valid credentials.
    QVERIFY(load.settings.operatorSettings.Matches({}, {}));
    QVERIFY(load.settings.resultsDirectory.isEmpty());
    const Run run = program({u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(u"Settings file: none"_s));
    QVERIFY(!QFileInfo::exists(path(u"home"_s))); // nothing was written
}

void SettingsTest::systemFileWhenTheUserHasNone()
{
    // The etc folder is the XDG_CONFIG_DIRS of this test, which is searched after the user's own
    // folder.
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
    // The option wrote a file for the user although the system file was the one in use, and from
    // now on the user's file is the one found.
    QCOMPARE(SettingsFileInUse({}), userFile());
    run = program({u"--show-settings"_s});
    // The name is empty again, not "admin": the user's file sets only the results folder, and the
    // rest comes from the defaults.
    QVERIFY(run.out.contains(u"Operator/UserName: \n"_s));
}

void SettingsTest::systemFileIsReadByEveryAccount()
{
    // Root writes the file for all users; another account then runs the program.
    if (geteuid() != 0)
        QSKIP("needs root to write the system-wide file and act as another user");
    // QTemporaryDir makes its folder for the owner alone, so the other account could not reach the
    // files below it. Qt's four hex digits are owner, current user, group and others, which makes
    // this 0755.
    QVERIFY(QFile::setPermissions(dir->path(), QFile::Permissions(0x7755)));
    const QString system = path(u"etc/VELK/VELK-Q12.conf"_s);
    QCOMPARE(
        program({u"--config"_s, system, u"--set-operator"_s, u"admin"_s}, "s3cret\n").exitCode, 0);
    // Unlike a user's own file, which is made 0600, the system file has to be readable by the
    // accounts that run the program.
    QCOMPARE(QFileInfo(system).permissions() & QFile::Permissions(0x7777),
        QFile::Permissions(0x6644)); // 0644: read by all, written by root
    QCOMPARE(QFileInfo(path(u"etc/VELK"_s)).permissions() & QFile::Permissions(0x7777),
        QFile::Permissions(0x7755)); // 0755
    // Started as "nobody" with the same environment, so it looks in the same folders and finds no
    // file of its own.
    Run run = program({u"--show-settings"_s}, {}, u"nobody"_s);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"Settings file: "_s + system), qPrintable(run.out + run.err));
    QVERIFY(run.out.contains(u"Operator/PasswordVerifier: set"_s));

    // A folder the account may not enter fails closed: never the defaults instead.
    QVERIFY(QFile::setPermissions(path(u"etc/VELK"_s), QFile::Permissions(0x7700)));
    // Both the listing and an ordinary start must refuse. Falling back to the defaults would
    // accept an empty name and password in place of the operator's.
    for (const QStringList& args : {QStringList{u"--show-settings"_s}, QStringList{}}) {
        run = program(args, {}, u"nobody"_s);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"settings file "_s + system + u" cannot be read"_s),
            qPrintable(run.err));
    }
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
    // Shows that a verifier was written at all; the missing password alone would also fit an empty
    // file.
    QVERIFY(contents.contains("$argon2id$"));
    // Owner, group and others (the "user" bits repeat the owner's for us).
    const auto modeBits = QFile::Permissions(0x7077);
    QCOMPARE(f.permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    // The folder made for the file is closed to others too: 0700 around a file of 0600.
    QCOMPARE(QFileInfo(QFileInfo(userFile()).path()).permissions() & modeBits,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const SettingsLoad load = LoadSettings(SettingsFileInUse({}));
    QVERIFY(load.error.isEmpty());
    // Signing in with the same text proves that the pipe's line was taken whole, with its space
    // and Cyrillic letters, and that only the line end was dropped.
    QVERIFY(load.settings.operatorSettings.Matches(u"Оператор"_s, u"s3cret пароль"_s));
    run = program({u"--show-settings"_s});
    // The listing says that a verifier is set but does not print it.
    QVERIFY(run.out.contains(u"Operator/UserName: Оператор\nOperator/PasswordVerifier: set\n"_s));

    // An empty password is refused (--clear-operator is the way to empty credentials),
    // and the file stays as it was.
    run = program({u"--set-operator"_s, u"op"_s}, "\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"an empty password is refused"_s), qPrintable(run.err));
    QFile again(userFile());
    QVERIFY(again.open(QIODevice::ReadOnly));
    // Byte for byte the same, so not even the verifier was made anew.
    QCOMPARE(again.readAll(), contents);
}

void SettingsTest::setOperatorOnTerminalAsksTwice_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("exitCode");
    // On a terminal the password is asked for twice, while a pipe gives it in one line.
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
    // With -e script returns the program's own exit code, -q keeps its notices out of the output,
    // and /dev/null takes the place of the transcript.
    p.start(u"script"_s, {u"-qec"_s, command, u"/dev/null"_s});
    QVERIFY(p.waitForStarted());
    QByteArray shown;
    for (const QByteArray& line : typed.split('\n')) {
        // The text ends with a line break, so the last piece of the split is empty and is not
        // typed.
        if (line.isEmpty())
            continue;
        // Each line waits for one more prompt than was seen before. Typed earlier, it could reach
        // the terminal while the echo was still on and fail the check at the end.
        const qsizetype prompts = shown.count("Password");
        QTRY_VERIFY2(
            (shown += p.readAllStandardOutput()).count("Password") > prompts, shown.constData());
        // A carriage return is what the Enter key sends; the terminal turns it into a line end.
        p.write(line + '\r');
    }
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), exitCode);
    // Picks up what was written after the last prompt, so the check for an echo covers the whole
    // output.
    shown += p.readAllStandardOutput();
    QVERIFY2(!shown.contains("s3cret"), shown.constData()); // no echo
    // A mismatch leaves no file behind.
    QCOMPARE(QFileInfo::exists(path(u"tty.conf"_s)), exitCode == 0);
}

void SettingsTest::clearAndResultsFolder()
{
    QCOMPARE(program({u"--set-operator"_s, u"op"_s}, "pw\n").exitCode, 0);
    QFile f(userFile());
    QVERIFY(f.open(QIODevice::Append));
    // A group the program does not know, added by hand. The runs below rewrite the file and have
    // to carry it along.
    f.write("[Extra]\nNote=kept\n");
    f.close();

    const QString results = path(u"results"_s);
    // Both options in one run: the listing has to show the folder that was stored just before it.
    Run run = program({u"--results-dir"_s, results, u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Results/Directory: "_s + results));
    // The folder did not exist; setting it also creates it.
    QVERIFY(QFileInfo(results).isDir());
    QVERIFY2(run.err.contains(u"unknown setting Extra/Note, ignored"_s), qPrintable(run.err));

    run = program({u"--clear-operator"_s, u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Operator/UserName: \nOperator/PasswordVerifier: not set"_s));
    QVERIFY(run.out.contains(u"Results/Directory: "_s + results)); // untouched

    // An empty folder name takes the setting away, so the listing says "not set". An empty value
    // left in the file would be refused at the next start.
    run = program({u"--results-dir"_s, QString(), u"--show-settings"_s});
    QVERIFY(run.out.contains(u"Results/Directory: not set"_s));
    QVERIFY(run.out.contains(u"Results are not stored.\n"_s));
    // A relative folder is taken from the current one, and the stored folder named.
    run = program({u"--results-dir"_s, u"relative-results"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"Results are kept in "_s + path(u"relative-results"_s) + u'\n'),
        qPrintable(run.out));
    // Opened again because the runs since then have rewritten the file.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Note=kept")); // the rest of the file stays
}

void SettingsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // What each set of arguments parses to is tested in-process (tst_cli); here the
    // program's exit code and that nothing is written.
    QTest::newRow("an argument") << QStringList{u"file.txt"_s};
    // Options that Qt applications usually understand are refused like any other unknown argument.
    QTest::newRow("Qt's -platform") << QStringList{u"-platform"_s, u"offscreen"_s};
    QTest::newRow("set and clear")
        << QStringList{u"--set-operator"_s, u"a"_s, u"--clear-operator"_s};
}

void SettingsTest::usageErrors()
{
    QFETCH(QStringList, args);
    // A password is waiting on the input, so if the arguments got through by mistake, a settings
    // file would appear and the check below would see it.
    const Run run = program(args, "pw\n");
    QCOMPARE(run.exitCode, 2);
    // The error and where the help is, in one line each, not the whole help.
    QVERIFY2(run.err.endsWith(u"\nTry 'VELKTarlen --help' for more information.\n"_s)
            && run.err.count(u'\n') == 2,
        qPrintable(run.err));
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
    // A plain file stands where the folder should be, so the write fails for root as well, which
    // no file mode could ensure.
    const QString file = path(u"blocker/VELK-Q12.conf"_s);
    const Run run = program({u"--config"_s, file, u"--set-operator"_s, u"op"_s}, "pw\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"cannot write the settings file "_s + file), qPrintable(run.err));

    // A results folder that cannot be made is refused before anything is written.
    const Run results = program({u"--results-dir"_s, path(u"blocker/results"_s)});
    QCOMPARE(results.exitCode, 2);
    // The folder has to be tried before the settings are written, or the user would be left with a
    // file that stops the next start.
    QVERIFY(!QFileInfo::exists(userFile()));
}

void SettingsTest::showSettingsChangesNothing()
{
    // Two levels that do not exist, so a folder made by the listing would show at the first of
    // them.
    const QString results = path(u"not-yet/results"_s);
    const QString file = path(u"show.conf"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(u"[Results]\nDirectory=%1\n"_s.arg(results).toUtf8());
    f.close();
    const Run run = program({u"--config"_s, file, u"--show-settings"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Results/Directory: "_s + results));
    QVERIFY(!QFileInfo::exists(path(u"not-yet"_s)));
}

void SettingsTest::linksAreNeverWrittenThrough()
{
    // A link where the settings file goes, to a file that must stay as it is.
    const QString victim = path(u"victim"_s);
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious\n");
    v.close();
    const QString link = path(u"link.conf"_s);
    QVERIFY(QFile::link(victim, link));
    const Run run = program({u"--config"_s, link, u"--set-operator"_s, u"op"_s}, "pw\n");
    QCOMPARE(run.exitCode, 2);
    // The reason is given in Russian and has to name the symbolic link as the cause.
    QVERIFY2(run.err.contains(u"символическая ссылка"_s), qPrintable(run.err));
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("precious\n"));
    // The link itself must survive too: writing a new file and renaming it over the link would
    // spare the target but replace the link.
    QVERIFY(QFileInfo(link).isSymLink());
}

void SettingsTest::interruptedPromptGivesTheEchoBack()
{
    // A terminal of the test's own: Ctrl+C at the password prompt ends the program,
    // and the terminal echoes again afterwards.
    int terminal = -1;
    // Both texts are made before the fork, so the child has nothing to do but start the program.
    const QByteArray program = VELK_PROGRAM;
    const QByteArray config = QFile::encodeName(path(u"tty.conf"_s));
    // Gives the child a new terminal as its controlling one. Only then does Ctrl+C typed at this
    // end become a signal to the child.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    if (child == 0) {
        execl(program.constData(), program.constData(), "--config", config.constData(),
            "--set-operator", "op", static_cast<char*>(nullptr));
        // Reached only if the program could not be started. _exit ends the child at once, so it
        // does not carry on as a second copy of the test.
        _exit(127);
    }
    // The condition below is tried again and again, so a read without data has to return at once
    // and not block.
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    QByteArray shown;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0)
                shown.append(buffer, n);
            termios now{};
            tcgetattr(terminal, &now);
            // Waits for both, the prompt and the echo switched off. Interrupting on the prompt
            // alone might come before the echo is off, and the test would prove nothing.
            return shown.contains("Password: ") && !(now.c_lflag & ECHO);
        }(),
        shown.constData(), 10000);
    // The byte that Ctrl+C sends. It works only while the program leaves the terminal's signal
    // keys on when it turns the echo off.
    QCOMPARE(write(terminal, "\x03", 1), ssize_t(1));
    int status = 0;
    pid_t ended = 0; // the macro tests its condition once more at the end
    // A child can be waited for only once, and a second waitpid would fail, so the result is
    // remembered and looked at first.
    QTRY_VERIFY(ended == child || (ended = waitpid(child, &status, WNOHANG)) == child);
    // The program has to die of SIGINT itself and not exit with a code, so that whoever started it
    // can tell it was interrupted.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    termios after{};
    QCOMPARE(tcgetattr(terminal, &after), 0);
    QVERIFY(after.c_lflag & ECHO);
    close(terminal);
    QVERIFY(!QFileInfo::exists(path(u"tty.conf"_s)));
}

void SettingsTest::hardenedWhileAPasswordIsRead()
{
    // While the program waits for the password, it may leave no core dump.
    QProcess p;
    p.start(QStringLiteral(VELK_PROGRAM),
        {u"--config"_s, path(u"c.conf"_s), u"--set-operator"_s, u"op"_s});
    QVERIFY(p.waitForStarted());
    QFile limits(u"/proc/%1/limits"_s.arg(p.processId()));
    // Opens the file anew on each call, since the limit may change between two tries. simplified()
    // reduces the column padding to single spaces, leaving the soft limit, the hard limit and the
    // unit, here "0 0 bytes".
    const auto coreLimit = [&] {
        QByteArray core;
        if (limits.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : limits.readAll().split('\n'))
                if (line.startsWith("Max core file size"))
                    core = line.simplified();
            limits.close();
        }
        return core;
    };
    // Set as the program starts, long before it reads anything.
    QTRY_COMPARE(coreLimit(), QByteArray("Max core file size 0 0 bytes"));
    // Given only now: until then the program is waiting at its input, which keeps its entry under
    // /proc there to be read.
    p.write("pw\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
}

void SettingsTest::screenNeverServedOverTheNetwork_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("vnc") << "vnc";
    QTest::newRow("vnc with options") << "vnc:size=800x600";
    // Qt takes a list of platforms separated by semicolons and tries them in turn, so one in
    // second place, in capitals, has to be found as well.
    QTest::newRow("vnc after another") << "wayland;VNC";
}

void SettingsTest::screenNeverServedOverTheNetwork()
{
    QFETCH(QString, platform);
    QProcess p;
    // Sets up the process itself, because program() removes the very variable this test is about.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, platform);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELK_PROGRAM), QStringList{});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
    const QStringList lines
        = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // One line and nothing from Qt beside it, so the refusal comes before Qt tries to load the
    // platform.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"over the network"_s), qPrintable(lines[0]));
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
