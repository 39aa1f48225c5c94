#pragma once

#include "ui/Form1Layout.h"
#include "ui/RatingButtons.h"

#include <functional>
#include <vector>

// Work that no key waits for, done once the frame now due is out: the faces that the
// next key brings on, painted ahead while nothing waits for them, so that the key that
// brings them on is a blit. The window runs what is queued after its next frame.
class FacesAhead {
public:
    void afterNextFrame(std::function<void()> work) { work_.push_back(std::move(work)); }
    bool pending() const { return !work_.empty(); }
    // The work queued, taken out to be run.
    std::vector<std::function<void()>> take() { return std::exchange(work_, {}); }
    // The panel whose faces these were is gone.
    void forget()
    {
        work_.clear();
        preparedStatement_ = 0;
    }

    // The faces the first item brings on: the statement's title, each rating latched,
    // the confirm button enabled and disabled, the status bar's texts.
    void firstItem(Ui::TestPanel& panel, const RatingButtonSet& buttons);
    // The title of the statement after `statement`, once per statement.
    void nextStatement(Ui::TestPanel& panel, int statement);

private:
    std::vector<std::function<void()>> work_;
    int preparedStatement_ = 0; // the statement whose title is to be or was painted ahead
};
