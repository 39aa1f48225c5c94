#pragma once

#include "content/OneBased.h"
#include "ui/TSpeedButton.h"

#include <optional>

// The five rating buttons "1" to "5", index n standing for rating n.
using RatingButtonSet = OneBased<TSpeedButton*, 5>;

// Creates five fresh rating buttons on the answer box, above any created before, and
// stores them in `buttons`. They are up, black, in group 1 and have no click action.
void CreateRatingButtons(QWidget* answerBox, RatingButtonSet& buttons);

// Raises all five and turns them black; with `attach`, also makes it each button's
// click action. Then the group's one-kept-down rule is restored.
void ResetRatingButtons(
    const RatingButtonSet& buttons, const TSpeedButton::ClickHandler* attach = nullptr);

// Colours the button that is down red and the others black, and reports its rating;
// none when no button is down.
std::optional<int> MarkChosenRating(const RatingButtonSet& buttons);
