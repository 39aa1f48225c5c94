// The results window under a real X server, with real keys and clicks: a search typed,
// a column sorted by its header, a report opened from the keyboard, the next test of the
// same code, a save as PDF; and the program's own way in, the operator's name and
// password first.
#include "controller/ResultsWindow.h"
#include "formats/ProfileReport.h"
#include "storage/Spool.h"
#include "storage/SubjectFiles.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"
#include "storage/TestNotes.h"
#include "support/ProgramRun.h"
#include "support/SampleRecord.h"
#include "support/XTools.h"
#include "ui/ResultsDialogs.h"

#include <QApplication>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>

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

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Runs `act` once the active modal dialog is the one named `name`: from within that
// dialog's own event loop, where the test cannot reach otherwise.
void whenModal(const QString& name, const std::function<void(QWidget*)>& act)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name || !modal->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

} // namespace

class ResultsWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void searchSortAndReportByKeys();
    void programAsksTheOperatorFirst();
    void subjectErasedWhileAStationWrites();

private:
    QTemporaryDir dir_, state_;
};

void ResultsWindowX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    // The journals and the spool of this computer, as an erasure reaches them: the test's.
    qputenv("XDG_STATE_HOME", state_.path().toLocal8Bit());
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
    // Printed through the system's print dialog, to the printer that writes a PDF file:
    // the same page as the report's PDF.
    const QString printed = QDir(dir_.path()).filePath(u"printed.pdf"_s);
    QStringList printDialog;
    whenModal(u"ReportPrint"_s, [&](QWidget* dialog) {
        for (const QWidget* w : dialog->findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                printDialog << w->objectName();
        // Qt's own printer that writes a file, whatever printers the system has.
        if (auto* printers = dialog->findChild<QComboBox*>(u"printers"_s))
            printers->setCurrentIndex(printers->count() - 1);
        if (auto* file = dialog->findChild<QLineEdit*>(u"filename"_s))
            file->setText(printed);
        xSend({u"Return"_s});
    });
    xSend({u"ctrl+p"_s});
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(printed), qPrintable(printDialog.join(u' ')), 20000);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(pdfText(printed), pdfText(pdf));
    QVERIFY(pdfText(printed).contains(u"0042"_s));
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
    DialogSeam::setNextAnswers({csv, u"Yes"_s, u"Ok"_s});
    QVERIFY(xKeys({u"ctrl+e"_s}));
    QTRY_VERIFY(QFile::exists(csv));
    QList<TableRecord> exported;
    QString why;
    QVERIFY2(ReadTable(csv, &exported, &why), qPrintable(why));
    QCOMPARE(exported.size(), 3);
    QCOMPARE(exported[0].record.subjectCode, u"0042"_s);
    // The note went with them, as asked.
    QTRY_VERIFY(ReadNotes(csv, &notes, &why) && notes.size() == 1);
    QCOMPARE(notes.first(), u"ok"_s);
    QVERIFY(DialogSeam::asked().join(u'\n').contains(u"ExportNotes: "_s));
    // Their reports, a page each.
    const QString reports = QDir(dir_.path()).filePath(u"chosen.pdf"_s);
    DialogSeam::setNextAnswers({reports, u"Ok"_s});
    QVERIFY(xKeys({u"ctrl+e"_s}));
    QTRY_VERIFY(QFile::exists(reports));
    QCOMPARE(pdfText(reports).count(u'\f'), 3);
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

void ResultsWindowX11Test::subjectErasedWhileAStationWrites()
{
    // Three tests of the code among others, a note on one, one waiting for the database.
    QTemporaryDir folder;
    const QString code = u"ERASE-9"_s, table = QDir(folder.path()).filePath(u"results.csv"_s);
    QString why;
    for (int day = 1; day <= 5; ++day) {
        const TestRecord r = recordOf(day % 2 ? code : u"0500"_s, day, 20);
        QVERIFY(SaveRecord(folder.path(), r).saved);
        if (day == 3) {
            QVERIFY(KeepNote(table, r.id, u"заметка"_s, &why));
            QVERIFY2(SpoolRecord(SpoolFolder(), r, u"кабинет-1"_s, &why), qPrintable(why));
        }
    }
    // A test left unfinished at this computer: told under the list.
    {
        JournalState head;
        head.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        head.started = QDateTime(QDate(2026, 12, 30), QTime(9, 15));
        head.subjectCode = u"WAIT-1"_s;
        TestJournal left;
        QVERIFY2(left.begin(JournalFolder(), head, &why), qPrintable(why));
        for (int item = 1; item <= 5; ++item) {
            left.recordRating(item, 3, head.started);
            left.confirm(item, head.started);
        }
        left.release();
    }
    ResultsWindow window(folder.path());
    window.setErasure({}, false, u"op"_s);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* count = window.findChild<QLabel*>(u"Count"_s);
    QCOMPARE(window.findChild<QLabel*>(u"Waiting"_s)->text(),
        u"Ждут в журналах этого компьютера: WAIT-1 (начат 30.12.2026 09:15, подтверждено "
        "пунктов: 5 из 112)"_s);
    QVERIFY(xKeys({u"E"_s, u"R"_s, u"A"_s, u"S"_s, u"E"_s, u"Return"_s}));
    QTRY_COMPARE(count->text(), u"Тестов: 3 из 5"_s);
    QTRY_VERIFY(window.findChild<QTableView*>(u"Tests"_s)->hasFocus());

    // A station keeps writing its tests into the folder meanwhile.
    QProcess station;
    station.start(QStringLiteral(VELK_RESULTS_WRITER), {folder.path(), u"W"_s, u"100"_s});
    QVERIFY(station.waitForStarted());
    // Ctrl+Delete: the code of the line asked, Return takes it; what goes is listed, and
    // Return gives the default, Cancel: nothing goes. (The dialogs run their own loops:
    // what the test does in them it does from there.)
    QString suggested, listing, told;
    bool cancelled = false;
    whenModal(u"EraseCode"_s, [&](QWidget* dialog) {
        suggested = dialog->findChild<QLineEdit*>(u"Code"_s)->text();
        whenModal(u"EraseSubject"_s, [&](QWidget* box) {
            // (The box breaks its lines at blanks itself.)
            listing = box->findChild<QLabel*>(u"qt_msgbox_label"_s)->text().replace(u'\n', u' ');
            xSend({u"Return"_s});
            cancelled = true;
        });
        xSend({u"Return"_s});
    });
    QVERIFY(xKeys({u"ctrl+Delete"_s}));
    QTRY_VERIFY(cancelled && !QApplication::activeModalWidget());
    QCOMPARE(suggested, code);
    QVERIFY2(listing.contains(u": 3, заметок к ним: 1"_s), qPrintable(listing));
    QVERIFY2(listing.contains(u"записи, ждущие отправки в базу данных (1)"_s), qPrintable(listing));
    QCOMPARE(QDir(folder.path()).entryList({u"*ERASE-9*"_s}).size(), 3);
    // Again, and the erase button clicked.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    whenModal(u"EraseCode"_s, [&](QWidget*) {
        whenModal(u"EraseSubject"_s, [&](QWidget* box) {
            whenModal(u"ResultsNotice"_s, [&](QWidget* notice) {
                told
                    = notice->findChild<QLabel*>(u"qt_msgbox_label"_s)->text().replace(u'\n', u' ');
                xSend({u"Return"_s});
            });
            QWidget* erase = box->findChild<QWidget*>(u"Erase"_s);
            xClickAt(erase->mapToGlobal(erase->rect().center()));
        });
        xSend({u"Return"_s});
    });
    QVERIFY(xKeys({u"ctrl+Delete"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty() && !QApplication::activeModalWidget(), 30000);
    QVERIFY2(told.startsWith(u"Удалено: строк таблиц 3, отчётов 3, незавершённых тестов 0, "
                             "заметок 1, журналов 0, записей для базы данных 1"_s),
        qPrintable(told));

    // The station's tests all kept, and followed live; nothing holds the code.
    QTRY_VERIFY_WITH_TIMEOUT(station.state() == QProcess::NotRunning, 120000);
    QCOMPARE(station.exitCode(), 0);
    QTRY_COMPARE(count->text(), u"Тестов: 0 из 102"_s);
    const QByteArray bytes = code.toUtf8();
    for (const QString& where : {folder.path(), state_.path()}) {
        QDirIterator it(where, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(bytes), qPrintable(f.fileName()));
        }
    }
    // The log of erasures, shown: who, what kind, how many.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(xKeys({u"ctrl+l"_s}));
    QTableWidget* log = nullptr;
    QTRY_VERIFY((log = window.findChild<QTableWidget*>(u"ErasureEntries"_s)) && log->isVisible());
    QCOMPARE(log->rowCount(), 4);
    QCOMPARE(log->item(0, 1)->text(), u"op"_s);
    QCOMPARE(log->item(0, 2)->text(), u"строки таблицы"_s);
    QCOMPARE(log->item(0, 3)->text(), u"3"_s);
}

QTEST_MAIN(ResultsWindowX11Test)
#include "tst_results_window_x11.moc"
