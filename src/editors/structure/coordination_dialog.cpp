/*
 * Asks for the limits of a coordination listing, has the listing written to a file, and shows that
 * file in a text window. Run copies the global settings into members, lets the dialog edit those,
 * and writes them back only after OK. The text window outlives the dialog, so its pointer and open
 * flag are kept outside it, either by the main window through the global slot or in two variables
 * of this file. Unsaved typing in that window is settled before the listing is written again.
 */
#include "editors/structure/coordination_dialog.h"

#include "base/app_globals.h"
#include "base/busy_state.h"
#include "base/text_frame.h"
#include "calc/coordination.h"
#include "model/tables.h"
#include "run/calc_settings.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

// Empty until somebody fills it in. ListingSlot reads it afresh on each call, so it may be filled
// or emptied between two runs of the dialog.
CoordinationWindowSlot coordination_window_slot;

namespace {

// Upper limit for the central-ligand and ligand-ligand distances, which must lie between 0 and 10.
// The distance for angles and the radii factor are bound without limits.
constexpr double kDistanceLimit = 10.0;
constexpr int kBorder = 4;
constexpr int kFieldWidth = 70;

// The coordination window when there is no main window to keep it.
TextFrame* own_window = nullptr;
bool own_window_open = false;

// Returns a slot whose window and open pointers are never null, so callers can dereference them
// without a test. If either is missing in the global slot, both are replaced together, since a
// pointer and a flag from different owners would not describe the same window.
CoordinationWindowSlot ListingSlot(wxWindow* dialog_parent)
{
    // Works on a copy, so the fallback does not leak into the global slot.
    CoordinationWindowSlot slot = coordination_window_slot;
    if (!slot.window || !slot.open) {
        slot.parent = dialog_parent ? wxGetTopLevelParent(dialog_parent) : nullptr;
        slot.window = &own_window;
        slot.open = &own_window_open;
    }
    return slot;
}

void ShowCoordinationListing(wxWindow* dialog_parent)
{
    // ShowTextWindow is given the stored pointer and flag themselves and not copies, which lets
    // the next run find the window that this one opened.
    const CoordinationWindowSlot slot = ListingSlot(dialog_parent);
    ShowTextWindow(*slot.window, *slot.open, window_geometry[3], CoordinationListingPath(), slot.parent,
                   "Atom Coordination (File: Bonds.qnd)");
}

}  // namespace

bool Ccoord::Run(int atom, wxWindow* parent)
{
    central_atom_ = atom;
    // The radio box has just two entries, so a setting outside 0 and 1 is turned into 0, all
    // atoms, before it is bound. This correction stays even if the dialog is cancelled.
    if (CoordinationParams.which_atoms < 0 || CoordinationParams.which_atoms > 1)
        CoordinationParams.which_atoms = 0;
    // From here on the dialog edits its own copies. That is what lets Cancel leave the settings
    // alone without any restoring.
    do_angles_ = CoordinationParams.do_angles != 0;
    central_ligand_limit_ = CoordinationParams.central_ligand_limit;
    ligand_ligand_limit_ = CoordinationParams.ligand_ligand_limit;
    which_atoms_ = CoordinationParams.which_atoms;
    use_radii_ = CoordinationParams.use_radii != 0;
    radii_factor_ = CoordinationParams.radii_factor;
    angle_distance_limit_ = CoordinationParams.angle_distance_limit;

    if (!Create(parent, "Coordination of Atoms", "HIDD_COORD"))
        return false;
    CreateControls();
    BindRadioBox(ID_WHICH_ATOMS, &which_atoms_);
    BindDouble(ID_CENTRAL_LIGAND, &central_ligand_limit_, true, 0.0, kDistanceLimit);
    BindDouble(ID_LIGAND_LIGAND, &ligand_ligand_limit_, true, 0.0, kDistanceLimit);
    BindDouble(ID_ANGLE_DISTANCE, &angle_distance_limit_);
    BindCheckBox(ID_DO_ANGLES, &do_angles_);
    BindCheckBox(ID_USE_RADII, &use_radii_);
    BindDouble(ID_RADII_FACTOR, &radii_factor_);
    // Atom numbers start at 1 and the array at 0, so atom 1 reads input_atoms[0]. A number outside
    // the table gives an empty label and not a read beyond the array.
    const std::string label = atom >= 1 && atom <= input_atom_count ? input_atoms[atom - 1].label : std::string();
    char text[64];
    // A label too long for the buffer is cut, as snprintf writes no more than the given size.
    std::snprintf(text, sizeof text, "Number: %d  label: %s", atom, label.c_str());
    SetControlLabel(ID_ATOM_TEXT, wxString::From8BitData(text));
    // Fitted again because the atom text has just replaced the placeholder that the layout was
    // measured with.
    Fit();

    if (RunModal() != wxID_OK)
        return false;
    // The settings are stored before the listing is attempted, so they are kept even when the
    // listing is then called off or fails.
    CoordinationParams.do_angles = do_angles_ ? 1 : 0;
    CoordinationParams.central_ligand_limit = central_ligand_limit_;
    CoordinationParams.ligand_ligand_limit = ligand_ligand_limit_;
    CoordinationParams.which_atoms = which_atoms_;
    CoordinationParams.use_radii = use_radii_ ? 1 : 0;
    CoordinationParams.radii_factor = radii_factor_;
    CoordinationParams.angle_distance_limit = angle_distance_limit_;
    // For all atoms the number passed in is replaced by -1, which is handed to
    // ListAtomCoordination in place of a real atom number.
    if (which_atoms_ == 0)
        central_atom_ = -1;

    // The listing is written anew: typing in its window is asked about
    // first (Cancel: nothing is listed).
    const CoordinationWindowSlot slot = ListingSlot(parent);
    // Comes before the busy state is set, because it may have to wait for an answer from the user.
    if (!SettleTextWindow(*slot.window, *slot.open))
        return false;
    SetBusyState(1);
    // The window is shown only for a listing that was made. The busy state is cleared on both
    // outcomes, and the caller learns the result: XAtoms::OnCoordination closes its own dialog
    // only on true.
    const bool listed = ListAtomCoordination(central_atom_);
    if (listed)
        ShowCoordinationListing(parent);
    SetBusyState(0);
    return listed;
}

void Ccoord::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The order is the meaning: the first entry gives which_atoms 0 and the second gives 1, as
    // tested in Run.
    const wxString choices[] = {"All atoms", "Selected atom only:"};
    left->Add(new wxRadioBox(this, ID_WHICH_ATOMS, "Which atoms", wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                             wxRA_SPECIFY_COLS),
              0, wxALL, kBorder);
    // Sample text that reserves room for a five-digit number and a six-character label; Run
    // replaces it before the dialog is shown.
    left->Add(new wxStaticText(this, ID_ATOM_TEXT, "Number: 00000  label: XXXXXX"), 0, wxALL, kBorder);
    head->Add(left, 1, wxALL, kBorder);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, wxID_OK, "OK");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, kHelpButtonId, "Help");
    head->Add(buttons, 0, wxALL, kBorder);
    top->Add(head, 0, wxEXPAND);

    auto* grid = new wxFlexGridSizer(2);
    const struct {
        int id;
        const char* label;
    } limits[] = {
        {ID_CENTRAL_LIGAND, "Distance limit , central-ligand (A):"},
        {ID_LIGAND_LIGAND, "Distance limit , ligand-ligand (A):"},
        {ID_ANGLE_DISTANCE, "Distance limit for angles (A):"},
    };
    for (const auto& limit : limits) {
        // The caption is a grid cell of its own, so the field is added with an empty label. That
        // keeps the captions in the left column and the fields in the right one.
        grid->Add(new wxStaticText(this, ID_LABEL, limit.label), 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        AddLabelledField(this, grid, limit.id, "", kFieldWidth);
    }
    top->Add(grid, 0, wxALL, kBorder);

    top->Add(new wxCheckBox(this, ID_DO_ANGLES, "Do angles and ligand-ligand distances"), 0, wxALL, kBorder);
    top->Add(new wxCheckBox(this, ID_USE_RADII, "Use radii to screen sorted lists"), 0, wxALL, kBorder);

    auto* factor = new wxBoxSizer(wxHORIZONTAL);
    factor->Add(new wxStaticText(this, ID_LABEL, "Factor for sum of radii:"), 0, wxALL | wxALIGN_CENTER_VERTICAL,
                kBorder);
    AddLabelledField(this, factor, ID_RADII_FACTOR, "", kFieldWidth);
    top->Add(factor, 0, wxALL, kBorder);

    SetSizerAndFit(top);
}
