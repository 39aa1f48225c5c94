/*
 * Erases a subject in two steps: a plan is made and listed, then that plan is carried out once
 * --yes or the retyped code allows it. The places come from the settings, the folder from the
 * command line if it names one, and the same places serve both steps. Each refusal returns before
 * EraseSubject is reached.
 */
#include "cli/CommandLine.h"

#include "database/SubjectErasure.h"
#include "platform/FileChecks.h"
#include "record/Language.h"
#include "settings/SettingsFile.h"

#include <QDir>

#include <cstring>

namespace {

// Kinds with nothing to show add no line. A table a.csv with 2 rows and 1 note gives "2 rows of
// a.csv (1 notes)". Places not reached come last, so that whoever confirms sees what the erasure
// may miss.
QString listing(const SubjectFiles& files, int databaseRows, const QString& databaseNote)
{
    QString text;
    for (const SubjectFiles::Table& t : files.tables)
        text += Words::tr("  %1 rows of %2 (%3 notes)\n").arg(t.rows).arg(t.file).arg(t.notes);
    for (const QString& f : files.reports)
        text += Words::tr("  report %1\n").arg(f);
    for (const QString& f : files.unfinished)
        text += Words::tr("  unfinished test %1\n").arg(f);
    for (const QString& f : files.journals)
        text += Words::tr("  journal %1\n").arg(f);
    for (const QString& f : files.spooled)
        text += Words::tr("  record waiting for the database %1\n").arg(f);
    if (databaseRows > 0)
        text += Words::tr("  %1 rows of the database\n").arg(databaseRows);
    if (!databaseNote.isEmpty())
        text += Words::tr("  not reached: the database: %1\n").arg(databaseNote);
    for (const QString& f : files.unreachable)
        text += Words::tr("  not reached: %1\n").arg(f);
    return text;
}

} // namespace

int RunEraseCommand(const CommandLine& cl, Console& console)
{
    // The option must be set: an empty optional may not be dereferenced.
    const QString code = *cl.eraseSubject;
    SettingsLoad load;
    if (!LoadCommandSettings(cl, console, &load))
        return 2;
    const QString folder = cl.resultsFolder.isEmpty() ? load.settings.resultsDirectory
                                                      : QDir(cl.resultsFolder).absolutePath();
    // An empty folder passes: with storing turned off the database may still hold rows of the
    // subject.
    if (!folder.isEmpty() && !QDir(folder).exists())
        return console.fail(Words::tr("the results folder %1 does not exist").arg(folder));
    const ErasurePlaces places{
        folder, load.settings.databaseConnection, load.settings.weakTlsAllowed};
    const ErasurePlan plan = PlanErasure(places, code);
    const SubjectFiles& files = plan.files;
    // Finding nothing is a full answer only if the places were reached: one unreachable file or a
    // database note turns the exit code from 0 to 3.
    if (plan.isEmpty()) {
        console.out(Words::tr("Nothing of the subject %1 was found.\n").arg(code));
        for (const QString& f : files.unreachable)
            console.tell(Words::tr("not reached: %1").arg(f));
        if (!plan.databaseNote.isEmpty())
            console.tell(Words::tr("not reached: the database: %1").arg(plan.databaseNote));
        return files.unreachable.isEmpty() && plan.databaseNote.isEmpty() ? 0 : 3;
    }
    console.out(Words::tr("Everything of the subject %1 that will be erased:\n").arg(code)
        + listing(files, plan.databaseRows, plan.databaseNote));
    if (!cl.yes) {
        // Piped input is not taken as consent; without a terminal only --yes goes on.
        if (!console.inputIsTerminal())
            return console.fail(Words::tr("nothing was erased: add --yes to erase without asking"));
        char typed[256] = {};
        std::size_t length = 0;
        const QByteArray prompt = Words::tr("Type the code again to erase it: ").toLocal8Bit();
        const bool read = console.readSecret(prompt.constData(), typed, sizeof typed, &length);
        // The match is exact, with no trimming or case folding. A line that does not fit the 256
        // bytes counts as not typed.
        const bool same = read && QString::fromLocal8Bit(typed, qsizetype(length)) == code;
        std::memset(typed, 0, sizeof typed);
        if (!same)
            return console.fail(Words::tr("the code was not typed again; nothing was erased"));
    }

    // The listed plan is passed on, so that what was shown and what is erased start from the same
    // finding. The counts below are of what was done, not of what was planned.
    const Erasure done = EraseSubject(places, code, plan, CurrentAccountName());
    const ErasedFiles& erased = done.files;
    if (!done.logError.isEmpty())
        console.tell(Words::tr("the log of erasures could not be written: %1").arg(done.logError));
    // A negative count of database rows is shown as 0.
    console.out(Words::tr("Erased: %1 rows, %2 reports, %3 unfinished tests, %4 notes, "
                          "%5 journals, %6 records waiting for the database, %7 rows of the "
                          "database.\n")
                    .arg(erased.rows)
                    .arg(erased.reports)
                    .arg(erased.unfinished)
                    .arg(erased.notes)
                    .arg(erased.journals)
                    .arg(erased.spooled)
                    .arg(std::max(done.databaseRows, 0)));
    if (!erased.exportError.isEmpty())
        console.tell(Words::tr("the files beside the table could not be made anew: %1")
                         .arg(erased.exportError));
    for (const QString& f : erased.failed)
        console.tell(Words::tr("not erased: %1").arg(f));
    for (const QString& f : erased.unreachable)
        console.tell(Words::tr("not reached: %1").arg(f));
    if (!done.databaseNote.isEmpty())
        console.tell(Words::tr("not reached: the database: %1").arg(done.databaseNote));
    return done.complete() ? 0 : 3;
}
