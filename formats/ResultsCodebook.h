#pragma once

#include <QString>
#include <QStringList>

// What the results' variables mean, made from the program's own keys: the labels the
// exports give the variables, and the codebook that the README, the manual pages and
// every .sav (as its documents) carry.

// An item's label: its id, the statement's opening words and the variant, within the
// 256 bytes of an SPSS label ("7c. Я часто разговариваю … на такие темы: о том, что
// вижу и слышу вокруг"): a statement too long is cut at a word with "…", the variant
// stays whole.
QString ItemLabel(int item);
// "Группа 1: П — Жизнеобеспечение": the group, the scale's mark and its name.
QString ScaleSumLabel(int group, int scale);
// "Профиль 1: 13a–13d": the profile and the items it sums.
QString ProfileSumLabel(int profile);

// The codebook, one paragraph a line: the ratings and their coding, every scale's and
// profile's items, the items that count in no sum, and the columns that are not ratings
// or sums.
QStringList Codebook();
// The codebook as lines of at most 80 bytes of UTF-8, cut at words: the documents of
// an SPSS file.
QStringList CodebookDocumentLines();
