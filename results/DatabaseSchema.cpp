/*
 * Builds the SQL scripts that create the results database or bring it from schema version 1 to the
 * current one. Both scripts do their own work on the tables first and then append the same text
 * from functionsAndView, which needs the table's columns and, for its grants, the two roles to
 * exist already. Each script runs as one transaction, so a statement that fails leaves the
 * database as it was, provided the script is run to its end. The code only returns text and talks
 * to no server.
 */
#include "ResultsDatabase.h"

#include "ResultsTable.h"

using namespace Resource;

namespace {

// What a database of every version gets anew: the submitting function, the rights and
// the wide view, written out from the program's own constants so that the view's
// columns are the table's headers.
QString functionsAndView()
{
    // SECURITY DEFINER runs the insert with the owner's rights, so a station needs EXECUTE and no
    // right on the table. The fixed search_path, with pg_temp last, keeps a caller's own objects
    // from standing in for the names used inside. PostgreSQL lets PUBLIC execute a new function,
    // hence the REVOKE before the GRANT. Both name the function by its parameter types, so a
    // changed parameter list must be changed there too. The answer is true for a duplicate as
    // well, where ON CONFLICT leaves the first row untouched.
    QString sql = QStringLiteral(R"(
-- A station submits through this function and can do nothing else: it reads no result,
-- changes none and deletes none. A second sending of one test is taken quietly. The
-- times come as instants (with their offsets), the station's offsets from UTC beside
-- them, in seconds east of UTC.
CREATE OR REPLACE FUNCTION velk.submit_result(p_test_id uuid, p_station text,
        p_started_at timestamptz, p_completed_at timestamptz, p_started_offset_s integer,
        p_completed_offset_s integer, p_duration_s integer, p_subject_code text,
        p_subject_name text, p_operator_name text, p_program_version text,
        p_ratings smallint[], p_scale_sums smallint[], p_profile_sums smallint[])
    RETURNS boolean LANGUAGE sql SECURITY DEFINER SET search_path = velk, pg_temp AS $submit$
    INSERT INTO velk.test_result (test_id, station, started_at, completed_at,
        started_offset_s, completed_offset_s, duration_s, subject_code, subject_name,
        operator_name, program_version, ratings, scale_sums, profile_sums)
    VALUES (p_test_id, p_station, p_started_at, p_completed_at, p_started_offset_s,
        p_completed_offset_s, p_duration_s, p_subject_code, p_subject_name, p_operator_name,
        p_program_version, p_ratings, p_scale_sums, p_profile_sums)
    ON CONFLICT (test_id) DO NOTHING;
    SELECT true;
$submit$;
REVOKE ALL ON FUNCTION velk.submit_result(uuid, text, timestamptz, timestamptz, integer,
    integer, integer, text, text, text, text, smallint[], smallint[], smallint[]) FROM PUBLIC;
GRANT USAGE ON SCHEMA velk TO velk_station, velk_analyst;
GRANT EXECUTE ON FUNCTION velk.submit_result(uuid, text, timestamptz, timestamptz, integer,
    integer, integer, text, text, text, text, smallint[], smallint[], smallint[])
    TO velk_station;
GRANT SELECT ON velk.schema_version TO velk_station, velk_analyst;
GRANT SELECT ON velk.test_result TO velk_analyst;

-- The same rows with one column per rating and sum, named as the table's headers.
CREATE OR REPLACE VIEW velk.test_result_wide AS SELECT
    test_id, station, started_at, completed_at, duration_s, subject_code, subject_name,
    operator_name, program_version)");
    const QStringList header = ResultsTable::Header();
    // Adds one view column, taking its name from the table's header at that index. The leading
    // comma lets it follow the fixed columns directly.
    auto column = [&](const QString& expression, int headerIndex) {
        QString name = header[headerIndex];
        // Inside a quoted SQL identifier a double quote is written twice.
        name.replace(u'"', QStringLiteral("\"\""));
        sql += QStringLiteral(",\n    %1 AS \"%2\"").arg(expression, name);
    };
    // SQL arrays count from 1, so the first rating is ratings[1] while its header offset is 0.
    for (int i = 0; i < ItemCount; ++i)
        column(QStringLiteral("ratings[%1]").arg(i + 1), ResultsTable::FirstRating + i);
    // The sums lie group after group: with seven scales to a group, the first scale of group 2 is
    // scale_sums[8].
    for (int i = 0; i < ScaleGroupCount * ScaleCount; ++i)
        column(QStringLiteral("scale_sums[%1]").arg(i + 1), ResultsTable::FirstScale + i);
    for (int i = 0; i < ProfileCount; ++i)
        column(QStringLiteral("profile_sums[%1]").arg(i + 1), ResultsTable::FirstProfile + i);
    // CREATE OR REPLACE VIEW accepts new columns only after the existing ones; where the view
    // already exists, a column moved or renamed makes the statement fail.
    sql += QStringLiteral(R"(,
    started_offset_s, completed_offset_s
    FROM velk.test_result;
GRANT SELECT ON velk.test_result_wide TO velk_analyst;
)");
    return sql;
}

} // namespace

QString DatabaseSchemaSql()
{
    // The IF NOT EXISTS clauses leave existing tables alone, and the version is inserted only into
    // an empty schema_version, so running this again does not raise the version. CREATE ROLE has
    // no such clause, and roles are shared by all databases of a server, so pg_roles is asked
    // first. The array sizes 112, 28 and 4 are written out here, while the view counts by the
    // program's constants: they must change together. The version number is filled in before the
    // shared text is appended, so a percent sign in a header is not taken for a placeholder.
    return QStringLiteral(R"(-- VELK-Q12: results pooled from several workstations (PostgreSQL 15).
-- Run once as a database owner:  psql -d DBNAME -f schema.sql
BEGIN;
CREATE SCHEMA IF NOT EXISTS velk;
REVOKE ALL ON SCHEMA velk FROM PUBLIC;

CREATE TABLE IF NOT EXISTS velk.schema_version (version integer NOT NULL);
INSERT INTO velk.schema_version SELECT %1 WHERE NOT EXISTS (SELECT FROM velk.schema_version);

CREATE TABLE IF NOT EXISTS velk.test_result (
    test_id uuid PRIMARY KEY,
    station text NOT NULL,
    started_at timestamptz NOT NULL,
    completed_at timestamptz NOT NULL,
    duration_s integer NOT NULL CHECK (duration_s >= 0),
    subject_code text NOT NULL,
    subject_name text NOT NULL,
    operator_name text NOT NULL,
    program_version text NOT NULL,
    ratings smallint[] NOT NULL CHECK (array_ndims(ratings) = 1 AND cardinality(ratings) = 112
        AND 1 <= ALL (ratings) AND 5 >= ALL (ratings)),
    scale_sums smallint[] NOT NULL CHECK (array_ndims(scale_sums) = 1
        AND cardinality(scale_sums) = 28 AND 0 <= ALL (scale_sums)),
    profile_sums smallint[] NOT NULL CHECK (array_ndims(profile_sums) = 1
        AND cardinality(profile_sums) = 4),
    received_at timestamptz NOT NULL DEFAULT now(),
    started_offset_s integer CHECK (started_offset_s BETWEEN -86400 AND 86400),
    completed_offset_s integer CHECK (completed_offset_s BETWEEN -86400 AND 86400)
);
COMMENT ON TABLE velk.test_result IS 'One completed test per row; ratings in item order '
    '(1a..14h), scale_sums group by group (group 1 scales 1..7, then group 2 ...); '
    'started_offset_s and completed_offset_s: the station clock''s offset from UTC, '
    'in seconds east (empty for rows of schema version 1)';

DO $roles$ BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velk_station') THEN
        CREATE ROLE velk_station NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'velk_analyst') THEN
        CREATE ROLE velk_analyst NOLOGIN;
    END IF;
END $roles$;
)")
               .arg(DatabaseSchemaVersion)
        + functionsAndView() + QStringLiteral("COMMIT;\n");
}

QString DatabaseUpgradeSql(int from)
{
    // Version 1 is the one starting point there is a script for; for another the result is an
    // empty string, which the caller has to tell from a script.
    if (from != 1)
        return {};
    // IS DISTINCT FROM also stops the script when the version table is empty, where max() gives
    // NULL. The new columns allow NULL because existing rows have no value for them. The old
    // function must be dropped: PostgreSQL tells functions apart by parameter types, so CREATE OR
    // REPLACE with a longer list would leave the old one beside the new. Dropping the function and
    // the view takes their grants along, and the shared text gives them again. The version is
    // raised last.
    return QStringLiteral(R"(-- VELK-Q12: brings a database of schema version 1 to version %1.
-- Run once as the database's owner:  psql -d DBNAME -f schema-upgrade-1.sql
-- Rows of version 1 keep their times as they were stored (a station that sent them
-- with another offset from UTC than the server's time zone has them shifted by the
-- difference) and get no offsets.
BEGIN;
DO $check$ BEGIN
    IF (SELECT max(version) FROM velk.schema_version) IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'the schema velk is not of version 1';
    END IF;
END $check$;
ALTER TABLE velk.test_result
    ADD COLUMN started_offset_s integer CHECK (started_offset_s BETWEEN -86400 AND 86400),
    ADD COLUMN completed_offset_s integer CHECK (completed_offset_s BETWEEN -86400 AND 86400);
DROP FUNCTION velk.submit_result(uuid, text, timestamptz, timestamptz, integer, text, text,
    text, text, smallint[], smallint[], smallint[]);
DROP VIEW velk.test_result_wide;
)")
               .arg(DatabaseSchemaVersion)
        + functionsAndView()
        + QStringLiteral("UPDATE velk.schema_version SET version = %1;\nCOMMIT;\n")
              .arg(DatabaseSchemaVersion);
}
