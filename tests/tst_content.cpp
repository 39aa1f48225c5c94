/*
 * Checks the questionnaire's text tables, and the arithmetic that turns a running item number from
 * 1 to 112 into a statement and a variant and back. The tests call the Resource functions with
 * indexes that start at 1 and decode the bytes they return as UTF-8 before comparing them. They
 * share no state, so they can run in any order. Exact wording and lengths are pinned here, so an
 * edit to a text can need a matching edit in these expectations.
 */
#include "Cp1251.h"
#include "content/Resource.h"

#include <QFile>
#include <QString>
#include <QTest>

using namespace Resource;

class ContentTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its rows by the _data suffix, so both must be renamed together.
    void itemNumbering_data();
    void itemNumbering();
    void itemNumberingRoundTrip();
    void statementsShape();
    void variantsShape();
    void quotedVariants_data();
    void quotedVariants();
    void variantLengths();
    void variantsMatchPublishedWording();
    void scaleTables();
    void everyTextFitsCodePage1251();
};

// The rows sit at the edges of the groups of eight. Item 23 is a middle case: 22 / 8 = 2 gives
// statement 3, and the remainder 6 gives variant 7.
void ContentTest::itemNumbering_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("statement");
    QTest::addColumn<int>("variant");
    QTest::newRow("first") << 1 << 1 << 1;
    QTest::newRow("end of statement 1") << 8 << 1 << 8;
    QTest::newRow("start of statement 2") << 9 << 2 << 1;
    QTest::newRow("item 23") << 23 << 3 << 7;
    QTest::newRow("start of statement 13") << 97 << 13 << 1;
    QTest::newRow("last") << 112 << 14 << 8;
}

void ContentTest::itemNumbering()
{
    QFETCH(int, item);
    QFETCH(int, statement);
    QFETCH(int, variant);
    QCOMPARE(StatementOfItem(item), statement);
    QCOMPARE(VariantOfItem(item), variant);
    QCOMPARE(ItemOf(statement, variant), item);
}

void ContentTest::itemNumberingRoundTrip()
{
    int expected = 1;
    for (int s = 1; s <= StatementCount; ++s) {
        // The counter is not reset for a new statement, so numbers must run on across the
        // boundary: (1, 8) is 8 and (2, 1) is 9.
        for (int v = 1; v <= VariantCount; ++v, ++expected) {
            QCOMPARE(ItemOf(s, v), expected);
            QCOMPARE(StatementOfItem(expected), s);
            QCOMPARE(VariantOfItem(expected), v);
        }
    }
    // Holds only if the two counts multiply to ItemCount: 14 * 8 = 112 leaves the counter at 113.
    QCOMPARE(expected, ItemCount + 1);
}

void ContentTest::statementsShape()
{
    // Lengths are in UTF-16 units of the decoded text, not in UTF-8 bytes, where a Cyrillic letter
    // takes two.
    qsizetype shortest = 1000, longest = 0;
    int longestStatement = 0;
    for (int s = 1; s <= StatementCount; ++s) {
        const QString text = QString::fromUtf8(Statements(s));
        QVERIFY2(text.startsWith(QString::number(s) + QStringLiteral(". ")), Statements(s));
        QVERIFY2(text.endsWith(u':'), Statements(s));
        shortest = std::min(shortest, text.size());
        if (text.size() > longest) {
            longest = text.size();
            longestStatement = s;
        }
    }
    QCOMPARE(shortest, 37);
    QCOMPARE(longest, 115);
    QCOMPARE(longestStatement, 6);
}

void ContentTest::variantsShape()
{
    for (int s = 1; s <= StatementCount; ++s) {
        for (int v = 1; v <= VariantCount; ++v) {
            const QString text = QString::fromUtf8(Variants(s, v));
            // Variant 1 gives "a. " and variant 8 "h. ". The letter is Latin, so a Cyrillic
            // lookalike fails.
            const QString prefix = QString(QChar(u'a' + v - 1)) + QStringLiteral(". ");
            QVERIFY2(text.startsWith(prefix), Variants(s, v));
            QVERIFY2(text.size() > prefix.size(), Variants(s, v));
            QVERIFY2(!text.endsWith(u'.'), Variants(s, v));
        }
    }
}

void ContentTest::quotedVariants_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("17") << 17 << QStringLiteral("a. текущие, домашние");
    QTest::newRow("23") << 23 << QStringLiteral("g. хобби");
    QTest::newRow("112") << 112
                         << QStringLiteral(
                                "h. стараюсь понять причины неудачи и исправить положение");
}

void ContentTest::quotedVariants()
{
    QFETCH(int, item);
    QFETCH(QString, text);
    QCOMPARE(QString::fromUtf8(Variants(StatementOfItem(item), VariantOfItem(item))), text);
}

void ContentTest::variantLengths()
{
    int shortestItem = 0, longestItem = 0;
    qsizetype shortest = 1000, longest = 0;
    for (int item = 1; item <= ItemCount; ++item) {
        const auto size
            = QString::fromUtf8(Variants(StatementOfItem(item), VariantOfItem(item))).size();
        // Strict comparison keeps the first item among equals. Item 23, "g. хобби", has 3 + 5 = 8
        // characters.
        if (size < shortest) {
            shortest = size;
            shortestItem = item;
        }
        if (size > longest) {
            longest = size;
            longestItem = item;
        }
    }
    QCOMPARE(shortestItem, 23);
    QCOMPARE(shortest, 8);
    QCOMPARE(longestItem, 7);
}

void ContentTest::variantsMatchPublishedWording()
{
    // The project's own copy of the wording, from which ResourceTexts.cpp is written.
    QFile file(QStringLiteral(VELK_SOURCE_DIR "/content/variants.tsv"));
    // Text mode turns CR LF into a bare line feed, which keeps a stray CR out of the last column.
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One heading line precedes the items, so lines[item] needs no offset. A failed QCOMPARE
    // leaves the function, which keeps the indexing below in range.
    QCOMPARE(lines.size(), ItemCount + 1);
    for (int item = 1; item <= ItemCount; ++item) {
        const QStringList cols = lines[item].split(u'\t');
        QCOMPARE(cols.size(), 4);
        // toInt() gives 0 for text that is no number, and no item has that number.
        QCOMPARE(cols[0].toInt(), item);
        QCOMPARE(cols[1].toInt(), StatementOfItem(item));
        QCOMPARE(cols[2], QString(QChar(u'a' + VariantOfItem(item) - 1)));
        QCOMPARE(QString::fromUtf8(Variants(StatementOfItem(item), VariantOfItem(item))), cols[3]);
    }
}

void ContentTest::scaleTables()
{
    const char* const names[] = {"Жизнеобеспечение", "Комфорт", "Социальный статус", "Общение",
        "Общая активность", "Творческая активность", "Социальная полезность"};
    const char* const labels[] = {" П", " К", " С", " О", " Д", "ДР", "ОД"};
    // Both arrays must grow together with ScaleCount, as they are indexed by it.
    for (int k = 1; k <= ScaleCount; ++k) {
        QCOMPARE(QString::fromUtf8(ScaleNames(k)), QString::fromUtf8(names[k - 1]));
        const QString label = QString::fromUtf8(ScaleLabels(k));
        QCOMPARE(label, QString::fromUtf8(labels[k - 1]));
        QCOMPARE(label.size(), 2);
        // Compared both ways: scales 1 to 5 must be padded with a blank, 6 and 7 must not.
        QCOMPARE(label[0] == u' ', k <= 5);
        QVERIFY(label[1].isUpper());
    }
}

void ContentTest::everyTextFitsCodePage1251()
{
    for (int s = 1; s <= StatementCount; ++s) {
        QVERIFY2(representableInCp1251(Statements(s)), Statements(s));
        for (int v = 1; v <= VariantCount; ++v)
            QVERIFY2(representableInCp1251(Variants(s, v)), Variants(s, v));
    }
    for (int k = 1; k <= ScaleCount; ++k) {
        QVERIFY(representableInCp1251(ScaleNames(k)));
        QVERIFY(representableInCp1251(ScaleLabels(k)));
    }
    // The one negative case: without it, a check that accepted everything would pass.
    QVERIFY(!representableInCp1251("\xe2\x82\xbd")); // the rouble sign has no place there
}

// No application object is created, so a test that needs an event loop cannot simply be added
// here.
QTEST_APPLESS_MAIN(ContentTest)
#include "tst_content.moc"
