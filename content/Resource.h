#pragma once

#include <cstdint>

// The fixed content of the questionnaire. Every table is constant, built into the
// program and indexed from 1: statement 1..14, variant 1..8 (letters a..h),
// scale 1..7, scale group 1..4, profile 1..4, key position 1..4, item 1..112.
// Texts are UTF-8.
namespace Resource {

inline constexpr int StatementCount = 14;
inline constexpr int VariantCount = 8;
inline constexpr int ItemCount = StatementCount * VariantCount;
inline constexpr int ScaleCount = 7;
inline constexpr int ScaleGroupCount = 4;
inline constexpr int ProfileCount = 4;
inline constexpr int KeyPositions = 4;

const char* Statements(int s);
const char* Variants(int s, int v);
const char* ScaleNames(int k);
const char* ScaleLabels(int k);
std::uint8_t ScoringKey(int g, int k, int j);
std::uint8_t ProfileKey(int p, int j);

// Item n is variant VariantOfItem(n) of statement StatementOfItem(n).
constexpr int StatementOfItem(int item)
{
    return (item - 1) / VariantCount + 1;
}
constexpr int VariantOfItem(int item)
{
    return item - (StatementOfItem(item) - 1) * VariantCount;
}
constexpr int ItemOf(int statement, int variant)
{
    return (statement - 1) * VariantCount + variant;
}

namespace detail {
extern const char* const StatementTexts[StatementCount];
extern const char* const VariantTexts[StatementCount][VariantCount];
} // namespace detail

} // namespace Resource
