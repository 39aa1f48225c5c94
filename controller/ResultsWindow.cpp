/*
 * Shows the kept tests in a sorted, filtered list and opens everything done with them: reports,
 * comparison, overview, export, and the erasure of a subject's data. `list_` holds the tests and
 * `filter_` stands between it and the table, so a row taken from the table is mapped back before
 * it is used on the list. Reloads and filter changes end in `showCount`, which refreshes the count
 * and the notices below the table. `ReportView` reads from the same list by row number, and
 * `RunResultsWindow` checks the folder and the operator before the window is built.
 */
#include "controller/ResultsWindow.h"

#include "controller/OperatorCheck.h"
#include "controller/ResultsViews.h"
#include "database/SubjectErasure.h"
#include "formats/ProfileReport.h"
#include "platform/FileChecks.h"
#include "platform/FileWriter.h"
#include "record/ProgramBuild.h"
#include "session/SignInThrottle.h"
#include "settings/OperatorSettings.h"
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "storage/TestJournal.h"
#include "storage/TestNotes.h"
#include "ui/ResultsDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The station's clock's date of a test, as the list shows its time.
QString dayOf(const TestRecord& r)
{
    return r.completed.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Widgets come first, then the connections, and the folder last, so that a reload announced by the
// list already finds its handlers in place.
ResultsWindow::ResultsWindow(const QString& folder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(
        QStringLiteral("VELK-Q12 — результаты: %1").arg(QDir::toNativeSeparators(folder)));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("&Поиск:"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Search"));
    search_->setPlaceholderText(QStringLiteral("код или фамилия"));
    search_->setClearButtonEnabled(true);
    searchLabel->setBuddy(search_);
    auto* stationLabel = new QLabel(QStringLiteral("С&танция:"), this);
    station_ = new QComboBox(this);
    station_->setObjectName(QStringLiteral("Station"));
    stationLabel->setBuddy(station_);
    dates_ = new QCheckBox(QStringLiteral("&Даты с"), this);
    dates_->setObjectName(QStringLiteral("Dates"));
    // The range starts as the last month up to today. Where the month before is shorter, addMonths
    // gives its last day.
    from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    from_->setObjectName(QStringLiteral("From"));
    auto* toLabel = new QLabel(QStringLiteral("по"), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    to_->setObjectName(QStringLiteral("To"));
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The two dates stay disabled until the box is ticked; `applyDates` switches them along
        // with it.
        d->setEnabled(false);
    }
    toLabel->setBuddy(to_);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Count"));
    sourceLabel_ = new QLabel(QStringLiteral("&Источник:"), this);
    source_ = new QComboBox(this);
    source_->setObjectName(QStringLiteral("Source"));
    source_->addItem(QStringLiteral("папка"));
    source_->addItem(QStringLiteral("база данных практики"));
    sourceLabel_->setBuddy(source_);
    // The choice of source appears only once `setDatabaseReading` is given a connection. Its two
    // entries are told apart by index: 0 is the folder, 1 the database.
    sourceLabel_->hide();
    source_->hide();
    bar->addWidget(sourceLabel_);
    bar->addWidget(source_);
    bar->addWidget(searchLabel);
    bar->addWidget(search_, 1);
    bar->addWidget(stationLabel);
    bar->addWidget(station_);
    bar->addWidget(dates_);
    bar->addWidget(from_);
    bar->addWidget(toLabel);
    bar->addWidget(to_);
    bar->addWidget(count_);
    layout->addLayout(bar);

    filter_.setSourceModel(&list_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Tests"));
    table_->setModel(&filter_);
    table_->setSortingEnabled(true);
    // Newest tests first, until the operator clicks another heading.
    table_->sortByColumn(ResultsList::Completed, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    // Tab leaves the table for the next control instead of walking through its cells.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    // Every line one text high: a height measured line by line would cost a pass over
    // every test at each change of the folder.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a font 16 pixels high each line is 24 pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This comes after the mode for all columns, which would otherwise override it: the name takes
    // the width left over.
    table_->horizontalHeader()->setSectionResizeMode(ResultsList::Name, QHeaderView::Stretch);
    table_->setWordWrap(false);
    layout->addWidget(table_, 1);

    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("Problems"));
    problems_->setWordWrap(true);
    problems_->setTextFormat(Qt::PlainText); // file names and cells as they are
    problems_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(problems_);
    // The tests this computer's journals hold: dropouts, and tests still to be taken up.
    waiting_ = new QLabel(this);
    waiting_->setObjectName(QStringLiteral("Waiting"));
    waiting_->setWordWrap(true);
    waiting_->setTextFormat(Qt::PlainText);
    layout->addWidget(waiting_);
    auto* buttons = new QHBoxLayout;
    auto* compare = new QPushButton(QStringLiteral("С&равнить тесты кода"), this);
    compare->setObjectName(QStringLiteral("Compare"));
    compare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    auto* overview = new QPushButton(QStringLiteral("О&бзор"), this);
    overview->setObjectName(QStringLiteral("Overview"));
    overview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    auto* exporting = new QPushButton(QStringLiteral("&Экспорт…"), this);
    exporting->setObjectName(QStringLiteral("Export"));
    exporting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    auto* erase = new QPushButton(QStringLiteral("&Удалить данные кода…"), this);
    erase->setObjectName(QStringLiteral("EraseSubject"));
    erase->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    auto* log = new QPushButton(QStringLiteral("&Журнал удалений"), this);
    log->setObjectName(QStringLiteral("ErasureLog"));
    log->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    buttons->addWidget(compare);
    buttons->addWidget(overview);
    buttons->addWidget(exporting);
    buttons->addWidget(erase);
    buttons->addWidget(log);
    connect(erase, &QPushButton::clicked, this, &ResultsWindow::eraseSubject);
    connect(log, &QPushButton::clicked, this, &ResultsWindow::showErasureLog);
    // The code comes from the current line, while the tests compared are looked up in the whole
    // list. With no current line nothing happens.
    connect(compare, &QPushButton::clicked, this, [this] {
        if (const int row = currentRow(); row >= 0)
            compareCode(list_.test(row).record.subjectCode);
    });
    connect(overview, &QPushButton::clicked, this, &ResultsWindow::showOverview);
    connect(exporting, &QPushButton::clicked, this, &ResultsWindow::exportShown);
    open_ = new QPushButton(QStringLiteral("&Открыть отчёт"), this);
    open_->setObjectName(QStringLiteral("OpenReport"));
    auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addStretch(1);
    buttons->addWidget(open_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The count is read from the filter's rows, so it has to be refreshed after the filter has
    // taken the new text, not before.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_.setSearch(text);
        showCount();
    });
    connect(station_, &QComboBox::currentIndexChanged, this, [this] {
        filter_.setStation(station_->currentData().toString());
        showCount();
    });
    // An empty connection string stands for the folder. `readingConnection_` must therefore be set
    // before index 1 is chosen, as `setDatabaseReading` does.
    connect(source_, &QComboBox::currentIndexChanged, this, [this](int index) {
        list_.setDatabase(index == 1 ? readingConnection_ : QString(), weakTlsAllowed_);
    });
    connect(dates_, &QCheckBox::toggled, this, &ResultsWindow::applyDates);
    connect(from_, &QDateEdit::dateChanged, this, &ResultsWindow::applyDates);
    connect(to_, &QDateEdit::dateChanged, this, &ResultsWindow::applyDates);
    // The stations are rebuilt first, because that can change the station filter and with it the
    // number of rows counted.
    connect(&list_, &ResultsList::reloaded, this, [this] {
        updateStations();
        showCount();
    });
    // The table hands over an index of the filtered, sorted view, while `openReport` expects a row
    // of the list.
    connect(table_, &QTableView::activated, this,
        [this](const QModelIndex& index) { openReport(filter_.mapToSource(index).row()); });
    connect(open_, &QPushButton::clicked, this, [this] { openReport(currentRow()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    // Enter in the search field goes on to the list, at its first line.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // With no test left by the search, the focus stays in the field.
        if (filter_.rowCount() > 0) {
            table_->setFocus(Qt::OtherFocusReason);
            table_->selectRow(0);
        }
    });

    list_.setFolder(folder);
    FitOnScreen(this, QSize(980, 600));
    search_->setFocus(Qt::OtherFocusReason);
}

// Refreshes what depends on the rows shown: the count, such as 3 of 40, the button for the report,
// and the two notices under the table. The journals are read anew at each call, so the notice on
// waiting tests is as fresh as the last reload or filter change.
void ResultsWindow::showCount()
{
    count_->setText(
        QStringLiteral("Тестов: %1 из %2").arg(filter_.rowCount()).arg(list_.rowCount()));
    open_->setEnabled(filter_.rowCount() > 0);
    QStringList waiting;
    // A valid completion time tells a finished test whose row is still missing from one broken off
    // midway; only the latter is shown with its start and its confirmed items.
    for (const WaitingTest& t : WaitingTests(JournalFolder()))
        waiting << (t.state.completed.isValid()
                ? QStringLiteral("%1 (завершён, строка ещё не в таблице)").arg(t.state.subjectCode)
                : QStringLiteral("%1 (начат %2, подтверждено пунктов: %3 из %4)")
                      .arg(t.state.subjectCode,
                          t.state.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                      .arg(t.state.confirmed)
                      .arg(Resource::ItemCount));
    // An empty label is hidden, so that it takes no space in the layout.
    waiting_->setVisible(!waiting.isEmpty());
    waiting_->setText(waiting.isEmpty() ? QString()
                                        : QStringLiteral("Ждут в журналах этого компьютера: %1")
                                              .arg(waiting.join(QStringLiteral("; "))));
    const QStringList& problems = list_.problems();
    problems_->setVisible(!problems.isEmpty());
    problems_->setText(problems.isEmpty()
            ? QString()
            : QStringLiteral("Не показано: %1").arg(problems.join(QStringLiteral("; "))));
}

// Rebuilds the station choice from the tests now loaded and keeps the operator's choice where that
// station still exists.
void ResultsWindow::updateStations()
{
    const QString chosen = station_->currentData().toString();
    // Clearing and refilling the box would otherwise fire its change signal midway and set the
    // filter to stations nobody chose.
    const QSignalBlocker quiet(station_);
    station_->clear();
    station_->addItem(QStringLiteral("все"), QString());
    for (const QString& name : list_.stations())
        station_->addItem(name, name);
    // findData gives -1 when the chosen station is gone; the choice then falls back to entry 0,
    // which stands for all stations.
    station_->setCurrentIndex(std::max(0, station_->findData(chosen)));
    // The box's signals are still blocked here, so the filter has to be told directly.
    filter_.setStation(station_->currentData().toString());
}

// Serves the tick box and both date fields alike. Without the tick the filter is handed two null
// dates, while the fields keep their values for the next time.
void ResultsWindow::applyDates()
{
    const bool on = dates_->isChecked();
    from_->setEnabled(on);
    to_->setEnabled(on);
    filter_.setDateRange(on ? from_->date() : QDate(), on ? to_->date() : QDate());
    showCount();
}

// Returns copies of the records that pass the filters, in the order the table shows them. The
// overview and the export both work on this selection.
QList<TestRecord> ResultsWindow::shownRecords() const
{
    QList<TestRecord> records;
    for (int row = 0; row < filter_.rowCount(); ++row)
        records << list_.test(filter_.mapToSource(filter_.index(row, 0)).row()).record;
    return records;
}

// Looks through all the loaded tests, not only those the filter shows, so a narrow search or date
// range does not shorten the comparison. Fewer than two tests end in a notice.
void ResultsWindow::compareCode(const QString& code)
{
    QList<TestRecord> all;
    for (const ListedTest& t : list_.tests())
        all << t.record;
    Retest retest = RetestOf(all, code);
    if (retest.tests.size() < 2) {
        TellResultsNotice(
            this, QStringLiteral("У кода %1 один тест: сравнивать его не с чем.").arg(code));
        return;
    }
    // The earlier comparison is closed first, so a new one takes its place instead of joining it.
    if (retest_)
        retest_->close();
    retest_ = new RetestView(std::move(retest), this);
    retest_->setAttribute(Qt::WA_DeleteOnClose);
    retest_->show();
    retest_->activateWindow();
}

// The figures cover the tests shown at this moment. A later change of the filter does not reach
// the open overview; calling this again replaces it.
void ResultsWindow::showOverview()
{
    if (overview_)
        overview_->close();
    overview_ = new OverviewView(OverviewOf(shownRecords()), this);
    overview_->setAttribute(Qt::WA_DeleteOnClose);
    overview_->show();
    overview_->activateWindow();
}

// Writes the shown tests to a file of the operator's choice, then offers their notes separately.
// The closing notice is put together in `told`, so the result for the notes is reported along with
// that for the tests.
void ResultsWindow::exportShown()
{
    const QList<TestRecord> records = shownRecords();
    if (records.isEmpty())
        return;
    // An empty name means no file was chosen, and nothing is written.
    const QString file = AskExportFile(
        this, QDir(QDir::homePath()).filePath(QStringLiteral("выбранные-тесты.csv")));
    if (file.isEmpty())
        return;
    QString why;
    if (!ExportSelection(records, file, &why)) {
        TellResultsNotice(this, QStringLiteral("Тесты не экспортированы: %1.").arg(why));
        return;
    }
    QString told = QStringLiteral("Тестов экспортировано: %1, в файл %2.")
                       .arg(records.size())
                       .arg(QDir::toNativeSeparators(file));
    // The notes go only where asked for, and only beside a table of the program's layout.
    if (file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        QMap<QString, QString> notes, ofTable;
        QSet<QString> ids;
        // The notes of a table cover all its tests, so they are sifted by the ids of the exported
        // ones.
        for (const TestRecord& r : records)
            ids << r.id;
        // Several tests usually share a table; the set makes sure each table's notes are read
        // once.
        QSet<QString> tables;
        for (const ListedTest& t : list_.tests())
            tables << t.table;
        for (const QString& table : std::as_const(tables))
            if (ReadNotes(table, &ofTable, &why))
                for (auto it = ofTable.cbegin(); it != ofTable.cend(); ++it)
                    if (ids.contains(it.key()))
                        notes.insert(it.key(), it.value());
        // The question comes up only when there is a note to export, and names how many. If
        // writing the notes fails, the exported tests stay and the notice gives the reason.
        if (!notes.isEmpty() && AskExportNotes(this, int(notes.size()))) {
            if (WriteNotes(file, notes, &why))
                told += QStringLiteral("\nЗаметок экспортировано: %1, в файл %2.")
                            .arg(notes.size())
                            .arg(QDir::toNativeSeparators(NotesFileOf(file)));
            else
                told += QStringLiteral("\nЗаметки не экспортированы: %1.").arg(why);
        }
    }
    TellResultsNotice(this, told);
}

// Offers the database as a second source, or hides the choice when `conninfo` is empty. The
// connection and the flag are stored before the index is set, because the handler for that change
// reads both.
void ResultsWindow::setDatabaseReading(const QString& conninfo, bool weakTlsAllowed)
{
    readingConnection_ = conninfo;
    weakTlsAllowed_ = weakTlsAllowed;
    sourceLabel_->setVisible(!conninfo.isEmpty());
    source_->setVisible(!conninfo.isEmpty());
    source_->setItemText(0,
        list_.folder().isEmpty()
            ? QStringLiteral("папка (не задана)")
            : QStringLiteral("папка %1").arg(QDir::toNativeSeparators(list_.folder())));
    // With a connection but no folder the database is chosen at once, which starts its loading.
    // With a folder the index stays 0, and the list loaded by the constructor remains.
    source_->setCurrentIndex(!conninfo.isEmpty() && list_.folder().isEmpty() ? 1 : 0);
}

// `conninfo` is used for erasing only and is kept apart from the connection the list reads
// through. The TLS flag, however, is one field shared with `setDatabaseReading`, so both calls
// have to pass the same value.
void ResultsWindow::setErasure(const QString& conninfo, bool weakTlsAllowed, const QString& who)
{
    conninfo_ = conninfo;
    weakTlsAllowed_ = weakTlsAllowed;
    who_ = who;
}

namespace {

// Each file starts with its own line break, so the result can be added straight after a heading,
// and an empty list adds nothing.
QString fileList(const QStringList& files)
{
    QString text;
    for (const QString& f : files)
        text += QStringLiteral("\n    ") + QDir::toNativeSeparators(f);
    return text;
}

// What erasing the code takes, as the operator reads it before saying yes.
QString erasureListing(const QString& code, const ErasurePlan& plan)
{
    // Kinds with nothing to erase are left out. What cannot be erased from here comes last, under
    // its own headings, so it is not mistaken for part of the erasure.
    const SubjectFiles& f = plan.files;
    QString text = QStringLiteral("Будет удалено всё, что есть о коде %1:").arg(code);
    for (const SubjectFiles::Table& t : f.tables)
        text += QStringLiteral("\n  строк таблицы %1: %2, заметок к ним: %3")
                    .arg(QDir::toNativeSeparators(t.file))
                    .arg(t.rows)
                    .arg(t.notes);
    if (!f.reports.isEmpty())
        text += QStringLiteral("\n  отчёты (%1):").arg(f.reports.size()) + fileList(f.reports);
    if (!f.unfinished.isEmpty())
        text += QStringLiteral("\n  незавершённые тесты (%1):").arg(f.unfinished.size())
            + fileList(f.unfinished);
    if (!f.journals.isEmpty())
        text += QStringLiteral("\n  журналы тестов на этом компьютере (%1):").arg(f.journals.size())
            + fileList(f.journals);
    if (!f.spooled.isEmpty())
        text += QStringLiteral("\n  записи, ждущие отправки в базу данных (%1):")
                    .arg(f.spooled.size())
            + fileList(f.spooled);
    if (plan.databaseRows > 0)
        text += QStringLiteral("\n  строк базы данных: %1").arg(plan.databaseRows);
    if (!plan.databaseNote.isEmpty())
        text
            += QStringLiteral("\nНе будет удалено: строки базы данных (%1)").arg(plan.databaseNote);
    if (!f.unreachable.isEmpty())
        text += QStringLiteral("\nНе будет удалено здесь:") + fileList(f.unreachable);
    return text;
}

} // namespace

// Goes through four steps: ask for the code, plan, confirm, erase. Nothing is deleted before the
// operator has seen the plan and agreed, and leaving either question ends the run with the data
// untouched.
void ResultsWindow::eraseSubject()
{
    const int row = currentRow();
    const QString code
        = AskEraseCode(this, row >= 0 ? list_.test(row).record.subjectCode : QString());
    if (code.isEmpty())
        return;
    // The same places and the same plan go into the erasure, so it starts from what the operator
    // was shown.
    const ErasurePlaces places{list_.folder(), conninfo_, weakTlsAllowed_};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ErasurePlan plan = PlanErasure(places, code);
    // The wait cursor is taken back before a dialog can open. Each setOverrideCursor needs its own
    // restore, because Qt stacks them.
    QApplication::restoreOverrideCursor();
    // An empty plan does not prove that nothing exists: when some place could not be reached, the
    // notice adds the listing that says so.
    if (plan.isEmpty()) {
        TellResultsNotice(this,
            QStringLiteral("Данных с кодом %1 не найдено.").arg(code)
                + (plan.files.unreachable.isEmpty() && plan.databaseNote.isEmpty()
                        ? QString()
                        : u'\n' + erasureListing(code, plan)));
        return;
    }
    if (!ConfirmErasure(this, erasureListing(code, plan)))
        return;
    // `who_` is the name set through `setErasure`; if that is empty, the system account is passed
    // on instead.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Erasure done
        = EraseSubject(places, code, plan, who_.isEmpty() ? CurrentAccountName() : who_);
    QApplication::restoreOverrideCursor();
    // The list still holds the erased tests until it is read again, so this comes before the
    // result is told.
    list_.reload();
    const ErasedFiles& e = done.files;
    // Counts what was really removed, which can differ from the plan. A negative number of
    // database rows is shown as 0, and the reason, if there is one, follows further down.
    QString text = QStringLiteral("Удалено: строк таблиц %1, отчётов %2, незавершённых тестов %3, "
                                  "заметок %4, журналов %5, записей для базы данных %6, строк "
                                  "базы данных %7.")
                       .arg(e.rows)
                       .arg(e.reports)
                       .arg(e.unfinished)
                       .arg(e.notes)
                       .arg(e.journals)
                       .arg(e.spooled)
                       .arg(std::max(done.databaseRows, 0));
    // Each kind of failure gets its own line, since one part can fail while the others succeed:
    // files that stayed, places out of reach, database rows, files beside the table, and the log
    // itself.
    if (!e.failed.isEmpty())
        text += QStringLiteral("\nНе удалось удалить:") + fileList(e.failed);
    if (!e.unreachable.isEmpty())
        text += QStringLiteral("\nНе удалено здесь:") + fileList(e.unreachable);
    if (!done.databaseNote.isEmpty())
        text += QStringLiteral("\nСтроки базы данных не удалены: %1").arg(done.databaseNote);
    if (!e.exportError.isEmpty())
        text += QStringLiteral("\nФайлы рядом с таблицей не обновлены: %1").arg(e.exportError);
    if (!done.logError.isEmpty())
        text += QStringLiteral("\nЖурнал удалений не записан: %1").arg(done.logError);
    TellResultsNotice(this, text);
}

// Shows the log kept for the list's folder. A log that cannot be read gives a notice, while one
// that reads as empty opens the view with a line saying that nothing was erased.
void ResultsWindow::showErasureLog()
{
    QList<ErasureEntry> entries;
    QString why;
    if (!ReadErasureLog(list_.folder(), &entries, &why)) {
        TellResultsNotice(this, QStringLiteral("Журнал удалений не прочитан: %1.").arg(why));
        return;
    }
    auto* view = new QDialog(this);
    view->setObjectName(QStringLiteral("ErasureLogView"));
    view->setWindowTitle(QStringLiteral("Журнал удалений"));
    // The view is shown without blocking the window and deletes itself when closed, so nothing
    // here holds on to it.
    view->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(view);
    auto* table = new QTableWidget(int(entries.size()), 4, view);
    table->setObjectName(QStringLiteral("ErasureEntries"));
    table->setHorizontalHeaderLabels({QStringLiteral("Когда"), QStringLiteral("Кто"),
        QStringLiteral("Что удалено"), QStringLiteral("Сколько")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < entries.size(); ++i) {
        const ErasureEntry& e = entries[i];
        const QStringList cells{e.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.who,
            e.kind, QString::number(e.count)};
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The widths are measured from the cells, so this has to wait until the table is filled.
    table->resizeColumnsToContents();
    auto* empty = new QLabel(QStringLiteral("Удалений не было."), view);
    empty->setVisible(entries.isEmpty());
    layout->addWidget(empty);
    layout->addWidget(table);
    auto* close = new QPushButton(QStringLiteral("&Закрыть"), view);
    connect(close, &QPushButton::clicked, view, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    view->resize(640, 360);
    view->show();
}

// Gives the current line as a row of the list, or -1 when there is none. If the table's first line
// is the list's row 7, the result is 7, not 0.
int ResultsWindow::currentRow() const
{
    const QModelIndex index = table_->currentIndex();
    return index.isValid() ? filter_.mapToSource(index).row() : -1;
}

// Expects a row of the list. The check also takes the -1 that `currentRow` gives when no line is
// current, so the button needs no check of its own.
void ResultsWindow::openReport(int row)
{
    if (row < 0 || row >= list_.rowCount())
        return;
    // Beside the list, for as long as one likes: another test opens in the same view.
    if (!report_) {
        report_ = new ReportView(list_, row, this);
        report_->setAttribute(Qt::WA_DeleteOnClose);
        report_->show(); // not modal: the list stays at hand
        report_->activateWindow();
    } else {
        report_->showTest(row);
        report_->raise();
        report_->activateWindow();
    }
}

// Shows one test's report with its note, and steps through the tests of the same code. The list is
// held by reference and the test only as a row number, so the view reads the record afresh for
// each action; the list has to outlive the view.
ReportView::ReportView(ResultsList& list, int row, QWidget* parent)
    : QDialog(parent)
    , list_(list)
{
    setObjectName(QStringLiteral("ReportView"));
    auto* layout = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    auto* scroll = scroll_;
    page_ = new QLabel(scroll);
    page_->setObjectName(QStringLiteral("ReportPage"));
    page_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(page_);
    // The label grows with the scroll area, which lets its alignment keep a narrow page centred.
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    // The psychologist's own note on the test: beside the table, never on a subject's
    // screen, in no export.
    auto* noteBar = new QHBoxLayout;
    auto* noteLabel = new QLabel(QStringLiteral("&Заметка:"), this);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("Note"));
    // Tab moves on to the next control instead of being typed into the note.
    note_->setTabChangesFocus(true);
    // Room for four lines: with a line spacing of 16 pixels the field is 76 pixels high.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 4 + 12);
    noteLabel->setBuddy(note_);
    saveNote_ = new QPushButton(QStringLiteral("Сохранить &заметку"), this);
    saveNote_->setObjectName(QStringLiteral("SaveNote"));
    noteBar->addWidget(noteLabel);
    noteBar->addWidget(note_, 1);
    noteBar->addWidget(saveNote_);
    layout->addLayout(noteBar);
    auto* buttons = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("← &Предыдущий тест"), this);
    previous_->setObjectName(QStringLiteral("PreviousTest"));
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("Position"));
    position_->setTextFormat(Qt::PlainText); // names the subject's code
    next_ = new QPushButton(QStringLiteral("С&ледующий тест →"), this);
    next_->setObjectName(QStringLiteral("NextTest"));
    auto* save = new QPushButton(QStringLiteral("&Сохранить PDF…"), this);
    save->setObjectName(QStringLiteral("SavePdf"));
    auto* print = new QPushButton(QStringLiteral("П&ечать…"), this);
    print->setObjectName(QStringLiteral("Print"));
    auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addWidget(previous_);
    buttons->addWidget(position_);
    buttons->addWidget(next_);
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { step(1); });
    connect(save, &QPushButton::clicked, this, &ReportView::savePdf);
    connect(print, &QPushButton::clicked, this, &ReportView::print);
    connect(
        new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this, &ReportView::print);
    connect(saveNote_, &QPushButton::clicked, this, &ReportView::saveNote);
    // For a dialog marked WA_DeleteOnClose, accept deletes it just as closing the window does.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated, this,
        [this] { step(-1); });
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this), &QShortcut::activated, this,
        [this] { step(1); });
    connect(
        new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &ReportView::savePdf);
    // Fills the widgets made above and sets `row_`, on which every button relies, so it must come
    // after all of them exist.
    showTest(row);
    FitOnScreen(this, QSize(760, 900));
    // Typing right after opening does not end up in the note, because the focus starts on the
    // closing button.
    close->setFocus(Qt::OtherFocusReason);
}

// Makes `row` the current test and refreshes everything that depends on it: title, page, position,
// buttons and note. The row must be a valid row of the list.
void ReportView::showTest(int row)
{
    row_ = row;
    const TestRecord& r = list_.test(row).record;
    // One arg call with all three values fills the places in a single pass, so a percent sign in a
    // code or a name is shown as typed.
    setWindowTitle(QStringLiteral("Отчёт: %1, %2, %3").arg(r.subjectCode, r.subjectName, dayOf(r)));
    // The page is drawn a quarter larger than the screen's own ratio: on a ratio of 2 the scale is
    // 2.5.
    page_->setPixmap(QPixmap::fromImage(RenderReportPage(r, devicePixelRatioF() * 1.25)));
    scroll_->ensureVisible(0, 0); // each test from the top of its page
    page_->setAccessibleName(windowTitle());
    // The rows of all tests with this code, whatever the window's filter shows. With rows 2, 5 and
    // 9 and row 5 open, `at` is 1: the label says test 2 of 3, and both step buttons are enabled.
    const QList<int> same = list_.testsOfCode(r.subjectCode);
    const qsizetype at = same.indexOf(row);
    position_->setText(
        QStringLiteral("тест %1 из %2 с кодом %3").arg(at + 1).arg(same.size()).arg(r.subjectCode));
    previous_->setEnabled(at > 0);
    next_->setEnabled(at + 1 < same.size());
    QMap<QString, QString> notes;
    QString why;
    const QString& table = list_.test(row).table;
    // A row without a table has no file to read notes from; `notes` then stays empty and so does
    // the field.
    if (!table.isEmpty())
        ReadNotes(table, &notes, &why);
    note_->setPlainText(notes.value(r.id));
    // A test of version 1.00 has no identity to keep a note by; a row of the database no
    // table to keep it beside.
    note_->setEnabled(!r.id.isEmpty() && !table.isEmpty());
    note_->setPlaceholderText(table.isEmpty()
            ? QStringLiteral("заметки хранятся рядом с таблицей папки результатов")
            : QString());
    saveNote_->setEnabled(!r.id.isEmpty());
}

// Keeps the field's text under the test's id, beside the table the test came from. Success is
// silent; only a failure brings a notice.
void ReportView::saveNote()
{
    const ListedTest& t = list_.test(row_);
    QString why;
    if (!KeepNote(t.table, t.record.id, note_->toPlainText(), &why))
        TellResultsNotice(this, QStringLiteral("Заметка не сохранена: %1.").arg(why));
}

// Moves among the tests of the same code, by -1 or 1. The Alt+arrow shortcuts come here even while
// the matching button is disabled, so the bounds are checked again and a step past either end does
// nothing.
void ReportView::step(int by)
{
    const QList<int> same = list_.testsOfCode(list_.test(row_).record.subjectCode);
    const qsizetype at = same.indexOf(row_) + by;
    if (at >= 0 && at < same.size())
        showTest(same[at]);
}

void ReportView::savePdf()
{
    const ListedTest& t = list_.test(row_);
    const QString file = AskPdfFile(
        this, QDir(QDir::homePath()).filePath(ReportFileName(t.record) + QStringLiteral(".pdf")));
    if (file.isEmpty())
        return;
    // The report is built completely before the file is touched. An empty result sets `why`, and
    // the condition below then skips the writing, so a file already there is not replaced by an
    // empty one.
    const QByteArray pdf = RenderReportPdf(t.record);
    QString why;
    FileWriter writer;
    if (pdf.isEmpty())
        why = QStringLiteral("отчёт не удалось построить");
    if (!why.isEmpty() || !writer.replace(file, pdf, &why))
        TellResultsNotice(this, QStringLiteral("Отчёт не сохранён: %1.").arg(why));
}

// Prints the report through the system's printer choice. Declining that choice ends the method
// without a notice, while a failure to print names the printer.
void ReportView::print()
{
    const TestRecord& r = list_.test(row_).record;
    // The page of the PDF: A4 within its margins, laid out in points, on whatever
    // printer the operator chooses.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("VELK-Q12: %1, %2").arg(r.subjectCode, r.subjectName));
    printer.setCreator(ProgramBuild());
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The order is left, top, right, bottom. On A4 this leaves 174 by 267 millimetres, about 493
    // by 757 points.
    printer.setPageMargins(QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter);
    if (!AskPrinter(this, &printer))
        return;
    // At 72 dots per inch one unit of the painter is one point, the unit the page is laid out in.
    // It is set after the dialog, on the printer as the operator left it.
    printer.setResolution(72);
    if (!PaintReportOn(&printer, r))
        TellResultsNotice(this,
            QStringLiteral("Отчёт не напечатан: принтер %1 недоступен.")
                .arg(printer.printerName()));
}

// Runs the window as a program of its own and returns the exit code: 2 when there is nothing to
// read from, 0 when the operator's sign-in does not succeed, otherwise the event loop's result.
// The checks come first, so no test is loaded before they pass.
int RunResultsWindow(const QString& folder, const OperatorSettings& settings,
    const QString& throttleFile, const QString& conninfo, bool weakTlsAllowed,
    const QString& readingConnection)
{
    // A missing folder is accepted as long as a database connection can take its place.
    if (folder.isEmpty() && readingConnection.isEmpty()) {
        TellProblem(nullptr,
            QStringLiteral("Папка результатов не задана: назовите её (VELKTarlen --results "
                           "ПАПКА) или задайте в настройках (VELKTarlen --results-dir ПАПКА)."),
            true);
        return 2;
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        TellProblem(nullptr, QStringLiteral("Папки результатов %1 нет.").arg(folder), true);
        return 2;
    }
    // Without a stored password verifier no sign-in is asked for. The throttle is given its file
    // before the question.
    if (!settings.OperatorPasswordVerifier().isEmpty()) {
        SignInThrottle throttle;
        throttle.keepIn(throttleFile);
        if (!AskOperator(nullptr, settings, throttle))
            return 0;
    }
    ResultsWindow window(folder);
    // Who erases, for the log: the operator who signed in, and the system's account.
    const QString account = CurrentAccountName();
    // A named operator is written with the account in brackets; with no operator name the account
    // stands alone.
    window.setErasure(conninfo, weakTlsAllowed,
        settings.OperatorUserName.isEmpty()
            ? account
            : QStringLiteral("%1 (%2)").arg(settings.OperatorUserName, account));
    // Comes after the constructor has loaded the folder, and may switch the list over to the
    // database when no folder is given.
    window.setDatabaseReading(readingConnection, weakTlsAllowed);
    window.show();
    window.activateWindow();
    // The window lives on this function's stack, so it has to stay here until the event loop ends.
    return QApplication::exec();
}
