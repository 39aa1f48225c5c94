#pragma once

#include <QString>
#include <QStringList>

// What the results' variables mean, made from the program's own keys: the labels the
// exports give the variables, and the codebook that the README, the manual pages and
// every .sav (as its documents) carry.

// The codebook, one paragraph a line: the ratings and their coding, every scale's and
// profile's items, the items that count in no sum, and the columns that are not ratings
// or sums; in English, or in Russian.
QStringList Codebook(bool russian = false);
// The codebook as lines of at most 80 bytes of UTF-8, cut at words, in English and then
// in Russian: the documents of an SPSS file.
QStringList CodebookDocumentLines();
