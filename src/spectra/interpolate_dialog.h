// "Values Must Be Interpolated": asks whether an NRVS curve read on another
// grid keeps the new or the old frequencies, or whether the read stops.
#pragma once

#include "base/validialog_gui.h"

#include <string>

class Cinterpolate : public Validialog {
public:
    enum { ID_MESSAGE = 8710, ID_USE_NEW = 9088, ID_USE_OLD = 9089, ID_ABORT = 9090 };

    // Shows message; returns 1 "Use New Frequencies", 2 "Use Old
    // Frequencies", 0 "Abort Reading" (and 0 when the dialog cannot be
    // made); a dialog closed otherwise returns the id that ended it.
    int Run(wxWindow* parent, const std::string& message);

private:
    void OnUseNew(wxCommandEvent& event);
    void OnUseOld(wxCommandEvent& event);
    void OnAbort(wxCommandEvent& event);
};

// The merge question of the observed-spectrum reader: Cinterpolate without
// parent.
int AskInterpolation(const std::string& message);
