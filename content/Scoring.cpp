/*
 * Turns ratings into codes and adds these up by the item numbers in the keys. Ratings may come in
 * any order; after a change the sums are out of date until ComputeScores() runs again.
 */
#include "content/Scoring.h"

std::optional<AnswerCode> AnswerCodeFor(std::int32_t rating)
{
    switch (rating) {
    case 1:
    case 2:
        return AnswerCode{0};
    case 3:
        return AnswerCode{1};
    case 4:
        return AnswerCode{2};
    case 5:
        return AnswerCode{3};
    default:
        return std::nullopt;
    }
}

void Scoring::RecordRating(int item, std::int32_t rating)
{
    if (item < 1 || item > Resource::ItemCount)
        return;
    if (const auto code = AnswerCodeFor(rating))
        Answers[item] = *code;
}

void Scoring::ComputeScores()
{
    using namespace Resource;
    for (int g = 1; g <= ScaleGroupCount; ++g) {
        for (int k = 1; k <= ScaleCount; ++k) {
            // Zeroed first, so that a second call does not add to the first. Four codes of at most
            // 3 give 0 to 12.
            ScaleSums[g][k] = 0;
            for (int j = 1; j <= KeyPositions; ++j)
                ScaleSums[g][k] += Answers[ScoringKey(g, k, j)];
        }
    }
    for (int p = 1; p <= ProfileCount; ++p) {
        ProfileSums[p] = 0;
        for (int j = 1; j <= KeyPositions; ++j)
            ProfileSums[p] += Answers[ProfileKey(p, j)];
    }
}
