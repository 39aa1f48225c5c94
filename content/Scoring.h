#pragma once

#include "content/OneBased.h"
#include "content/Resource.h"

#include <cstdint>
#include <optional>

// The coded rating of one item: ratings 1 and 2 give 0, 3 gives 1, 4 gives 2, 5 gives 3.
using AnswerCode = std::uint8_t;

// The code of a rating 1..5; any other value has no code.
std::optional<AnswerCode> AnswerCodeFor(std::int32_t rating);

// The answers of one test and the sums computed from them. Everything starts at 0.
struct Scoring {
    OneBased<AnswerCode, Resource::ItemCount> Answers{};
    OneBased<OneBased<std::int32_t, Resource::ScaleCount>, Resource::ScaleGroupCount> ScaleSums{};
    OneBased<std::int32_t, Resource::ProfileCount> ProfileSums{};

    // Stores the code of the rating for the item, replacing an earlier one; a rating
    // without a code, or an item outside 1..112, leaves the answers unchanged.
    void RecordRating(int item, std::int32_t rating);

    // Recomputes every sum from the answers and the two keys.
    void ComputeScores();
};
