/*
 * Asks the questions and shows the messages around saving, exporting, printing and erasing test
 * results, each as a modal dialog that returns a plain value. Most functions first try
 * seamAnswer(): with an answer queued through DialogSeam no dialog opens and the answer is read as
 * the choice. Otherwise the two-button questions run through askTwo() and the file choices through
 * askSaveFile(). Message boxes pass through showPlain(), which must come after their text is set.
 */
#include "ui/ResultsDialogs.h"

#include <QAction>
#include <QFileDialog>

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <optional>

namespace {

// Shared by seamAnswer() and DialogSeam. Answers are taken from the front in the order the dialogs
// come up, whatever their names, so a test must queue them in that order.
QStringList nextAnswers, askedSoFar;

// The answer a test has set for this dialog, if any: taken, and the dialog noted.
std::optional<QString> seamAnswer(const char* name, const QString& text)
{
    if (nextAnswers.isEmpty())
        return std::nullopt;
    // Noted as "name: text", and only when an answer was queued; a dialog really shown leaves no
    // entry.
    askedSoFar << QStringLiteral("%1: %2").arg(QLatin1String(name), text);
    return nextAnswers.takeFirst();
}

QPushButton* addButton(
    QMessageBox& box, const QString& text, QMessageBox::ButtonRole role, const char* name)
{
    // The box owns the button, so the pointer is good only as long as the box. The object name is
    // what finds the button from outside, whatever its caption.
    QPushButton* b = box.addButton(text, role);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Whether a word belongs to the command before it: an option ("--set-operator") or a
// placeholder in capitals ("ИМЯ", "[FOLDER]"), a closing mark after it.
bool continuesCommand(const QString& word)
{
    if (word.startsWith(u'-'))
        return true;
    QString bare = word;
    // Closing marks go one by one: "[FOLDER]," loses the comma, then the bracket, and the opening
    // bracket after that, which leaves "FOLDER".
    while (!bare.isEmpty() && QStringLiteral(".,;:)]»\"").contains(bare.back()))
        bare.chop(1);
    if (bare.startsWith(u'['))
        bare.remove(0, 1);
    bool letter = false;
    for (const QChar c : bare) {
        if (c.isLower())
            return false;
        letter = letter || c.isLetter();
    }
    // At least one letter is required, so a number or a lone dash of punctuation such as "(5)"
    // does not count as a placeholder.
    return letter;
}

// A box's text whose lines are made whole by WholeCommands.
class WholeCommands : public QObject {
public:
    // Copies the box's text now, so that each new width breaks the original text and not one
    // already broken. Text given to the box later would be overwritten by this copy at the next
    // break.
    WholeCommands(QMessageBox& box, QLabel* label)
        : QObject(&box)
        , box_(box)
        , label_(label)
        , text_(box.text())
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The box breaks a text too wide for it at the width it then gives the label:
        // there the lines are broken anew, at blanks.
        if (event->type() == QEvent::Resize && label_->wordWrap()) {
            const QString broken
                = BreakAtBlanks(text_, label_->fontMetrics(), label_->contentsRect().width());
            // Setting the text can resize the label and bring the filter back here. At an
            // unchanged width the breaks come out the same, and this comparison ends the round.
            if (broken != label_->text())
                box_.setText(broken);
        }
        return false;
    }

private:
    QMessageBox& box_;
    QLabel* label_;
    QString text_;
};

// Every box shows its text as plain text: a text may hold what a subject typed (a code
// such as "<a href=...>"), which must never be read as markup. Its lines break at blanks,
// never inside a command.
void showPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // The label is found by the name Qt gives it inside the box. Were it not found, the box would
    // still show plain text, with Qt's own line breaks. The helper is the box's child and is
    // deleted with it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        new WholeCommands(box, label);
}

// One button of a two-way question. The name serves twice: as the button's object name and as the
// queued answer that chooses it.
struct Answer {
    QString text;
    QMessageBox::ButtonRole role;
    const char* name;
};

// A question with two answers; true for the first. Return gives the default one, Esc
// the second.
bool askTwo(QWidget* parent, QMessageBox::Icon icon, const QString& title, const char* name,
    const QString& text, const Answer& first, const Answer& second, bool firstIsDefault)
{
    // A queued answer other than the first button's name counts as the second, so a misspelt one
    // reads as a refusal.
    if (const auto answer = seamAnswer(name, text))
        return *answer == QLatin1String(first.name);
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QString::fromLatin1(name));
    showPlain(box);
    QPushButton* one = addButton(box, first.text, first.role, first.name);
    QPushButton* other = addButton(box, second.text, second.role, second.name);
    box.setDefaultButton(firstIsDefault ? one : other);
    box.setEscapeButton(other);
    box.exec();
    // Closing the window counts as the escape button, so this is false for the second button, Esc
    // and closing alike.
    return box.clickedButton() == one;
}

// A yes or no question where "No" is both the default and the Esc answer: a stray Return or Esc
// never agrees to a loss.
bool ask(QWidget* parent, const char* name, const QString& text)
{
    return askTwo(parent, QMessageBox::Warning, QStringLiteral("VELK-Q12"), name, text,
        {QStringLiteral("Да"), QMessageBox::YesRole, "Yes"},
        {QStringLiteral("Нет"), QMessageBox::NoRole, "No"}, false);
}

} // namespace

// Fills lines greedily, measuring in the given font. If 10 characters fit, "aaa bbb ccc" becomes
// "aaa bbb" and "ccc", as the third word would make 11. A unit wider than the width stays whole on
// a line of its own, and existing line breaks are kept.
QString BreakAtBlanks(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // The words, each command one of them.
        QStringList units;
        bool inCommand = false;
        for (const QString& word : paragraph.split(u' ')) {
            // Joining needs an earlier unit, and there is one: inCommand is only true after a word
            // was added. Thus "VELKTarlen --set-operator ИМЯ" becomes a single unit, and the first
            // word that does not continue it ends the command.
            if (inCommand && continuesCommand(word)) {
                units.back() += u' ' + word;
                continue;
            }
            inCommand = word.contains(QLatin1String("VELKTarlen"));
            units << word;
        }
        QString line;
        for (qsizetype i = 0; i < units.size(); ++i) {
            if (i == 0) {
                line = units[i];
            } else if (metrics.horizontalAdvance(line + u' ' + units[i]) <= width) {
                line += u' ' + units[i];
            } else {
                lines << line;
                line = units[i];
            }
        }
        // An empty paragraph splits into one empty word, so it adds an empty line here and the
        // blank lines between paragraphs survive.
        lines << line;
    }
    return lines.join(u'\n');
}

SaveFailureChoice AskAfterSaveFailure(QWidget* parent, const QString& reason)
{
    if (const auto answer = seamAnswer("ResultsSaveFailed", reason))
        return *answer == QLatin1String("SaveAs") ? SaveFailureChoice::SaveAs
            : *answer == QLatin1String("Retry")   ? SaveFailureChoice::Retry
                                                  : SaveFailureChoice::Discard;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("VELK-Q12"),
        QStringLiteral("Результаты теста не сохранены: %1.\n\nСохраните их в другой файл или "
                       "повторите попытку.")
            .arg(reason),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ResultsSaveFailed"));
    showPlain(box);
    QPushButton* saveAs
        = addButton(box, QStringLiteral("Сохранить как…"), QMessageBox::AcceptRole, "SaveAs");
    QPushButton* retry
        = addButton(box, QStringLiteral("Повторить"), QMessageBox::ActionRole, "Retry");
    addButton(box, QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole, "Discard");
    box.setDefaultButton(saveAs);
    box.setEscapeButton(saveAs); // Esc never throws a record away
    box.exec();
    if (box.clickedButton() == saveAs)
        return SaveFailureChoice::SaveAs;
    if (box.clickedButton() == retry)
        return SaveFailureChoice::Retry;
    // Reached only through the discard button, since Esc and closing give the save-as choice
    // above. The loss is not confirmed here; ConfirmDiscard() is a separate question.
    return SaveFailureChoice::Discard;
}

namespace {

// A file to save into, chosen in Qt's own dialog (the same on every system, and one that
// tests can drive): a place to choose a file in, not a file manager (nothing is deleted,
// renamed or made there, and hidden files stay hidden), fit to a small screen as the main
// window's design is. Empty when cancelled.
QString askSaveFile(QFileDialog& dialog, QWidget* parent)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Set before the search for the action below, which exists only in Qt's own dialog, not in a
    // native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    // Takes out the one flag and keeps the rest of the filter. The action that would switch it
    // back on is disabled and hidden next.
    dialog.setFilter(dialog.filter() & ~QDir::Hidden);
    if (auto* showHidden = dialog.findChild<QAction*>(QStringLiteral("qt_show_hidden_action"))) {
        showHidden->setChecked(false);
        showHidden->setEnabled(false);
        showHidden->setVisible(false);
    }
    // Each side is cut on its own: a hint of 900 by 600 on an 800 by 700 area gives 800 by 600.
    // With no parent the primary screen counts.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(dialog.sizeHint().boundedTo(screen->availableSize()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString AskPdfFile(QWidget* parent, const QString& suggested)
{
    if (const auto answer = seamAnswer("ReportSavePdf", suggested))
        return *answer;
    QFileDialog dialog(
        parent, QStringLiteral("Сохранить отчёт как"), suggested, QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ReportSavePdf"));
    // Added by the dialog to a name typed without a suffix: "report" comes back as "report.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    return askSaveFile(dialog, parent);
}

QString AskExportFile(QWidget* parent, const QString& suggested)
{
    if (const auto answer = seamAnswer("ResultsExport", suggested))
        return *answer;
    QFileDialog dialog(parent, QStringLiteral("Экспорт выбранных тестов"), suggested,
        QStringLiteral("Таблица результатов (*.csv);;Файл SPSS (*.sav);;Книга Excel (*.xlsx);;"
                       "Отчёты PDF, по странице на тест (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ResultsExport"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The suffix follows the chosen file type, so "tests" typed under the SPSS filter becomes
    // "tests.sav". The signal comes only when a filter is picked, which is why "csv", the first
    // filter's suffix, is set beforehand.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        dialog.setDefaultSuffix(f.contains(u".sav") ? QStringLiteral("sav")
                : f.contains(u".xlsx")              ? QStringLiteral("xlsx")
                : f.contains(u".pdf")               ? QStringLiteral("pdf")
                                                    : QStringLiteral("csv"));
    });
    return askSaveFile(dialog, parent);
}

QString AskResultsFile(QWidget* parent, const QString& folder)
{
    if (const auto answer = seamAnswer("ResultsSaveAs", folder))
        return *answer;
    QFileDialog dialog(parent, QStringLiteral("Сохранить результаты как"), folder,
        QStringLiteral("Таблица результатов (*.csv)"));
    dialog.setObjectName(QStringLiteral("ResultsSaveAs"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // a table is added to, never replaced
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    return askSaveFile(dialog, parent);
}

QString AskEraseCode(QWidget* parent, const QString& suggested)
{
    if (const auto answer = seamAnswer("EraseCode", suggested))
        return *answer;
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("EraseCode"));
    dialog.setWindowTitle(QStringLiteral("Удаление данных обследуемого"));
    dialog.setLabelText(QStringLiteral("Код обследуемого, чьи данные удаляются по его просьбе:"));
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(QStringLiteral("Найти"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setObjectName(QStringLiteral("Code"));
    // Cancelling returns an empty string, as does accepting an empty field, so a caller can only
    // take empty as "no code". The text is returned as typed, untrimmed.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool ConfirmErasure(QWidget* parent, const QString& listing)
{
    // The cancel button is the default and the Esc answer, so erasing takes a deliberate choice of
    // the other button.
    return askTwo(parent, QMessageBox::Warning, QStringLiteral("Удаление данных обследуемого"),
        "EraseSubject", listing + QStringLiteral("\n\nУдалить всё перечисленное безвозвратно?"),
        {QStringLiteral("Удалить"), QMessageBox::DestructiveRole, "Erase"},
        {QStringLiteral("Отмена"), QMessageBox::RejectRole, "Cancel"}, false);
}

bool AskExportNotes(QWidget* parent, int notes)
{
    return ask(parent, "ExportNotes",
        QStringLiteral("К экспортируемым тестам есть заметки (%1). Экспортировать и их, в файл "
                       "рядом с таблицей?")
            .arg(notes));
}

bool AskPrinter(QWidget* parent, QPrinter* printer)
{
    // A queued answer is taken as a file path: the printer is turned to PDF output into that file,
    // and the result is always true. The real dialog writes the user's choices into the same
    // printer object.
    if (const auto answer = seamAnswer("ReportPrint", printer->docName())) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(*answer);
        return true;
    }
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPrint"));
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

bool ConfirmDiscard(QWidget* parent)
{
    return ask(parent, "ResultsDiscard",
        QStringLiteral("Результаты этого теста будут потеряны. Не сохранять их?"));
}

bool ConfirmCloseUnsaved(QWidget* parent)
{
    return ask(parent, "ResultsUnsaved",
        QStringLiteral("Результаты теста ещё не сохранены. Закрыть программу и потерять их?"));
}

void TellResultsNotice(QWidget* parent, const QString& text)
{
    // The answer's content does not matter, but it is used up, so a test must queue one for each
    // notice it expects.
    if (seamAnswer("ResultsNotice", text))
        return;
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("VELK-Q12"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ResultsNotice"));
    showPlain(box);
    box.exec();
}

// Does not consult the queued answers: the box opens and waits even while a test has some set, and
// takes none of them.
void TellProblem(QWidget* parent, const QString& text, bool critical)
{
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning,
        QStringLiteral("VELK-Q12"), text, QMessageBox::Ok, parent);
    showPlain(box);
    box.exec();
}

// True means continue, which Return also gives; Esc or closing the box means starting a new test.
bool AskResumeTest(QWidget* parent, const QString& code, const QString& name,
    const QDateTime& started, int confirmed)
{
    return askTwo(parent, QMessageBox::Question, QStringLiteral("Незавершённый тест"), "ResumeTest",
        QStringLiteral("Тест не был завершён.\n\nКод обследуемого: %1\nФамилия И.О.: %2\n"
                       "Начат: %3\nПодтверждено ответов: %4 из 112\n\nПродолжить этот тест "
                       "или начать новый?")
            .arg(code, name, started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
            .arg(confirmed),
        {QStringLiteral("Продолжить"), QMessageBox::AcceptRole, "Continue"},
        {QStringLiteral("Начать новый"), QMessageBox::RejectRole, "StartNew"}, true);
}

bool AskSaveJournaledRecord(
    QWidget* parent, const QString& code, const QString& name, const QDateTime& completed)
{
    // The three texts go in through one arg() call, so a "%2" inside the code stays as typed and
    // is not filled with the name.
    return askTwo(parent, QMessageBox::Warning, QStringLiteral("Несохранённый результат"),
        "JournaledRecord",
        QStringLiteral("Результат теста обследуемого %1 (%2), завершённого %3, не был записан в "
                       "таблицу результатов. Записать его сейчас?")
            .arg(code, name, completed.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
        {QStringLiteral("Записать"), QMessageBox::AcceptRole, "Save"},
        {QStringLiteral("Позже"), QMessageBox::RejectRole, "Later"}, true);
}

// Replaces the whole queue, dropping answers not yet used, and starts a new log. An empty list
// brings the real dialogs back.
void DialogSeam::setNextAnswers(const QStringList& answers)
{
    nextAnswers = answers;
    askedSoFar.clear();
}

QStringList DialogSeam::asked()
{
    return askedSoFar;
}
