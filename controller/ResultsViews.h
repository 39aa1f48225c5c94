#pragma once

#include "browser/Comparison.h"

#include <QDialog>

class QComboBox;
class QSize;
class QLabel;
class QTableWidget;

// A subject's tests compared (dialog "RetestView"): each test's date (a second test of a
// day marked), the profile chart of the chosen group ("Group") with one line per test
// ("Chart"), and per scale the first and the last value and the change ("Changes").
class RetestView : public QDialog {
    Q_OBJECT

public:
    RetestView(Retest retest, QWidget* parent = nullptr);
    const Retest& retest() const { return retest_; }

private:
    void showGroup(int group);

    Retest retest_;
    QComboBox* group_;
    QLabel* chart_;
    QTableWidget* changes_;
};

// The tests the list shows, summed up (dialog "OverviewView"): how many, each scale's
// mean and spread per group as a chart of the groups' means ("Chart") and a table
// ("Means"). The questionnaire has no norms, and the page says so.
class OverviewView : public QDialog {
    Q_OBJECT

public:
    OverviewView(const GroupOverview& overview, QWidget* parent = nullptr);
};

// Gives a window of the results `wanted` size, or what of it the screen has room for.
void FitOnScreen(QWidget* window, QSize wanted);
