// The atom-types editor "Atom Types": the masses, charges, radii, colours
// and grey shades of the model's atom types, edited live in the table
// (Cancel puts back the table as it was when the dialog opened, and the
// isotope configurations that its Isotopes dialog changed).
#pragma once

#include "base/record_list_dialog.h"
#include "base/table_snapshot.h"
#include "calc/isotopes.h"
#include "model/tables.h"

class wxStaticText;

class XTypes : public RecordListDialog {
public:
    // Control ids that the handlers and tests use.
    enum {
        ID_NEW = 8728,
        ID_DELETE = 8729,
        ID_DELETE_RANGE = 8730,
        ID_CLEAR = 8739,
        ID_DEFAULTS = 8740,
        ID_TYPE_LIST = 8725,
        ID_LIST_HEADER = 8737,
        ID_NUMBER = 8738,
        ID_IN_USE = 8741,
        ID_TYPE_NUMBER = 8715,
        ID_MASS = 8733,
        ID_CHARGE = 8734,
        ID_RADIUS = 8735,
        ID_USE_CHARGE = 8736,
        ID_RED = 8154,
        ID_GREEN = 8155,
        ID_BLUE = 8156,
        ID_SWATCH = 8157,
        ID_SELECT_COLOUR = 8158,
        ID_SHADE = 8159,
        ID_RANGE_LOW = 8719,
        ID_RANGE_HIGH = 8720,
        ID_ISOTOPES = 9011,
    };

    // True when the dialog ended with OK; otherwise the table is as it was
    // before (also when the dialog could not open).
    bool Run(wxWindow* parent);

    void OnNew(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnDeleteRange(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);
    void OnSelectColour(wxCommandEvent& event);
    void OnIsotopes(wxCommandEvent& event);
    void OnColourText(wxCommandEvent& event);

protected:
    int RecordCount() const override { return atom_type_count; }
    void ShowSelectedRecord() override;
    void StoreSelectedRecord() override;
    void RemoveSelectedRecord() override;
    void FillRecordList() override;

private:
    void CreateControls();
    // Appends a new type and selects it; false when the table cannot grow.
    bool AddType();
    // The swatch takes the colour of the edit copies.
    void ShowSwatch();

    // Edit copies of the selected type.
    int type_number_ = 0;
    double mass_ = 0;
    double charge_ = 0;
    double radius_ = 0;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    int shade_ = 0;
    bool use_charge_ = false;
    // The limits of Delete Range.
    int range_low_ = 0;
    int range_high_ = 0;

    TableSnapshot<AtomType> snapshot_;
    // What the Isotopes dialog may change, put back with the table on
    // Cancel: the configurations, and whether the model counted as changed.
    IsotopeConfigurations isotopes_;
    bool modified_ = false;
    wxStaticText* number_label_ = nullptr;
    wxStaticText* in_use_label_ = nullptr;
};

// Runs XTypes (the Atom Types command and the New walk-through).
void RunAtomTypesEditor(wxWindow* parent);
