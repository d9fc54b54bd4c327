// The net under the commands that run readers and calculations: an
// exception that escapes one of them (a table that could not grow, a value
// that no check foresaw) ends that command as a failure the user is told
// about, in an error box, instead of ending the program.
#pragma once

#include <functional>
#include <string>

// The reason of the exception being handled, for a message: its own text;
// "not enough memory" for an allocation that failed or was too large;
// "an unknown error" for an exception of no standard kind. Only inside a
// catch block.
std::string CurrentExceptionReason();

// Shows failure + ": " + the reason of the exception being handled, as an
// error ("Reading x.qnr failed: not enough memory"). Only inside a catch
// block.
void ReportCurrentException(const std::string& failure);

// Runs work and gives its result. An exception that escapes work is
// reported as above and gives false: the caller then puts back what work
// changed, as for any other failure.
bool RunReportingExceptions(const std::string& failure, const std::function<bool()>& work);
