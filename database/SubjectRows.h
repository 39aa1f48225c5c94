#pragma once

#include <QString>

// A subject's rows in the database, for erasing them on request: through the schema's
// own functions, which only a login of the eraser role may run (velk_eraser, made by the
// schema), and which record the erasure without the code.

// How many rows the database holds of `code`; false with the reason (the server away,
// or a login that may not erase: `mayNot` then says so).
bool CountSubjectRows(const QString& conninfo, bool weakTlsAllowed, const QString& code, int* rows,
    QString* why, bool* mayNot = nullptr);
// Erases the rows of `code`; `rows` gets how many there were. False with the reason.
bool EraseSubjectRows(const QString& conninfo, bool weakTlsAllowed, const QString& code, int* rows,
    QString* why, bool* mayNot = nullptr);
