// "Export Data for SIESTA Package": the number of unit cells added on each
// side of the primitive cell along each axis, for the SIESTA input or the
// VIBRATOR files.
#pragma once

#include "base/validialog_gui.h"

constexpr int ID_EXPORT_HEADING = 8710;
constexpr int ID_EXPORT_EXPLANATION = 9021;
constexpr int ID_EXPORT_A_LABEL = 8127;
constexpr int ID_EXPORT_B_LABEL = 8128;
constexpr int ID_EXPORT_C_LABEL = 8129;
constexpr int ID_EXPORT_A_CELLS = 8637;
constexpr int ID_EXPORT_B_CELLS = 8638;
constexpr int ID_EXPORT_C_CELLS = 8639;

// Cells added on a side: a supercell of (2 n + 1)^3 cells at most.
constexpr int kMaxSupercellAdded = 5;

class CSiestaexport : public Validialog {
public:
    // True on OK after storing supercell_added; vibrator chooses the
    // heading of the VIBRATOR export.
    bool Run(wxWindow* parent, bool vibrator);

private:
    int added_[3] = {0, 0, 0};
};
