/*
 * Shows one check box per listing section and turns the ticks into suppress flags. The sections
 * table drives the whole path: one index links label, control id, flag and entry of written_, so
 * the order of the rows decides only the layout. Run fills written_ before the boxes are bound to
 * it, and the flags change only after OK.
 */
#include "calc/listing_options_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// The labels keep their trailing blanks.
const Clisting::Section Clisting::sections[kListingFlagCount] = {
    {"Input atoms and other data", 8173, &ListingFlags::skip_input_data},
    {"Cartesian symmetry matrices   ", 8792, &ListingFlags::skip_symmetry_matrices},
    {"Bonds and angles", 8793, &ListingFlags::skip_bonds_angles},
    {"S-vectors", 8798, &ListingFlags::skip_svectors},
    {"Final atom list", 8794, &ListingFlags::skip_final_atoms},
    {"Representations of species", 8795, &ListingFlags::skip_species_representations},
    {"Symmetry coordinates  ", 8796, &ListingFlags::skip_symmetry_coordinates},
    {"Correlation coefficients", 8799, &ListingFlags::skip_correlations},
    {"Basic data for each mode", 8209, &ListingFlags::skip_mode_basic_data},
    {"Detailed data for each mode", 8797, &ListingFlags::skip_mode_details},
    {"Contribution of F's to modes", 8915, &ListingFlags::skip_fcon_contributions},
};

namespace {
constexpr int kBorder = 4;
}  // namespace

bool Clisting::Run(wxWindow* parent)
{
    if (!Create(parent, "Listings in Printed Output", "HIDD_LISTING"))
        return false;
    // Turns the suppress flags round: 0 shows as ticked, any other value as unticked.
    for (int i = 0; i < kListingFlagCount; ++i)
        written_[i] = ListingOptions.*sections[i].flag == 0;

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Listing data");
    for (const Section& section : sections)
        box->Add(new wxCheckBox(box->GetStaticBox(), section.id, section.label), 0, wxALL, 2);
    top->Add(box, 0, wxEXPAND | wxALL, kBorder);
    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_CENTER | wxALL, kBorder);
    SetSizerAndFit(top);
    top->SetSizeHints(this);
    for (int i = 0; i < kListingFlagCount; ++i)
        BindCheckBox(sections[i].id, &written_[i]);

    if (RunModal() != wxID_OK)
        return false;
    // Reached only on OK, so a cancelled dialog leaves ListingOptions as it was. Unticked boxes
    // store exactly 1, whatever nonzero value the flag held before.
    for (int i = 0; i < kListingFlagCount; ++i)
        ListingOptions.*sections[i].flag = written_[i] ? 0 : 1;
    return true;
}

void ShowListingOptionsDialog(wxWindow* parent)
{
    Clisting dialog;
    dialog.Run(parent);
}
