#pragma once

#include <QMap>
#include <QString>

// The psychologist's own notes on tests, kept beside a table of a results folder
// (results.notes beside results.csv), one per test keyed by the test's identity. Free
// text; never shown on the subject's screens, never in the table or its exports. The
// file is a table of two columns, "Идентификатор теста" and "Заметка", written as the
// results table is (UTF-8, ";", quoted cells), whole each time.

// The notes file beside a table.
QString NotesFileOf(const QString& table);

// The notes a notes file's contents hold, by identity; false with the reason when the
// contents are not such a file. Lines that are not a note of a test (no identity, an
// identity not a UUID, more or fewer cells) are left out.
bool ParseNotes(const QByteArray& contents, QMap<QString, QString>* notes, QString* why);

// The notes of the table `table` (none when it has no notes file); false with the reason
// when the file cannot be read.
bool ReadNotes(const QString& table, QMap<QString, QString>* notes, QString* why);

// Keeps `text` as the note of the test `id` of the table `table` (an empty text removes
// it), the other notes as they are in the file now. False with the reason.
bool KeepNote(const QString& table, const QString& id, const QString& text, QString* why);

// Writes `notes` (by identity) as the notes file beside the table `table`, whole,
// replacing one there (an export's: the notes of the tests exported, when asked for).
bool WriteNotes(const QString& table, const QMap<QString, QString>& notes, QString* why);

// Drops the notes of the tests `ids` from those of the table `table`; `dropped` gets how
// many there were. False with the reason.
bool DropNotes(const QString& table, const QStringList& ids, int* dropped, QString* why);
