#pragma once

#include <QString>

namespace Tandrel {

// The bug-report files of the temporary folder beyond their writing
// (TRAssert.h): whether the run has anything to report, and how long the
// reports stay for the user to send.

// How long a report stays in the temporary folder.
constexpr int kBugReportKeepDays = 30;

// Whether something went wrong in this run: an assertion failed. Only then
// does the end of the run write a report.
bool HasFailedAssertion();
// How many assertions failed in this run: a watch over part of a run (a
// test, a benchmark's teardown) compares the counts before and after it.
int FailedAssertionCount();
// Called by the assertion when its condition is false.
void NoteFailedAssertion();

// The names of report files, for keeping them when the folder is emptied.
QString BugReportPattern();
// Empties the program's temporary folder at the start and the end of a run:
// what earlier loads unpacked there goes, and so do reports older than
// kBugReportKeepDays; the newer reports stay.
void EmptyTempFolderKeepingReports();

}  // namespace Tandrel
