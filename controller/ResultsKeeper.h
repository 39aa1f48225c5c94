#pragma once

#include "ResultsWriter.h"

#include <QString>

class QWidget;
class TForm1;

// Keeps each completed test's record in the results folder of the settings: the row
// in the table and the report beside it. When the row cannot be written the operator
// is asked until the record is saved somewhere or explicitly given up, and closing
// the window while a record is unsaved asks first.
class ResultsKeeper {
public:
    ResultsKeeper(QString folder, QWidget* window, FileWriter* writer = nullptr);

    // Makes the window hand every completed test's record to this keeper.
    void attachTo(TForm1& form);

    void keep(const TestRecord& record);
    bool unsaved() const { return unsaved_; }
    // Whether the window may close now (asks while a record is unsaved).
    bool mayClose() const;

private:
    QString folder_;
    QWidget* window_;
    FileWriter* writer_;
    bool unsaved_ = false;
};
