/*
 * Words the allocation failures and delete questions of the tables; nothing is removed here, the
 * caller does that on true.
 */
#include "editors/forces/spec_list_kind.h"

#include "base/utilities.h"

void ReportNoRoom(const std::string& table_name)
{
    ShowError("New allocation for " + table_name + " failed");
}

bool AskDeleteSpec(const SpecListLook& look, int number)
{
    // The kind's text is the format itself, so its one conversion must take an int; number already
    // counts from 1.
    return AskQuestion(FormatString(look.delete_question.c_str(), number), "", wxOK | wxCANCEL) == wxOK;
}

bool AskDeleteTuple(const SpecListLook& look, int tuple, int count)
{
    // Tested before the row, so a lone tuple gets this message even when none is selected (tuple
    // -1).
    if (count <= 1) {
        ShowMessage("Can't delete last specification", look.last_tuple_caption);
        return false;
    }
    if (tuple < 0 || tuple >= count) {
        ReportBell();
        return false;
    }
    return AskQuestion(FormatString("Do you want to delete specification no. %d ?", tuple + 1), "",
                       wxOK | wxCANCEL) == wxOK;
}
