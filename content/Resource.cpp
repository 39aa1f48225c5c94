/*
 * Holds the scale names, the labels and the two keys, and turns 1-based numbers into array
 * positions. Each accessor asserts its numbers and subtracts 1 from them; the texts of statements
 * and variants come from the arrays in detail. The assertions vanish when NDEBUG is defined, so
 * callers must keep to the ranges themselves.
 */
#include "content/Resource.h"

#include <cassert>

namespace Resource {
namespace {

const char* const ScaleNameTexts[ScaleCount] = {
    "Жизнеобеспечение",
    "Комфорт",
    "Социальный статус",
    "Общение",
    "Общая активность",
    "Творческая активность",
    "Социальная полезность",
};

// Each label is two characters wide, single letters padded on the left. The byte lengths still
// differ in UTF-8: 3 for " П", 4 for "ДР".
const char* const ScaleLabelTexts[ScaleCount] = {" П", " К", " С", " О", " Д", "ДР", "ОД"};

// Item numbers of each scale, four to a cell, scale groups 1..4 by scales 1..7.
constexpr std::uint8_t ScoringKeyTable[ScaleGroupCount][ScaleCount][KeyPositions] = {
    {{1, 2, 36, 67}, {33, 35, 65, 66}, {6, 52, 68, 70}, {3, 34, 69, 72}, {4, 38, 40, 71},
        {7, 8, 39, 72}, {5, 36, 37, 71}},
    {{17, 21, 24, 89}, {18, 49, 82, 83}, {51, 85, 86, 94}, {19, 50, 51, 84}, {23, 24, 53, 55},
        {22, 54, 56, 88}, {20, 21, 53, 87}},
    {{2, 9, 76, 78}, {10, 11, 43, 48}, {12, 13, 77, 78}, {42, 43, 73, 74}, {41, 42, 44, 46},
        {14, 15, 45, 79}, {16, 44, 47, 75}},
    {{25, 63, 89, 96}, {27, 32, 57, 90}, {58, 64, 93, 95}, {26, 27, 59, 91}, {28, 30, 89, 96},
        {29, 60, 62, 92}, {28, 30, 31, 61}},
};

// Each profile covers one half of statement 13 or 14.
constexpr std::uint8_t ProfileKeyTable[ProfileCount][KeyPositions] = {
    {97, 98, 99, 100},
    {101, 102, 103, 104},
    {105, 106, 107, 108},
    {109, 110, 111, 112},
};

constexpr bool inRange(int i, int n)
{
    return i >= 1 && i <= n;
}

} // namespace

const char* Statements(int s)
{
    assert(inRange(s, StatementCount));
    return detail::StatementTexts[s - 1];
}

const char* Variants(int s, int v)
{
    assert(inRange(s, StatementCount) && inRange(v, VariantCount));
    return detail::VariantTexts[s - 1][v - 1];
}

const char* ScaleNames(int k)
{
    assert(inRange(k, ScaleCount));
    return ScaleNameTexts[k - 1];
}

const char* ScaleLabels(int k)
{
    assert(inRange(k, ScaleCount));
    return ScaleLabelTexts[k - 1];
}

// Gives an item number, not a score: ScoringKey(1, 2, 3) reads cell [0][1][2], which is 65,
// variant 1 of statement 9. An item may stand in several scales, as 36 does in scales 1 and 7 of
// group 1.
std::uint8_t ScoringKey(int g, int k, int j)
{
    assert(inRange(g, ScaleGroupCount) && inRange(k, ScaleCount) && inRange(j, KeyPositions));
    return ScoringKeyTable[g - 1][k - 1][j - 1];
}

// ProfileKey(2, 1) is 101, variant 5 of statement 13.
std::uint8_t ProfileKey(int p, int j)
{
    assert(inRange(p, ProfileCount) && inRange(j, KeyPositions));
    return ProfileKeyTable[p - 1][j - 1];
}

} // namespace Resource
