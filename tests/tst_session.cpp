// The test and the sign-in's wait without a window: how a test moves from item to item
// and statement to statement, what it records and signals, an interrupted test taken up
// again, and the wait after wrong passwords.
#include "session/SignInThrottle.h"
#include "session/TestSession.h"
#include "support/ScoreList.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest runs a slot once for each row that the slot with the same name and the ending _data has
// filled in.
class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void progression_data();
    void progression();
    void choicesAndTheRecord();
    void resume_data();
    void resume();
    void signInWait_data();
    void signInWait();
    void throttleCountsAndForgets();
    void throttleOutlivesTheProgram();
};

void SessionTest::progression_data()
{
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("statement");
    QTest::addColumn<bool>("completed");
    // The item is one more than the number confirmed, and a statement lasts eight items: after 8
    // confirmed, item 9 opens statement 2. After the last item the number goes on to 113, but the
    // statement stays at 14.
    for (const auto& [confirmed, item, statement, completed] :
        std::initializer_list<std::tuple<int, int, int, bool>>{{0, 1, 1, false}, {7, 8, 1, false},
            {8, 9, 2, false}, {9, 10, 2, false}, {16, 17, 3, false}, {96, 97, 13, false},
            {111, 112, 14, false}, {112, 113, 14, true}})
        QTest::addRow("%d confirmed", confirmed) << confirmed << item << statement << completed;
}

void SessionTest::progression()
{
    QFETCH(int, confirmed);
    QFETCH(int, item);
    QFETCH(int, statement);
    QFETCH(bool, completed);
    TestSession session;
    // The spies are attached before begin(), or the begun signal would be missed.
    QSignalSpy begun(&session, &TestSession::begun);
    QSignalSpy confirmations(&session, &TestSession::itemConfirmed);
    QSignalSpy done(&session, &TestSession::completed);
    session.begin();
    QCOMPARE(begun.size(), 1);
    // Keeps what the latest confirm() returned. It must be true for item 112 and false for the
    // earlier counts in the table; with nothing confirmed it stays false.
    bool last = false;
    for (int n = 1; n <= confirmed; ++n) {
        session.choose(workedExampleRating(n));
        last = session.confirm();
    }
    QCOMPARE(session.ItemNumber(), item);
    QCOMPARE(session.StatementNumber(), statement);
    QCOMPARE(last, completed);
    QCOMPARE(confirmations.size(), confirmed);
    // With nothing confirmed the spy is empty and has no last entry to read.
    if (confirmed > 0)
        QCOMPARE(confirmations.last().at(0).toInt(), confirmed);
    QCOMPARE(done.size(), completed ? 1 : 0);
    if (completed) {
        QCOMPARE(allSums(session.Results()), WorkedExampleSums);
        // The record counts groups and scales from 0, unlike ScaleSums in Scoring, which counts
        // from 1.
        QCOMPARE(done[0][0].value<TestRecord>().scaleSums[2][5], 10); // group 3, scale 6
    }
}

void SessionTest::choicesAndTheRecord()
{
    // A later choice for the same item replaces the earlier one; the record takes the
    // subject, the operator and the times of the session's clock.
    TestSession session;
    QDateTime now(QDate(2026, 12, 22), QTime(10, 8, 36));
    // The clock holds a reference to the local variable, so assigning to it below moves the
    // session's time without any waiting.
    session.setClock([&now] { return now; });
    session.setSubject(u"A-17"_s, u"Смирнова О.П."_s);
    session.setOperator(u"petrova"_s, u"VELK-Q12 v.1.00"_s);
    QSignalSpy chosen(&session, &TestSession::ratingChosen);
    session.begin();
    session.choose(4);
    session.choose(5);
    QCOMPARE(chosen.size(), 2);
    // The signal carries the item number first and then the rating.
    QCOMPARE(chosen.last(), (QList<QVariant>{1, 5}));
    QCOMPARE(session.ChosenRating(1), 5);
    QCOMPARE(int(session.Results().Answers[1]), 3);
    now = now.addSecs(1025);
    // The record is taken in the middle of the test: the duration runs to the clock's present
    // time, 1025 seconds after begin().
    const TestRecord r = session.record();
    QCOMPARE(r.subjectCode, u"A-17"_s);
    QCOMPARE(r.operatorName, u"petrova"_s);
    QCOMPARE(r.durationSeconds(), 1025);
    QCOMPARE(r.ratings[0], 5);
    // Ratings are stored from index 0, so this is item 2, and 0 means that no rating has been
    // chosen for it.
    QCOMPARE(r.ratings[1], 0);
}

void SessionTest::resume_data()
{
    QTest::addColumn<int>("confirmed");
    // The rating chosen but not yet confirmed for the next item; 0 when there is none.
    QTest::addColumn<int>("pending");
    QTest::newRow("after a digit of item 61") << 60 << 3;
    QTest::newRow("after the Enter of item 60") << 60 << 0;
    QTest::newRow("at the last item") << 111 << 5;
}

void SessionTest::resume()
{
    QFETCH(int, confirmed);
    QFETCH(int, pending);
    TestRecord partial;
    partial.subjectCode = u"17"_s;
    partial.started = QDateTime(QDate(2026, 12, 22), QTime(10, 0));
    // Only the confirmed items go into the partial record; the pending rating is handed to
    // resume() on its own.
    for (int item = 1; item <= confirmed; ++item)
        partial.ratings[size_t(item - 1)] = workedExampleRating(item);
    TestSession session;
    QSignalSpy chosen(&session, &TestSession::ratingChosen);
    session.resume(partial, confirmed, pending);
    QCOMPARE(chosen.size(), 0); // nothing new was chosen
    QCOMPARE(session.ItemNumber(), confirmed + 1);
    // With 60 confirmed this is 60 / 8 + 1 = 8, and with 111 it is 13 + 1 = 14.
    QCOMPARE(session.StatementNumber(), (confirmed) / 8 + 1);
    QCOMPARE(session.ChosenRating(confirmed + 1), pending);
    QCOMPARE(session.subjectCode(), u"17"_s);
    // The answer codes have to be rebuilt from the stored ratings, since the partial record was
    // given no codes or sums.
    QCOMPARE(int(session.Results().Answers[confirmed]),
        int(*AnswerCodeFor(workedExampleRating(confirmed))));
    // Taken to its end, the record is the whole test's, started at the first F1.
    if (pending == 0)
        session.choose(workedExampleRating(confirmed + 1));
    for (int item = confirmed + 1; item <= Resource::ItemCount; ++item) {
        // The first item already has its rating, either the pending one or the one chosen just
        // above, so it is only confirmed.
        if (item > confirmed + 1)
            session.choose(workedExampleRating(item));
        session.confirm();
    }
    QCOMPARE(session.ItemNumber(), 113);
    QCOMPARE(session.record().started, partial.started);
    QVERIFY(session.record().resumed.isValid());
    // A pending rating that differs from the example's is confirmed as it stands, so the example's
    // sums can be expected only when the two agree.
    if (pending == 0 || pending == workedExampleRating(confirmed + 1))
        QCOMPARE(allSums(session.Results()), WorkedExampleSums);
}

void SessionTest::signInWait_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    // The wait starts at the third failure and doubles: 1, 2, 4, 8, 16 seconds. The eighth would
    // give 32 and is held at 30; 1000 failures show that the doubling does not overflow.
    for (const auto& [failures, seconds] : std::initializer_list<std::pair<int, int>>{
             {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {7, 16}, {8, 30}, {1000, 30}})
        QTest::addRow("%d failures", failures) << failures << seconds;
}

void SessionTest::signInWait()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    QCOMPARE(SignInThrottle::WaitSeconds(failures), seconds);
}

void SessionTest::throttleCountsAndForgets()
{
    SignInThrottle throttle;
    for (int i = 0; i < 2; ++i) {
        throttle.noteFailure();
        QVERIFY(!throttle.waiting());
    }
    throttle.noteFailure(); // the third
    QVERIFY(throttle.waiting());
    // Some milliseconds have already passed, so a started second has to count as a whole one for
    // this to be 1.
    QCOMPARE(throttle.secondsLeft(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!throttle.waiting(), 2000);
    throttle.reset();
    throttle.noteFailure();
    QVERIFY(!throttle.waiting()); // counted from one again
}

// The count and the wait outlive the program (a station starts it anew after each
// attempt); a clock set back gives the whole wait, never more; a right password clears it.
void SessionTest::throttleOutlivesTheProgram()
{
    QTemporaryDir dir;
    // The folders in this path do not exist yet. The throttle has to make them itself, or the
    // second one below would find no count.
    const QString file = dir.filePath(u"state/VELK/sign-in"_s);
    {
        // The inner block ends this throttle's life before the next one reads the file, as the end
        // of the program would.
        SignInThrottle first;
        first.keepIn(file);
        for (int i = 0; i < 5; ++i)
            first.noteFailure();
        QCOMPARE(first.secondsLeft(), 4);
    }
    SignInThrottle next;
    next.keepIn(file);
    QCOMPARE(next.failures(), 5);
    // Part of the four seconds may be gone by now, so only the upper bound is fixed.
    QVERIFY(next.waiting() && next.secondsLeft() <= 4);
    next.noteFailure();
    // The sixth failure, counted on from the stored five: the wait doubles from 4 to 8 seconds.
    QCOMPARE(next.secondsLeft(), 8);

    QFile f(file);
    // Replaces the file with one written by hand: a heading line, then the count 8 and a time one
    // hour ahead, in milliseconds. The wait must still be the 30 seconds that eight failures give.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("VELK-Q12 sign-in 1\n8 "
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 3600000) + '\n');
    f.close();
    SignInThrottle setBack;
    setBack.keepIn(file);
    QCOMPARE(setBack.secondsLeft(), 30);
    // Resetting has to reach the file as well, because the next throttle knows only what is stored
    // there.
    setBack.reset();
    SignInThrottle cleared;
    cleared.keepIn(file);
    QCOMPARE(cleared.failures(), 0);
    QVERIFY(!cleared.waiting());
}

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
