// The results window under a real X server, with real keys and clicks: a search typed,
// a column sorted by its header, a report opened from the keyboard, the next test of the
// same code, a save as PDF; and the program's own way in, the operator's name and
// password first.
#include "controller/ResultsWindow.h"
#include "formats/ProfileReport.h"
#include "storage/TableFolder.h"
#include "storage/TestNotes.h"
#include "support/ProgramRun.h"
#include "support/SampleRecord.h"
#include "support/XTools.h"
#include "ui/ResultsDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

TestRecord recordOf(const QString& code, int day, int minutes)
{
    TestRecord r = SampleRecord(code, u"Иванов И.И."_s);
    r.completed = QDateTime(QDate(2026, 12, day), QTime(10, 0), Qt::OffsetFromUTC, 3 * 3600);
    r.started = r.completed.addSecs(-minutes * 60);
    r.answeringSeconds = r.durationSeconds();
    r.station = u"кабинет-1"_s;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return r;
}

// The window's title of the X window on top with this name, empty when none.
QString xWindowNamed(const QString& pattern)
{
    return runXTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, pattern}, 2000)
        .section(u'\n', 0, 0)
        .trimmed();
}

} // namespace

class ResultsWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchSortAndReportByKeys();
    void programAsksTheOperatorFirst();

private:
    QTemporaryDir dir_;
};

void ResultsWindowX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    runXTool(u"setxkbmap"_s, {u"us"_s});
    // Three tests of one code, on three days, and two of others.
    for (const TestRecord& r : {recordOf(u"0042"_s, 3, 20), recordOf(u"0042"_s, 10, 15),
             recordOf(u"0042"_s, 17, 25), recordOf(u"0007"_s, 5, 30), recordOf(u"0100"_s, 6, 10)})
        QVERIFY(SaveRecord(dir_.path(), r).saved);
}

void ResultsWindowX11Test::searchSortAndReportByKeys()
{
    ResultsWindow window(dir_.path());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* count = window.findChild<QLabel*>(u"Count"_s);
    auto* table = window.findChild<QTableView*>(u"Tests"_s);
    QCOMPARE(count->text(), u"Тестов: 5 из 5"_s);

    // The search field has the keyboard at start.
    QVERIFY(xKeys({u"0"_s, u"0"_s, u"4"_s, u"2"_s}));
    QTRY_COMPARE(count->text(), u"Тестов: 3 из 5"_s);
    // The duration's header, clicked: the shortest first.
    const QHeaderView* header = table->horizontalHeader();
    const QPoint at
        = header->mapToGlobal(QPoint(header->sectionViewportPosition(ResultsList::Duration)
                + header->sectionSize(ResultsList::Duration) / 2,
            header->height() / 2));
    xClickAt(at);
    QTRY_COMPARE(table->model()->index(0, ResultsList::Duration).data().toString(), u"15:00"_s);
    // Again, after a double click's time (two clicks within it are a double click): the
    // longest first.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    xClickAt(at);
    QTRY_COMPARE(table->model()->index(0, ResultsList::Duration).data().toString(), u"25:00"_s);

    // Return in the search field goes to the list's first line, Return there opens it.
    window.findChild<QWidget*>(u"Search"_s)->setFocus();
    QTRY_VERIFY(window.findChild<QWidget*>(u"Search"_s)->hasFocus());
    QVERIFY(xKeys({u"Return"_s}));
    QTRY_VERIFY(table->hasFocus());
    QVERIFY(xKeys({u"Return"_s}));
    QTRY_VERIFY(window.report() && window.report()->isVisible());
    ReportView* report = window.report();
    QVERIFY(QTest::qWaitForWindowActive(report));
    QCOMPARE(report->windowTitle(), u"Отчёт: 0042, Иванов И.И., 17.12.2026"_s);
    auto* position = report->findChild<QLabel*>(u"Position"_s);
    QCOMPARE(position->text(), u"тест 3 из 3 с кодом 0042"_s);
    // The previous test of the code, and back.
    QVERIFY(xKeys({u"alt+Left"_s}));
    QTRY_COMPARE(report->windowTitle(), u"Отчёт: 0042, Иванов И.И., 10.12.2026"_s);
    QCOMPARE(position->text(), u"тест 2 из 3 с кодом 0042"_s);
    QVERIFY(xKeys({u"alt+Right"_s}));
    QTRY_COMPARE(position->text(), u"тест 3 из 3 с кодом 0042"_s);
    // Saved as PDF: the report's own bytes.
    const QString pdf = QDir(dir_.path()).filePath(u"saved.pdf"_s);
    DialogSeam::setNextAnswers({pdf});
    QVERIFY(xKeys({u"ctrl+s"_s}));
    QTRY_VERIFY(QFile::exists(pdf));
    QFile saved(pdf);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("%PDF"));
    QVERIFY(DialogSeam::asked().value(0).startsWith(u"ReportSavePdf: "_s));
    // A note typed on the test and kept beside its table.
    auto* note = report->findChild<QWidget*>(u"Note"_s);
    auto* saveNote = report->findChild<QWidget*>(u"SaveNote"_s);
    xClickAt(note->mapToGlobal(note->rect().center()));
    QTRY_VERIFY(note->hasFocus());
    QVERIFY(xKeys({u"o"_s, u"k"_s}));
    xClickAt(saveNote->mapToGlobal(saveNote->rect().center()));
    const QString kept = QDir(dir_.path()).filePath(u"results.csv"_s);
    QMap<QString, QString> notes;
    QString noteWhy;
    QTRY_VERIFY(ReadNotes(kept, &notes, &noteWhy) && notes.size() == 1);
    QCOMPARE(notes.first(), u"ok"_s);
    xSend({u"Escape"_s});
    QTRY_VERIFY(!window.report());

    // The code's three tests compared, from the list's line.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(xKeys({u"ctrl+r"_s}));
    QTRY_VERIFY(window.retest() && window.retest()->isVisible());
    QCOMPARE(window.retest()->retest().tests.size(), 3);
    auto* changes = window.retest()->findChild<QTableWidget*>(u"Changes"_s);
    QCOMPARE(changes->item(0, 4)->text(), u"0"_s); // the same ratings each time
    QVERIFY(window.retest()->findChild<QLabel*>(u"Tests"_s)->text().contains(u"17.12.2026"_s));
    window.retest()->close();
    QTRY_VERIFY(!window.retest());
    // The three the list shows, summed up, and exported as a table the program reads.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(xKeys({u"ctrl+b"_s}));
    QTRY_VERIFY(window.overview() && window.overview()->isVisible());
    QVERIFY(window.overview()->findChild<QLabel*>(u"Count"_s)->text().startsWith(u"Тестов: 3."_s));
    window.overview()->close();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString csv = QDir(dir_.path()).filePath(u"chosen.csv"_s);
    DialogSeam::setNextAnswers({csv, u"Ok"_s});
    QVERIFY(xKeys({u"ctrl+e"_s}));
    QTRY_VERIFY(QFile::exists(csv));
    QList<TableRecord> exported;
    QString why;
    QVERIFY2(ReadTable(csv, &exported, &why), qPrintable(why));
    QCOMPARE(exported.size(), 3);
    QCOMPARE(exported[0].record.subjectCode, u"0042"_s);
}

void ResultsWindowX11Test::programAsksTheOperatorFirst()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CONFIG_DIRS"_s, home.filePath(u"none"_s));
    env.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
    QVERIFY(SetOperator(env, u"op"_s, "s3cret"));

    // Not at a testing station.
    QProcess refused;
    refused.setProcessEnvironment(env);
    refused.start(QStringLiteral(VELK_PROGRAM), {u"--station"_s, u"--results"_s, dir_.path()});
    QVERIFY(refused.waitForFinished(20000));
    QCOMPARE(refused.exitCode(), 2);
    QVERIFY(refused.readAllStandardError().contains("--station goes with no other option"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELK_PROGRAM), {u"--results"_s, dir_.path()});
    QVERIFY(program.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [] { return !xWindowNamed(u"^VELK-Q12 — результаты$"_s).isEmpty(); }, 15000));
    const QString dialog = xWindowNamed(u"^VELK-Q12 — результаты$"_s);
    runXTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, dialog});
    // A wrong password first: the dialog stays.
    xSend({u"o"_s, u"p"_s, u"Tab"_s, u"x"_s, u"Return"_s});
    QTest::qWait(500);
    QVERIFY(xWindowNamed(u"^VELK-Q12 — результаты: "_s).isEmpty());
    QVERIFY(!xWindowNamed(u"^VELK-Q12 — результаты$"_s).isEmpty());
    // The right one (after the first wrong guess there is no wait).
    xSend({u"s"_s, u"3"_s, u"c"_s, u"r"_s, u"e"_s, u"t"_s, u"Return"_s});
    QVERIFY(QTest::qWaitFor(
        [] { return !xWindowNamed(u"^VELK-Q12 — результаты: "_s).isEmpty(); }, 10000));
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
}

QTEST_MAIN(ResultsWindowX11Test)
#include "tst_results_window_x11.moc"
