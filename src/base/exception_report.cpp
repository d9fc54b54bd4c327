/*
 * Turns an exception in flight into a sentence for the user. RunReportingExceptions catches
 * whatever its work lets escape, and inside that handler CurrentExceptionReason throws it again to
 * sort it by type.
 */
#include "base/exception_report.h"

#include "base/report.h"

#include <exception>
#include <new>
#include <stdexcept>

std::string CurrentExceptionReason()
{
    try {
        // A bare throw with no exception being handled ends the program, so this needs an active
        // handler around the call.
        throw;
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::length_error&) {
        // A table asked for more records than any size can hold.
        return "not enough memory";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return what.empty() ? "an unknown error" : what;
    } catch (...) {
        return "an unknown error";
    }
}

void ReportCurrentException(const std::string& failure) { ShowError(failure + ": " + CurrentExceptionReason()); }

bool RunReportingExceptions(const std::string& failure, const std::function<bool()>& work)
{
    try {
        return work();
    } catch (...) {
        ReportCurrentException(failure);
        return false;
    }
}
