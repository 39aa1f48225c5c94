#pragma once

#include <QString>

// The build's own identity, which the files and the database keep with each record
// beside the version the program shows ("VELK-Q12 v.1.00", the same for every build):
// the version and the source's revision as the build found it ("VELK-Q12 1.00
// (0733d97a1b2c)"; "-dirty" after it when the tree had changes not committed; "unknown"
// for a tree without its history).
QString ProgramBuild();
// Sets the identity the program gives from now on: for tests, whose files must not
// change with each commit.
void SetProgramBuild(const QString& build);
