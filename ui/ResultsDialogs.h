#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QPrinter;
class QWidget;

// A message box's text with its lines broken at blanks where they are wider than `width`,
// and never inside a command: the program's name with the options and placeholders that
// follow it ("VELKTarlen --set-operator ИМЯ") stays on one line. Where the toolkit breaks
// a line itself it also breaks after hyphens.
QString BreakAtBlanks(const QString& text, const QFontMetrics& metrics, int width);

// The operator's dialogs around keeping a test's results. Each is modal, in Russian,
// and names its objects so that tests can find them.
enum class SaveFailureChoice { SaveAs, Retry, Discard };

// The results could not be written: why, and what now ("Сохранить как…", retry,
// discard). Dialog "ResultsSaveFailed", buttons "SaveAs", "Retry", "Discard".
SaveFailureChoice AskAfterSaveFailure(QWidget* parent, const QString& reason);

// A table file for "Сохранить как…" (dialog "ResultsSaveAs"); empty when cancelled.
QString AskResultsFile(QWidget* parent, const QString& folder);

// A PDF file to save a report as (dialog "ReportSavePdf"), `suggested` its name at first;
// empty when cancelled.
QString AskPdfFile(QWidget* parent, const QString& suggested);
// A file to export the chosen tests into (dialog "ResultsExport"): a table (.csv), an SPSS
// file (.sav) or a workbook (.xlsx); empty when cancelled.
QString AskExportFile(QWidget* parent, const QString& suggested);
// The subject code whose data is to be erased (dialog "EraseCode", field "Code"),
// `suggested` at first; empty when cancelled.
QString AskEraseCode(QWidget* parent, const QString& suggested);
// Asks once more before a subject's data is erased, `listing` naming what goes (dialog
// "EraseSubject", buttons "Erase" and "Cancel", the default): true to erase.
bool ConfirmErasure(QWidget* parent, const QString& listing);

// Asks whether the psychologist's notes on the exported tests go with them (dialog
// "ExportNotes"): true to write them beside the export.
bool AskExportNotes(QWidget* parent, int notes);

// The system's print dialog for `printer` (dialog "ReportPrint"): true to print. For
// tests, the seam's answer is a PDF file the printer then writes.
bool AskPrinter(QWidget* parent, QPrinter* printer);

// Asks before the record is given up (dialog "ResultsDiscard"); true to discard.
bool ConfirmDiscard(QWidget* parent);

// Asks before the program closes with a record unsaved (dialog "ResultsUnsaved").
bool ConfirmCloseUnsaved(QWidget* parent);

// Tells where the row went when results.csv was another program's table, and that
// the report failed while the row was kept (dialog "ResultsNotice").
void TellResultsNotice(QWidget* parent, const QString& text);

// A problem that keeps the program from starting (`critical`) or that the operator
// should know of before the test begins.
void TellProblem(QWidget* parent, const QString& text, bool critical);

// An unfinished test was found after the operator stage (dialog "ResumeTest", title
// "Незавершённый тест", buttons "Continue" — the default — and "StartNew"): true to
// take it up again.
bool AskResumeTest(QWidget* parent, const QString& code, const QString& name,
    const QDateTime& started, int confirmed);

// A completed test whose row never reached the table (dialog "JournaledRecord",
// buttons "Save" — the default — and "Later"): true to write it now.
bool AskSaveJournaledRecord(
    QWidget* parent, const QString& code, const QString& name, const QDateTime& completed);

// For tests: the answers the next dialogs get without being shown, in order, each the
// object name of a button ("Save", "Continue", "SaveAs", "Yes"; "Ok" for a notice, a file
// name for "Сохранить как…"). A dialog asked while none is left is shown as usual.
namespace DialogSeam {
void setNextAnswers(const QStringList& answers);
// What the dialogs answered so were: "<dialog name>: <its text>", in order.
QStringList asked();
} // namespace DialogSeam
