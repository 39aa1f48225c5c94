/*
 * Joins the two objects by signals in both directions: the form's sign-in makes the keeper offer
 * leftovers, and a test to resume comes back to the form.
 */
#include "controller/KeepingResults.h"

#include "controller/ResultsKeeper.h"
#include "controller/VELKTarlenUnit.h"

void KeepResultsOf(TForm1& form, ResultsKeeper& keeper)
{
    keeper.follow(form.session());
    QObject::connect(&form, &TForm1::operatorPassed, &keeper, &ResultsKeeper::offerLeftovers);
    QObject::connect(&form, &TForm1::signedOut, &keeper, &ResultsKeeper::leave);
    QObject::connect(&keeper, &ResultsKeeper::resumeTest, &form, &TForm1::ResumeTest);
    form.AboutOkSignsOut = true;
}
