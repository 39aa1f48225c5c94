// Results into one PostgreSQL server (a cluster of the benchmark's own, syncing its
// commits as a real one does): records per second from one station and from eight at
// once, and the time from a test's completion (its record spooled) to the commit the
// station hears of. Prints its figures; not part of the test run.
#include "ResultsDatabase.h"
#include "support/PgCluster.h"
#include "support/SampleRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <thread>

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    PgCluster pg;
    if (!pg.create(DatabaseSchemaSql(), true)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(pg.error));
        return 1;
    }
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
    pg.stop();
    return 0;
}
