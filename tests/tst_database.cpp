// Results pooled in a real PostgreSQL server started by the test: the settings and
// commands, a record sent exactly once whatever goes wrong on the way (server away,
// acknowledgement lost, wrong credentials, a first host down), what a station's login
// may do, and eight stations sending at once.
#include "browser/ResultsList.h"
#include "database/PooledRows.h"
#include "database/ResultsDatabase.h"
#include "formats/ResultsTable.h"
#include "storage/SubjectFiles.h"
#include "storage/TableFolder.h"
#include "support/PgCluster.h"
#include "support/SampleRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

// Forwards one connection to the server, and cuts it as soon as the server answers
// the submission: the row is committed, the station never hears so.
class CuttingProxy : public QObject {
public:
    QTcpServer server;
    QTcpSocket upstream;
    QTcpSocket* client = nullptr;
    bool submitted = false, cut = false;

    explicit CuttingProxy(int target)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this, target] {
            client = server.nextPendingConnection();
            upstream.connectToHost(QHostAddress::LocalHost, quint16(target));
            connect(client, &QTcpSocket::readyRead, this, [this] {
                const QByteArray bytes = client->readAll();
                submitted = submitted || bytes.contains("submit_result");
                upstream.write(bytes);
            });
            connect(&upstream, &QTcpSocket::readyRead, this, [this] {
                const QByteArray bytes = upstream.readAll();
                if (submitted) {
                    cut = true;
                    client->abort();
                    upstream.abort();
                    return;
                }
                client->write(bytes);
            });
        });
    }
};

// Forwards one connection to the server until the station submits a record; from
// then on it swallows everything and answers nothing, the connection left open: a
// server (or a network) that never answers.
class StallingProxy : public QObject {
public:
    QTcpServer server;
    QTcpSocket upstream;
    QTcpSocket* client = nullptr;
    bool swallowing = false;

    explicit StallingProxy(int target)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this, target] {
            client = server.nextPendingConnection();
            upstream.connectToHost(QHostAddress::LocalHost, quint16(target));
            connect(client, &QTcpSocket::readyRead, this, [this] {
                const QByteArray bytes = client->readAll();
                swallowing = swallowing || bytes.contains("submit_result");
                if (!swallowing)
                    upstream.write(bytes);
            });
            connect(&upstream, &QTcpSocket::readyRead, this, [this] {
                const QByteArray bytes = upstream.readAll();
                if (!swallowing)
                    client->write(bytes);
            });
        });
    }
};

// A submission of a record as SQL literals, in the order velk.submit_result takes them.
QStringList submission(const TestRecord& r)
{
    auto text = [](QString t) { return u'\'' + t.replace(u'\'', u"''"_s) + u'\''; };
    auto array = [](const QList<int>& values) {
        QStringList cells;
        for (int v : values)
            cells << QString::number(v);
        return u"'{%1}'::smallint[]"_s.arg(cells.join(u','));
    };
    QList<int> ratings(r.ratings.begin(), r.ratings.end()), sums;
    for (const auto& group : r.scaleSums)
        sums.append(QList<int>(group.begin(), group.end()));
    return {text(r.id) + u"::uuid"_s, text(u"room-2"_s), text(TimeWithOffset(r.started)),
        text(TimeWithOffset(r.completed)), QString::number(r.started.offsetFromUtc()),
        QString::number(r.completed.offsetFromUtc()), QString::number(r.durationSeconds()),
        text(r.subjectCode), text(r.subjectName), text(r.operatorName), text(r.programVersion),
        array(ratings), array(sums), array(QList<int>(r.profileSums.begin(), r.profileSums.end())),
        r.interrupted ? u"true"_s : u"false"_s,
        r.answeringSeconds >= 0 ? QString::number(r.answeringSeconds) : u"NULL::integer"_s,
        r.clockJumped ? u"true"_s : u"false"_s,
        r.programBuild.isEmpty() ? u"NULL::text"_s : text(r.programBuild),
        r.resumed.isValid() ? text(TimeWithOffset(r.resumed)) : u"NULL::timestamptz"_s,
        r.resumed.isValid() ? QString::number(r.resumed.offsetFromUtc()) : u"NULL::integer"_s};
}

} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { pg.stop(); }
    void settingsAndCommands();
    void sentExactlyOnce();
    void serverAwayRecordWaits();
    void refusedRecordWaits_data();
    void refusedRecordWaits();
    void refusalsSayWhatIsWrong_data();
    void refusalsSayWhatIsWrong();
    void acknowledgementLostAfterTheCommit();
    void spoolRecordsThatCannotGo_data();
    void spoolRecordsThatCannotGo();
    void serverThatNeverAnswers();
    void secondHostWhenTheFirstIsDown();
    void olderDatabasesAreUpgraded_data();
    void olderDatabasesAreUpgraded();
    void stationMaySubmitAndNothingElse();
    void forgedSubmitsAreRefused_data();
    void forgedSubmitsAreRefused();
    void anotherRecordUnderAHeldIdentity();
    void tlsDecidedOnWhatLibpqUses_data();
    void tlsDecidedOnWhatLibpqUses();
    void passwordsFromElsewhereAreRefused_data();
    void passwordsFromElsewhereAreRefused();
    void serviceFilesAsLibpqReadsThem_data();
    void serviceFilesAsLibpqReadsThem();
    void senderThroughPgBouncer();
    void eightStationsAtOnce();
    void stationLoginsAreBounded();
    void eachPracticeHasRolesOfItsOwn();
    void noFunctionRunsForPublic();
    void subjectErasedOnlyByTheEraser();
    void pooledRowsReadByTheAnalyst();

private:
    // The program with a home of the test's own; `environment` adds NAME=VALUE pairs.
    Run program(
        const QStringList& args, const QString& state = {}, const QStringList& environment = {});
    // SQL as a login of the server's, through TLS: its rows, or the error.
    QString as(const QString& user, const QString& password, const QString& statement,
        const QString& db = QStringLiteral("velk"));
    void spool(int count, const QString& state = {});
    int rows() { return pg.sql(u"SELECT count(*) FROM velk.test_result"_s).toInt(); }

    PgCluster pg;
    std::unique_ptr<QTemporaryDir> home;
};

void DatabaseTest::initTestCase()
{
    QVERIFY2(pg.create(DatabaseSchemaSql()), qPrintable(pg.error));
    // The tests send far more from one login than a station does (boundedStationLogins
    // sees the limit).
    pg.sql(u"UPDATE velk.submission_limit SET per_minute = 1000000"_s);
}

void DatabaseTest::init()
{
    home = std::make_unique<QTemporaryDir>();
    pg.sql(u"TRUNCATE velk.test_result"_s);
    // The station's password where libpq looks for it, never in the settings.
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::WriteOnly));
    pass.write(u"127.0.0.1:*:velk:station1:station-pw\n"_s.toUtf8());
    pass.close();
    QVERIFY(pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(program({u"--database"_s, pg.conninfo()}).exitCode, 0);
}

Run DatabaseTest::program(
    const QStringList& args, const QString& state, const QStringList& environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    env.insert(u"HOME"_s, home->path());
    env.insert(u"XDG_CONFIG_HOME"_s, home->filePath(u"config"_s));
    env.insert(u"XDG_CONFIG_DIRS"_s, home->filePath(u"etc"_s));
    env.insert(u"XDG_STATE_HOME"_s, state.isEmpty() ? home->filePath(u"state"_s) : state);
    env.insert(u"PGPASSFILE"_s, home->filePath(u"pgpass"_s));
    env.remove(u"DISPLAY"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELK_PROGRAM), args);
    Run run;
    // The event loop runs meanwhile: a proxy of the test's own may be on the way.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 120000))
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

void DatabaseTest::spool(int count, const QString& state)
{
    const QString folder
        = (state.isEmpty() ? home->filePath(u"state"_s) : state) + u"/VELK/spool"_s;
    for (int i = 0; i < count; ++i) {
        TestRecord r = SampleRecord(u"S-%1"_s.arg(i));
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString why;
        QVERIFY2(SpoolRecord(folder, r, u"room-2"_s, &why), qPrintable(why));
    }
}

void DatabaseTest::settingsAndCommands()
{
    // A password in the connection is refused and nothing is written.
    const QString file = home->filePath(u"config/VELK/VELK-Q12.conf"_s);
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();
    for (const QString& withPassword : {pg.conninfo() + u" password=station-pw"_s,
             u"postgresql://station1:station-pw@127.0.0.1/velk"_s}) {
        const Run refused = program({u"--database"_s, withPassword});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(u"holds a password"_s), qPrintable(refused.err));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), kept);
        before.close();
    }
    // Two hosts, with the commas QSettings would split a value at: read back whole.
    const QString twoHosts = pg.conninfo(u"host=127.0.0.1,127.0.0.1 port=%1,%1"_s.arg(pg.port));
    Run set = program({u"--database"_s, twoHosts});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains(u"The database server answered"_s), qPrintable(set.out + set.err));
    spool(2);
    const Run shown = program({u"--show-settings"_s});
    QCOMPARE(shown.exitCode, 0);
    QVERIFY2(
        shown.out.contains(u"Database/Connection: "_s + twoHosts + u'\n'), qPrintable(shown.out));
    QVERIFY(shown.out.contains(u"Records waiting for the database: 2\n"_s));
    QVERIFY(!shown.out.contains(u"station-pw"_s));
    QVERIFY(program({u"--print-database-schema"_s}).out.contains(u"\n-- VELK-Q12"_s));
    QCOMPARE(program({u"--no-database"_s}).exitCode, 0);
    QCOMPARE(program({u"--sync"_s}).exitCode, 2); // no database: settings that cannot serve
}

void DatabaseTest::sentExactlyOnce()
{
    TestRecord r = SampleRecord(u"A-17"_s, u"Смирнова О.П."_s);
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = home->filePath(u"state/VELK/spool"_s);
    QString why;
    QVERIFY(SpoolRecord(folder, r, u"room-2"_s, &why));
    Run sync = program({u"--sync"_s});
    QVERIFY2(sync.exitCode == 0, qPrintable(sync.out + sync.err));
    QCOMPARE(sync.out, u"Sent 1, waiting 0\n"_s);
    QCOMPARE(rows(), 1);
    // Sent again (a retry after a lost answer): still one row.
    QVERIFY(SpoolRecord(folder, r, u"room-2"_s, &why));
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 1);
    QVERIFY(SpooledRecords(folder).empty());
    // The wide view is the table: its columns in the table's order under its headers,
    // its cells as the table writes them; then when it was received and who sent it.
    const QStringList names = pg.sql(u"SELECT string_agg(attname, '|' ORDER BY attnum) FROM "
                                     "pg_attribute WHERE attrelid = 'velk.test_result_wide'"
                                     "::regclass AND attnum > 0"_s)
                                  .split(u'|');
    const QStringList expected
        = ResultsTable::Header() + QStringList{u"received_at"_s, u"submitted_by"_s};
    QCOMPARE(names, expected);
    QStringList csv = ResultsTable::Row(r);
    csv[ResultsTable::StationColumn] = u"room-2"_s; // the spool's name for it
    csv[ResultsTable::CheckColumn].clear(); // the table's alone
    const QStringList cells = pg.sql(u"SELECT * FROM velk.test_result_wide"_s).split(u'|');
    QCOMPARE(cells.mid(0, csv.size()), csv);
    // When it was received in the same form as the times beside it: ISO, to the second, UTC.
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s)
                 .match(cells.value(csv.size()))
                 .hasMatch(),
        qPrintable(cells.value(csv.size())));
    QCOMPARE(pg.sql(u"SELECT station, test_id, duration_s FROM velk.test_result"_s),
        u"room-2|%1|1025"_s.arg(r.id));
}

void DatabaseTest::serverAwayRecordWaits()
{
    QVERIFY(pg.stop());
    spool(1);
    const Run away = program({u"--sync"_s});
    QVERIFY(pg.start());
    QCOMPARE(away.exitCode, 3);
    QCOMPARE(away.out, u"Sent 0, waiting 1\n"_s);
    QVERIFY2(away.err.contains(u"did not accept the connection"_s), qPrintable(away.err));
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 1);
}

void DatabaseTest::refusedRecordWaits_data()
{
    QTest::addColumn<QString>("harm");
    QTest::addColumn<QString>("says");
    QTest::newRow("wrong password") << "password"
                                    << "password authentication failed";
    QTest::newRow("unknown role") << "role"
                                  << "password authentication failed";
    QTest::newRow("certificate of another authority") << "ca"
                                                      << "certificate verify failed";
    QTest::newRow("name not in the certificate") << "name"
                                                 << "does not match host name";
}

void DatabaseTest::refusalsSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("harm");
    QTest::addColumn<QString>("says");
    QTest::newRow("a password file others may open")
        << "mode"
        << "libpq ignores the password file %1, which others may open (chmod 600 %1)";
    QTest::newRow("no line for the user")
        << "user"
        << "libpq found none for host 127.0.0.1, port %2, database velk, user station9";
    QTest::newRow("a database misspelt") << "dbname"
                                         << "the server has no database velkk (dbname=)";
}

// The server not reached or refusing: --database says what is actually wrong, that the
// settings were written, and fails.
void DatabaseTest::refusalsSayWhatIsWrong()
{
    QFETCH(QString, harm);
    QFETCH(QString, says);
    const QString passfile = home->filePath(u"pgpass"_s);
    QString conninfo = pg.conninfo();
    if (harm == u"mode") {
        QVERIFY(QFile::setPermissions(
            passfile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (harm == u"user") {
        conninfo.replace(u"user=station1"_s, u"user=station9"_s);
    } else {
        QFile pass(passfile);
        QVERIFY(pass.open(QIODevice::Append));
        pass.write("127.0.0.1:*:*:station1:station-pw\n");
        conninfo.replace(u"dbname=velk"_s, u"dbname=velkk"_s);
    }
    const Run set = program({u"--database"_s, conninfo});
    QFile::setPermissions(passfile, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(set.exitCode, 3);
    const QString expected
        = QString(says).replace(u"%1"_s, passfile).replace(u"%2"_s, QString::number(pg.port));
    QVERIFY2(
        set.out.contains(expected) || set.err.contains(expected), qPrintable(set.out + set.err));
    QVERIFY2(set.err.contains(u"the settings were written all the same"_s), qPrintable(set.err));
}

void DatabaseTest::refusedRecordWaits()
{
    QFETCH(QString, harm);
    QFETCH(QString, says);
    QString conninfo = pg.conninfo();
    if (harm == u"password") {
        QFile pass(home->filePath(u"pgpass"_s));
        QVERIFY(pass.open(QIODevice::WriteOnly));
        pass.write("127.0.0.1:*:velk:station1:wrong\n");
    } else if (harm == u"role") {
        QFile pass(home->filePath(u"pgpass"_s));
        QVERIFY(pass.open(QIODevice::Append));
        pass.write("127.0.0.1:*:velk:nobody:station-pw\n");
        conninfo.replace(u"user=station1"_s, u"user=nobody"_s);
    } else if (harm == u"ca") {
        conninfo.replace(pg.caFile(), pg.otherCaFile());
    } else {
        conninfo.replace(u"host=127.0.0.1"_s, u"host=127.0.0.1 hostaddr=127.0.0.1"_s);
        conninfo.replace(u"host=127.0.0.1 "_s, u"host=velk.invalid "_s);
    }
    // Written, and the command fails saying so.
    const Run set = program({u"--database"_s, conninfo});
    QCOMPARE(set.exitCode, 3);
    QVERIFY2(set.err.contains(u"the settings were written all the same"_s), qPrintable(set.err));
    spool(1);
    const Run refused = program({u"--sync"_s});
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains(says), qPrintable(refused.err));
    QCOMPARE(refused.out, u"Sent 0, waiting 1\n"_s);
    QCOMPARE(rows(), 0);
}

void DatabaseTest::acknowledgementLostAfterTheCommit()
{
    CuttingProxy proxy(pg.port);
    // The proxy sees the query: this one connection goes without TLS.
    QCOMPARE(program({u"--database"_s,
                         u"host=127.0.0.1 port=%1 dbname=velk user=station1 sslmode=disable"_s.arg(
                             proxy.server.serverPort())})
                 .exitCode,
        0);
    spool(1);
    const Run lost = program({u"--sync"_s});
    QVERIFY(proxy.cut);
    QCOMPARE(lost.exitCode, 3); // the station never heard of the commit
    QCOMPARE(rows(), 1); // which happened
    QCOMPARE(program({u"--database"_s, pg.conninfo()}).exitCode, 0);
    QCOMPARE(program({u"--sync"_s}).exitCode, 0); // sent again
    QCOMPARE(rows(), 1); // still one row
}

void DatabaseTest::spoolRecordsThatCannotGo_data()
{
    // A record at the head of the spool that cannot go as it is, two good ones behind.
    QTest::addColumn<QString>("harm");
    QTest::addColumn<QString>("says");
    QTest::newRow("cut short by a power cut") << "torn"
                                              << "Unreadable, not sent: ";
    QTest::newRow("a malformed identity") << "id"
                                          << "invalid input syntax for type uuid";
    QTest::newRow("completed days ahead of the server's clock") << "future"
                                                                << "completed in the future";
}

void DatabaseTest::spoolRecordsThatCannotGo()
{
    QFETCH(QString, harm);
    QFETCH(QString, says);
    const QString folder = home->filePath(u"state/VELK/spool"_s);
    TestRecord bad = SampleRecord(u"BAD"_s);
    bad.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (harm == u"future") { // a station whose clock is days ahead
        const qint64 duration = bad.durationSeconds();
        bad.completed = QDateTime::currentDateTime().addDays(3);
        bad.started = bad.completed.addSecs(-duration);
    }
    QString why;
    QVERIFY2(SpoolRecord(folder, bad, u"room-2"_s, &why), qPrintable(why));
    const QString path = QDir(folder).filePath(bad.id + u".record"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (harm == u"torn")
        bytes.truncate(bytes.size() - 200);
    else if (harm == u"id") // a record of version 1.00, whose row holds no identity
        bytes = bytes.left(bytes.indexOf('\n') + 1) + "not-an-identity\nroom-2\n\n"
            + ResultsTable::EncodeLine(ResultsTable::Row(bad).mid(0, ResultsTable::TestIdColumn));
    QVERIFY(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    file.close();
    spool(2);

    const Run sync = program({u"--sync"_s});
    QCOMPARE(sync.exitCode, 3); // something is left
    QCOMPARE(rows(), 2); // the rest went on
    QVERIFY2((sync.out + sync.err).contains(says), qPrintable(sync.out + sync.err));
    const Run shown = program({u"--show-settings"_s});
    if (harm == u"torn") {
        QCOMPARE(sync.out.section(u'\n', 0, 0), u"Sent 2, waiting 0, unreadable 1"_s);
        QVERIFY(sync.out.contains(path));
        QVERIFY(shown.out.contains(u"Unreadable, not sent: "_s + path));
        // Spooled again from its journal, it is written whole and goes.
        QVERIFY2(SpoolRecord(folder, bad, u"room-2"_s, &why), qPrintable(why));
        QCOMPARE(program({u"--sync"_s}).exitCode, 0);
        QCOMPARE(rows(), 3);
        return;
    }
    // Refused: set aside with the server's reason, never sent again, never removed.
    QCOMPARE(sync.out.section(u'\n', 0, 0), u"Sent 2, waiting 0, refused 1"_s);
    const QString aside = QDir(folder).filePath(u"refused/"_s + bad.id + u".record"_s);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(aside));
    QVERIFY2(shown.out.contains(u"Refused by the database server and set aside: "_s + aside),
        qPrintable(shown.out));
    QVERIFY(shown.out.contains(says));
    const Run again = program({u"--sync"_s});
    QCOMPARE(again.exitCode, 3);
    QCOMPARE(again.out.section(u'\n', 0, 0), u"Sent 0, waiting 0, refused 1"_s);
    QVERIFY(QFileInfo::exists(aside));
}

void DatabaseTest::serverThatNeverAnswers()
{
    StallingProxy proxy(pg.port);
    // The proxy sees the query: this one connection goes without TLS.
    QCOMPARE(program({u"--database"_s,
                         u"host=127.0.0.1 port=%1 dbname=velk user=station1 sslmode=disable"_s.arg(
                             proxy.server.serverPort())})
                 .exitCode,
        0);
    spool(1);
    // --sync gives up within its bound, saying why.
    QElapsedTimer clock;
    clock.start();
    const Run sync = program({u"--sync"_s});
    QVERIFY(proxy.swallowing);
    QCOMPARE(sync.exitCode, 3);
    QVERIFY2(sync.err.contains(u"did not answer"_s), qPrintable(sync.err));
    QVERIFY(clock.elapsed() < (StatementSeconds + 10) * 1000);
    QCOMPARE(sync.out, u"Sent 0, waiting 1\n"_s);

    // The program, sending in the background when it starts, ends within a few seconds
    // of SIGTERM whatever the server does.
    proxy.swallowing = false;
    delete proxy.client;
    proxy.client = nullptr;
    proxy.upstream.abort();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, where] : {std::pair{"HOME", ""}, {"XDG_CONFIG_HOME", "config"},
             {"XDG_CONFIG_DIRS", "etc"}, {"XDG_STATE_HOME", "state"}, {"PGPASSFILE", "pgpass"}})
        env.insert(QString::fromLatin1(name), home->filePath(QString::fromLatin1(where)));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(u"DISPLAY"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELK_PROGRAM), QStringList{});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(proxy.swallowing, 20000);
    p.terminate();
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
}

void DatabaseTest::secondHostWhenTheFirstIsDown()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 dead = closed.serverPort();
    closed.close(); // nothing listens there now
    QCOMPARE(
        program({u"--database"_s,
                    pg.conninfo(u"host=127.0.0.1,127.0.0.1 port=%1,%2"_s.arg(dead).arg(pg.port))})
            .exitCode,
        0);
    spool(1);
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 1);
}

void DatabaseTest::olderDatabasesAreUpgraded_data()
{
    // The schema an older version made (its fixture) and a row submitted to it then.
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("submit");
    const QString common
        = u"gen_random_uuid(), 'room-1', now(), now(), 0, 'A', 'B', 'C', "
          "'VELK-Q12 v.1.00', array_fill(1::smallint, ARRAY[112]), "
          "array_fill(0::smallint, ARRAY[28]), array_fill(0::smallint, ARRAY[4])"_s;
    QTest::newRow("version 1") << 1 << u"SELECT velk.submit_result(%1)"_s.arg(common);
    QTest::newRow("version 2") << 2
                               << u"SELECT velk.submit_result(gen_random_uuid(), 'room-1', "
                                  "now(), now(), 0, 0, 0, 'A', 'B', 'C', 'VELK-Q12 v.1.00', "
                                  "array_fill(1::smallint, ARRAY[112]), "
                                  "array_fill(0::smallint, ARRAY[28]), "
                                  "array_fill(0::smallint, ARRAY[4]), false, 0)"_s;
    QTest::newRow("version 3") << 3
                               << u"SELECT velk.submit_result(gen_random_uuid(), 'room-1', "
                                  "now() - interval '1200 s', now(), 0, 0, 1200, 'A', 'B', 'C', "
                                  "'VELK-Q12 v.1.00', array_fill(1::smallint, ARRAY[112]), "
                                  "array_fill(0::smallint, ARRAY[28]), "
                                  "array_fill(0::smallint, ARRAY[4]), false, 1200, false)"_s;
}

void DatabaseTest::olderDatabasesAreUpgraded()
{
    // A database made by an older version, with a row in it, upgraded by the script the
    // package installs (with roles of its own: the server's usual ones serve the
    // database "velk"): the row stays, and the present program sends into it.
    QFETCH(int, version);
    QFETCH(QString, submit);
    QFile old(QStringLiteral(VELK_SOURCE_DIR "/tests/fixtures/schema-version-%1.sql").arg(version));
    QVERIFY(old.open(QIODevice::ReadOnly));
    pg.sql(u"DROP DATABASE IF EXISTS old"_s, u"postgres"_s);
    pg.sql(u"CREATE DATABASE old"_s, u"postgres"_s);
    // (Version 3 made roles, which must be the database's own.)
    QVERIFY2(pg.script(QString::fromUtf8(old.readAll()), u"old"_s,
                 {u"station_role=old_station"_s, u"analyst_role=old_analyst"_s}),
        qPrintable(pg.error));
    pg.sql(submit, u"old"_s);
    QVERIFY2(pg.error.isEmpty(), qPrintable(pg.error));
    QCOMPARE(pg.sql(u"SELECT count(*) FROM velk.test_result"_s, u"old"_s), u"1"_s);
    if (version >= 3)
        pg.sql(u"GRANT old_station TO station1"_s, u"old"_s);
    const QString onOld = pg.conninfo().replace(u"dbname=velk"_s, u"dbname=old"_s);
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("127.0.0.1:*:old:station1:station-pw\n");
    pass.close();
    QVERIFY(program({u"--database"_s, onOld})
                .err.contains(
                    u"schema is version %1, not %2"_s.arg(version).arg(DatabaseSchemaVersion)));
    // The usual roles may connect to "velk" already: refused, nothing changed.
    QVERIFY(!pg.script(DatabaseUpgradeSql(version), u"old"_s));
    QVERIFY2(pg.error.contains(u"give this database roles of its own"_s), qPrintable(pg.error));
    const QStringList roles{
        u"station_role=old_station"_s, u"analyst_role=old_analyst"_s, u"eraser_role=old_eraser"_s};
    QVERIFY2(pg.script(DatabaseUpgradeSql(version), u"old"_s, roles), qPrintable(pg.error));
    QVERIFY(!pg.script(DatabaseUpgradeSql(version), u"old"_s, roles)); // once only
    QCOMPARE(pg.sql(u"SELECT max(version) FROM velk.schema_version"_s, u"old"_s),
        QString::number(DatabaseSchemaVersion));
    QCOMPARE(pg.sql(u"SELECT count(*), count(clock_set) FROM velk.test_result"_s, u"old"_s),
        version < 3 ? u"1|0"_s : u"1|1"_s);
    pg.sql(u"GRANT old_station TO station1"_s, u"old"_s);
    const Run set = program({u"--database"_s, onOld});
    QVERIFY2(set.out.contains(u"its schema is version %1"_s.arg(DatabaseSchemaVersion)),
        qPrintable(set.out + set.err));
    spool(1);
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(pg.sql(u"SELECT count(*), count(clock_set) FROM velk.test_result"_s, u"old"_s),
        version < 3 ? u"2|1"_s : u"2|2"_s);
    pg.sql(u"REVOKE old_station FROM station1"_s, u"old"_s);
}

QString DatabaseTest::as(
    const QString& user, const QString& password, const QString& statement, const QString& db)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PGPASSWORD"_s, password);
    p.setProcessEnvironment(env);
    p.start(u"psql"_s,
        {u"-X"_s, u"-qAt"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-c"_s, statement,
            u"host=127.0.0.1 port=%1 dbname=%2 user=%3 sslmode=require"_s.arg(pg.port).arg(
                db, user)});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? u"ok "_s + QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                             : QString::fromUtf8(p.readAllStandardError());
}

void DatabaseTest::forgedSubmitsAreRefused_data()
{
    // A station's login calling the function with what the program never sends: one
    // value forged per row (its place in the call, what goes there), and the reason.
    QTest::addColumn<QStringList>("forged"); // "PLACE=VALUE": the value at that place
    QTest::addColumn<QString>("says");
    const QString zeros = u"12='{%1}'::smallint[]"_s.arg(QStringList(28, u"0"_s).join(u','));
    const QString threes = QStringList(111, u"3"_s).join(u',');
    QTest::newRow("scale sums all 0") << QStringList{zeros} << "the sums do not follow";
    QTest::newRow("profile sums of its own")
        << QStringList{u"13='{999,-5,32767,0}'::smallint[]"_s} << "the sums do not follow";
    QTest::newRow("a rating of 6")
        << QStringList{u"11='{6,%1}'::smallint[]"_s.arg(threes)} << "not 112 values 1 to 5";
    QTest::newRow("111 ratings") << QStringList{u"11='{%1}'::smallint[]"_s.arg(threes)}
                                 << "not 112 values 1 to 5";
    QTest::newRow("a code of 65 characters")
        << QStringList{u"7='%1'"_s.arg(QString(65, u'7'))} << "longer than the program writes";
    QTest::newRow("no station") << QStringList{u"1=''"_s} << "longer than the program writes";
    QTest::newRow("a build of 65 characters")
        << QStringList{u"17='%1'"_s.arg(QString(65, u'b'))} << "longer than the program writes";
    QTest::newRow("taken up again, not interrupted")
        << QStringList{u"18=now() - interval '5 minutes'"_s, u"19=0"_s}
        << "resumption does not fit";
    QTest::newRow("the end before the start")
        << QStringList{u"2=now()"_s, u"3=now() - interval '1 hour'"_s} << "ends before it starts";
    QTest::newRow("a duration not the times' difference")
        << QStringList{u"6=17"_s} << "the duration is not the difference";
    QTest::newRow("completed two days ahead") << QStringList{
        u"2=now() + interval '2 days' - interval '1025 seconds'"_s,
        u"3=now() + interval '2 days'"_s} << "completed in the future";
    QTest::newRow("answering shorter without a break")
        << QStringList{u"14=false"_s, u"15=600"_s} << "time spent answering does not fit";
    QTest::newRow("answering longer than the test")
        << QStringList{u"14=true"_s, u"15=1026"_s} << "time spent answering does not fit";
    // Values the program never writes, each alone.
    const QString fromZero
        = u"'[0:111]={%1}'::smallint[]"_s.arg(QStringList(112, u"4"_s).join(u','));
    QTest::newRow("ratings numbered from 0, their sums matching") << QStringList{u"11="_s
            + fromZero,
        u"12='%1'::smallint[]"_s.arg(pg.sql(u"SELECT velk.scale_sums_of(%1)"_s.arg(fromZero))),
        u"13='%1'::smallint[]"_s.arg(pg.sql(u"SELECT velk.profile_sums_of(%1)"_s.arg(fromZero)))}
                                                                  << "not 112 values 1 to 5";
    QTest::newRow("an empty code") << QStringList{u"7=''"_s} << "empty or longer";
    QTest::newRow("an empty name") << QStringList{u"8=''"_s} << "empty or longer";
    QTest::newRow("a bell in the name")
        << QStringList{u"8='Иванов' || chr(7)"_s} << "control characters";
    QTest::newRow("a right-to-left override in the code")
        << QStringList{u"7='17' || chr(8238)"_s} << "control characters";
    QTest::newRow("completed in the year 1") << QStringList{u"2='0001-01-01 10:08:36Z'"_s,
        u"3='0001-01-01 10:25:41Z'"_s} << "not the program's";
    QTest::newRow("no offsets") << QStringList{u"4=NULL::integer"_s, u"5=NULL::integer"_s}
                                << "not the program's";
    QTest::newRow("offsets 20 hours apart")
        << QStringList{u"4=36000"_s, u"5=-36000"_s} << "changed zone unmarked";
    QTest::newRow("a test of no time")
        << QStringList{u"2=now()"_s, u"3=now()"_s, u"6=0"_s, u"15=0"_s} << "the duration";
    QTest::newRow("a test of 60 years, its clock set")
        << QStringList{u"16=true"_s, u"6=1893456000"_s, u"15=1893456000"_s} << "the duration";
    QTest::newRow("not interrupted, no time answering")
        << QStringList{u"15=NULL::integer"_s} << "time spent answering does not fit";
    // Stored: a name the station gives itself, and an interrupted test's shorter time;
    // the times of a clock set back during the test, as it gave them.
    QTest::newRow("another room's name, interrupted: stored")
        << QStringList{u"1='room9-FORGED'"_s, u"14=true"_s, u"15=600"_s} << "";
    QTest::newRow("a clock set back during the test: stored")
        << QStringList{u"2=now()"_s, u"3=now() - interval '1 hour'"_s, u"16=true"_s} << "";
}

void DatabaseTest::forgedSubmitsAreRefused()
{
    QFETCH(QStringList, forged);
    QFETCH(QString, says);
    TestRecord r = SampleRecord();
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList values = submission(r);
    for (const QString& forgery : forged)
        values[forgery.section(u'=', 0, 0).toInt()] = forgery.section(u'=', 1);
    const QString answer = as(u"station1"_s, u"station-pw"_s,
        u"SELECT velk.submit_result(%1)"_s.arg(values.join(u", "_s)));
    if (says.isEmpty()) {
        QCOMPARE(answer, u"ok t"_s);
        // The login that submitted is the server's to record; the station's name is its own.
        QCOMPARE(pg.sql(u"SELECT station, submitted_by FROM velk.test_result"_s),
            values[1].mid(1).chopped(1) + u"|station1"_s);
        return;
    }
    QVERIFY2(answer.contains(says), qPrintable(answer));
    QCOMPARE(rows(), 0);
}

void DatabaseTest::anotherRecordUnderAHeldIdentity()
{
    // A record sent twice stays one row; another record under an identity the server
    // holds is refused and set aside by its sender, the row kept as it was.
    const QString folder = home->filePath(u"state/VELK/spool"_s);
    TestRecord first = SampleRecord(u"A-17"_s);
    first.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TestRecord other = SampleRecord(u"X-99"_s);
    other.id = first.id;
    QString why;
    QVERIFY(SpoolRecord(folder, first, u"room-2"_s, &why));
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QVERIFY(SpoolRecord(folder, first, u"room-2"_s, &why)); // an answer lost: sent again
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 1);
    QVERIFY(SpoolRecord(folder, other, u"room-2"_s, &why));
    const Run sync = program({u"--sync"_s});
    QCOMPARE(sync.exitCode, 3);
    QVERIFY2(sync.out.contains(u"held already, by another record"_s), qPrintable(sync.out));
    QVERIFY(QFileInfo::exists(folder + u"/refused/"_s + other.id + u".record"_s));
    QCOMPARE(pg.sql(u"SELECT subject_code FROM velk.test_result"_s), u"A-17"_s);
}

void DatabaseTest::tlsDecidedOnWhatLibpqUses_data()
{
    // The server's name is not the one its certificate names (velk.invalid, on this
    // machine's address), and no root certificate is named: only an unverified
    // connection reaches it.
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<QString>("service"); // the service file's entry "velk"
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("weak"); // an explicit mode that does not verify
    const QString server
        = u"host=velk.invalid hostaddr=127.0.0.1 port=%1 dbname=velk user=station1"_s;
    QTest::newRow("a service file") << "service=velk" << server << QStringList() << false;
    QTest::newRow("the environment")
        << "dbname=velk user=station1" << QString()
        << QStringList{u"PGHOST=velk.invalid"_s, u"PGHOSTADDR=127.0.0.1"_s, u"PGPORT=%1"_s}
        << false;
    QTest::newRow("sslmode=require in a service file")
        << "service=velk" << server + u" sslmode=require"_s << QStringList() << true;
    QTest::newRow("PGSSLMODE=prefer")
        << "service=velk" << server << QStringList{u"PGSSLMODE=prefer"_s} << true;
}

void DatabaseTest::tlsDecidedOnWhatLibpqUses()
{
    QFETCH(QString, conninfo);
    QFETCH(QString, service);
    QFETCH(QStringList, environment);
    QFETCH(bool, weak);
    for (QString& pair : environment)
        pair = pair.arg(pg.port);
    if (!service.isEmpty()) {
        QFile f(home->filePath(u"services"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(u"[velk]\n%1\n"_s.arg(service.arg(pg.port)).replace(u' ', u'\n').toUtf8());
        environment << u"PGSERVICEFILE="_s + f.fileName();
    }
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("velk.invalid:*:velk:station1:station-pw\n");
    pass.close();
    spool(1);
    const Run set = program({u"--database"_s, conninfo}, {}, environment);
    if (weak) {
        // Refused unless the settings allow it in a key of their own; then warned of.
        QCOMPARE(set.exitCode, 2);
        QVERIFY2(set.err.contains(u"does not verify the database server"_s), qPrintable(set.err));
        QFile conf(home->filePath(u"config/VELK/VELK-Q12.conf"_s));
        QVERIFY(conf.open(QIODevice::Append));
        conf.write("\n[Database]\nAllowWeakTls=true\n");
        conf.close();
        const Run allowed = program({u"--database"_s, conninfo}, {}, environment);
        QCOMPARE(allowed.exitCode, 0);
        QVERIFY2(allowed.err.contains(u"does not verify the server"_s), qPrintable(allowed.err));
        QVERIFY(
            program({u"--show-settings"_s}, {}, environment).err.contains(u"does not verify"_s));
        QCOMPARE(program({u"--sync"_s}, {}, environment).exitCode, 0);
        QCOMPARE(rows(), 1);
        return;
    }
    // The server is verified, and it cannot be: nothing reaches it.
    QCOMPARE(set.exitCode, 3);
    QVERIFY2(set.err.contains(u"the settings were written all the same"_s)
            && !set.out.contains(u"server answered"_s),
        qPrintable(set.out + set.err));
    const Run sync = program({u"--sync"_s}, {}, environment);
    QCOMPARE(sync.exitCode, 3);
    QVERIFY2(sync.err.contains(u"certificate"_s), qPrintable(sync.err));
    QCOMPARE(rows(), 0);
}

void DatabaseTest::passwordsFromElsewhereAreRefused_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("says");
    QTest::newRow("in a service file")
        << "password=station-pw" << QStringList() << "the service file";
    QTest::newRow("PGPASSWORD") << QString() << QStringList{u"PGPASSWORD=station-pw"_s}
                                << "PGPASSWORD in the environment";
}

void DatabaseTest::passwordsFromElsewhereAreRefused()
{
    QFETCH(QString, service);
    QFETCH(QStringList, environment);
    QFETCH(QString, says);
    QFile f(home->filePath(u"services"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(u"[velk]\nhost=127.0.0.1\nport=%1\ndbname=velk\nuser=station1\n%2\n"_s.arg(pg.port)
                .arg(service)
                .toUtf8());
    f.close();
    environment << u"PGSERVICEFILE="_s + f.fileName();
    const Run set = program({u"--database"_s, u"service=velk"_s}, {}, environment);
    QCOMPARE(set.exitCode, 2);
    QVERIFY2(
        set.err.contains(says) && set.err.contains(u"holds a password"_s), qPrintable(set.err));
    // Where a password comes from is told, when it may.
    const Run shown = program({u"--database"_s, pg.conninfo()});
    QVERIFY2(shown.out.contains(u"comes from the password file "_s + home->filePath(u"pgpass"_s)),
        qPrintable(shown.out));
}

void DatabaseTest::serviceFilesAsLibpqReadsThem_data()
{
    // The service file's entry "velk" (its lines), whether the file is reached through a
    // symbolic link, the connection string, and what refuses it: empty where it is taken
    // and the server's certificate is then checked (and fails: it names another host).
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("conninfo");
    QTest::addColumn<QString>("refused");
    const QString server = u"host=velk.invalid\nhostaddr=127.0.0.1\nport=%1\ndbname=velk\n"
                           "user=station1\n"_s;
    const QString unverified = server + u"sslmode=disable\n"_s;
    QTest::newRow("text after the group's header")
        << u"[velk] station entry\n"_s + unverified << false << u"service=velk"_s
        << u"does not verify the database server"_s;
    QTest::newRow("two groups of one name, the first weak")
        << u"[velk]\n"_s + server + u"sslmode=prefer\n[velk]\nhost=127.0.0.1\n"_s << false
        << u"service=velk"_s << QString();
    QString padding;
    for (int i = 0; i < 20000; ++i)
        padding += u"# a line to make the file larger than a mebibyte, %1\n"_s.arg(i, 5);
    QTest::newRow("a file over a mebibyte")
        << padding + u"[velk]\n"_s + unverified << false << u"service=velk"_s
        << u"does not verify the database server"_s;
    QTest::newRow("a file through a link")
        << u"[velk]\n"_s + unverified << true << u"service=velk"_s
        << u"does not verify the database server"_s;
    QTest::newRow("a password after a header with text")
        << u"[velk] station\npassword=station-pw\n"_s + server << false << u"service=velk"_s
        << u"holds a password"_s;
    QTest::newRow("a directory server asked")
        << u"[velk]\nldap://127.0.0.1:9/dc=velk?uniqueMember?one?(cn=velk)\n"_s << false
        << u"service=velk"_s << u"directory server"_s;
    // A name that begins like a loopback address is a name like any other.
    QTest::newRow("a host named 127.something")
        << QString() << false
        << u"host=127.velk.invalid port=%1 dbname=velk user=station1 sslmode=disable"_s
        << u"does not verify the database server"_s;
}

void DatabaseTest::serviceFilesAsLibpqReadsThem()
{
    QFETCH(QString, file);
    QFETCH(bool, link);
    QFETCH(QString, conninfo);
    QFETCH(QString, refused);
    QStringList environment;
    if (!file.isEmpty()) {
        QFile f(home->filePath(u"services"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((file.contains(u"%1"_s) ? file.arg(pg.port) : file).toUtf8());
        f.close();
        QString name = f.fileName();
        if (link) {
            name = home->filePath(u"services-link"_s);
            QVERIFY(QFile::link(f.fileName(), name));
        }
        environment << u"PGSERVICEFILE="_s + name;
    }
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("velk.invalid:*:velk:station1:station-pw\n");
    pass.close();
    spool(1);
    const Run set
        = program({u"--database"_s, conninfo.contains(u"%1"_s) ? conninfo.arg(pg.port) : conninfo},
            {}, environment);
    if (!refused.isEmpty()) {
        QCOMPARE(set.exitCode, 2);
        QVERIFY2(set.err.contains(refused), qPrintable(set.err));
    } else {
        QCOMPARE(set.exitCode, 3); // written, the server not reached
        const Run sync = program({u"--sync"_s}, {}, environment);
        QCOMPARE(sync.exitCode, 3);
        QVERIFY2(sync.err.contains(u"certificate"_s), qPrintable(sync.err));
    }
    QCOMPARE(rows(), 0);
}

void DatabaseTest::senderThroughPgBouncer()
{
    // A connection pooler in transaction mode between the stations and the server: the
    // sender keeps no session state and sends one statement a transaction.
    const QString bouncer = PgCluster::findPgBouncer();
    if (bouncer.isEmpty())
        QSKIP("pgbouncer is not installed");
    PgBouncer pool(pg, bouncer);
    QVERIFY2(pool.start(), qPrintable(pool.error));
    QCOMPARE(program({u"--database"_s,
                         u"host=127.0.0.1 port=%1 dbname=velk user=station1 sslmode=disable"_s.arg(
                             pool.port)})
                 .exitCode,
        0);
    spool(5);
    const Run sync = program({u"--sync"_s});
    QCOMPARE(sync.exitCode, 0);
    QCOMPARE(sync.out, u"Sent 5, waiting 0\n"_s);
    QCOMPARE(rows(), 5);
}

void DatabaseTest::stationMaySubmitAndNothingElse()
{
    spool(1);
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    for (const QString& statement : {u"SELECT count(*) FROM velk.test_result"_s,
             u"SELECT count(*) FROM velk.test_result_wide"_s,
             u"UPDATE velk.test_result SET subject_name = 'x'"_s, u"DELETE FROM velk.test_result"_s,
             u"TRUNCATE velk.test_result"_s, u"CREATE TEMP TABLE t (x integer)"_s})
        QVERIFY2(as(u"station1"_s, u"station-pw"_s, statement).contains(u"permission denied"_s),
            qPrintable(statement));
    QCOMPARE(as(u"analyst"_s, u"analyst-pw"_s, u"SELECT count(*) FROM velk.test_result_wide"_s),
        u"ok 1"_s);
    QVERIFY(as(u"analyst"_s, u"analyst-pw"_s, u"DELETE FROM velk.test_result"_s)
                .contains(u"permission denied"_s));
    QCOMPARE(rows(), 1);
}

void DatabaseTest::eightStationsAtOnce()
{
    QList<QString> states;
    for (int s = 0; s < 8; ++s) {
        states << home->filePath(u"station%1"_s.arg(s));
        spool(200, states.last());
    }
    std::vector<std::unique_ptr<QProcess>> stations;
    for (const QString& state : states) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, home->filePath(u"config"_s));
        env.insert(u"XDG_CONFIG_DIRS"_s, home->filePath(u"etc"_s));
        env.insert(u"XDG_STATE_HOME"_s, state);
        env.insert(u"PGPASSFILE"_s, home->filePath(u"pgpass"_s));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(VELK_PROGRAM), {u"--sync"_s});
        stations.push_back(std::move(p));
    }
    for (auto& p : stations) {
        QVERIFY(p->waitForFinished(300000));
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(rows(), 1600);
    QCOMPARE(pg.sql(u"SELECT count(DISTINCT test_id) FROM velk.test_result"_s).toInt(), 1600);
}

void DatabaseTest::stationLoginsAreBounded()
{
    // A station's login made as the README makes one (its password asked by psql's
    // \password, which is what the last statement stands for).
    QFile readme(QStringLiteral(VELK_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QStringList made;
    bool passwordAsked = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        const QString psql = u"sudo -u postgres psql -d velk -c "_s;
        if (line.startsWith(psql + u"\"CREATE ROLE room2"_s)
            || line.startsWith(psql + u"\"ALTER ROLE room2"_s))
            for (const QString& part : line.split(u" -c \""_s).mid(1))
                made << part.section(u'"', 0, 0);
        passwordAsked = passwordAsked || line == psql + u"'\\password room2'"_s;
    }
    QVERIFY(passwordAsked);
    QVERIFY(!std::any_of(made.begin(), made.end(),
        [](const QString& s) { return s.contains(u"PASSWORD"_s); })); // none to copy
    made << u"ALTER ROLE room2 PASSWORD 'room2-pw'"_s;
    QCOMPARE(made.size(), 5);
    for (const QString& statement : made)
        QVERIFY2(pg.sql(statement).isEmpty() && pg.error.isEmpty(), qPrintable(pg.error));
    QCOMPARE(as(u"room2"_s, u"room2-pw"_s, u"SHOW statement_timeout"_s), u"ok 15s"_s);
    // Three connections held: a fourth is refused.
    std::vector<std::unique_ptr<QProcess>> held;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGPASSWORD"_s, u"room2-pw"_s);
        p->setProcessEnvironment(env);
        p->start(u"psql"_s,
            {u"-X"_s, u"-qAt"_s,
                u"host=127.0.0.1 port=%1 dbname=velk user=room2 sslmode=require"_s.arg(pg.port)});
        p->write("SELECT 'held';\n");
        QVERIFY(p->waitForReadyRead(10000));
        QCOMPARE(p->readAll().trimmed(), QByteArray("held"));
        held.push_back(std::move(p));
    }
    QVERIFY2(as(u"room2"_s, u"room2-pw"_s, u"SELECT 1"_s).contains(u"too many connections"_s),
        qPrintable(as(u"room2"_s, u"room2-pw"_s, u"SELECT 1"_s)));
    for (auto& p : held) {
        p->closeWriteChannel();
        p->waitForFinished();
    }
    // More records within a minute than the server takes from one login: the rest wait
    // in the spool (not set aside) for the next round.
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("127.0.0.1:*:velk:room2:room2-pw\n");
    pass.close();
    QCOMPARE(program({u"--database"_s, pg.conninfo().replace(u"user=station1"_s, u"user=room2"_s)})
                 .exitCode,
        0);
    pg.sql(u"UPDATE velk.submission_limit SET per_minute = 5"_s);
    // Not across the turn of a minute, when the count starts again.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() < 45, 20000);
    spool(8);
    const Run sync = program({u"--sync"_s});
    pg.sql(u"UPDATE velk.submission_limit SET per_minute = 1000000"_s);
    QCOMPARE(sync.exitCode, 3);
    QVERIFY2(
        sync.out.startsWith(u"Sent 5, waiting 3\n"_s) && sync.err.contains(u"try again later"_s),
        qPrintable(sync.out + sync.err));
    QVERIFY(RefusedRecords(home->filePath(u"state/VELK/spool"_s)).empty());
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 8);
}

void DatabaseTest::eachPracticeHasRolesOfItsOwn()
{
    // A second practice's database on the same server: the usual roles serve "velk"
    // already, so its schema takes roles of its own, and neither practice's logins
    // reach the other's database.
    pg.sql(u"DROP DATABASE IF EXISTS practice2"_s, u"postgres"_s);
    pg.sql(u"CREATE DATABASE practice2"_s, u"postgres"_s);
    QVERIFY(!pg.script(DatabaseSchemaSql(), u"practice2"_s));
    QVERIFY2(pg.error.contains(u"give this database roles of its own"_s), qPrintable(pg.error));
    QVERIFY2(pg.script(DatabaseSchemaSql(), u"practice2"_s,
                 {u"station_role=practice2_station"_s, u"analyst_role=practice2_analyst"_s,
                     u"eraser_role=practice2_eraser"_s}),
        qPrintable(pg.error));
    pg.sql(u"DROP ROLE IF EXISTS room7; CREATE ROLE room7 LOGIN PASSWORD 'room7-pw' IN ROLE "
           "practice2_station"_s);
    for (const auto& [user, password] :
        {std::pair{u"station1"_s, u"station-pw"_s}, std::pair{u"analyst"_s, u"analyst-pw"_s}})
        QVERIFY2(as(user, password, u"SELECT 1"_s, u"practice2"_s).contains(u"permission denied"_s),
            qPrintable(user));
    QVERIFY(as(u"room7"_s, u"room7-pw"_s, u"SELECT 1"_s).contains(u"permission denied"_s));
    QCOMPARE(as(u"room7"_s, u"room7-pw"_s, u"SELECT max(version) FROM velk.schema_version"_s,
                 u"practice2"_s),
        u"ok %1"_s.arg(DatabaseSchemaVersion));
    pg.sql(u"DROP DATABASE practice2"_s, u"postgres"_s);
}

void DatabaseTest::noFunctionRunsForPublic()
{
    // Every function of the schema, with its rights: none left to PUBLIC, neither by a
    // grant ("=X/...") nor by PostgreSQL's default (no rights recorded at all).
    const QStringList functions
        = pg.sql(u"SELECT p.oid::regprocedure || ' ' || coalesce(p.proacl::text, 'default') "
                 "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                 "WHERE n.nspname = 'velk' ORDER BY 1"_s)
              .split(u'\n');
    QCOMPARE(functions.size(), 6);
    for (const QString& f : functions)
        QVERIFY2(!f.endsWith(u" default"_s) && !f.contains(u"{=X"_s) && !f.contains(u",=X"_s),
            qPrintable(f));
}

void DatabaseTest::subjectErasedOnlyByTheEraser()
{
    const QString code = u"ERASE-БД"_s;
    for (const QString& c : {code, u"keep-1"_s, code}) {
        TestRecord r = SampleRecord(c);
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString why;
        QVERIFY2(SpoolRecord(home->filePath(u"state/VELK/spool"_s), r, u"room-2"_s, &why),
            qPrintable(why));
    }
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QCOMPARE(rows(), 3);
    const QString folder = home->filePath(u"results"_s);
    QVERIFY(QDir().mkpath(folder));
    // A station's login may not erase: nothing goes, and it is said.
    Run erase = program({u"--erase-subject"_s, code, folder, u"--yes"_s});
    QCOMPARE(erase.exitCode, 3);
    QVERIFY2(erase.err.contains(u"velk_eraser"_s), qPrintable(erase.err));
    QCOMPARE(rows(), 3);
    // Nor may a station run the functions by hand.
    QVERIFY(as(u"station1"_s, u"station-pw"_s, u"SELECT velk.erase_subject('ERASE-БД')"_s)
                .contains(u"permission denied"_s));
    // A login of the eraser role erases the code's rows and nothing else; the erasure is
    // recorded without the code, and the login reads no result.
    pg.sql(u"DROP ROLE IF EXISTS eraser1; CREATE ROLE eraser1 LOGIN PASSWORD 'eraser-pw' IN "
           "ROLE velk_eraser"_s);
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("127.0.0.1:*:velk:eraser1:eraser-pw\n");
    pass.close();
    QCOMPARE(
        program({u"--database"_s, pg.conninfo().replace(u"user=station1"_s, u"user=eraser1"_s)})
            .exitCode,
        0);
    erase = program({u"--erase-subject"_s, code, folder, u"--yes"_s});
    QCOMPARE(erase.exitCode, 0);
    QVERIFY2(erase.out.contains(u"2 rows of the database"_s), qPrintable(erase.out + erase.err));
    QCOMPARE(pg.sql(u"SELECT subject_code FROM velk.test_result"_s), u"keep-1"_s);
    QCOMPARE(pg.sql(u"SELECT erased_by, rows_erased FROM velk.erasure"_s), u"eraser1|2"_s);
    QVERIFY(as(u"eraser1"_s, u"eraser-pw"_s, u"SELECT count(*) FROM velk.test_result"_s)
                .contains(u"permission denied"_s));
    const QString dump = pg.asServer(u"pg_dump"_s,
        {u"-h"_s, pg.socket(), u"-p"_s, QString::number(pg.port), u"-U"_s, u"postgres"_s,
            u"velk"_s});
    QVERIFY(dump.contains(u"keep-1"_s) && !dump.contains(code));
    // The log beside the table names the database's rows too.
    QList<ErasureEntry> log;
    QString why;
    QVERIFY2(ReadErasureLog(folder, &log, &why), qPrintable(why));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].count, 2);
    pg.sql(u"TRUNCATE velk.erasure; DROP ROLE eraser1"_s);
}

void DatabaseTest::pooledRowsReadByTheAnalyst()
{
    // Three stations' records, one interrupted and resumed, in the database.
    QList<TestRecord> sent;
    for (int i = 0; i < 3; ++i) {
        TestRecord r = SampleRecord(u"P-%1"_s.arg(i), u"Сидорова А.А."_s);
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        r.completed = r.completed.addDays(i);
        r.started = r.started.addDays(i);
        r.station = u"room-%1"_s.arg(i);
        if (i == 1) {
            r.interrupted = true;
            r.answeringSeconds -= 60;
        }
        QString why;
        QVERIFY2(SpoolRecord(home->filePath(u"state/VELK/spool"_s), r, r.station, &why),
            qPrintable(why));
        sent << r;
    }
    QCOMPARE(program({u"--sync"_s}).exitCode, 0);
    QFile pass(home->filePath(u"pgpass"_s));
    QVERIFY(pass.open(QIODevice::Append));
    pass.write("127.0.0.1:*:velk:analyst:analyst-pw\n");
    pass.close();
    const QString analyst = pg.conninfo().replace(u"user=station1"_s, u"user=analyst"_s);
    // Set as the results window's source: the server answers with the rows.
    const Run set = program({u"--database-reading"_s, analyst});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains(u"its login reads 3 rows"_s), qPrintable(set.out + set.err));
    QVERIFY(program({u"--show-settings"_s}).out.contains(u"Database/Reading: "_s + analyst));
    // Read back record for record as they were sent, the interruption included.
    qputenv("PGPASSFILE", home->filePath(u"pgpass"_s).toLocal8Bit());
    QList<TestRecord> read;
    QStringList skipped;
    QString why;
    QVERIFY2(ReadPooledRecords(analyst, false, &read, &skipped, &why), qPrintable(why));
    QVERIFY(skipped.isEmpty());
    QCOMPARE(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read[i].id, sent[i].id);
        QCOMPARE(read[i].subjectCode, sent[i].subjectCode);
        QCOMPARE(read[i].station, sent[i].station);
        QCOMPARE(read[i].interrupted, sent[i].interrupted);
        QCOMPARE(read[i].answeringSeconds, sent[i].answeringSeconds);
        QCOMPARE(read[i].completed.toSecsSinceEpoch(), sent[i].completed.toSecsSinceEpoch());
        QVERIFY(read[i].ratings == sent[i].ratings && read[i].scaleSums == sent[i].scaleSums);
    }
    // The results window's list of them, read in the background.
    ResultsList list;
    list.setDatabase(analyst, false);
    QTRY_COMPARE(list.rowCount(), 3);
    QVERIFY(list.showsDatabase() && list.test(0).table.isEmpty() && list.problems().isEmpty());
    QCOMPARE(list.stations(), (QStringList{u"room-0"_s, u"room-1"_s, u"room-2"_s}));
    // Exported from the database through the same writers as the table's: the table's
    // layout (its guard), the .sav; and without the subjects' names.
    const QString csv = home->filePath(u"pooled.csv"_s), sav = home->filePath(u"pooled.sav"_s);
    Run exported = program({u"--export-database"_s, u"--out"_s, csv});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QVERIFY2(exported.out.contains(u"3 rows of the database"_s), qPrintable(exported.out));
    QList<TableRecord> inCsv;
    QVERIFY2(ReadTable(csv, &inCsv, &why), qPrintable(why));
    QCOMPARE(inCsv.size(), 3);
    QCOMPARE(inCsv[1].record.subjectName, u"Сидорова А.А."_s);
    QCOMPARE(program({u"--export-database"_s, u"--out"_s, csv}).exitCode, 2); // exists
    exported = program({u"--export-database"_s, u"--without-names"_s, u"--out"_s, sav});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QFile savFile(sav);
    QVERIFY(savFile.open(QIODevice::ReadOnly));
    const QByteArray savBytes = savFile.readAll();
    QVERIFY(savBytes.contains("P-1") && !savBytes.contains(u"Сидорова"_s.toUtf8()));
    QVERIFY(savBytes.contains("exported --without-names"));
    // A test's report from the database, by its identity, as its station printed it.
    const QString pdf = home->filePath(u"pooled.pdf"_s);
    exported = program({u"--report-database"_s, sent[1].id, u"--out"_s, pdf});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    QFile report(pdf);
    QVERIFY(report.open(QIODevice::ReadOnly) && report.read(4) == "%PDF");
    exported = program({u"--report-database"_s, QUuid::createUuid().toString(QUuid::WithoutBraces),
        u"--out"_s, home->filePath(u"none.pdf"_s)});
    QCOMPARE(exported.exitCode, 2);
    QVERIFY2(exported.err.contains(u"holds no test"_s), qPrintable(exported.err));
    // A station's login reads nothing.
    QVERIFY(!ReadPooledRecords(pg.conninfo(), false, &read, &skipped, &why));
    QVERIFY2(why.contains(u"permission denied"_s), qPrintable(why));
    QCOMPARE(program({u"--database-reading"_s, u""_s}).exitCode, 0);
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
