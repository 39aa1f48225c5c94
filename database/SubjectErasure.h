#pragma once

#include "storage/SubjectFiles.h"

#include <QString>

// Erasing a subject on request everywhere the program keeps it: the results folder and
// this computer (storage/SubjectFiles.h) and, where a database is set, its rows
// (database/SubjectRows.h). The command line and the results window alike.

// Where to look: the results folder (empty: none) and the database's connection (empty:
// none), with the settings' TLS rule.
struct ErasurePlaces {
    QString folder;
    QString conninfo;
    bool weakTlsAllowed = false;
};

// What will go, found before anything is removed.
struct ErasurePlan {
    SubjectFiles files;
    int databaseRows = 0;
    bool databaseReached = false; // the rows were counted by a login that may erase
    QString databaseNote; // why the database was not reached (empty when it was, or is none)
    bool isEmpty() const { return files.isEmpty() && databaseRows == 0; }
};
ErasurePlan PlanErasure(const ErasurePlaces& places, const QString& code);

// What went.
struct Erasure {
    ErasedFiles files;
    int databaseRows = -1; // -1: none erased there
    QString databaseNote; // why the database's rows were not erased
    QString logError; // why the log of erasures could not be written
    // Whether everything of the code is gone (nothing failed, nothing out of reach).
    bool complete() const
    {
        return files.failed.isEmpty() && files.unreachable.isEmpty() && databaseNote.isEmpty();
    }
};
// Erases everything of `code` (as found now, not as planned: a row added since goes
// too), the database's rows where the plan reached them, and logs it as done by `who`.
Erasure EraseSubject(
    const ErasurePlaces& places, const QString& code, const ErasurePlan& plan, const QString& who);
