#pragma once

#include "Resource.h"

#include <QDateTime>
#include <QString>

#include <array>

struct Scoring;

// The record of one completed test: who, when, the 112 ratings as chosen and the
// sums computed from them.
struct TestRecord {
    QString id; // the test's identity (a UUID) where a journal gave it one
    QDateTime started; // the begin-test action (F1), local time
    QDateTime resumed; // when an interrupted test was taken up again; invalid if never
    QDateTime completed; // the last item confirmed, local time
    QString subjectCode;
    QString subjectName;
    QString operatorName;
    QString programVersion;
    std::array<int, Resource::ItemCount> ratings{}; // item n at n - 1; 1..5
    std::array<std::array<int, Resource::ScaleCount>, Resource::ScaleGroupCount> scaleSums{};
    std::array<int, Resource::ProfileCount> profileSums{};

    qint64 durationSeconds() const { return started.secsTo(completed); }
    // Sets the scale and profile sums from the ratings, by the program's scoring.
    void computeSums();
    // Takes the scale and profile sums that `scoring` has computed.
    void setSumsFrom(const Scoring& scoring);
    bool operator==(const TestRecord&) const = default;
};
