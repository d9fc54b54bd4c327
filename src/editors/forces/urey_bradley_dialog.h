// The Urey-Bradley editors: "Urey-Bradley Data" (Cub) with the nature of
// f', the print option and the lists of polyhedra and ligand-ligand bonds,
// and the two record editors it opens, "Urey-Bradley Polyhedron
// Specifications" (Cubpoly) and "Urey-Bradley Ligand-Ligand Bond
// Specifications" (Cubco). Every list action changes the tables at once;
// the two settings reach the model only with OK of the data dialog, and
// Cancel puts back the tables as they were when it opened.
#pragma once

#include "base/validialog_gui.h"
#include "editors/forces/record_stepper_dialog.h"

class wxListBox;

class Cubco : public RecordStepperDialog {
public:
    Cubco();

protected:
    void CreateControls(bool fit) override;
};

class Cubpoly : public RecordStepperDialog {
public:
    Cubpoly();

protected:
    void CreateControls(bool fit) override;
};

class Cub : public Validialog {
public:
    enum {
        ID_FPRIME_MODEL = 8206,
        ID_PRINT_DERIVED = 8958,
        ID_POLYHEDRON_HEADER = 9024,
        ID_POLYHEDRON_LIST = 8140,
        ID_REVISE_POLYHEDRON = 8489,
        ID_ADD_POLYHEDRON = 8142,
        ID_DELETE_POLYHEDRON = 8165,
        ID_DERIVE = 9013,
        ID_BOND_HEADER = 9025,
        ID_BOND_LIST = 8959,
        ID_REVISE_BOND = 8960,
        ID_ADD_BOND = 8961,
        ID_DELETE_BOND = 8168,
    };

    // True when the dialog ended with OK.
    bool Run(wxWindow* parent);

    // Refills both lists from the tables and selects the rows kept in
    // ub_polyhedron_selection and ub_bond_selection.
    void FillLists();

    // A nature of f' chosen: the bond list shows it at once.
    void OnFprimeModel(wxCommandEvent& event);
    void OnAddPolyhedron(wxCommandEvent& event);
    void OnAddBond(wxCommandEvent& event);
    void OnRevisePolyhedron(wxCommandEvent& event);
    void OnReviseBond(wxCommandEvent& event);
    void OnDeletePolyhedron(wxCommandEvent& event);
    void OnDeleteBond(wxCommandEvent& event);
    void OnDeriveBonds(wxCommandEvent& event);

private:
    void CreateControls(bool fit);
    // The lists again after a list action; the two settings keep what the
    // user chose.
    void RefreshLists();

    wxListBox* bond_list_ = nullptr;
    wxListBox* polyhedron_list_ = nullptr;
    int fprime_model_ = 0;
    bool print_derived_ = false;
};

// Forces > Urey-Bradley and the Urey-Bradley step of New.
void RunUreyBradleyEditor(wxWindow* parent);
