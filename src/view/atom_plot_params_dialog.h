// "Atom Plot Parameters": how the structure picture looks (secondary atoms,
// radius, labels and their font, the title line, the part of the window it
// fills, the unit cell, line thicknesses and colours).
#pragma once

#include "base/validialog_gui.h"

class Catmparam : public Validialog {
public:
    enum {
        ID_SECONDARY_ATOMS = 8220,
        ID_FRACTION = 8774,
        ID_RADIUS = 8620,
        ID_TITLE = 8773,
        ID_LABEL_MODE = 8206,
        ID_LABEL_BACKGROUND = 8286,
        ID_FONT = 8592,
        ID_FONT_LABEL = 9045,
        ID_SHOW_CELL = 8775,
        ID_CELL_SHADE = 8776,
        ID_CELL_RED = 8744,
        ID_CELL_GREEN = 8743,
        ID_CELL_BLUE = 8742,
        ID_CELL_SWATCH = 8778,
        ID_CELL_COLOUR = 8205,
        ID_RIM_WIDTH = 8771,
        ID_BOND_WIDTH = 8770,
        ID_VECTOR_WIDTH = 8772,
        ID_CELL_WIDTH = 8777,
        ID_BACKGROUND_RED = 8154,
        ID_BACKGROUND_GREEN = 8155,
        ID_BACKGROUND_BLUE = 8156,
        ID_BACKGROUND_SWATCH = 9035,
        ID_BACKGROUND_COLOUR = 8161,
        ID_VECTOR_RED = 8136,
        ID_VECTOR_GREEN = 8149,
        ID_VECTOR_BLUE = 8150,
        ID_VECTOR_SWATCH = 9077,
        ID_VECTOR_COLOUR = 8142,
        ID_LABEL = 9021,
        ID_COLOUR_LABEL = 9033,
    };

    // True when the dialog ended with OK, which stores the fields into
    // AtomPlotParams; otherwise the record is as it was, except for a font
    // already confirmed with "Font".
    bool Run(wxWindow* parent);

    void OnFont(wxCommandEvent& event);
    void OnCellColour(wxCommandEvent& event);
    void OnBackgroundColour(wxCommandEvent& event);
    void OnVectorColour(wxCommandEvent& event);
    void OnColourText(wxCommandEvent& event);

private:
    void CreateControls();
    // The colour chooser for one of the three colours.
    void ChooseGroupColour(int* rgb);
    // The swatches take the colours of the working copy.
    void ShowSwatches();

    // The working copy.
    double bond_width_ = 0;
    double rim_width_ = 0;
    double vector_width_ = 0;
    int secondary_atoms_ = 0;
    double atom_radius_ = 0;
    bool show_title_ = false;
    int label_mode_ = 0;
    double window_fraction_ = 0;
    bool show_unit_cell_ = false;
    int cell_shade_ = 0;
    int cell_rgb_[3] = {0, 0, 0};
    int background_rgb_[3] = {0, 0, 0};
    int vector_rgb_[3] = {0, 0, 0};
    double cell_width_ = 0;
    bool label_background_ = false;
    // Off while the program itself writes the fields: their change events
    // then repaint nothing.
    bool controls_ready_ = false;
};

// Runs the dialog with parent (null: none).
void RunAtomPlotParametersDialog(wxWindow* parent);
