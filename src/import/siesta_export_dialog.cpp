/*
 * Asks how many unit cells an export adds along each primitive axis, and keeps the answer in
 * supercell_added_a, supercell_added_b and supercell_added_c. Run edits copies in added_, so
 * Cancel changes no setting. The vibrator flag alters the heading text and nothing else.
 */
#include "import/siesta_export_dialog.h"

#include "run/run_settings.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

bool CSiestaexport::Run(wxWindow* parent, bool vibrator)
{
    added_[0] = supercell_added_a;
    added_[1] = supercell_added_b;
    added_[2] = supercell_added_c;
    if (!Create(parent, "Export Data for SIESTA Package", "HIDD_EXPVIB"))
        return false;

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, ID_EXPORT_HEADING,
                              vibrator ? "Export a .fdf file and .FC file for input into VIBRATOR"
                                       : "Export a .fdf file for input into SIESTA"),
             0, wxALL, 5);
    top->Add(new wxStaticText(this, ID_EXPORT_EXPLANATION,
                              "Enter the number of unit cells added in each primitive-axis direction.  \n"
                              "Enter all zeroes for a gamma-point calculation.",
                              wxDefaultPosition, wxSize(340, 60)),
             0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(2);
    const int labels[3] = {ID_EXPORT_A_LABEL, ID_EXPORT_B_LABEL, ID_EXPORT_C_LABEL};
    const int fields[3] = {ID_EXPORT_A_CELLS, ID_EXPORT_B_CELLS, ID_EXPORT_C_CELLS};
    const char* const texts[3] = {"a-axis:", "b-axis:", "c-axis:"};
    // Labels, fields, texts and added_ share the index u, 0 for a to 2 for c; a change of order in
    // one must be made in the others.
    for (int u = 0; u < 3; ++u) {
        grid->Add(new wxStaticText(this, labels[u], texts[u]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        grid->Add(new wxTextCtrl(this, fields[u], "", wxDefaultPosition, wxSize(90, -1)), 0, wxALL, 5);
    }
    top->Add(grid, 0, wxALL, 5);
    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizerAndFit(top);

    // A negative count makes no supercell; a large one a matrix no run can hold.
    for (int u = 0; u < 3; ++u)
        BindInt(fields[u], &added_[u], true, 0, kMaxSupercellAdded);
    if (RunModal() != wxID_OK)
        return false;
    // The counts are per side of the cell: with translation along all axes, 1, 1 and 0 stand for 3
    // x 3 x 1 = 9 cells.
    supercell_added_a = added_[0];
    supercell_added_b = added_[1];
    supercell_added_c = added_[2];
    return true;
}
