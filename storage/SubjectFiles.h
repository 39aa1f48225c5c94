#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Erasing a subject on request: everything the program keeps of one subject code on this
// computer and in a results folder. The code is compared as the subject typed it (the
// table's cell, whole); nothing of another code is touched.

// What holds the code, found before anything is removed.
struct SubjectFiles {
    QString code;
    struct Table {
        QString file;
        int rows = 0; // its rows of the code
        int notes = 0; // the notes kept on those tests
    };
    QList<Table> tables; // the program's tables of the folder with rows of the code
    QStringList reports; // the reports of those tests, and reports named after the code
    QStringList unfinished; // files of tests not completed, of the code
    QStringList journals; // journals of this computer, of the code
    QStringList spooled; // records waiting for the database here, or set aside, of the code
    // What holds the code and is not erased here, each with why (a table that is not the
    // program's, a journal of a test running now).
    QStringList unreachable;

    int rows() const;
    int notes() const;
    bool isEmpty() const;
};

// Finds what holds `code` in the results folder `folder`, the journals' folder
// `journals` and the spool `spool` (either may be empty: not looked in).
SubjectFiles FindSubjectFiles(
    const QString& folder, const QString& code, const QString& journals, const QString& spool);

// What erasing took away, by kind; `failed` names what could not be removed, with why.
struct ErasedFiles {
    int rows = 0, reports = 0, unfinished = 0, notes = 0, journals = 0, spooled = 0;
    QStringList failed;
    QStringList unreachable; // as SubjectFiles::unreachable, when erasing
    QString exportError; // the files beside a table could not be made anew
};

// Removes everything of `code` as FindSubjectFiles finds it now (a row a station added
// since is taken too): each table written anew whole without the code's rows, under its
// lock, the files beside it made anew, the files removed, the notes on its tests dropped.
ErasedFiles EraseSubjectFiles(
    const QString& folder, const QString& code, const QString& journals, const QString& spool);

// One line of the log of erasures kept beside the tables of a results folder: who, when,
// what kind, how many; never a subject's code or name.
struct ErasureEntry {
    QDateTime when;
    QString who;
    QString kind;
    int count = 0;
};
// The log's file in `folder` (results.erasures).
QString ErasureLogOf(const QString& folder);
// Adds the entries to the log (written whole, the safe way, under a lock of its own).
bool LogErasure(const QString& folder, const QList<ErasureEntry>& entries, QString* why);
// The log's entries, oldest first (none when there is no log).
bool ReadErasureLog(const QString& folder, QList<ErasureEntry>* entries, QString* why);
// The entries a log file's contents hold; false when they are not such a log.
bool ParseErasureLog(const QByteArray& contents, QList<ErasureEntry>* entries, QString* why);
// The log's lines for an erasure that took `files` and `databaseRows` rows of the
// database (-1: none were erased there), at `when` by `who`.
QList<ErasureEntry> ErasureEntries(
    const ErasedFiles& files, int databaseRows, const QDateTime& when, const QString& who);
