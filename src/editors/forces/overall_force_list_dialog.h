// "Overall Forces List" (Cbiglist): every force constant of the model, ten
// at a time, with its number, name, value and least-squares box (ticked:
// a refinement varies it). A page goes into the tables when the user
// leaves it with consent (Last 10, Next 10), on Set All / Clear All and on
// OK; Cancel drops only the page on screen.
#pragma once

#include "base/validialog_gui.h"
#include "editors/forces/force_list_page.h"

class Cbiglist : public Validialog {
public:
    bool Run(wxWindow* parent);

    int PageStart() const { return page_start_; }

private:
    void LoadPage();
    // The heading and the row names of the page loaded.
    void ShowPage();
    void StorePage();
    // 1 store and move on, 2 move on without storing, 0 stay.
    int AskSavePage();
    void MovePage(int step);
    void SetAllFlags(const char* question, int flag);

    void OnLast10(wxCommandEvent& event);
    void OnNext10(wxCommandEvent& event);
    void OnSetAll(wxCommandEvent& event);
    void OnClearAll(wxCommandEvent& event);

    int page_start_ = 0;
    ForceListPage loaded_;
    // The edit copies bound to the fields.
    double values_[kForceListPageRows] = {};
    bool checked_[kForceListPageRows] = {};
};

// The Control window's "Force List..." command.
void RunOverallForceList(wxWindow* parent);
