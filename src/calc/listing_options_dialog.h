// The dialog "Listings in Printed Output": which sections the calculation
// writes into its listing. A box is ticked when its section is written, so
// the boxes are the inverse of the suppress flags in ListingOptions.
#pragma once

#include "base/validialog_gui.h"
#include "run/listing_options.h"

class Clisting : public Validialog {
public:
    // True on OK, with every flag stored as 0 (ticked) or 1 (unticked).
    bool Run(wxWindow* parent);

    struct Section {
        const char* label;
        int id;
        int ListingFlags::*flag;
    };
    // The sections, top to bottom.
    static const Section sections[kListingFlagCount];

private:
    bool written_[kListingFlagCount] = {};
};

// Runs Clisting (the Listings commands and the start window's parameter
// menu).
void ShowListingOptionsDialog(wxWindow* parent = nullptr);
