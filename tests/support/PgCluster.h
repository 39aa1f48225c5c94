#pragma once

// A PostgreSQL server of the test's own: a throwaway cluster in a temporary folder,
// on 127.0.0.1 and a free port, with TLS from a certificate authority made here, the
// program's schema, a station's login and an analyst's. PostgreSQL refuses to run as
// root: run so, the server runs as the system user postgres.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

class PgCluster {
public:
    QTemporaryDir dir;
    int port = 0;
    QString error;

    static QString bin(const QString& tool)
    {
        for (const char* version : {"15", "16", "17"}) {
            const QString path
                = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(QString::fromLatin1(version))
                + tool;
            if (QFileInfo::exists(path))
                return path;
        }
        return tool;
    }
    QString socket() const { return dir.filePath(QStringLiteral("sock")); }
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString caFile() const { return dir.filePath(QStringLiteral("ca.crt")); }
    QString otherCaFile() const { return dir.filePath(QStringLiteral("other-ca.crt")); }

    // Runs a command as the server's user; its standard output, or empty with `error` set.
    QString asServer(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        if (geteuid() == 0)
            p.start(QStringLiteral("runuser"),
                QStringList{
                    QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                    + args);
        else
            p.start(program, args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            error = QStringLiteral("%1 %2: %3")
                        .arg(program, args.join(u' '),
                            QString::fromLocal8Bit(p.readAllStandardError()));
            return {};
        }
        error.clear();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // SQL as the cluster's superuser, through the socket; the rows, "|"-separated.
    QString sql(const QString& statement, const QString& db = QStringLiteral("velk"))
    {
        return asServer(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-qAt"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), socket(),
                QStringLiteral("-p"), QString::number(port), QStringLiteral("-U"),
                QStringLiteral("postgres"), QStringLiteral("-d"), db, QStringLiteral("-c"),
                statement})
            .trimmed();
    }

    // A script (psql -f) as the superuser, with psql's `variables` (NAME=VALUE); false
    // with `error` set when it fails.
    bool script(const QString& text, const QString& db = QStringLiteral("velk"),
        const QStringList& variables = {})
    {
        QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), socket(), QStringLiteral("-p"),
            QString::number(port), QStringLiteral("-U"), QStringLiteral("postgres"),
            QStringLiteral("-d"), db};
        for (const QString& v : variables)
            args << QStringLiteral("-v") << v;
        return !(
            asServer(QStringLiteral("psql"), args, text.toUtf8()).isNull() && !error.isEmpty());
    }

    bool start() { return run(QStringLiteral("start")); }
    bool stop() { return run(QStringLiteral("stop")); }

    // Makes the cluster, its certificates, the database "velk" with `schema`, and the
    // logins station1 (password "station-pw") and analyst ("analyst-pw").
    // `durable`: the server syncs its commits, as a real one does (tests go faster
    // without).
    bool create(const QString& schema, bool durable = false)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        QDir().mkpath(socket());
        if (!certificates())
            return false;
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), dir.path()});
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
        if (asServer(bin(QStringLiteral("initdb")),
                {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                    QStringLiteral("--auth-local=trust"),
                    QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
                    QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")})
                .isNull()
            && !error.isEmpty())
            return false;
        QFile conf(data() + QStringLiteral("/postgresql.conf"));
        conf.open(QIODevice::Append);
        conf.write(
            QStringLiteral("port = %1\nlisten_addresses = '127.0.0.1'\n"
                           "unix_socket_directories = '%2'\nssl = on\n"
                           "ssl_cert_file = '%3/server.crt'\nssl_key_file = '%3/server.key'\n"
                           "fsync = %4\ntimezone = 'UTC'\n")
                .arg(port)
                .arg(socket(), dir.path(), durable ? QStringLiteral("on") : QStringLiteral("off"))
                .toUtf8());
        conf.close();
        if (!start())
            return false;
        sql(QStringLiteral("CREATE DATABASE velk"), QStringLiteral("postgres"));
        if (!script(schema))
            return false;
        sql(QStringLiteral("CREATE ROLE station1 LOGIN PASSWORD 'station-pw' IN ROLE velk_station; "
                           "CREATE ROLE analyst LOGIN PASSWORD 'analyst-pw' IN ROLE velk_analyst"));
        return error.isEmpty();
    }

    // Debian's connection pooler, where it is installed.
    static QString findPgBouncer()
    {
        for (const char* path : {"/usr/sbin/pgbouncer", "/usr/bin/pgbouncer"})
            if (QFileInfo::exists(QString::fromLatin1(path)))
                return QString::fromLatin1(path);
        return {};
    }

    // A connection string for a station (verified TLS), optionally on other ports.
    QString conninfo(const QString& hostsAndPorts = {}) const
    {
        return (hostsAndPorts.isEmpty() ? QStringLiteral("host=127.0.0.1 port=%1").arg(port)
                                        : hostsAndPorts)
            + QStringLiteral(" dbname=velk user=station1 sslmode=verify-full sslrootcert=%1")
                  .arg(caFile());
    }

private:
    bool run(const QString& action)
    {
        asServer(bin(QStringLiteral("pg_ctl")),
            {QStringLiteral("-D"), data(), QStringLiteral("-l"),
                dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), action});
        return error.isEmpty();
    }

    bool openssl(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        if (p.waitForFinished(60000) && p.exitCode() == 0)
            return true;
        error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }

    bool certificates()
    {
        const QString d = dir.path() + u'/';
        QFile ext(d + QStringLiteral("san.ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName = IP:127.0.0.1, DNS:localhost\n");
        ext.close();
        const auto ca = [&](const QString& name) {
            return openssl(
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                    QStringLiteral("-keyout"), d + name + QStringLiteral(".key"),
                    QStringLiteral("-out"), d + name + QStringLiteral(".crt")});
        };
        return ca(QStringLiteral("ca")) && ca(QStringLiteral("other-ca"))
            && openssl({QStringLiteral("req"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                d + QStringLiteral("server.key"), QStringLiteral("-out"),
                d + QStringLiteral("server.csr")})
            && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                d + QStringLiteral("server.csr"), QStringLiteral("-CA"),
                d + QStringLiteral("ca.crt"), QStringLiteral("-CAkey"),
                d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                d + QStringLiteral("san.ext"), QStringLiteral("-out"),
                d + QStringLiteral("server.crt")})
            && QFile::setPermissions(
                d + QStringLiteral("server.key"), QFile::ReadOwner | QFile::WriteOwner);
    }
};

// A connection pooler (PgBouncer, transaction mode) of the test's own in front of a
// PgCluster, on 127.0.0.1 and a free port; the station's login through it as on the
// server. Runs as the server's user where the test runs as root, and stops with it.
class PgBouncer {
public:
    int port = 0;
    QString error;

    PgBouncer(PgCluster& pg, QString binary)
        : pg_(pg)
        , binary_(std::move(binary))
    {
    }
    ~PgBouncer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished();
        }
    }

    bool start(int maxClients = 100)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        const QString dir = pg_.dir.filePath(QStringLiteral("bouncer"));
        QDir().mkpath(dir);
        auto write = [](const QString& file, const QString& text) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
        };
        // The login's SCRAM verifier, as the server keeps it: checking a client is then a
        // few hashes, not the password's whole derivation for each (a pooler has one
        // thread for all).
        const QString verifier = pg_.sql(
            QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'station1'"),
            QStringLiteral("postgres"));
        write(dir + QStringLiteral("/users.txt"),
            QStringLiteral("\"station1\" \"%1\"\n").arg(verifier));
        write(dir + QStringLiteral("/pgbouncer.ini"),
            QStringLiteral("[databases]\nvelk = host=127.0.0.1 port=%1 dbname=velk\n"
                           "[pgbouncer]\nlisten_addr = 127.0.0.1\nlisten_port = %2\n"
                           "unix_socket_dir =\nauth_type = scram-sha-256\n"
                           "auth_file = %3/users.txt\npool_mode = transaction\nlog_connections = "
                           "0\nlog_disconnections = 0\n"
                           "max_client_conn = %4\nlisten_backlog = %4\ndefault_pool_size = 20\n"
                           "logfile = %3/pgbouncer.log\n")
                .arg(pg_.port)
                .arg(port)
                .arg(dir)
                .arg(maxClients));
        // Room for as many clients as it takes (a file descriptor each).
        // Its messages go to its log file alone: a pipe that nobody reads would fill and
        // stop it.
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(dir + QStringLiteral("/stderr.log"));
        QStringList command{QStringLiteral("bash"), QStringLiteral("-c"),
            QStringLiteral("ulimit -n %1 2>/dev/null; exec \"$0\" \"$1\"").arg(maxClients + 200),
            binary_, dir + QStringLiteral("/pgbouncer.ini")};
        if (geteuid() == 0) {
            QProcess::execute(QStringLiteral("chown"),
                {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), dir});
            command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                          QStringLiteral("--")}
                + command;
            process_.start(QStringLiteral("runuser"), command);
        } else {
            process_.start(command.takeFirst(), command);
        }
        // Listening once a connection is taken.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(100))
                return true;
            if (process_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        QFile log(dir + QStringLiteral("/stderr.log"));
        log.open(QIODevice::ReadOnly);
        error = QStringLiteral("pgbouncer did not start: ") + QString::fromLocal8Bit(log.readAll());
        return false;
    }

private:
    PgCluster& pg_;
    QString binary_;
    QProcess process_;
};
