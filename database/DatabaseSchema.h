#pragma once

#include <QString>

// The database's schema, made from the record's fields (record/RecordFields.h) and the
// program's own limits and keys, so that the server checks and shows what the program
// writes.

// The SQL a database administrator runs once (psql -f): schema velk, its tables, the
// view with the table's column names, the practice's roles (velk_station, velk_analyst
// and velk_eraser unless psql's variables station_role, analyst_role and eraser_role name
// others) and who may connect to the database.
QString DatabaseSchemaSql();
// The SQL that brings a database of an older schema version (`from`, 1 to 3) to the
// present one: one script for every older version.
QString DatabaseUpgradeSql(int from);
constexpr int DatabaseSchemaVersion = 4;
