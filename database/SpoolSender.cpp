#include "database/SpoolSender.h"

#include "database/PqConnection.h"
#include "record/Language.h"
#include "record/RecordFields.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The call of the submitting function, its parameters in the order of DatabaseFields,
// each cast to its type: "SELECT velk.submit_result($1::uuid, $2, ...)".
QByteArray submitCall()
{
    QStringList params;
    for (const DatabaseField& f : DatabaseFields())
        if (f.isParameter())
            params << (f.sqlType == u"text"_s
                    ? QStringLiteral("$%1").arg(params.size() + 1)
                    : QStringLiteral("$%1::%2").arg(params.size() + 1).arg(f.sqlType));
    return QStringLiteral("SELECT velk.submit_result(%1)")
        .arg(params.join(QStringLiteral(", ")))
        .toUtf8();
}

} // namespace

SyncOutcome SyncSpool(const QString& conninfo, const QString& spoolFolder,
    const std::atomic<bool>* stop, bool weakTlsAllowed)
{
    SyncOutcome out;
    std::vector<SpoolEntry> entries = SpooledRecords(spoolFolder, &out.unreadable);
    out.waiting = int(entries.size());
    out.refused = RefusedRecords(spoolFolder);
    if (entries.empty())
        return out;
    Connection c(stop, weakTlsAllowed);
    if (!c.open(conninfo, &out.error))
        return out;
    for (const SpoolEntry& e : entries) {
        const TestRecord& r = e.record;
        std::vector<QByteArray> values;
        for (const DatabaseField& f : DatabaseFields())
            if (f.isParameter())
                values.push_back(f.value(r, e.station));
        // One call, one transaction: the server keeps the first row of an identity and
        // quietly takes a second sending of it.
        Result res(nullptr, pq().PQclear);
        QString why;
        QByteArray state;
        const Answer answer = c.exec(submitCall().constData(), values, &res, &why, &state);
        if (answer == Answer::Refused) {
            // The record's own fault: set aside with the server's reason, never sent
            // again, and the rest go on.
            SetAsideRefused(e, why, spoolFolder);
            out.refused.push_back(
                {QDir(RefusedFolder(spoolFolder)).filePath(QFileInfo(e.path).fileName()), why});
            --out.waiting;
            continue;
        }
        if (answer == Answer::Failed) {
            out.error = ResultsWords::tr("the database server did not take the record %1: %2")
                            .arg(r.id, why);
            // More records than the server takes from one login within a minute: the
            // rest go in the next round.
            out.throttled = state == "53400";
            break;
        }
        RemoveSpooled(e);
        ++out.sent;
        --out.waiting;
    }
    return out;
}

SpoolSender::SpoolSender(QString conninfo, QString spoolFolder, bool weakTlsAllowed)
    : conninfo_(std::move(conninfo))
    , folder_(std::move(spoolFolder))
    , weakTlsAllowed_(weakTlsAllowed)
    , worker_([this] { return std::optional(sendRound()); }, true)
{
}

// A round under way hears of the stop within a fraction of a second.
SpoolSender::~SpoolSender() = default;

std::chrono::milliseconds SpoolSender::sendRound()
{
    using namespace std::chrono_literals;
    const SyncOutcome outcome = SyncSpool(conninfo_, folder_, &worker_.stopping(), weakTlsAllowed_);
    // After a failure the next try comes in a minute, then waits twice as long each
    // time, up to an hour; a success goes back to every five minutes.
    if (outcome.throttled)
        return 1min; // the server asked for it; no failure of the connection
    failures_ = outcome.error.isEmpty() ? 0 : failures_ + 1;
    return failures_ == 0
        ? 5min
        : std::min<std::chrono::milliseconds>(1min * (1 << std::min(failures_ - 1, 6)), 60min);
}
