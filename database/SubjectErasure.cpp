/*
 * Erases one subject's results in two steps. The plan finds files and counts database rows; the
 * erasure works from the code again, taking from the plan only whether the database was reached
 * and its note.
 */
#include "database/SubjectErasure.h"

#include "database/SubjectRows.h"
#include "storage/Spool.h"
#include "storage/TestJournal.h"

#include <QDateTime>

ErasurePlan PlanErasure(const ErasurePlaces& places, const QString& code)
{
    ErasurePlan plan;
    plan.files = FindSubjectFiles(places.folder, code, JournalFolder(), SpoolFolder());
    if (!places.conninfo.isEmpty())
        plan.databaseReached = CountSubjectRows(
            places.conninfo, places.weakTlsAllowed, code, &plan.databaseRows, &plan.databaseNote);
    return plan;
}

Erasure EraseSubject(
    const ErasurePlaces& places, const QString& code, const ErasurePlan& plan, const QString& who)
{
    Erasure done;
    // Files go before rows: in the other order, a record still spooled could be sent after the
    // delete and bring its row back.
    done.files = EraseSubjectFiles(places.folder, code, JournalFolder(), SpoolFolder());
    done.databaseNote = plan.databaseNote;
    if (plan.databaseReached) {
        // Counted as none before: the spool's records of the code are gone now, so none
        // can arrive, but one sent meanwhile is taken too.
        int rows = 0;
        // The count is passed on only when the delete succeeds.
        if (EraseSubjectRows(
                places.conninfo, places.weakTlsAllowed, code, &rows, &done.databaseNote))
            done.databaseRows = rows;
    }
    // Logged last, since the entries tell what was erased; without a folder nothing is logged.
    if (!places.folder.isEmpty())
        LogErasure(places.folder,
            ErasureEntries(done.files, done.databaseRows, QDateTime::currentDateTime(), who),
            &done.logError);
    return done;
}
