// Keeping results on a real X server with real keys and clicks: two whole tests into
// a results folder, and the operator's dialogs when the folder has gone.
#include "controller/KeepingResults.h"
#include "controller/ResultsKeeper.h"
#include "formats/ResultsExport.h"
#include "formats/ResultsTable.h"
#include "record/Language.h"
#include "storage/ExportsBeside.h"
#include "storage/ResultsStore.h"
#include "storage/TableFolder.h"
#include "support/AboutOkByKey.h"
#include "support/SampleRecord.h"
#include "support/ScoreList.h"
#include "support/XTools.h"
#include "ui/ResultsDialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The result is in global coordinates, which a click on the X server needs; widget coordinates
// would land elsewhere.
QPoint centreOf(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// The file is read afresh on each call, so the QTRY macros can poll it while results are still
// being written. A file that can't be opened gives an empty list and Parse's error is dropped, so
// callers judge by the line count. The header counts too: one kept test makes 2 lines, and its row
// is at index 1.
QList<QStringList> tableOf(const QString& path)
{
    QFile f(path);
    QList<QStringList> lines;
    QString error;
    if (f.open(QIODevice::ReadOnly))
        ResultsTable::Parse(f.readAll(), &lines, &error);
    return lines;
}

// Plays the operator's part in modal dialogs: each step waits for its dialog to be
// the active modal window and then acts on it, with real clicks and keys.
class DialogDriver : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>; // true once it has acted
    // Only the first step is offered the current dialog. A dialog that comes out of turn leaves
    // the queue standing, and the test then fails on its timeout or on the comparison of seen.
    QList<Step> steps;
    QStringList seen; // the object names of the dialogs acted on, in order

    DialogDriver()
    {
        // A timer also fires inside a nested event loop that a modal dialog runs, when the test
        // function itself can't go on.
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(50);
    }

private:
    void poll()
    {
        // A dialog can be modal and visible before the window manager has activated it; keys sent
        // that early would go to another window.
        QWidget* modal = QApplication::activeModalWidget();
        if (steps.isEmpty() || !modal || !modal->isVisible() || !modal->isActiveWindow())
            return;
        // The name is read before the step runs, because acting on the dialog can close it.
        const QString name = modal->objectName();
        // A step that returns false stays at the front and is tried again at the next tick, 50 ms
        // later.
        if (steps.first()(modal)) {
            seen << name;
            steps.removeFirst();
        }
    }
    QTimer timer_;
};

DialogDriver::Step clickButton(const QString& dialog, const QString& button)
{
    // The names are captured by value, as the step runs long after clickButton has returned.
    return [dialog, button](QWidget* modal) {
        if (modal->objectName() != dialog)
            return false;
        xClickAt(centreOf(modal->findChild<QPushButton*>(button)));
        return true;
    };
}

} // namespace

class ResultsX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twoWholeTestsKeepTwoRows();
    void goneFolderAsksUntilSaved();
    void discardingAsksFirst();
    void fileDialogChangesNothing();
    void exportsNeverHoldUpTheWindow();

private:
    void toItemOne(AppFixture& app);
};

void ResultsX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    InstallFontStandIns();
    runXTool(u"setxkbmap"_s, {u"us"_s});
    SpeakRussian(false, true); // the reasons in the operator's boxes, as the program gives them
}

// Goes from the start to the first item as subject 42, "bd". It needs a fixture built without an
// operator name, so that the About box's OK leads straight to the subject stage.
void ResultsX11Test::toItemOne(AppFixture& app)
{
    aboutOkByKey(app);
    QCOMPARE(app.form->ScreenState(), ssSubject);
    QVERIFY(xKeys({u"4"_s, u"2"_s, u"Tab"_s, u"b"_s, u"d"_s, u"Return"_s, u"F1"_s}));
    QTRY_COMPARE(app.form->ScreenState(), ssTesting);
}

void ResultsX11Test::twoWholeTestsKeepTwoRows()
{
    // The folder is declared first so that it is destroyed last, after the form and the keeper
    // that write into it.
    QTemporaryDir dir;
    AppFixture app(u"op"_s);
    TForm1& f = *app.form;
    ResultsKeeper keeper(dir.path(), &f);
    KeepResultsOf(f, keeper);
    // The operator stage with the configured name and the empty password.
    aboutOkByKey(app);
    QVERIFY(xKeys({u"o"_s, u"p"_s, u"Return"_s}));
    QTRY_COMPARE(f.ScreenState(), ssSubject);
    QVERIFY(xKeys({u"4"_s, u"2"_s, u"Tab"_s, u"b"_s, u"d"_s, u"Return"_s, u"F1"_s}));
    QTRY_COMPARE(f.ScreenState(), ssTesting);

    QStringList keys;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        keys << QString::number(workedExampleRating(item)) << u"Return"_s;
    QVERIFY(xKeys(keys, 8));
    QCOMPARE(f.ScreenState(), ssCompleted);
    const QString table = QDir(dir.path()).filePath(u"results.csv"_s);
    QTRY_COMPARE(tableOf(table).size(), 2);
    QStringList row = tableOf(table)[1];
    // Cells 3 to 5 are the subject's two fields and the operator. The 112 ratings start at cell 7
    // and the 32 sums follow at 7 + 112 = 119.
    QCOMPARE(row.mid(3, 3), (QStringList{u"42"_s, u"bd"_s, u"op"_s}));
    QList<int> ratings, sums;
    for (const QString& cell : row.mid(7, 112))
        ratings << cell.toInt();
    for (const QString& cell : row.mid(119, 32))
        sums << cell.toInt();
    for (int item = 1; item <= Resource::ItemCount; ++item)
        QCOMPARE(ratings[item - 1], workedExampleRating(item));
    QCOMPARE(sums, WorkedExampleSums);
    // Cell 1 is the start and cell 0 the completion, so the later time comes first in the row.
    QVERIFY(
        QDateTime::fromString(row[1], Qt::ISODate) <= QDateTime::fromString(row[0], Qt::ISODate));

    // The About box's OK again, as a new user starts the next subject: back to the
    // operator's sign-in, empty, never a second pass under the previous subject.
    aboutOkByKey(app);
    QCOMPARE(f.ScreenState(), ssSignIn);
    QCOMPARE(f.GroupBoxUser->title(), u"Введите имя пользователя"_s);
    QCOMPARE(f.EditUser->text(), QString());
    QCOMPARE(f.EditPassword->echoMode(), QLineEdit::Password);
    // The second sitting goes out as one stream of keys, from sign-in to the last item, without a
    // wait between screens.
    keys = QStringList{u"o"_s, u"p"_s, u"Return"_s, u"4"_s, u"3"_s, u"Tab"_s, u"b"_s, u"e"_s,
        u"Return"_s, u"F1"_s};
    for (int item = 1; item <= Resource::ItemCount; ++item)
        keys << u"3"_s << u"Return"_s;
    QVERIFY(xKeys(keys, 8));
    QTRY_COMPARE(tableOf(table).size(), 3);
    row = tableOf(table)[2];
    QCOMPARE(row.mid(3, 3), (QStringList{u"43"_s, u"be"_s, u"op"_s})); // its own subject
    QCOMPARE(row.mid(7, 112), QStringList(112, u"3"_s));
    // Rating 3 has the code 1 and each sum adds four answers, so every sum is 4.
    QCOMPARE(row.mid(119, 32), QStringList(32, u"4"_s));
    QCOMPARE(QDir(dir.path()).entryList({u"*.pdf"_s}).size(), 2);
    QVERIFY(!keeper.unsaved());
}

void ResultsX11Test::goneFolderAsksUntilSaved()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"results"_s);
    QVERIFY(QDir().mkpath(folder));
    AppFixture app;
    TForm1& f = *app.form;
    ResultsKeeper keeper(folder, &f);
    KeepResultsOf(f, keeper);
    toItemOne(app);
    QVERIFY(QDir(folder).removeRecursively()); // the folder goes during the test

    const QString elsewhere = dir.filePath(u"saved.csv"_s);
    DialogDriver driver;
    QString message;
    driver.steps << [&](QWidget* modal) {
        if (modal->objectName() != u"ResultsSaveFailed")
            return false;
        message = static_cast<QMessageBox*>(modal)->text().replace(u'\n', u' '); // at blanks
        // Closing the program now asks first.
        QMetaObject::invokeMethod(
            &f, [&f] { f.close(); }, Qt::QueuedConnection);
        return true;
    };
    driver.steps << clickButton(u"ResultsUnsaved"_s, u"No"_s);
    driver.steps << clickButton(u"ResultsSaveFailed"_s, u"SaveAs"_s);
    driver.steps << [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(elsewhere);
        xSend({u"Return"_s});
        return true;
    };

    QStringList keys;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        keys << u"5"_s << u"Return"_s;
    xSend(keys, 8);
    QTRY_VERIFY_WITH_TIMEOUT(tableOf(elsewhere).size() == 2, 30000);
    QCOMPARE(driver.seen,
        (QStringList{u"ResultsSaveFailed"_s, u"ResultsUnsaved"_s, u"ResultsSaveFailed"_s,
            u"ResultsSaveAs"_s}));
    QVERIFY(driver.steps.isEmpty());
    QVERIFY2(message.startsWith(u"Результаты теста не сохранены: папки результатов "_s + folder),
        qPrintable(message));
    QVERIFY(f.isVisible()); // "No": the program stays
    QCOMPARE(tableOf(elsewhere)[1].mid(7, 112), QStringList(112, u"5"_s));
    QVERIFY(!QFileInfo::exists(folder)); // nothing made in its place
    QTRY_VERIFY(!keeper.unsaved());
}

void ResultsX11Test::discardingAsksFirst()
{
    QTemporaryDir dir;
    AppFixture app;
    TForm1& f = *app.form;
    // This folder doesn't exist from the start, so the first attempt to save already fails.
    ResultsKeeper keeper(dir.filePath(u"never-made"_s), &f);
    KeepResultsOf(f, keeper);
    toItemOne(app);
    DialogDriver driver;
    // "No" must lead back to the failure dialog with the result still held; only the second round,
    // ending in "Yes", lets it go.
    driver.steps << clickButton(u"ResultsSaveFailed"_s, u"Discard"_s)
                 << clickButton(u"ResultsDiscard"_s, u"No"_s)
                 << clickButton(u"ResultsSaveFailed"_s, u"Discard"_s)
                 << clickButton(u"ResultsDiscard"_s, u"Yes"_s);
    QStringList keys;
    for (int item = 1; item <= Resource::ItemCount; ++item)
        keys << u"1"_s << u"Return"_s;
    xSend(keys, 8);
    // The last step leaves the queue as soon as its click is sent, when the dialog may still be
    // open, so both conditions are awaited.
    QTRY_VERIFY_WITH_TIMEOUT(driver.steps.isEmpty() && !QApplication::activeModalWidget(), 30000);
    QCOMPARE(driver.seen,
        (QStringList{u"ResultsSaveFailed"_s, u"ResultsDiscard"_s, u"ResultsSaveFailed"_s,
            u"ResultsDiscard"_s}));
    QVERIFY(!keeper.unsaved());
    // Neither the missing folder nor a stray file may have appeared under the temporary folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// "Сохранить как…" is a place to choose a file in: a subject or an operator cannot
// delete, rename or make anything through it, nor see hidden files.
void ResultsX11Test::fileDialogChangesNothing()
{
    QTemporaryDir dir;
    const QString table = dir.filePath(u"results.csv"_s);
    for (const QString& name : {table, dir.filePath(u".hidden.csv"_s)}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QStringList listed, enabledInMenu;
    QString askedText; // a question the dialog put (to delete, say)
    int step = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            askedText = box->text();
            box->reject();
            return;
        }
        if (!dialog || !dialog->isVisible())
            return;
        QAbstractItemView* view = dialog->findChild<QAbstractItemView*>(u"listView"_s);
        if (!view || !view->isVisible()) // the detailed view instead
            view = dialog->findChild<QAbstractItemView*>(u"treeView"_s);
        if (step == 0) { // the folder listed: the table chosen, then Delete
            if (!dialog->isActiveWindow())
                dialog->activateWindow(); // no window manager gives it the keyboard
            if (!view || view->model()->rowCount(view->rootIndex()) == 0
                || !dialog->isActiveWindow())
                return;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
            const QModelIndex tableIndex = view->model()->index(0, 0, view->rootIndex());
            view->setCurrentIndex(tableIndex);
            view->setFocus();
            xSend({u"Delete"_s});
            ++step;
        } else if (step == 1) { // the context menu of the table's entry
            const QModelIndex current = view->currentIndex();
            xClickAt(view->viewport()->mapToGlobal(view->visualRect(current).center()), 3);
            ++step;
        } else if (step == 2) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->isVisible() && action->isEnabled())
                    enabledInMenu << action->text();
            menu->close();
            dialog->reject();
            ++step;
        }
    });
    timer.start(50);
    const QString chosen = AskResultsFile(&parent, dir.path());
    timer.stop();
    QCOMPARE(step, 3);
    QCOMPARE(chosen, QString());
    QCOMPARE(listed, QStringList{u"results.csv"_s});
    QCOMPARE(askedText, QString());
    QVERIFY2(enabledInMenu.isEmpty(), qPrintable(enabledInMenu.join(u", "_s)));
    QVERIFY(QFileInfo::exists(table));
}

// The files beside a large table are made while the subject answers: the keys of the
// first items are taken while the rewrite runs, and the files end up fresh.
void ResultsX11Test::exportsNeverHoldUpTheWindow()
{
    QTemporaryDir dir;
    const QString table = dir.filePath(u"results.csv"_s);
    {
        QByteArray bytes = ResultsTable::NewFile();
        TestRecord r = SampleRecord(u"B-1"_s);
        for (int i = 0; i < 20000; ++i) {
            r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            bytes += ResultsTable::EncodeLine(ResultsTable::Row(r));
        }
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    AppFixture app;
    TForm1& f = *app.form;
    ResultsKeeper keeper(dir.path(), &f); // the files are missing: made from now on
    KeepResultsOf(f, keeper);
    ExportsBeside& exports = *keeper.localStore()->exports();
    QVERIFY(exports.busy());
    toItemOne(app);
    QVERIFY(xKeys(QStringList{u"3"_s, u"Return"_s, u"4"_s, u"Return"_s, u"5"_s, u"Return"_s}));
    QCOMPARE(f.ItemNumber(), 4);
    QVERIFY2(exports.busy(), "the rewrite ended before the first items were answered");
    QStringList keys;
    for (int item = 4; item <= Resource::ItemCount; ++item)
        keys << u"2"_s << u"Return"_s;
    QVERIFY(xKeys(keys, 8));
    QTRY_COMPARE_WITH_TIMEOUT(tableOf(table).size(), 20002, 30000);
    exports.waitIdle();
    QCOMPARE(exports.takeError(), QString());
    for (const QString& file : ExportPathsBeside(table))
        QVERIFY2(
            QFileInfo(file).lastModified() >= QFileInfo(table).lastModified(), qPrintable(file));
}

QTEST_MAIN(ResultsX11Test)
#include "tst_results_x11.moc"
