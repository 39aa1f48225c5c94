/*
 * Shares one libpq function table among the database code and checks that a server carries the
 * schema version this program expects. CheckDatabase does not test the library itself:
 * Connection::open goes through EffectiveConnection, which calls DatabaseLibraryLoads before it
 * parses anything.
 */
#include "database/PqConnection.h"

const Pq& pq()
{
    return Loaded<Pq>();
}

QString pgError(PGconn* pg)
{
    return QString::fromLocal8Bit(pq().PQerrorMessage(pg)).trimmed();
}

bool DatabaseLibraryLoads(QString* why)
{
    if (pq().error().isEmpty())
        return true;
    *why = ResultsWords::tr("the PostgreSQL client library cannot be loaded: %1").arg(pq().error());
    return false;
}

bool CheckDatabase(const QString& conninfo, QString* why, bool weakTlsAllowed)
{
    // Without a stop flag, a wait here ends only on the socket or its deadline.
    Connection c(nullptr, weakTlsAllowed);
    if (!c.open(conninfo, why))
        return false;
    Result r(nullptr, pq().PQclear);
    QString error;
    if (c.exec("SELECT max(version) FROM velk.schema_version", {}, &r, &error) != Answer::Rows) {
        *why = ResultsWords::tr("the server has no schema of this program: %1").arg(error);
        return false;
    }
    // max() over an empty table gives one NULL row, read as 0. With version 4 expected, 3 gets the
    // upgrade hint, 0 and 5 the plain mismatch.
    const int version
        = pq().PQntuples(r.get()) == 1 ? QByteArray(pq().PQgetvalue(r.get(), 0, 0)).toInt() : 0;
    if (version == DatabaseSchemaVersion)
        return true;
    *why = version > 0 && version < DatabaseSchemaVersion
        ? ResultsWords::tr("the server's schema is version %1, not %2: its administrator "
                           "upgrades it with /usr/share/velk-q12/schema-upgrade.sql "
                           "(VELKTarlen --print-database-upgrade)")
              .arg(version)
              .arg(DatabaseSchemaVersion)
        : ResultsWords::tr("the server's schema is not version %1").arg(DatabaseSchemaVersion);
    return false;
}
