/*
 * Builds, as text for psql, the script that creates the velk schema and the one that brings an
 * older schema up to the current version; nothing here talks to a server. Both scripts join the
 * same pieces (role names, roles, submission limits, functions and view) around different
 * openings, so a new and an upgraded database get the same functions and rights. Numbered
 * placeholders are filled piece by piece with arg(), and the @NAME@ markers last, over the whole
 * text, by withFields from the field list. The order counts: the role settings are made inside the
 * transaction and read again by the grants near its end.
 */
#include "database/DatabaseSchema.h"

#include "record/RecordFields.h"

#include "formats/ResultsTable.h"

#include <functional>

using namespace Resource;

namespace {

// The answer codes' sums as SQL, from the program's own keys: one key for the program
// and the server. A rating r counts greatest(r - 2, 0).
QString sumsOf(const QString& name, int count, const std::function<QList<int>(int)>& itemsOf)
{
    // One SQL expression per sum, in the order of n. That order is the order of the returned
    // array, and submit_result compares it whole with the sums the station sent.
    QStringList sums;
    for (int n = 1; n <= count; ++n) {
        QStringList codes;
        // Ratings 1, 3, 4 and 5 give 0 + 1 + 2 + 3 = 6. The item number is used as a PostgreSQL
        // subscript, counted from 1. A number outside the array would raise no error: r[n] is then
        // NULL, greatest() passes over NULL, and the item counts 0.
        for (int item : itemsOf(n))
            codes << QStringLiteral("greatest(r[%1] - 2, 0)").arg(item);
        sums << codes.join(u'+');
    }
    // PostgreSQL lets PUBLIC run a new function, hence the REVOKE straight after it. Stations need
    // no right to the sums, because submit_result is SECURITY DEFINER and calls them as its owner.
    // STRICT makes a NULL array give NULL without running the body.
    return QStringLiteral(R"(
CREATE OR REPLACE FUNCTION velk.%1(r smallint[]) RETURNS smallint[]
    LANGUAGE sql IMMUTABLE STRICT SET search_path = velk, pg_temp AS $sums$
    SELECT ARRAY[%2]::smallint[]
$sums$;
REVOKE ALL ON FUNCTION velk.%1(smallint[]) FROM PUBLIC;
)")
        .arg(name, sums.join(QStringLiteral(",\n        ")));
}

// What a database of every version gets anew: the scoring, the submitting function,
// the rights and the wide view, written out from the program's own constants so that
// the sums follow the program's keys and the view's columns are the table's headers.
QString functionsAndView()
{
    // The first seven headers are taken by position for the columns the view's template writes out
    // (completed, started, duration, code, name, operator, version). A change in the order of the
    // table's first columns must be made in the template too, or values appear under the wrong
    // header.
    const QStringList header = ResultsTable::Header();
    // The flat number n is split into a group and a scale, both from 1. With 7 scales in a group,
    // n = 7 is group 1, scale 7, and n = 8 is group 2, scale 1. The array therefore runs group by
    // group, as the comment on velk.test_result says.
    QString sql = sumsOf(QStringLiteral("scale_sums_of"), ScaleGroupCount * ScaleCount, [](int n) {
        QList<int> items;
        for (int j = 1; j <= 4; ++j)
            items << ScoringKey((n - 1) / ScaleCount + 1, (n - 1) % ScaleCount + 1, j);
        return items;
    });
    // Profile sums need no splitting: n is the profile's own number, and each adds four items as a
    // scale does.
    sql += sumsOf(QStringLiteral("profile_sums_of"), ProfileCount, [](int p) {
        QList<int> items;
        for (int j = 1; j <= 4; ++j)
            items << ProfileKey(p, j);
        return items;
    });
    // In submit_result the count of the minute is raised first. A RAISE undoes it with everything
    // else, so with a limit of 60 the 61st call is refused and the count stays at 60. session_user
    // is recorded because current_user is the function's owner here. Durations compare whole
    // seconds: 10:00:00.9 to 10:00:02.1 is 2, and a test within one second is 1. When the insert
    // meets a held test_id, FOUND is false and the held row is compared. The view is dropped, not
    // replaced, since CREATE OR REPLACE VIEW cannot rename or reorder columns; its rights must
    // then be granted again below.
    sql += QStringLiteral(R"(
-- A station submits through this function and can do nothing else: it reads no result,
-- changes none and deletes none. The server keeps the record of truth, so it checks what
-- it stores as the program itself does: %16 ratings 1 to 5, the sums as they follow from
-- them by the program's key, bounded texts free of control characters, times in order
-- and not in the future. The login that submits is recorded (submitted_by), never given
-- by the station. A second sending of one record is taken quietly; another record under
-- an identity held already is refused, so that its station sets it aside. A refusal's
-- SQLSTATE is of class 22 or 23. A login that submits more within a minute than
-- velk.submission_limit allows is told to come back later (SQLSTATE 53400): its station
-- keeps the record and sends it again.
-- The times come as instants (with their offsets), the station's offsets from UTC beside
-- them, in seconds east of UTC.
-- Whether the test was interrupted, the seconds spent answering (the sittings added,
-- without the breaks; NULL where the station does not know it) and whether the station's
-- clock was set during the test (its times then stand as it gave them, in any order, and
-- the durations are measured) come last.
@PARAMETERS@
    RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = velk, pg_temp
AS $submit$
DECLARE
    held velk.test_result;
    counted integer;
BEGIN
    INSERT INTO velk.submission_count AS c (login, minute, submitted)
        VALUES (session_user, date_trunc('minute', now()), 1)
        ON CONFLICT (login, minute) DO UPDATE SET submitted = c.submitted + 1
        RETURNING c.submitted INTO counted;
    IF counted > (SELECT min(per_minute) FROM velk.submission_limit) THEN
        RAISE EXCEPTION 'more submissions by % within a minute than velk.submission_limit '
            'allows; try again later', session_user
            USING ERRCODE = 'configuration_limit_exceeded';
    END IF;
    DELETE FROM velk.submission_count
        WHERE login = session_user AND minute < date_trunc('minute', now()) - interval '1 hour';
    IF p_ratings IS NULL OR array_ndims(p_ratings) <> 1 OR array_lower(p_ratings, 1) <> 1
        OR cardinality(p_ratings) <> %13
        OR EXISTS (SELECT FROM unnest(p_ratings) AS r WHERE r IS NULL OR r NOT BETWEEN 1 AND 5)
    THEN
        RAISE EXCEPTION 'the ratings are not %13 values 1 to 5' USING ERRCODE = 'check_violation';
    END IF;
    IF p_scale_sums IS DISTINCT FROM velk.scale_sums_of(p_ratings)
        OR p_profile_sums IS DISTINCT FROM velk.profile_sums_of(p_ratings) THEN
        RAISE EXCEPTION 'the sums do not follow from the ratings' USING ERRCODE = 'check_violation';
    END IF;
    IF p_station IS NULL OR char_length(p_station) NOT BETWEEN 1 AND %1
        OR p_subject_code IS NULL OR char_length(p_subject_code) NOT BETWEEN 1 AND %2
        OR p_subject_name IS NULL OR char_length(p_subject_name) NOT BETWEEN 1 AND %3
        OR p_operator_name IS NULL OR char_length(p_operator_name) > %4
        OR p_program_version IS NULL OR char_length(p_program_version) NOT BETWEEN 1 AND %5
        OR char_length(p_program_build) > 64 THEN
        RAISE EXCEPTION 'a text is empty or longer than the program writes'
            USING ERRCODE = 'string_data_right_truncation';
    END IF;
    IF concat(p_station, p_subject_code, p_subject_name, p_operator_name, p_program_version,
            p_program_build) ~ '[\x01-\x1f\x7f-\x9f\u200e\u200f\u202a-\u202e\u2066-\u2069]' THEN
        RAISE EXCEPTION 'a text holds control characters'
            USING ERRCODE = 'character_not_in_repertoire';
    END IF;
    IF p_started_at IS NULL OR p_completed_at IS NULL OR p_clock_set IS NULL
        OR p_started_offset_s IS NULL OR p_completed_offset_s IS NULL
        OR least(p_started_at, p_completed_at) < timestamptz '2000-01-01 00:00Z'
        OR abs(p_started_offset_s) > 50400 OR abs(p_completed_offset_s) > 50400 THEN
        RAISE EXCEPTION 'the times or their offsets are not the program''s'
            USING ERRCODE = 'check_violation';
    END IF;
    IF NOT p_clock_set AND (p_started_at > p_completed_at
            OR abs(p_started_offset_s - p_completed_offset_s) > %14) THEN
        RAISE EXCEPTION 'the test ends before it starts, or its clock changed zone unmarked'
            USING ERRCODE = 'check_violation';
    END IF;
    IF p_duration_s IS NULL OR p_duration_s NOT BETWEEN 1 AND %15 OR (NOT p_clock_set
            AND p_duration_s IS DISTINCT FROM greatest(1, (floor(extract(epoch FROM p_completed_at))
                - floor(extract(epoch FROM p_started_at)))::integer)) THEN
        RAISE EXCEPTION 'the duration is not the difference of the times'
            USING ERRCODE = 'check_violation';
    END IF;
    IF p_interrupted IS NULL OR (NOT p_interrupted AND p_answering_s IS NULL)
        OR coalesce(p_answering_s < 0 OR p_answering_s > p_duration_s
            OR (NOT p_interrupted AND p_answering_s <> p_duration_s), false) THEN
        RAISE EXCEPTION 'the time spent answering does not fit the test''s times'
            USING ERRCODE = 'check_violation';
    END IF;
    IF (p_resumed_at IS NULL) <> (p_resumed_offset_s IS NULL)
        OR (p_resumed_at IS NOT NULL AND (NOT p_interrupted OR abs(p_resumed_offset_s) > 50400
            OR (NOT p_clock_set AND p_resumed_at NOT BETWEEN p_started_at AND p_completed_at)))
    THEN
        RAISE EXCEPTION 'the test''s resumption does not fit its times'
            USING ERRCODE = 'check_violation';
    END IF;
    IF greatest(p_started_at, p_completed_at) > now() + interval '1 day' THEN
        RAISE EXCEPTION 'the test is completed in the future' USING ERRCODE = 'check_violation';
    END IF;
@INSERT@
    ON CONFLICT (test_id) DO NOTHING;
    IF NOT FOUND THEN
        SELECT * INTO held FROM velk.test_result WHERE test_id = p_test_id;
@HELD@ THEN
            RAISE EXCEPTION 'the test % is held already, by another record', p_test_id
                USING ERRCODE = 'unique_violation';
        END IF;
    END IF;
    RETURN true;
END
$submit$;

-- Erasing a subject on request, for the eraser role alone: how many rows a code has,
-- and all of them removed, the erasure recorded in velk.erasure (when, by whom, how
-- many; never the code). The code is compared whole, as the subject typed it.
CREATE OR REPLACE FUNCTION velk.subject_rows(p_code text) RETURNS integer
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = velk, pg_temp AS $rows$
    SELECT count(*)::integer FROM velk.test_result WHERE subject_code = p_code
$rows$;
CREATE OR REPLACE FUNCTION velk.erase_subject(p_code text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = velk, pg_temp AS $erase$
DECLARE
    erased integer;
BEGIN
    DELETE FROM velk.test_result WHERE subject_code = p_code;
    GET DIAGNOSTICS erased = ROW_COUNT;
    INSERT INTO velk.erasure (erased_by, rows_erased) VALUES (session_user, erased);
    RETURN erased;
END
$erase$;

-- A time as the results table writes it: to the second, on the station's clock, with
-- its offset ("2026-12-22T10:25:41+03:00"; "Z" for UTC).
CREATE OR REPLACE FUNCTION velk.table_time(t timestamptz, offset_s integer) RETURNS text
    LANGUAGE sql IMMUTABLE SET search_path = velk, pg_temp AS $time$
    SELECT to_char(t AT TIME ZONE make_interval(secs => coalesce(offset_s, 0)),
            'YYYY-MM-DD"T"HH24:MI:SS')
        || CASE WHEN coalesce(offset_s, 0) = 0 THEN 'Z'
            ELSE CASE WHEN offset_s < 0 THEN '-' ELSE '+' END
                || to_char(abs(offset_s) / 3600, 'FM00') || ':'
                || to_char(abs(offset_s) % 3600 / 60, 'FM00') END
$time$;

-- The rows as the results table has them: its columns in its order under its headers,
-- the times as it writes them; then when the row was received and who submitted it.
SET LOCAL client_min_messages = warning;
DROP VIEW IF EXISTS velk.test_result_wide;
CREATE VIEW velk.test_result_wide AS SELECT
    velk.table_time(completed_at, completed_offset_s) AS "%6",
    velk.table_time(started_at, started_offset_s) AS "%7",
    duration_s AS "%8", subject_code AS "%9", subject_name AS "%10",
    operator_name AS "%11", program_version AS "%12")")
               .arg(EntryLimits::Station)
               .arg(EntryLimits::SubjectCode)
               .arg(EntryLimits::SubjectName)
               .arg(EntryLimits::OperatorName)
               .arg(EntryLimits::ProgramVersion)
               .arg(header[0], header[1], header[2], header[3], header[4], header[5], header[6])
               .arg(ItemCount)
               .arg(ClockZoneChangeSeconds)
               .arg(LongestTestSeconds)
               .arg(ItemCount);
    // The rest of the table's columns, each by its field's expression.
    for (const RecordField& f : TableFields()) {
        // A column placed before FirstRating does not reach the view through this loop; it has to
        // be written into the template above by hand. The others follow in the order of
        // TableFields().
        if (f.column < ResultsTable::FirstRating)
            continue; // written out above
        QString name = f.header;
        // Inside a quoted SQL identifier a double quote is written twice, so a header a"b becomes
        // "a""b". This works on a copy, and the field's own header stays as it is.
        name.replace(u'"', QStringLiteral("\"\""));
        // Both values go in with one arg() call, so text such as %2 inside the field's expression
        // is not taken for a placeholder. The expression itself is inserted as SQL, unquoted.
        sql += QStringLiteral(",\n    %1 AS \"%2\"").arg(f.sqlView, name);
    }
    // The loop casts each oid to regprocedure, which prints as a quoted name with its argument
    // types, so overloaded functions are told apart. It must run after the functions are created
    // and before the grants. The analyst needs EXECUTE on table_time besides SELECT on the view,
    // because PostgreSQL checks functions called in a view against the user who queries it. The
    // eraser gets no SELECT on the results, just the two functions that run as their owner.
    sql += QStringLiteral(R"(,
    velk.table_time(received_at, 0) AS received_at, submitted_by
    FROM velk.test_result;

-- The rights, given to this practice's roles. No function of the schema may be run by
-- PUBLIC, which PostgreSQL lets run every new function whatever a schema's default
-- privileges say: each one is taken from PUBLIC here, whatever it is, and given to
-- whom it is for.
DO $grants$
DECLARE
    station text := current_setting('velk.station_role');
    analyst text := current_setting('velk.analyst_role');
    eraser text := current_setting('velk.eraser_role');
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname = 'velk' LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
    END LOOP;
    EXECUTE format('GRANT USAGE ON SCHEMA velk TO %I, %I', station, analyst);
@GRANT@ TO %I', station);
    EXECUTE format('GRANT SELECT ON velk.schema_version TO %I, %I', station, analyst);
    EXECUTE format('GRANT SELECT ON velk.test_result, velk.test_result_wide TO %I', analyst);
    EXECUTE format('GRANT EXECUTE ON FUNCTION velk.table_time(timestamptz, integer) TO %I',
        analyst);
    EXECUTE format('GRANT USAGE ON SCHEMA velk TO %I', eraser);
    EXECUTE format('GRANT SELECT ON velk.schema_version TO %I', eraser);
    EXECUTE format('GRANT SELECT ON velk.erasure TO %I, %I', analyst, eraser);
    EXECUTE format('GRANT EXECUTE ON FUNCTION velk.subject_rows(text), '
        'velk.erase_subject(text) TO %I', eraser);
END $grants$;
)");
    return sql;
}

// The names of the practice's roles, from psql's variables (psql -v station_role=...),
// else the usual ones; then the statements of the transaction find them in settings of
// its own.
QString roleNames()
{
    // These are psql commands, so the script has to be run by psql and cannot be sent to the
    // server as plain SQL. The \if branch is empty so that a name given with -v stays; \else sets
    // the usual one.
    return QStringLiteral(R"(\if :{?station_role}
\else
\set station_role velk_station
\endif
\if :{?analyst_role}
\else
\set analyst_role velk_analyst
\endif
\if :{?eraser_role}
\else
\set eraser_role velk_eraser
\endif
)");
}

// The roles of the practice, and who may connect to its database: its own roles, and
// nobody by PUBLIC. A role of one practice never opens another practice's database on
// the same server: roles are the server's, not a database's, so roles that may connect
// to another database already are refused (each database gets roles of its own).
QString rolesAndConnections()
{
    // psql does not replace its variables inside a dollar-quoted body, so the names travel to the
    // DO blocks as settings. The third argument of set_config, true, limits them to the
    // transaction: this piece must come after BEGIN, and before the grants that read them. \gset
    // ends the SELECT and keeps its row from being printed. Roles that exist already are kept as
    // they are, and new ones are NOLOGIN, so a login gets their rights by membership. The current
    // database is left out of the search, which lets the script be run again.
    return QStringLiteral(R"(
SELECT set_config('velk.station_role', :'station_role', true) AS station_role,
    set_config('velk.analyst_role', :'analyst_role', true) AS analyst_role,
    set_config('velk.eraser_role', :'eraser_role', true) AS eraser_role \gset
DO $roles$
DECLARE
    station text := current_setting('velk.station_role');
    analyst text := current_setting('velk.analyst_role');
    eraser text := current_setting('velk.eraser_role');
    other name;
BEGIN
    IF station = analyst OR eraser IN (station, analyst) THEN
        RAISE EXCEPTION 'the station, analyst and eraser roles are not three: %, %, %',
            station, analyst, eraser;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = station) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', station);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = analyst) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', analyst);
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = eraser) THEN
        EXECUTE format('CREATE ROLE %I NOLOGIN', eraser);
    END IF;
    SELECT d.datname INTO other FROM pg_database d, aclexplode(d.datacl) a
        WHERE d.datname <> current_database() AND a.privilege_type = 'CONNECT'
            AND a.grantee IN
                (SELECT oid FROM pg_roles WHERE rolname IN (station, analyst, eraser))
        LIMIT 1;
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'the role %, % or % may connect to the database % already; give this '
            'database roles of its own (psql -v station_role=NAME -v analyst_role=NAME '
            '-v eraser_role=NAME)', station, analyst, eraser, other;
    END IF;
    -- A submitting login needs nothing else: no temporary tables either.
    EXECUTE format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I, %I, %I', current_database(), station,
        analyst, eraser);
END $roles$;
)");
}

// How many submissions one login may make within a minute (one row, the database
// administrator's to change), and the count of each login's submissions by minute.
QString submissionLimits()
{
    // Both scripts run this piece, so each statement allows for what exists: the 60 goes in just
    // when the table is empty, and an administrator's own limit survives an upgrade. The primary
    // key (login, minute) is what ON CONFLICT in submit_result relies on. rows_erased may be 0,
    // since erase_subject also records a request that found no rows.
    return QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS velk.submission_limit (
    per_minute integer NOT NULL CHECK (per_minute > 0));
INSERT INTO velk.submission_limit SELECT 60 WHERE NOT EXISTS (SELECT FROM velk.submission_limit);
COMMENT ON TABLE velk.submission_limit IS 'How many records one login may submit within a '
    'minute; more are refused for now (SQLSTATE 53400) and sent again by the station later';
CREATE TABLE IF NOT EXISTS velk.submission_count (
    login name NOT NULL,
    minute timestamptz NOT NULL,
    submitted integer NOT NULL,
    PRIMARY KEY (login, minute));

CREATE TABLE IF NOT EXISTS velk.erasure (
    erased_at timestamptz NOT NULL DEFAULT now(),
    erased_by name NOT NULL,
    rows_erased integer NOT NULL CHECK (rows_erased >= 0));
COMMENT ON TABLE velk.erasure IS 'Each erasure of a subject''s rows on request: when, by '
    'which login, how many rows; never the subject''s code';
)");
}

// The lines of a list as the schema writes it: `first`, then the items joined by ", ",
// a line ended (by `end`) before an item that would take it past `width` characters and
// the next begun with `next`; `last` after the last item.
QString filled(const QString& first, const QStringList& items, const QString& last,
    const QString& next, const QString& end = QStringLiteral(","), qsizetype width = 92)
{
    QStringList lines;
    // value(0) gives an empty string for an empty list, so the result is then `first` and `last`
    // alone. The first item is placed without a check of the width.
    QString line = first + items.value(0);
    for (qsizetype i = 1; i < items.size(); ++i) {
        // The last item must leave room for the closing text, the others for the line end that may
        // follow them.
        const QString tail = i + 1 == items.size() ? last : end;
        // The 2 is the length of ", ". With a line of 80 characters and a tail of 1, an item of 9
        // makes 92 and stays; one of 10 makes 93 and starts a new line. An item is not split, so a
        // long one alone may still pass the width.
        if (line.size() + 2 + items[i].size() + tail.size() <= width) {
            line += QStringLiteral(", ") + items[i];
        } else {
            lines << line + end;
            line = next + items[i];
        }
    }
    lines << line + last;
    return lines.join(u'\n');
}

// The parts of the schema made from the database's fields (record/RecordFields.h): the
// table's columns, those added since version 1, the submitting function's parameters,
// its insert, its comparison with a test held already, and its rights.
QString withFields(QString sql)
{
    // Three pairs of lists must stay in step, position by position: parameters with types,
    // inserted with values, held with given.
    QStringList columns, added, parameters, types, inserted, values, held, given;
    for (const DatabaseField& f : DatabaseFields()) {
        if (f.isParameter()) {
            parameters << QStringLiteral("p_%1 %2").arg(f.column, f.sqlType);
            // The types alone are kept as well, because PostgreSQL tells functions apart by their
            // argument types and the GRANT has to name them.
            types << f.sqlType;
        }
        // A column that is neither a parameter nor given a server value is left out of the INSERT,
        // so it takes its column default, or NULL without one.
        if (f.isParameter() || !f.serverValue.isEmpty()) {
            inserted << f.column;
            values << (f.isParameter() ? QStringLiteral("p_") + f.column : f.serverValue);
        }
        // A parameter that is not compared may differ between two sendings of one test without a
        // refusal. The two rows are compared with IS DISTINCT FROM, under which NULL equals NULL;
        // with <> an empty field would make the result unknown.
        if (f.isParameter() && f.compared) {
            held << QStringLiteral("held.") + f.column;
            given << QStringLiteral("p_") + f.column;
        }
    }
    // The table's columns in the order the versions added them.
    for (int version = 1; version <= DatabaseSchemaVersion; ++version)
        for (const DatabaseField& f : DatabaseFields()) {
            // Going version by version gives a new table the column order that ALTER TABLE
            // produces in an upgraded one, where added columns go to the end. A field whose
            // version lies outside 1 to DatabaseSchemaVersion would be missing from the table.
            if (f.since != version)
                continue;
            columns << QStringLiteral("    %1 %2").arg(f.column, f.definition);
            // Columns of version 1 are in each database that can be upgraded, so they are not
            // added.
            if (version == 1)
                continue;
            // IF NOT EXISTS lets one script serve each older version: a database of version 2
            // passes over the columns of version 2 and gets the later ones. The + 1 below is for
            // the comma that joins the lines.
            QString add
                = QStringLiteral("    ADD COLUMN IF NOT EXISTS %1 %2").arg(f.column, f.definition);
            // A check that does not fit goes on a line of its own.
            if (const qsizetype check = add.indexOf(QStringLiteral(" CHECK "));
                check > 0 && add.size() + 1 > 92)
                add.replace(check, 1, QStringLiteral("\n        "));
            added << add;
        }
    // The submitting functions of the older versions, which the upgrade drops, and the
    // older versions' numbers.
    QStringList drops, older;
    // CREATE OR REPLACE replaces a function with the same argument types and otherwise adds a
    // second one beside it, so the older ones must be dropped by their exact types. Where a
    // version added no parameter, its signature is the same as the next one's; the function is
    // created and granted again later in the script.
    for (int version = 1; version < DatabaseSchemaVersion; ++version) {
        QStringList old;
        // The old signatures are rebuilt from today's list. Changing the type, order or version of
        // an existing parameter would make the DROP name a function that was not there, and IF
        // EXISTS would pass over it without an error.
        for (const DatabaseField& f : DatabaseFields())
            if (f.isParameter() && f.since <= version)
                old << f.sqlType;
        drops << filled(QStringLiteral("DROP FUNCTION IF EXISTS velk.submit_result("), old,
            QStringLiteral(");"), QStringLiteral("    "), QStringLiteral(","), 96);
        older << QString::number(version);
    }
    // Versions 1, 2 and 3 read "1, 2 or 3"; a single one reads "1", and none gives an empty text.
    const QString olderText = older.size() > 1
        ? older.mid(0, older.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ")
            + older.last()
        : older.value(0);
    const QString in = QStringLiteral("        ");
    // A marker the text does not hold is passed over, so both scripts can share this list of
    // replacements. The text for @HELD@ stops before THEN, which the template supplies. The text
    // for @GRANT@ leaves its SQL string open for the template's " TO %I'" to close; where it
    // breaks, each line closes its string and the next opens another, which SQL joins because a
    // line break lies between them.
    return sql.replace(QStringLiteral("@COLUMNS@"), columns.join(QStringLiteral(",\n")))
        .replace(QStringLiteral("@DROPS@"), drops.join(u'\n'))
        .replace(QStringLiteral("@OLDER@"), olderText)
        .replace(QStringLiteral("@ADDED@"), added.join(QStringLiteral(",\n")))
        .replace(QStringLiteral("@PARAMETERS@"),
            filled(QStringLiteral("CREATE OR REPLACE FUNCTION velk.submit_result("), parameters,
                QStringLiteral(")"), in))
        .replace(QStringLiteral("@INSERT@"),
            filled(QStringLiteral("    INSERT INTO velk.test_result ("), inserted,
                QStringLiteral(")"), in)
                + u'\n' + filled(QStringLiteral("    VALUES ("), values, QStringLiteral(")"), in))
        .replace(QStringLiteral("@HELD@"),
            filled(QStringLiteral("        IF ("), held, QStringLiteral(")"), in + in) + u'\n'
                + filled(QStringLiteral("            IS DISTINCT FROM ("), given,
                    QStringLiteral(")"), in + in))
        .replace(QStringLiteral("@GRANT@"),
            filled(
                QStringLiteral("    EXECUTE format('GRANT EXECUTE ON FUNCTION velk.submit_result("),
                types, QStringLiteral(")"), in + u'\'', QStringLiteral(", '")));
}

} // namespace

// The whole script for a new database. Everything from BEGIN to COMMIT is one transaction, so an
// error leaves neither tables nor roles behind. On a second run the existing table and the stored
// version number are kept, while the functions, the view and the rights are written anew.
QString DatabaseSchemaSql()
{
    // The arg() belongs to the opening literal alone, not to the joined text, so the placeholders
    // of the other pieces are out of its reach. The table comes before the functions because
    // PostgreSQL checks the body of an SQL function such as subject_rows when it is created.
    return withFields(roleNames()
        + QStringLiteral(R"(-- VELK-Q12: results pooled from several workstations (PostgreSQL 15).
-- Run once as a database owner:  psql -d DBNAME -f schema.sql
-- The practice's roles are velk_station, velk_analyst and velk_eraser unless psql names
-- others:
--   psql -d DBNAME -v station_role=NAME -v analyst_role=NAME -v eraser_role=NAME -f schema.sql
-- (each database of a server needs roles of its own).
BEGIN;
CREATE SCHEMA IF NOT EXISTS velk;
REVOKE ALL ON SCHEMA velk FROM PUBLIC;

CREATE TABLE IF NOT EXISTS velk.schema_version (version integer NOT NULL);
INSERT INTO velk.schema_version SELECT %1 WHERE NOT EXISTS (SELECT FROM velk.schema_version);

CREATE TABLE IF NOT EXISTS velk.test_result (
@COLUMNS@
);
COMMENT ON TABLE velk.test_result IS 'One completed test per row; ratings in item order '
    '(1a..14h), scale_sums group by group (group 1 scales 1..7, then group 2 ...); '
    'started_offset_s and completed_offset_s: the station clock''s offset from UTC, '
    'in seconds east; submitted_by: the login that submitted the row (the three empty '
    'for rows of schema version 1); interrupted: the test was taken up again after an '
    'interruption; answering_s: the seconds spent answering, the sittings added (both '
    'empty for rows of older stations); clock_set: the station''s clock was set during '
    'the test, its times stand as it gave them and the durations are measured (empty '
    'for rows of older stations)';
)")
              .arg(DatabaseSchemaVersion)
        + rolesAndConnections() + submissionLimits() + functionsAndView()
        + QStringLiteral("COMMIT;\n"));
}

// `from` decides whether there is a script, not what is in it: the text is the same for each older
// version, and the script checks the database's real version when it runs.
QString DatabaseUpgradeSql(int from)
{
    // An empty string means there is nothing to upgrade. If the current version were 4, then 1, 2
    // and 3 would give the script, and 0, 4 and 5 the empty string.
    if (from < 1 || from >= DatabaseSchemaVersion)
        return {};
    // The columns are added before the functions and the view that use them are created. The
    // version number is raised last and in the same transaction, so a database that reports the
    // new version has had every step; after a failure it keeps the old number and the script can
    // be run again.
    return withFields(roleNames()
        + QStringLiteral(
            R"(-- VELK-Q12: brings a database of an older schema (version @OLDER@) to version %1.
-- Run once as the database's owner:  psql -d DBNAME -f schema-upgrade.sql
-- (with -v station_role=NAME -v analyst_role=NAME where the schema was made with them,
-- and -v eraser_role=NAME for a role of the practice's own that may erase a subject).
-- Rows of version 1 keep their times as they were stored (a station that sent them
-- with another offset from UTC than the server's time zone has them shifted by the
-- difference) and get no offsets and no submitting login; rows of older versions no
-- mark of a clock set during the test.
BEGIN;
DO $check$ BEGIN
    IF (SELECT max(version) FROM velk.schema_version) NOT BETWEEN 1 AND %2 THEN
        RAISE EXCEPTION 'the schema velk is not of an older version than %1';
    END IF;
END $check$;
ALTER TABLE velk.test_result
@ADDED@;
@DROPS@
)")
              .arg(DatabaseSchemaVersion)
              .arg(DatabaseSchemaVersion - 1)
        + rolesAndConnections() + submissionLimits() + functionsAndView()
        + QStringLiteral("UPDATE velk.schema_version SET version = %1;\nCOMMIT;\n")
              .arg(DatabaseSchemaVersion));
}
