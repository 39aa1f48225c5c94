/*
 * Stands in for a results store and turns the calls made on it into lines of text in one list, so
 * a test can compare both their arguments and their order. Outcomes come from fields the test sets
 * beforehand, and nothing is written to disk.
 */
#pragma once

#include "storage/ResultsStore.h"

#include <QStringList>

// A results store that keeps nothing: it notes each call, and its keep() gives the
// outcomes a test sets (saved, unless `failures` are left).
class RecordingResultsStore : public ResultsStore {
public:
    QStringList calls;
    int failures = 0; // keep() fails this many times first
    Leftovers left;

    bool begin(const TestRecord& head, QString*) override
    {
        calls << QStringLiteral("begin %1").arg(head.subjectCode);
        return true;
    }
    void noteRating(int item, int rating, const QDateTime&) override
    {
        calls << QStringLiteral("rating %1 %2").arg(item).arg(rating);
    }
    void noteConfirmed(int item, const QDateTime&) override
    {
        calls << QStringLiteral("confirmed %1").arg(item);
    }
    void noteResumed(const QDateTime&) override { calls << QStringLiteral("resumed"); }
    TestRecord noteCompleted(const TestRecord& record) override
    {
        calls << QStringLiteral("completed");
        TestRecord r = record;
        // The identity is fixed, so a later keep() of the returned record logs a predictable line.
        r.id = QStringLiteral("0b8f6a5e-1c2d-4e3f-9a8b-7c6d5e4f3a2b");
        return r;
    }
    QString journalTrouble() const override { return {}; }
    KeepOutcome keep(const TestRecord& record) override
    {
        calls << QStringLiteral("keep %1").arg(record.id);
        KeepOutcome out;
        // The count drops on every call, even past zero: with 2 set, the calls see 2, 1, 0 and the
        // third is the first saved.
        out.saved = failures-- <= 0;
        out.error = out.saved ? QString() : QStringLiteral("no room");
        out.tableFile = QStringLiteral("results.csv");
        return out;
    }
    KeepOutcome keepAs(const TestRecord&, const QString& table) override
    {
        calls << QStringLiteral("keepAs %1").arg(table);
        // Succeeds whatever `failures` holds, and does not use it up.
        KeepOutcome out;
        out.saved = true;
        out.tableFile = table;
        return out;
    }
    bool keepsTable() const override { return true; }
    void done() override { calls << QStringLiteral("done"); }
    void leave() override { calls << QStringLiteral("leave"); }
    Leftovers leftovers() override
    {
        calls << QStringLiteral("leftovers");
        // Moved out, so `left` must be set again before another call can be relied on to give the
        // same.
        return std::move(left);
    }
    // Accepts without an entry in `calls`.
    bool takeUp(UnfinishedJournal&&, QString*) override { return true; }
    bool keepUnfinished(UnfinishedJournal&&, QString*, QString*) override { return true; }
};
