/*
 * Describes the values of a test record as data: one list of fields, with the functions that write
 * and read their cells and their names in the table, the exports and SQL, and another list of the
 * database's columns with their definitions and values. The fields are numbered by a running
 * counter while the list is made, so the order of the code is the order of the table's columns.
 * Both lists are made at first use and shared as constants from then on. The labels at the end
 * turn the questionnaire's own texts into names for those fields.
 */
#include "record/RecordFields.h"

#include "content/Resource.h"

#include <QUuid>

using namespace Resource;

namespace {

using K = FieldKind;
using F = CellFault;

// The most bytes a character of the entries takes in UTF-8 (Cyrillic takes two; three
// covers the rest of the Basic Multilingual Plane).
constexpr size_t BytesPerCharacter = 3;
// 32 hexadecimal digits and 4 hyphens, one byte each in UTF-8.
constexpr size_t UuidBytes = 36;

constexpr size_t bytesOf(int characters)
{
    return size_t(characters) * BytesPerCharacter;
}

// The identity as the program gives it: a UUID, lower case, without braces.
bool isTestId(const QString& id)
{
    // Text that does not parse gives the null UUID, whose zeros differ from it; upper case or
    // braces parse but come back changed, so they fail the comparison too.
    return QUuid::fromString(id).toString(QUuid::WithoutBraces) == id;
}

// A time's cell: to the second, with its offset.
CellFault readTime(const QString& cell, QDateTime* time)
{
    *time = TimeFromText(cell);
    return time->isValid() ? F::None : F::NotTheProgramsCells;
}

CellFault readNumber(const QString& cell, int* n)
{
    // A cell that is no integer, the empty one included, leaves 0 in *n and gives the fault. The
    // range is not looked at here.
    bool good = false;
    *n = cell.toInt(&good);
    return good ? F::None : F::NotTheProgramsCells;
}

// A text field of an entry: its cell as it stands.
RecordField textField(const char* header, const char* exportName, int column, int limit,
    QString TestRecord::*member, int layout = 0, int least = 0)
{
    const QString h = QString::fromUtf8(header);
    // The header serves as the exports' label too. The limits are only recorded in the field: read
    // stores the cell whatever its length. The lambdas hold the member pointer by value, as they
    // outlive this call.
    RecordField f{K::Text, h, exportName, h, column, layout, limit, bytesOf(limit), least};
    f.cell = [member](const TestRecord& r) { return r.*member; };
    f.read = [member](const QString& cell, TestRecord* r) {
        r->*member = cell;
        return F::None;
    };
    return f;
}

// A 0/1 mark.
RecordField flagField(const char* header, const char* exportName, int column, int layout,
    bool TestRecord::*member, CellFault fault, bool emptyAllowed)
{
    const QString h = QString::fromUtf8(header);
    RecordField f{K::Flag, h, exportName, h, column, layout};
    f.cell = [member](const TestRecord& r) { return QString::number(r.*member ? 1 : 0); };
    f.read = [member, fault, emptyAllowed](const QString& cell, TestRecord* r) {
        // The mark is set before the cell is judged: anything but "1" gives false, even where a
        // fault is returned. With emptyAllowed an empty cell passes as false.
        r->*member = cell == u'1';
        return cell == u'0' || cell == u'1' || (emptyAllowed && cell.isEmpty()) ? F::None : fault;
    };
    return f;
}

// The fields must be appended in the order in which they took their column numbers, without gaps,
// since FieldOfColumn finds a column by its position. Layouts count from 0, the default: the
// second layout is 1, the fifth 4. A new table column therefore goes after the row's check value,
// with the next layout number; one put earlier would shift the columns behind it.
QList<RecordField> makeFields()
{
    QList<RecordField> fields;
    int column = 0;
    // Who and when: the layout of version 1.00.
    // The times as the station's clock gave them (labelled so in the exports, which give
    // each also in UTC and its offset as a number: see the end).
    RecordField completed{K::Time, QStringLiteral("Окончание (дата и время)"), "completed",
        QStringLiteral("Окончание, по часам станции (смещение: completed_offset)"), column++};
    completed.cell = [](const TestRecord& r) { return TimeWithOffset(r.completed, true); };
    completed.read
        = [](const QString& cell, TestRecord* r) { return readTime(cell, &r->completed); };
    completed.sqlColumn = QStringLiteral("completed_at");
    completed.sqlView = QStringLiteral("velk.table_time(completed_at, completed_offset_s)");
    RecordField started{K::Time, QStringLiteral("Начало теста"), "started",
        QStringLiteral("Начало, по часам станции (смещение: started_offset)"), column++};
    started.cell = [](const TestRecord& r) { return TimeWithOffset(r.started, true); };
    started.read = [](const QString& cell, TestRecord* r) { return readTime(cell, &r->started); };
    started.sqlColumn = QStringLiteral("started_at");
    started.sqlView = QStringLiteral("velk.table_time(started_at, started_offset_s)");
    // The offset from UTC of the completion: the exports' own, read off its time.
    RecordField offset{K::Offset, QString(), "utcoffset", QStringLiteral("Смещение от UTC")};
    // Takes no column number and has no cell functions, so the table leaves it out while the list
    // keeps its place between the start and the duration.
    offset.sqlColumn = QStringLiteral("completed_offset_s");
    RecordField duration{K::Number, QStringLiteral("Длительность, с"), "duration",
        QStringLiteral("Длительность, с"), column++};
    duration.cell = [](const TestRecord& r) { return QString::number(r.durationSeconds()); };
    duration.read = [](const QString& cell, TestRecord* r) {
        bool good = false;
        // Text that is no number gives 0 with good false; a negative number parses, so it needs
        // the second test to be refused.
        r->duration = cell.toLongLong(&good);
        return good && r->duration >= 0 ? F::None : F::Duration;
    };
    duration.sqlColumn = duration.sqlView = QStringLiteral("duration_s");
    fields << completed << started << offset << duration;
    using namespace EntryLimits;
    // The rows stand in column order, 3 to 6, after the completion, the start and the duration.
    // The code and the name have a least length of 1; the operator and the version may be empty.
    const struct {
        const char *header, *exportName, *sql;
        int limit, least;
        QString TestRecord::*member;
    } texts[] = {
        {"Код обследуемого", "code", "subject_code", SubjectCode, 1, &TestRecord::subjectCode},
        {"Фамилия И.О. обследуемого", "name", "subject_name", SubjectName, 1,
            &TestRecord::subjectName},
        {"Оператор", "operator", "operator_name", OperatorName, 0, &TestRecord::operatorName},
        {"Версия программы", "version", "program_version", ProgramVersion, 0,
            &TestRecord::programVersion},
    };
    for (const auto& t : texts) {
        RecordField f = textField(t.header, t.exportName, column++, t.limit, t.member, 0, t.least);
        f.sqlColumn = f.sqlView = QString::fromLatin1(t.sql);
        fields << f;
    }
    // The ratings, the scale sums group by group, the profile sums: counted from the
    // questionnaire's own description.
    for (int item = 1; item <= ItemCount; ++item) {
        // Items count from 1, as do the elements of a PostgreSQL array, while the record's array
        // counts from 0: item 1 is ratings[0] here and ratings[1] in SQL. The index is captured by
        // value because the lambdas outlive the loop.
        const size_t i = size_t(item - 1);
        RecordField f{
            K::Rating, ItemId(item), "i" + ItemId(item).toLatin1(), ItemLabel(item), column++};
        f.cell = [i](const TestRecord& r) { return QString::number(r.ratings[i]); };
        f.read
            = [i](const QString& cell, TestRecord* r) { return readNumber(cell, &r->ratings[i]); };
        f.sqlColumn = QStringLiteral("ratings");
        f.sqlElement = item;
        fields << f;
    }
    for (int g = 1; g <= ScaleGroupCount; ++g)
        for (int k = 1; k <= ScaleCount; ++k) {
            const size_t gi = size_t(g - 1), ki = size_t(k - 1);
            RecordField f{K::Sum, QStringLiteral("%1 %2").arg(g).arg(ScaleMark(k)),
                QByteArray("g") + QByteArray::number(g) + "s" + QByteArray::number(k),
                ScaleSumLabel(g, k), column++};
            f.cell = [gi, ki](const TestRecord& r) { return QString::number(r.scaleSums[gi][ki]); };
            f.read = [gi, ki](const QString& cell, TestRecord* r) {
                return readNumber(cell, &r->scaleSums[gi][ki]);
            };
            f.sqlColumn = QStringLiteral("scale_sums");
            // The database keeps the sums in one flat array, group after group: group 1 takes
            // elements 1 to ScaleCount, and group 2, scale 3 is element ScaleCount + 3. The
            // scale_sums value in makeDatabaseFields fills the array in this same order; change
            // both together.
            f.sqlElement = (g - 1) * ScaleCount + k;
            fields << f;
        }
    for (int p = 1; p <= ProfileCount; ++p) {
        const size_t pi = size_t(p - 1);
        RecordField f{K::Sum, QStringLiteral("Профиль %1").arg(p), "p" + QByteArray::number(p),
            ProfileSumLabel(p), column++};
        f.cell = [pi](const TestRecord& r) { return QString::number(r.profileSums[pi]); };
        f.read = [pi](const QString& cell, TestRecord* r) {
            return readNumber(cell, &r->profileSums[pi]);
        };
        f.sqlColumn = QStringLiteral("profile_sums");
        f.sqlElement = p;
        fields << f;
    }
    // Has to come after the three loops, which leave sqlView empty: column "ratings" with element
    // 5 becomes "ratings[5]". The fields added below set their own views.
    for (RecordField& f : fields)
        if (f.sqlElement > 0)
            f.sqlView = QStringLiteral("%1[%2]").arg(f.sqlColumn).arg(f.sqlElement);
    // The test's identity (the second layout).
    RecordField id{K::Text, QStringLiteral("Идентификатор теста"), "testid",
        QStringLiteral("Идентификатор теста"), column++, 1, 0, UuidBytes};
    id.cell = [](const TestRecord& r) { return r.id; };
    id.read = [](const QString& cell, TestRecord* r) {
        r->id = cell;
        // An empty identity passes, as rows of the first layout have none; any other must be in
        // the program's own form.
        return cell.isEmpty() || isTestId(cell) ? F::None : F::Identity;
    };
    id.sqlColumn = id.sqlView = QStringLiteral("test_id");
    fields << id;
    // The station and the sittings (the third).
    RecordField station
        = textField("Станция", "station", column++, Station, &TestRecord::station, 2);
    station.sqlColumn = station.sqlView = QStringLiteral("station");
    // Whether the test was interrupted: empty, with the time spent answering, in a row
    // brought from an older layout.
    RecordField interrupted = flagField(
        "Прерван", "interrupted", column++, 2, &TestRecord::interrupted, F::Sittings, true);
    interrupted.sqlColumn = QStringLiteral("interrupted");
    // The database's column is boolean; the cast gives 1 or 0 like the table's cell, and NULL
    // stays NULL.
    interrupted.sqlView = QStringLiteral("interrupted::integer");
    RecordField answering{K::Number, QStringLiteral("Время ответов, с"), "answering",
        QStringLiteral("Время ответов, с"), column++, 2};
    answering.cell = [](const TestRecord& r) {
        return r.answeringSeconds >= 0 ? QString::number(r.answeringSeconds) : QString();
    };
    answering.read = [](const QString& cell, TestRecord* r) {
        bool good = true;
        // -1 stands for a time not known and is written back as an empty cell, so such a row keeps
        // its form when read and written again. good starts true because an empty cell skips the
        // conversion.
        r->answeringSeconds = cell.isEmpty() ? -1 : cell.toLongLong(&good);
        return good ? F::None : F::Sittings;
    };
    answering.sqlColumn = answering.sqlView = QStringLiteral("answering_s");
    // Whether the clock was set during the test (the fourth): empty in a row brought
    // from an older layout.
    RecordField clockSet = flagField(
        "Часы переводились", "clockset", column++, 3, &TestRecord::clockJumped, F::ClockMark, true);
    clockSet.sqlColumn = QStringLiteral("clock_set");
    clockSet.sqlView = QStringLiteral("clock_set::integer");
    fields << station << interrupted << answering << clockSet;
    // The build that wrote the row, and when an interrupted test was taken up again (the
    // fifth): empty in rows of older layouts.
    RecordField build = textField(
        "Сборка программы", "build", column++, ProgramBuild, &TestRecord::programBuild, 4);
    build.sqlColumn = build.sqlView = QStringLiteral("program_build");
    RecordField resumed{K::Time, QStringLiteral("Продолжен (дата и время)"), "resumed",
        QStringLiteral("Продолжен, по часам станции"), column++, 4};
    resumed.cell = [](const TestRecord& r) {
        // An invalid time means the test was not taken up again, or that its row does not say;
        // both give an empty cell, and an empty cell is read back as an invalid time.
        return r.resumed.isValid() ? TimeWithOffset(r.resumed, true) : QString();
    };
    resumed.read = [](const QString& cell, TestRecord* r) {
        if (cell.isEmpty()) {
            r->resumed = QDateTime();
            return F::None;
        }
        // A bad time here is reported as a fault of the sittings, not with readTime's general one.
        return readTime(cell, &r->resumed) == F::None ? F::None : F::Sittings;
    };
    resumed.sqlColumn = QStringLiteral("resumed_at");
    resumed.sqlView = QStringLiteral("velk.table_time(resumed_at, resumed_offset_s)");
    // How many items were confirmed: fewer than all in the file of a test not completed.
    RecordField answered{K::Number, QStringLiteral("Ответов на пункты"), "answered",
        QStringLiteral("Ответов на пункты (112: тест завершён)"), column++, 4};
    answered.cell = [](const TestRecord& r) { return QString::number(r.answered); };
    answered.read = [](const QString& cell, TestRecord* r) {
        bool good = true;
        // A row without the count is taken as a completed test, so an empty cell gives ItemCount,
        // not 0. A number must lie between 0 and ItemCount, both included.
        r->answered = cell.isEmpty() ? ItemCount : cell.toInt(&good);
        return good && r->answered >= 0 && r->answered <= ItemCount ? F::None
                                                                    : F::NotTheProgramsCells;
    };
    // The database has no column for the count: its ratings must have exactly ItemCount elements,
    // so the view gives that number as a constant.
    answered.sqlView = QString::number(ItemCount);
    // The row's check value, which the table alone has (made by ResultsTable::Row from the
    // other cells; neither the exports nor the database keep it).
    RecordField check{K::Text, QStringLiteral("Контроль строки"), QByteArray(),
        QStringLiteral("Контроль строки"), column++, 4};
    // Only holds the column's place: the cell is empty and read accepts whatever stands there
    // without storing it, so a wrong check value has to be caught outside this list.
    check.cell = [](const TestRecord&) { return QString(); };
    check.read = [](const QString&, TestRecord*) { return F::None; };
    check.sqlView = QStringLiteral("NULL::text");
    fields << build << resumed << answered << check;
    // The exports' own, after every column the table has had, so that each variable keeps
    // its place: each time as an instant in UTC (to sort and subtract across stations) and
    // its offset from UTC as a number.
    RecordField completedUtc{
        K::UtcTime, QString(), "completed_utc", QStringLiteral("Окончание, UTC")};
    // Refers to the source by its table column, 0 for the completion and 1 for the start, not by
    // its place in this list, where fields without a column stand between.
    completedUtc.madeFrom = completed.column;
    RecordField startedUtc{K::UtcTime, QString(), "started_utc", QStringLiteral("Начало, UTC")};
    startedUtc.madeFrom = started.column;
    RecordField completedOffset{K::OffsetMinutes, QString(), "completed_offset",
        QStringLiteral("Смещение часов станции от UTC при окончании, мин")};
    completedOffset.madeFrom = completed.column;
    RecordField startedOffset{K::OffsetMinutes, QString(), "started_offset",
        QStringLiteral("Смещение часов станции от UTC при начале, мин")};
    startedOffset.madeFrom = started.column;
    fields << completedUtc << startedUtc << completedOffset << startedOffset;
    return fields;
}

// Writes a PostgreSQL array literal: 3, 1, 5 gives "{3,1,5}", and a count of 0 gives "{}".
QByteArray arrayOf(const int* values, int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(values[i]);
    return text + '}';
}

// The columns numbered 1 are NOT NULL or the primary key, while those with a higher number allow
// NULL. Keep to this when adding one: PostgreSQL refuses a new NOT NULL column without a default
// on a table that already has rows. received_at and submitted_by have no value function, as the
// server fills them in.
QList<DatabaseField> makeDatabaseFields()
{
    using R = const TestRecord&;
    using S = const QString&;
    const auto q = [](const char* text) { return QString::fromUtf8(text); };
    // The times as instants with their offsets: the server stores the instant whatever
    // its time zone, and the station's offsets beside it.
    QList<DatabaseField> fields{
        {q("test_id"), q("uuid"), q("uuid PRIMARY KEY"), 1, [](R r, S) { return r.id.toLatin1(); },
            {}, false},
        {q("station"), q("text"), q("text NOT NULL"), 1,
            [](R, S station) { return station.toUtf8(); }},
        {q("started_at"), q("timestamptz"), q("timestamptz NOT NULL"), 1,
            [](R r, S) { return TimeWithOffset(r.started).toLatin1(); }},
        {q("completed_at"), q("timestamptz"), q("timestamptz NOT NULL"), 1,
            [](R r, S) { return TimeWithOffset(r.completed).toLatin1(); }},
        {q("started_offset_s"), q("integer"),
            q("integer CHECK (started_offset_s BETWEEN -86400 AND 86400)"), 2,
            [](R r, S) { return QByteArray::number(r.started.offsetFromUtc()); }},
        {q("completed_offset_s"), q("integer"),
            q("integer CHECK (completed_offset_s BETWEEN -86400 AND 86400)"), 2,
            [](R r, S) { return QByteArray::number(r.completed.offsetFromUtc()); }},
        {q("duration_s"), q("integer"), q("integer NOT NULL CHECK (duration_s >= 0)"), 1,
            [](R r, S) { return QByteArray::number(r.durationSeconds()); }},
        {q("subject_code"), q("text"), q("text NOT NULL"), 1,
            [](R r, S) { return r.subjectCode.toUtf8(); }},
        {q("subject_name"), q("text"), q("text NOT NULL"), 1,
            [](R r, S) { return r.subjectName.toUtf8(); }},
        {q("operator_name"), q("text"), q("text NOT NULL"), 1,
            [](R r, S) { return r.operatorName.toUtf8(); }},
        {q("program_version"), q("text"), q("text NOT NULL"), 1,
            [](R r, S) { return r.programVersion.toUtf8(); }},
        {q("ratings"), q("smallint[]"),
            QStringLiteral("smallint[] NOT NULL CHECK (array_ndims(ratings) = 1 AND "
                           "cardinality(ratings) = %1\n        AND 1 <= ALL (ratings) AND 5 >= "
                           "ALL (ratings))")
                .arg(ItemCount),
            1, [](R r, S) { return arrayOf(r.ratings.data(), ItemCount); }},
        {q("scale_sums"), q("smallint[]"),
            QStringLiteral("smallint[] NOT NULL CHECK (array_ndims(scale_sums) = 1\n        AND "
                           "cardinality(scale_sums) = %1 AND 0 <= ALL (scale_sums))")
                .arg(ScaleGroupCount * ScaleCount),
            1,
            [](R r, S) {
                // Flattened because the column's check asks for a single dimension. Group g and
                // scale k, from 0 here, land at g * ScaleCount + k, one less than the sqlElement
                // that makeFields gives them.
                int sums[ScaleGroupCount * ScaleCount];
                for (int g = 0; g < ScaleGroupCount; ++g)
                    for (int k = 0; k < ScaleCount; ++k)
                        sums[g * ScaleCount + k] = r.scaleSums[size_t(g)][size_t(k)];
                return arrayOf(sums, ScaleGroupCount * ScaleCount);
            },
            {}, false},
        {q("profile_sums"), q("smallint[]"),
            QStringLiteral("smallint[] NOT NULL CHECK (array_ndims(profile_sums) = 1\n        AND "
                           "cardinality(profile_sums) = %1)")
                .arg(ProfileCount),
            1, [](R r, S) { return arrayOf(r.profileSums.data(), ProfileCount); }, {}, false},
        // When the row was received, and the login that submitted it: the server's.
        {q("received_at"), {}, q("timestamptz NOT NULL DEFAULT now()"), 1},
        {q("submitted_by"), {}, q("name"), 2, {}, q("session_user")},
        {q("interrupted"), q("boolean"), q("boolean"), 2,
            [](R r, S) { return QByteArray(r.interrupted ? "true" : "false"); }},
        {q("answering_s"), q("integer"), q("integer CHECK (answering_s >= 0)"), 2,
            [](R r, S) {
                // The record's -1 must not reach the server: the check answering_s >= 0 would
                // refuse the row, whereas a NULL passes it.
                return r.answeringSeconds >= 0 ? QByteArray::number(r.answeringSeconds) : SqlNull;
            }},
        {q("clock_set"), q("boolean"), q("boolean"), 3,
            [](R r, S) { return QByteArray(r.clockJumped ? "true" : "false"); }},
        {q("program_build"), q("text"), q("text"), 4,
            [](R r, S) { return r.programBuild.isEmpty() ? SqlNull : r.programBuild.toUtf8(); }},
        {q("resumed_at"), q("timestamptz"), q("timestamptz"), 4,
            [](R r, S) {
                return r.resumed.isValid() ? TimeWithOffset(r.resumed).toLatin1() : SqlNull;
            }},
        {q("resumed_offset_s"), q("integer"),
            q("integer CHECK (resumed_offset_s BETWEEN -86400 AND 86400)"), 4,
            [](R r, S) {
                // NULL under the same condition as resumed_at, so that the time and its offset are
                // present or absent together.
                return r.resumed.isValid() ? QByteArray::number(r.resumed.offsetFromUtc())
                                           : SqlNull;
            }},
    };
    return fields;
}

} // namespace

const QList<RecordField>& RecordFields()
{
    static const QList<RecordField> fields = makeFields();
    return fields;
}

const QList<RecordField>& TableFields()
{
    // Filtering keeps the order of RecordFields, so a field's position in this list equals its
    // column number.
    static const QList<RecordField> fields = [] {
        QList<RecordField> table;
        for (const RecordField& f : RecordFields())
            if (f.column >= 0)
                table << f;
        return table;
    }();
    return fields;
}

const RecordField& FieldOfColumn(int column)
{
    // The column must be from 0 to one less than the size of TableFields; it is not checked here.
    // The reference stays good for the rest of the run, as the list is static and constant.
    return TableFields()[column];
}

const QList<DatabaseField>& DatabaseFields()
{
    static const QList<DatabaseField> fields = makeDatabaseFields();
    return fields;
}

QString ScaleMark(int scale)
{
    return QString::fromUtf8(ScaleLabels(scale)).trimmed();
}

QString ItemLabel(int item)
{
    // Counted in UTF-8 bytes, not characters, so a Cyrillic letter costs two. A label over the
    // limit loses words from the end of its statement; the id and the variant stay whole.
    constexpr qsizetype MaxBytes = 256;
    const int s = StatementOfItem(item), v = VariantOfItem(item);
    // Variant 1 is "a", variant 2 is "b".
    const QChar letter(u'a' + v - 1);
    // The variant's text without its own letter ("a. "), which the label's id gives.
    QString variant = QString::fromUtf8(Variants(s, v));
    if (variant.startsWith(QString(letter) + QStringLiteral(". ")))
        variant.remove(0, 3);
    const QString id = ItemId(item) + QStringLiteral(". ");
    // The statement without its own number ("7. "), which the id gives.
    QString statement = QString::fromUtf8(Statements(s)).simplified();
    // The spaces were simplified first, so a line break after the number does not hide this
    // prefix.
    const QString number = QStringLiteral("%1. ").arg(s);
    if (statement.startsWith(number))
        statement.remove(0, number.size());
    const QString whole = id + statement + u' ' + variant;
    if (whole.toUtf8().size() <= MaxBytes)
        return whole;
    const QString cut = QStringLiteral("…");
    // What the fixed parts leave for the statement: if the id, the ellipsis (three bytes), the
    // space and the variant take 90 bytes, 166 remain. Where they leave nothing, the opening stays
    // empty.
    const qsizetype room = MaxBytes - (id + cut + u' ' + variant).toUtf8().size();
    QString opening;
    // Adds whole words while they fit and stops at the first that does not, so the opening has no
    // gaps. With room for 20 bytes, Cyrillic words of 4 and 3 letters take 8 + 1 + 6 = 15; another
    // of 3 letters would make 22 and is left out.
    for (const QString& word : statement.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = opening.isEmpty() ? word : opening + u' ' + word;
        if (longer.toUtf8().size() > room)
            break;
        opening = longer;
    }
    return id + opening + cut + u' ' + variant;
}

QString ScaleSumLabel(int group, int scale)
{
    // The group goes in first; the mark and the name then fill %2 and %3 in a single call, so a
    // percent sign and digit within the mark would not be taken for a place to fill.
    return QStringLiteral("Группа %1: %2 — %3")
        .arg(group)
        .arg(ScaleMark(scale), QString::fromUtf8(ScaleNames(scale)));
}

QString ProfileSumLabel(int profile)
{
    // Names the profile by the items at the first and the last position of its key, not by all of
    // them.
    return QStringLiteral("Профиль %1: %2–%3")
        .arg(profile)
        .arg(ItemId(ProfileKey(profile, 1)), ItemId(ProfileKey(profile, KeyPositions)));
}
