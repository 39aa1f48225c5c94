/*
 * Queues painting as closures that are taken out and run later. They hold the panel by reference,
 * so forget() must drop them before the panel goes; the buttons are copied.
 */
#include "controller/FacesAhead.h"

#include "content/Resource.h"
#include "controller/StatusTexts.h"
#include "ui/Form1Layout.h"

#include <optional>

void FacesAhead::firstItem(Ui::TestPanel& panel, const RatingButtonSet& buttons)
{
    afterNextFrame([&panel, buttons] {
        panel.gbQuestions->prepareTitle(QString::fromUtf8(Resource::Statements(1)));
        for (int n = 1; n <= 5; ++n)
            buttons[n]->prepareFace(true, true, clRed);
        panel.sbEnterTask->prepareFace(false, true);
        panel.sbEnterTask->prepareFace(false, false);
        // The empty rating stands for no answer yet, so status panels 2 and 3 get six texts each.
        for (const std::optional<int> rating : {std::optional<int>{}, {1}, {2}, {3}, {4}, {5}}) {
            panel.StatusBar1->preparePanelText(2, StatusTexts::Answer(rating));
            panel.StatusBar1->preparePanelText(3, StatusTexts::Hint(rating));
        }
    });
}

void FacesAhead::nextStatement(Ui::TestPanel& panel, int statement)
{
    const int next = statement + 1;
    // Asking again for the same statement queues nothing, and statement 14 has no next one.
    if (next <= Resource::StatementCount && next != preparedStatement_) {
        preparedStatement_ = next;
        afterNextFrame([&panel, next] {
            panel.gbQuestions->prepareTitle(QString::fromUtf8(Resource::Statements(next)));
        });
    }
}
