#pragma once

class ResultsKeeper;
class TForm1;

// The main window's test kept by a keeper: the session's journal and record, the
// leftovers offered after each operator's sign-in, an unfinished test taken up in the
// window, the window's sign-out leaving the test to its journal. While results are kept
// the About box's OK after the subject stage signs out (no record is ever made from
// entries that the subject of a pass did not type).
void KeepResultsOf(TForm1& form, ResultsKeeper& keeper);
