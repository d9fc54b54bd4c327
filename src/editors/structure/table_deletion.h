// Delete and Delete Range of the structure editors' lists (input atoms,
// atom types): the same questions and limits for every table, only the
// word that names the records differs.
#pragma once

#include "base/growable_table.h"
#include "base/report.h"
#include "base/utilities.h"

#include <string>

// Delete of list row `row` (0-based): beeps when the table is empty or no
// row is selected (row < 0); otherwise asks "Do you want to delete atom
// no. %d ?" (OK/Cancel) and on OK removes the record. True when a record
// was removed.
template <class Record>
bool DeleteTableRow(GrowableTable<Record>& table, int row)
{
    if (table.count <= 0 || row < 0 || row >= table.count) {
        ReportBell();
        return false;
    }
    if (AskQuestion(FormatString("Do you want to delete atom no. %d ?", row + 1), "", wxOK | wxCANCEL) != wxOK)
        return false;
    table.RemoveAt(row);
    return true;
}

// Delete Range from `low` to `high` (1-based, inclusive).
enum class RangeDeletion {
    NotAsked,   // refused or nothing to delete: no question was asked
    Kept,       // the user answered No
    Deleted,
};

// `records` names the records in the messages ("atoms", "types"). A low
// limit above the count shows "Low limit greater than number of input
// <records>" (caption "Error"); a high limit above the count is lowered to
// it; a low limit below 1 or an empty range stops silently. Otherwise asks
// "Delete input <records> numbers %d through %d ?" (Yes/No) and on Yes
// removes the range.
template <class Record>
RangeDeletion DeleteTableRange(GrowableTable<Record>& table, int low, int high, const char* records)
{
    if (table.count < low) {
        ShowError(std::string("Low limit greater than number of input ") + records);
        return RangeDeletion::NotAsked;
    }
    if (high > table.count)
        high = table.count;
    if (low < 1 || high < low)
        return RangeDeletion::NotAsked;
    if (AskQuestion(FormatString("Delete input %s numbers %d through %d ?", records, low, high), "", wxYES_NO) !=
        wxYES)
        return RangeDeletion::Kept;
    for (int i = high; i >= low; --i)
        table.RemoveAt(i - 1);
    return RangeDeletion::Deleted;
}
