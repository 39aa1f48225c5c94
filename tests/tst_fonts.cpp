// The design's fonts where the design's families are missing or only there in name: each
// family is drawn in its own face, the system's TrueType one or the metric-compatible
// Liberation one, never in whatever the font system falls back to (under Wine a serif
// for the sans-serif faces). The application font (the status bar's) too.
#include "ui/Form1Layout.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontStandIns(); }
    void designFamiliesHaveTheirFaces_data();
    void designFamiliesHaveTheirFaces();
};

void FontsTest::designFamiliesHaveTheirFaces_data()
{
    QTest::addColumn<QString>("family"); // empty: the application font's
    QTest::addColumn<QStringList>("faces");
    const QStringList sans{u"Liberation Sans"_s, u"Microsoft Sans Serif"_s, u"Arial"_s};
    QTest::newRow("MS Sans Serif") << u"MS Sans Serif"_s << sans;
    QTest::newRow("Arial") << u"Arial"_s << QStringList{u"Arial"_s, u"Liberation Sans"_s};
    QTest::newRow("Times New Roman")
        << u"Times New Roman"_s << QStringList{u"Times New Roman"_s, u"Liberation Serif"_s};
    QTest::newRow("Courier New") << u"Courier New"_s
                                 << QStringList{u"Courier New"_s, u"Liberation Mono"_s};
    // Windows' own dialog faces, Debian's default one.
    QTest::newRow("the application font")
        << QString() << sans + QStringList{u"Segoe UI"_s, u"Tahoma"_s, u"DejaVu Sans"_s};
}

void FontsTest::designFamiliesHaveTheirFaces()
{
    QFETCH(QString, family);
    QFETCH(QStringList, faces);
    QFont font = family.isEmpty() ? QApplication::font() : QFont(DesignFamily(family));
    font.setPixelSize(11); // a size no bitmap face of MS Sans Serif has
    const QString face = QFontInfo(font).family();
    QVERIFY2(faces.contains(face, Qt::CaseInsensitive),
        qPrintable(u"%1 is drawn in %2"_s.arg(font.family(), face)));
}

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
