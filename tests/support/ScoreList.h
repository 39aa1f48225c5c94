#pragma once

#include "content/Scoring.h"

#include <QList>

// The 28 scale sums row by row (group 1 scales 1..7, then group 2, ...) and then
// the 4 profile sums, in one list.
inline QList<int> allSums(const Scoring& s)
{
    QList<int> out;
    for (int g = 1; g <= Resource::ScaleGroupCount; ++g)
        for (int k = 1; k <= Resource::ScaleCount; ++k)
            out << s.ScaleSums[g][k];
    for (int p = 1; p <= Resource::ProfileCount; ++p)
        out << s.ProfileSums[p];
    return out;
}

// The worked example: item n rated (n - 1) mod 5 + 1.
inline int workedExampleRating(int item)
{
    return (item - 1) % 5 + 1;
}

inline const QList<int> WorkedExampleSums{
    0, 7, 4, 5, 6, 3, 3, // group 1
    4, 4, 5, 7, 7, 3, 4, // group 2
    3, 5, 2, 4, 2, 10, 5, // group 3
    6, 3, 7, 2, 6, 5, 4, // group 4
    6, 3, 4, 5, // profiles
};
