/*
 * Checks the scoring rules and the key tables behind them, without a window. Most tests push
 * ratings through the same path: RecordRating turns each one into an answer code, ComputeScores
 * adds the codes up by key, and allSums flattens the result into 32 numbers to compare.
 * ComputeScores has to run after the last rating, because the sums do not follow a change in the
 * answers until it is called. The remaining tests read ScoringKey and ProfileKey directly and
 * compare them with rules written out here by hand.
 */
#include "content/Scoring.h"
#include "support/ScoreList.h"

#include <QList>
#include <QSet>
#include <QTest>

#include <functional>
#include <limits>
#include <map>

using namespace Resource;

using Cell = std::pair<int, int>; // scale group, scale
using SumList = QList<int>; // 28 scale sums row by row, then 4 profile sums

Q_DECLARE_METATYPE(SumList)

namespace {

// Computes once, after all 112 ratings are in, so the sums cover the complete set of answers. The
// callback gets the item number, counted from 1.
Scoring rateAll(const std::function<int(int)>& ratingOfItem)
{
    Scoring scoring;
    for (int item = 1; item <= ItemCount; ++item)
        scoring.RecordRating(item, ratingOfItem(item));
    scoring.ComputeScores();
    return scoring;
}

SumList sums(const Scoring& s)
{
    return allSums(s);
}

// The cells whose key names the item.
QSet<Cell> cellsOf(int item)
{
    // A set, so an item named twice within one cell would count once;
    // keyCellsAreDistinctAndAscending rules that case out separately.
    QSet<Cell> cells;
    for (int g = 1; g <= ScaleGroupCount; ++g)
        for (int k = 1; k <= ScaleCount; ++k)
            for (int j = 1; j <= KeyPositions; ++j)
                if (ScoringKey(g, k, j) == item)
                    cells.insert({g, k});
    return cells;
}

} // namespace

class ScoringTest : public QObject {
    Q_OBJECT

private slots:
    void answerCode_data();
    void answerCode();
    void startsAtZero();
    void uniformRatings_data();
    void uniformRatings();
    void workedExample();
    void singleItem_data();
    void singleItem();
    void laterChoiceReplacesEarlier_data();
    void laterChoiceReplacesEarlier();
    void computingAgainGivesSameSums();
    void keyCellsAreDistinctAndAscending();
    void keyCoverage_data();
    void keyCoverage();
    void itemsInSeveralCells();
    void profileKeyCoversStatements13And14();
};

void ScoringTest::answerCode_data()
{
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("code"); // -1: no code
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("4") << 4 << 2;
    QTest::newRow("5") << 5 << 3;
    QTest::newRow("0") << 0 << -1;
    QTest::newRow("6") << 6 << -1;
    QTest::newRow("-1") << -1 << -1;
    // Values outside 1 to 5 must give no code at all, however far out they lie; the extremes of
    // int show that the range check does not wrap.
    QTest::newRow("49, the key code of 1") << 49 << -1;
    QTest::newRow("min") << std::numeric_limits<int>::min() << -1;
    QTest::newRow("max") << std::numeric_limits<int>::max() << -1;
}

void ScoringTest::answerCode()
{
    QFETCH(int, rating);
    QFETCH(int, code);
    const auto result = AnswerCodeFor(rating);
    // The -1 of the table only marks "no code", so the sign decides whether the optional must hold
    // a value. The value itself is read only when there is one.
    QCOMPARE(result.has_value(), code >= 0);
    if (result)
        QCOMPARE(int(*result), code);

    // Recording a rating without a code leaves the stored code alone.
    Scoring scoring;
    // Starts from a known code, 2 for a rating of 4. A second rating of 5 must then store 3, while
    // a rating of 6 must leave the 2 in place.
    scoring.RecordRating(40, 4);
    scoring.RecordRating(40, rating);
    QCOMPARE(int(scoring.Answers[40]), code >= 0 ? code : 2);
}

void ScoringTest::startsAtZero()
{
    const Scoring scoring;
    for (int item = 1; item <= ItemCount; ++item)
        QCOMPARE(int(scoring.Answers[item]), 0);
    // Taken without a call to ComputeScores, so the sums must be zero from construction on.
    QCOMPARE(sums(scoring), SumList(32, 0));
}

void ScoringTest::uniformRatings_data()
{
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("sum");
    QTest::newRow("all 1") << 1 << 0;
    QTest::newRow("all 2") << 2 << 0;
    // Each sum adds four codes. A rating of 3 has code 1, so every sum is 4 x 1 = 4; a rating of 5
    // has code 3 and gives 12.
    QTest::newRow("all 3") << 3 << 4;
    QTest::newRow("all 4") << 4 << 8;
    QTest::newRow("all 5") << 5 << 12;
}

void ScoringTest::uniformRatings()
{
    QFETCH(int, rating);
    QFETCH(int, sum);
    QCOMPARE(sums(rateAll([&](int) { return rating; })), SumList(32, sum));
}

void ScoringTest::workedExample()
{
    QCOMPARE(sums(rateAll(workedExampleRating)), SumList(WorkedExampleSums));
}

void ScoringTest::singleItem_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<SumList>("expected");
    // One item rated 5 adds its code 3 to each sum that uses it, and the others, rated 1, add 0.
    // So the expected list is 3 at the given indices and 0 elsewhere.
    auto withThrees = [](std::initializer_list<int> indices) {
        SumList s(32, 0);
        for (int i : indices)
            s[i] = 3;
        return s;
    };
    // Turns a group and scale counted from 1 into the row-by-row index counted from 0: cell(4, 5)
    // is 3 * 7 + 4 = 25.
    auto cell = [](int g, int k) { return (g - 1) * 7 + (k - 1); };
    QTest::newRow("item 72") << 72 << withThrees({cell(1, 4), cell(1, 6)});
    QTest::newRow("item 89") << 89 << withThrees({cell(2, 1), cell(4, 1), cell(4, 5)});
    // Items 80 and 81 are in no cell, so even the highest rating leaves all sums at zero.
    QTest::newRow("item 80") << 80 << SumList(32, 0);
    QTest::newRow("item 81") << 81 << SumList(32, 0);
    QTest::newRow("item 1") << 1 << withThrees({cell(1, 1)});
    // The last 16 items feed only the profile sums, four to each, which follow the 28 scale sums.
    // Item 101 gives 28 + 4 / 4 = 29, the second profile.
    for (int item = 97; item <= 112; ++item)
        QTest::addRow("item %d", item) << item << withThrees({28 + (item - 97) / 4});
}

void ScoringTest::singleItem()
{
    QFETCH(int, item);
    QFETCH(SumList, expected);
    QCOMPARE(sums(rateAll([&](int n) { return n == item ? 5 : 1; })), expected);
}

void ScoringTest::laterChoiceReplacesEarlier_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("code");
    // The lower rating has to win when it comes last, so neither the higher code nor a total of
    // both may be kept.
    QTest::newRow("5 then 1") << 5 << 1 << 0;
    QTest::newRow("1 then 5") << 1 << 5 << 3;
    QTest::newRow("4 then 5") << 4 << 5 << 3;
    QTest::newRow("3 then 3") << 3 << 3 << 1;
}

void ScoringTest::laterChoiceReplacesEarlier()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, code);
    Scoring scoring;
    scoring.RecordRating(1, first);
    scoring.RecordRating(1, second);
    QCOMPARE(int(scoring.Answers[1]), code);
    scoring.ComputeScores();
    // Item 1 belongs to cell 1,1 and the other items are unrated, so this sum is exactly the code
    // of item 1.
    QCOMPARE(scoring.ScaleSums[1][1], code);
}

void ScoringTest::computingAgainGivesSameSums()
{
    // Mixes all five ratings: items 1 to 5 get 3, 5, 2, 4 and 1, and the pattern then repeats.
    Scoring scoring = rateAll([](int item) { return (item * 7) % 5 + 1; });
    const SumList once = sums(scoring);
    // Sums that were added to instead of started afresh would double here.
    scoring.ComputeScores();
    QCOMPARE(sums(scoring), once);

    // A later pass that changes the answers recomputes from zero.
    for (int item = 1; item <= ItemCount; ++item)
        scoring.RecordRating(item, 1);
    scoring.ComputeScores();
    QCOMPARE(sums(scoring), SumList(32, 0));
}

void ScoringTest::keyCellsAreDistinctAndAscending()
{
    for (int g = 1; g <= ScaleGroupCount; ++g) {
        for (int k = 1; k <= ScaleCount; ++k) {
            // Checking only the first and the last position is enough for the range, because the
            // loop below proves that the positions in between ascend.
            QVERIFY(ScoringKey(g, k, 1) >= 1);
            QVERIFY(ScoringKey(g, k, 4) <= ItemCount);
            for (int j = 2; j <= KeyPositions; ++j)
                QVERIFY2(ScoringKey(g, k, j - 1) < ScoringKey(g, k, j),
                    qPrintable(QStringLiteral("cell %1,%2").arg(g).arg(k)));
        }
    }
}

void ScoringTest::keyCoverage_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("statements");
    // "except" holds items of the group's statements that its key leaves out, "plus" those it uses
    // besides them. Item 52 is left out of group 2 and added to group 1.
    QTest::addColumn<QList<int>>("except");
    QTest::addColumn<QList<int>>("plus");
    QTest::newRow("group 1") << 1 << QList<int>{1, 5, 9} << QList<int>{} << QList<int>{52};
    QTest::newRow("group 2") << 2 << QList<int>{3, 7, 11} << QList<int>{52, 81}
                             << QList<int>{89, 94};
    QTest::newRow("group 3") << 3 << QList<int>{2, 6, 10} << QList<int>{80} << QList<int>{2};
    QTest::newRow("group 4") << 4 << QList<int>{4, 8, 12} << QList<int>{94} << QList<int>{};
}

void ScoringTest::keyCoverage()
{
    QFETCH(int, group);
    QFETCH(QList<int>, statements);
    QFETCH(QList<int>, except);
    QFETCH(QList<int>, plus);
    // Begins with the extra items, so the "except" filter below applies only to items that come
    // from the statements.
    QSet<int> expected(plus.begin(), plus.end());
    for (int s : statements)
        for (int v = 1; v <= VariantCount; ++v)
            if (!except.contains(ItemOf(s, v)))
                expected.insert(ItemOf(s, v));
    // A set, because an item may serve several scales of one group: the 28 key positions of group
    // 1 hold 25 different items.
    QSet<int> used;
    for (int k = 1; k <= ScaleCount; ++k)
        for (int j = 1; j <= KeyPositions; ++j)
            used.insert(ScoringKey(group, k, j));
    QCOMPARE(used, expected);
}

void ScoringTest::itemsInSeveralCells()
{
    // The counts add up to the whole key: 16 items twice, item 89 three times and 77 items once
    // make 32 + 3 + 77 = 112, which is 28 cells of four positions.
    const QSet<int> twice{2, 21, 24, 27, 28, 30, 36, 42, 43, 44, 51, 53, 71, 72, 78, 96};
    for (int item = 1; item <= ItemCount; ++item) {
        const auto count = cellsOf(item).size();
        const qsizetype expected = item == 89          ? 3
            : twice.contains(item)                     ? 2
            : (item == 80 || item == 81 || item >= 97) ? 0
                                                       : 1;
        QVERIFY2(count == expected, qPrintable(QStringLiteral("item %1").arg(item)));
    }
}

void ScoringTest::profileKeyCoversStatements13And14()
{
    // The profiles take items 97 to 112 in order, four each: profile 2, position 3 is 96 + 4 + 3 =
    // 103.
    for (int p = 1; p <= ProfileCount; ++p)
        for (int j = 1; j <= KeyPositions; ++j)
            QCOMPARE(int(ProfileKey(p, j)), 96 + (p - 1) * 4 + j);
}

QTEST_APPLESS_MAIN(ScoringTest)
#include "tst_scoring.moc"
