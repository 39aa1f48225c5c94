#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstddef>

// SPSS syntax that reads the results table itself (results.csv: UTF-8, ";" between
// cells, quoted cells, the formula guard "'" taken off) into the dictionary results.sav
// has: the same variables in the same order, labels, value labels, measurement levels,
// formats and widths, the file label and the codebook as documents. For those who keep
// the table and want the "syntax and data" pair. `header` is the table's;
// `longestBytes[c]` the longest value of its column c in bytes of UTF-8; `tablePath`
// the table's whole path, so that the syntax runs from any folder.
QByteArray SpssSyntaxFor(
    const QStringList& header, const QList<size_t>& longestBytes, const QString& tablePath);
