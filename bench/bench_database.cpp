// Results into one PostgreSQL server (a cluster of the benchmark's own, syncing its
// commits as a real one does): records per second from one station and from eight at
// once, the time from a test's completion (its record spooled) to the commit the
// station hears of, and many stations at once (100 and 1,000, as at the start of a day)
// straight to the server and through a connection pooler (PgBouncer, transaction mode):
// commits per second, spooled to committed (p50, p99), the server's connections and
// CPU. Prints its figures; not part of the test run.
#include "database/ResultsDatabase.h"
#include "support/PgCluster.h"
#include "support/SampleRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

void spool(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        TestRecord r = SampleRecord(QStringLiteral("B-%1").arg(i));
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString why;
        SpoolRecord(folder, r, QStringLiteral("bench"), &why);
    }
}

// The CPU time (user and system, seconds) of the processes of one account so far.
double cpuSecondsOf(const QString& account)
{
    const uint uid = [&] {
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-u"), account});
        id.waitForFinished();
        return QString::fromLatin1(id.readAllStandardOutput()).trimmed().toUInt();
    }();
    const long ticks = sysconf(_SC_CLK_TCK);
    double seconds = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit() || QFileInfo(QStringLiteral("/proc/") + pid).ownerId() != uid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> f = stat.readAll().split(')').value(1).trimmed().split(' ');
        // After the name: state is field 3; utime 14 and stime 15 (of the whole line).
        if (f.size() > 13)
            seconds += double(f[11].toLongLong() + f[12].toLongLong()) / double(ticks);
    }
    return seconds;
}

// Many stations at once, each a thread with a connection of its own sending its spool
// once: what it gives, straight to `conninfo`.
void manyStations(PgCluster& pg, QString conninfo, int stations, int records, const char* through)
{
    const QString round = QStringLiteral("%1-%2").arg(QLatin1String(through)).arg(stations);
    for (int s = 0; s < stations; ++s) {
        const QString folder = pg.dir.filePath(QStringLiteral("%1/%2").arg(round).arg(s));
        for (int i = 0; i < records; ++i) {
            TestRecord r = SampleRecord(QStringLiteral("M-%1").arg(i));
            r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            QString why;
            SpoolRecord(folder, r, QStringLiteral("%1-%2").arg(round).arg(s), &why);
        }
    }
    const double cpuBefore = cpuSecondsOf(QStringLiteral("postgres"));
    const QString start = pg.sql(QStringLiteral("SELECT now()"), QStringLiteral("postgres"));
    std::atomic<bool> running = true;
    int peak = 0;
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak,
                pg.sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                      "datname = 'velk'"),
                      QStringLiteral("postgres"))
                    .toInt());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    std::vector<SyncOutcome> outcomes(static_cast<size_t>(stations));
    for (int s = 0; s < stations; ++s)
        threads.emplace_back([&, s] {
            outcomes[size_t(s)]
                = SyncSpool(conninfo, pg.dir.filePath(QStringLiteral("%1/%2").arg(round).arg(s)));
        });
    for (auto& th : threads)
        th.join();
    const double seconds = t.nsecsElapsed() / 1e9;
    running = false;
    sampler.join();
    const double cpu = cpuSecondsOf(QStringLiteral("postgres")) - cpuBefore;
    int sent = 0, failed = 0;
    QString why;
    for (const auto& o : outcomes) {
        sent += o.sent;
        if (!o.error.isEmpty()) {
            ++failed;
            why = o.error;
        }
    }
    // Spooled at the start of the round to committed: the server's own clock.
    const QStringList waits = pg.sql(QStringLiteral("SELECT extract(epoch FROM received_at - "
                                                    "'%1'::timestamptz) * 1000 FROM "
                                                    "velk.test_result WHERE station LIKE '%2-%%' "
                                                    "ORDER BY 1")
                                         .arg(start, round))
                                  .split(u'\n', Qt::SkipEmptyParts);
    auto at = [&](double q) {
        return waits.isEmpty() ? 0.0 : waits[qsizetype(q * (waits.size() - 1))].toDouble();
    };
    std::printf("%4d stations %-16s %5d records in %5.2f s: %5.0f commits/s; spooled to "
                "committed p50 %5.0f ms, p99 %5.0f ms; server: %d connections at most, %.2f s "
                "CPU%s\n",
        stations, through, sent, seconds, sent / seconds, at(0.5), at(0.99), peak, cpu,
        failed ? qPrintable(QStringLiteral("; %1 stations failed (%2)").arg(failed).arg(why)) : "");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    PgCluster pg;
    if (!pg.create(DatabaseSchemaSql(), true)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(pg.error));
        return 1;
    }
    // Every station of the benchmark sends as one login, far more a minute than a
    // station does: the server's limit for one login is raised as its administrator
    // would for such a pooled login.
    pg.sql(QStringLiteral("UPDATE velk.submission_limit SET per_minute = 100000000"));
    QFile pass(pg.dir.filePath(QStringLiteral("pgpass")));
    pass.open(QIODevice::WriteOnly);
    pass.write("127.0.0.1:*:velk:station1:station-pw\n");
    pass.close();
    pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pass.fileName()));
    const QString conninfo = pg.conninfo();

    // One station, 400 records.
    const QString one = pg.dir.filePath(QStringLiteral("one"));
    spool(one, 400);
    QElapsedTimer t;
    t.start();
    const SyncOutcome single = SyncSpool(conninfo, one);
    const double singleRate = single.sent / (t.nsecsElapsed() / 1e9);

    // Eight stations, 200 records each, at once.
    std::vector<std::thread> stations;
    std::vector<SyncOutcome> outcomes(8);
    for (int s = 0; s < 8; ++s)
        spool(pg.dir.filePath(QStringLiteral("s%1").arg(s)), 200);
    t.restart();
    for (int s = 0; s < 8; ++s)
        stations.emplace_back([&, s] {
            outcomes[size_t(s)]
                = SyncSpool(conninfo, pg.dir.filePath(QStringLiteral("s%1").arg(s)));
        });
    for (auto& th : stations)
        th.join();
    int sent = 0;
    for (const auto& o : outcomes)
        sent += o.sent;
    const double eightRate = sent / (t.nsecsElapsed() / 1e9);

    // Completion to commit: a record spooled, the sender woken, until the spool is empty.
    const QString live = pg.dir.filePath(QStringLiteral("live"));
    std::vector<double> latencies;
    {
        SpoolSender sender(conninfo, live);
        for (int i = 0; i < 30; ++i) {
            t.restart();
            spool(live, 1);
            sender.wake();
            while (!SpooledRecords(live).empty())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            latencies.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("one station: %d records in %.0f/s\n", single.sent, singleRate);
    std::printf("eight stations at once: %d records in %.0f/s\n", sent, eightRate);
    std::printf("completion to committed row: median %.1f ms, max %.1f ms (30 records)\n",
        latencies[latencies.size() / 2], latencies.back());
    std::printf("rows on the server: %s\n",
        qPrintable(pg.sql(QStringLiteral("SELECT count(*) FROM velk.test_result"))));

    // Many stations at once: straight to the server (max_connections 100), and through
    // a pooler in transaction mode (20 connections to the server).
    std::printf("max_connections: %s\n",
        qPrintable(pg.sql(QStringLiteral("SHOW max_connections"), QStringLiteral("postgres"))));
    manyStations(pg, conninfo, 100, 3, "to the server");
    PgBouncer pool(pg, PgCluster::findPgBouncer());
    if (PgCluster::findPgBouncer().isEmpty() || !pool.start(2200)) {
        std::fprintf(stderr, "no pgbouncer: %s\n", qPrintable(pool.error));
    } else {
        const QString pooled = QStringLiteral("host=127.0.0.1 port=%1 dbname=velk user=station1 "
                                              "sslmode=disable")
                                   .arg(pool.port);
        const QStringList counts
            = qEnvironmentVariable("VELK_BENCH_STATIONS", QStringLiteral("100 1000"))
                  .split(u' ', Qt::SkipEmptyParts);
        for (const QString& count : counts)
            manyStations(pg, pooled, count.toInt(), 3, "through PgBouncer");
    }
    pg.stop();
    return 0;
}
