/*
 * Runs one of two functions of the schema with a subject's code and hands back the single number
 * it returns. CountSubjectRows and EraseSubjectRows differ only in the SQL they pass to
 * callWithCode, which opens a connection of its own for each call and takes an answer other than
 * one row as a failure.
 */
#include "database/SubjectRows.h"

#include "database/PqConnection.h"
#include "record/Language.h"

namespace {

bool callWithCode(const char* sql, const QString& conninfo, bool weakTlsAllowed,
    const QString& code, int* rows, QString* why, bool* mayNot)
{
    *rows = 0;
    // Cleared before the first return, so that a library or a connection that fails is not taken
    // for a missing right.
    if (mayNot)
        *mayNot = false;
    if (!DatabaseLibraryLoads(why) || !CheckDatabase(conninfo, why, weakTlsAllowed))
        return false;
    Connection c(nullptr, weakTlsAllowed);
    if (!c.open(conninfo, why))
        return false;
    Result r(nullptr, pq().PQclear);
    QByteArray state;
    QString error;
    // The code travels as the parameter $1, apart from the SQL text.
    if (c.exec(sql, {code.toUtf8()}, &r, &error, &state) != Answer::Rows
        || pq().PQntuples(r.get()) != 1) {
        // 42501: insufficient privilege.
        const bool denied = state == "42501";
        if (mayNot)
            *mayNot = denied;
        *why = denied ? ResultsWords::tr("the database's login may not erase a subject's rows "
                                         "(it is no member of the role velk_eraser)")
                      : ResultsWords::tr("the database server refused: %1").arg(error);
        return false;
    }
    *rows = QByteArray(pq().PQgetvalue(r.get(), 0, 0)).toInt();
    return true;
}

} // namespace

bool CountSubjectRows(const QString& conninfo, bool weakTlsAllowed, const QString& code, int* rows,
    QString* why, bool* mayNot)
{
    return callWithCode(
        "SELECT velk.subject_rows($1)", conninfo, weakTlsAllowed, code, rows, why, mayNot);
}

bool EraseSubjectRows(const QString& conninfo, bool weakTlsAllowed, const QString& code, int* rows,
    QString* why, bool* mayNot)
{
    return callWithCode(
        "SELECT velk.erase_subject($1)", conninfo, weakTlsAllowed, code, rows, why, mayNot);
}
