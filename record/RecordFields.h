#pragma once

#include "record/TestRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>

// The fields of a record as every file and the database have them: one list, in the
// table's order, from which the table's header and cells, the exports' variables, the
// codebook's names and the database's columns are all made. Adding a field is one entry
// here, its member in TestRecord and the code that fills it.

// What a field is to the formats: a time, the offset from UTC of one (made from the
// completion, no column of its own in the table), a number, a text, a rating, a sum, a
// 0/1 mark.
// Time: a time of the table's, as the station's clock gave it; Offset: the completion's
// offset as text ("+03:00"); UtcTime: a time's instant in UTC; OffsetMinutes: a time's
// offset from UTC in minutes east. The last three the exports make of a time's cell.
enum class FieldKind { Time, Offset, Number, Text, Rating, Sum, Flag, UtcTime, OffsetMinutes };

// Why a table's cell is not one the program writes; the first of these a row shows is
// the reason given for it.
enum class CellFault { None, NotTheProgramsCells, Duration, Identity, Sittings, ClockMark };

struct RecordField {
    FieldKind kind;
    QString header; // the table's column header; empty for the offset, which has none
    QByteArray exportName; // the variable's name in the .sav, the .xlsx and the syntax
    QString label; // the variable's label there (the header, where it says enough)
    int column = -1; // the table's column; -1: none (made from another field)
    int layout = 0; // the first of the table's layouts (KnownLayouts) that has it
    int entryLimit = 0; // the most characters of a text; 0: not a text of an entry field
    // A text's width in bytes whatever the file holds (its entry limit in UTF-8), so
    // that the exports of two stations merge; 0: the longest value's.
    size_t exportBytes = 0;
    int leastLength = 0; // the fewest characters of a text of an entry field
    // The database's column that keeps it ("ratings" element `sqlElement`, 1-based, for
    // the fields of an array) and the expression the wide view shows it by.
    QString sqlColumn{};
    int sqlElement = 0;
    QString sqlView{};
    // The field's cell in the table.
    std::function<QString(const TestRecord&)> cell{};
    // Takes the field's cell of a table's row into the record; the fault, where the
    // cell is not one the program writes.
    std::function<CellFault(const QString&, TestRecord*)> read{};
    int madeFrom = -1; // the table's column a field of the exports' own is made from
};

// Every field, in the table's order (the offset after the times, as the exports have it).
const QList<RecordField>& RecordFields();
// The table's fields alone, in its columns' order.
const QList<RecordField>& TableFields();
// The field of a table's column.
const RecordField& FieldOfColumn(int column);

// A column of the database's table velk.test_result, in the order of the submitting
// function's parameters (velk.submit_result), from which the schema's table, its
// upgrade, the function, its insert and its rights are made: a record's field is a
// parameter with its SQL type and its value for a record (`SqlNull` for NULL); a column
// the server fills has neither.
struct DatabaseField {
    QString column;
    QString sqlType; // the parameter's type; empty for a column the server fills
    QString definition; // the column's type and checks in the table
    int since = 1; // the schema version that added the column
    std::function<QByteArray(const TestRecord&, const QString& station)> value{};
    // What the server stores in a column it fills on insert ("session_user"); empty for
    // one it leaves to its default.
    QString serverValue{};
    // Whether a second sending of a test held already must give the same value (not the
    // identity itself, nor the sums, which follow from the ratings).
    bool compared = true;
    bool isParameter() const { return bool(value); }
};
inline const QByteArray SqlNull = QByteArrayLiteral("\0null");
const QList<DatabaseField>& DatabaseFields();

// An item's label: its id, the statement's opening words and the variant, within the
// 256 bytes of an SPSS label ("7c. Я часто разговариваю … на такие темы: о том, что
// вижу и слышу вокруг"): a statement too long is cut at a word with "…", the variant
// stays whole.
QString ItemLabel(int item);
// A scale's mark ("П").
QString ScaleMark(int scale);
// "Группа 1: П — Жизнеобеспечение": the group, the scale's mark and its name.
QString ScaleSumLabel(int group, int scale);
// "Профиль 1: 13a–13d": the profile and the items it sums.
QString ProfileSumLabel(int profile);
