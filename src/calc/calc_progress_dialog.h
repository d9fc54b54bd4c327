// The progress window of a calculation: a small modeless window with three
// status lines and a Cancel button. It is the CalculationProgress of the
// run: it shows the status lines, yields to the toolkit, and collects the
// keys pressed during the run so that the run can poll for Esc.
#pragma once

#include "run/calc_progress.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>

#include <deque>
#include <string>

class wxStaticText;
class wxWindow;

class Ccalcprog : public wxDialog, public CalculationProgress, private wxEventFilter {
public:
    explicit Ccalcprog(wxWindow* parent);
    ~Ccalcprog() override;

    bool RefreshStatus() override;
    void YieldToEvents() override;
    int TakeKeyPress() override;

    void OnCancel(wxCommandEvent& event);

    int cancel_requested = 0;

private:
    void CreateControls();
    int FilterEvent(wxEvent& event) override;

    wxStaticText* title_text_ = nullptr;
    wxStaticText* line_texts_[3] = {nullptr, nullptr, nullptr};
    std::deque<int> keys_;
    bool yielding_ = false;
    bool escape_latched_ = false;   // Esc reported and not released since

    wxDECLARE_EVENT_TABLE();
};

// The Calculate command's run: the checks before a run, the progress window
// for its time (every other window disabled, so that nothing starts a second
// run or changes the model meanwhile), and the run itself. listing_path
// receives the listing's path. True when the run succeeded; the caller then
// shows the results.
bool RunCalculationWithProgress(wxWindow* parent, std::string& listing_path);
