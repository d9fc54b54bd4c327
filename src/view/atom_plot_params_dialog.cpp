/*
 * Lets the user edit the picture settings in a modal form. Run copies AtomPlotParams into the
 * dialog's members, builds the controls, ties each field to its member and copies the members back
 * after OK. In between, the colour fields, the chooser and the swatches meet only in the three
 * working RGB triples: typing and choosing write them, and ShowSwatches paints from them. The
 * label font has no member and is read and changed in AtomPlotParams itself.
 */
#include "view/atom_plot_params_dialog.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "platform/colour_chooser.h"
#include "view/atom_plot_params.h"
#include "view/structure_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kColourFieldWidth = 50;
constexpr int kWidthFieldWidth = 70;

wxSize ButtonSize(int width) { return wxSize(width, control_height); }

// Copies element by element because plain arrays cannot be assigned. The source comes first, the
// reverse of memcpy; when Run stores the result both arrays are writable, so swapped arguments
// would compile there and silently undo the user's colours.
void CopyRgb(const int* from, int* to)
{
    for (int k = 0; k < 3; ++k)
        to[k] = from[k];
}

// "Color (RGB):", three fields, the swatch and the chooser button of one
// colour, in a row of sizer with parent as the controls' parent.
void AddColourRow(wxWindow* parent, wxSizer* sizer, const int (&ids)[3], int swatch_id, int button_id,
                  const wxSize& button_size)
{
    // The captions of all three colour rows carry the same id, so a lookup by ID_COLOUR_LABEL
    // cannot tell them apart.
    sizer->Add(new wxStaticText(parent, Catmparam::ID_COLOUR_LABEL, "Color (RGB):"), 0,
               wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // The fields are created empty and get their numbers through the bindings made in Run. The ids
    // have to come in the order red, green, blue, because the row has no captions that say which
    // field is which.
    for (int id : ids)
        sizer->Add(new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(kColourFieldWidth, -1)), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // The swatch is an empty panel; its colour is set later by ShowSwatches, which finds it by
    // swatch_id.
    sizer->Add(new wxPanel(parent, swatch_id, wxDefaultPosition,
                           wxSize(small_control_size.width, small_control_size.height), wxBORDER_SIMPLE),
               0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    sizer->Add(new wxButton(parent, button_id, "Select Color...", wxDefaultPosition, button_size), 0,
               wxALL | wxALIGN_CENTER_VERTICAL, 2);
}

} // namespace

// The steps build on each other: the members take the settings first, since the swatches are
// painted from them; the controls must exist before the font label and the swatches are looked up
// by id; the modal loop comes last. A new setting needs four places kept in step: the load, a
// control, a binding and the store after OK.
bool Catmparam::Run(wxWindow* parent)
{
    // An earlier Run on the same object leaves this flag set, so it is cleared before the window
    // and its fields are created.
    controls_ready_ = false;
    if (!Create(parent, "Atom Plot Parameters", "HIDD_ATMPARAM"))
        return false;
    const AtomPlotSettings& p = AtomPlotParams;
    bond_width_ = p.bond_width;
    rim_width_ = p.rim_width;
    vector_width_ = p.vector_width;
    secondary_atoms_ = p.secondary_atoms;
    atom_radius_ = p.atom_radius;
    // The settings keep switches as int, the check boxes need bool. Any nonzero value loads as
    // ticked and is stored as 1, so a 2 comes back as 1 after OK.
    show_title_ = p.show_title != 0;
    label_mode_ = p.label_mode;
    window_fraction_ = p.window_fraction;
    show_unit_cell_ = p.show_unit_cell != 0;
    cell_shade_ = p.cell_shade;
    CopyRgb(p.cell_rgb, cell_rgb_);
    CopyRgb(p.background_rgb, background_rgb_);
    CopyRgb(p.vector_rgb, vector_rgb_);
    cell_width_ = p.cell_width;
    label_background_ = p.label_background != 0;

    CreateControls();

    // The members bound here have to outlive the modal loop, as the bindings keep their addresses;
    // being members of the dialog, they do.
    BindRadioBox(ID_SECONDARY_ATOMS, &secondary_atoms_);
    // The fraction is a share of the drawing area, so 1.0, the whole of it, is the upper limit.
    BindDouble(ID_FRACTION, &window_fraction_, true, 0.0, 1.0);
    BindDouble(ID_RADIUS, &atom_radius_);
    BindCheckBox(ID_TITLE, &show_title_);
    BindRadioBox(ID_LABEL_MODE, &label_mode_);
    BindCheckBox(ID_LABEL_BACKGROUND, &label_background_);
    BindCheckBox(ID_SHOW_CELL, &show_unit_cell_);
    BindChoice(ID_CELL_SHADE, &cell_shade_);
    // One byte per component: the limits 0 and 255 match what the swatches and the packed colour
    // of the chooser can hold.
    BindInt(ID_CELL_RED, &cell_rgb_[0], true, 0, 255);
    BindInt(ID_CELL_GREEN, &cell_rgb_[1], true, 0, 255);
    BindInt(ID_CELL_BLUE, &cell_rgb_[2], true, 0, 255);
    BindDouble(ID_RIM_WIDTH, &rim_width_);
    BindDouble(ID_BOND_WIDTH, &bond_width_);
    BindDouble(ID_VECTOR_WIDTH, &vector_width_);
    BindDouble(ID_CELL_WIDTH, &cell_width_);
    BindInt(ID_BACKGROUND_RED, &background_rgb_[0], true, 0, 255);
    BindInt(ID_BACKGROUND_GREEN, &background_rgb_[1], true, 0, 255);
    BindInt(ID_BACKGROUND_BLUE, &background_rgb_[2], true, 0, 255);
    BindInt(ID_VECTOR_RED, &vector_rgb_[0], true, 0, 255);
    BindInt(ID_VECTOR_GREEN, &vector_rgb_[1], true, 0, 255);
    BindInt(ID_VECTOR_BLUE, &vector_rgb_[2], true, 0, 255);

    // Read from the settings and not from a member, because OnFont changes the font there
    // directly.
    const PlotFont& font = AtomPlotParams.label_font;
    ShowFontLabel(this, FromBytes(font.face), font.point_size, ID_FONT_LABEL);
    ShowSwatches();

    Bind(wxEVT_BUTTON, &Catmparam::OnFont, this, ID_FONT);
    Bind(wxEVT_BUTTON, &Catmparam::OnCellColour, this, ID_CELL_COLOUR);
    Bind(wxEVT_BUTTON, &Catmparam::OnBackgroundColour, this, ID_BACKGROUND_COLOUR);
    Bind(wxEVT_BUTTON, &Catmparam::OnVectorColour, this, ID_VECTOR_COLOUR);
    // All nine component fields share one handler. It rereads the whole form and repaints the
    // three swatches, so it need not know which field changed.
    for (int id : {ID_CELL_BLUE, ID_CELL_GREEN, ID_CELL_RED, ID_BACKGROUND_BLUE, ID_BACKGROUND_GREEN,
                   ID_BACKGROUND_RED, ID_VECTOR_RED, ID_VECTOR_GREEN, ID_VECTOR_BLUE})
        Bind(wxEVT_TEXT, &Catmparam::OnColourText, this, id);

    controls_ready_ = true;
    if (RunModal() != wxID_OK)
        return false;

    // Reached only after OK; the other ways out have returned above. label_max_chars has no field
    // in this form and keeps its value.
    AtomPlotSettings& q = AtomPlotParams;
    q.bond_width = bond_width_;
    q.rim_width = rim_width_;
    q.vector_width = vector_width_;
    q.secondary_atoms = secondary_atoms_;
    q.atom_radius = atom_radius_;
    q.show_title = show_title_ ? 1 : 0;
    q.label_mode = label_mode_;
    q.window_fraction = window_fraction_;
    q.show_unit_cell = show_unit_cell_ ? 1 : 0;
    q.cell_shade = cell_shade_;
    CopyRgb(cell_rgb_, q.cell_rgb);
    CopyRgb(background_rgb_, q.background_rgb);
    CopyRgb(vector_rgb_, q.vector_rgb);
    q.cell_width = cell_width_;
    q.label_background = label_background_ ? 1 : 0;
    return true;
}

// Stacks four rows: general options with the buttons, labels and unit cell beside the line
// thicknesses, the background colour, and the vector colour. It only creates and places controls;
// the values arrive through the bindings that Run makes afterwards.
void Catmparam::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // First row: secondary atoms; the buttons, the fraction, the radius and
    // the title box.
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    // The position of a text is the value stored in secondary_atoms: 0 as primary, 1 marked, 2
    // left out. Reordering the texts would change the meaning of kept settings.
    const wxString secondary[] = {"Secondary atoms same as primary", "Mark secondary atoms", "Omit secondary atoms"};
    first->Add(new wxRadioBox(this, ID_SECONDARY_ATOMS, "Secondary atoms", wxDefaultPosition, wxDefaultSize, 3,
                              secondary, 1, wxRA_SPECIFY_COLS),
               0, wxALL, 2);
    first->Add(70, 20);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_RIGHT);
    auto* fraction = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, fraction, ID_FRACTION, "Scale to fraction of window:", 60);
    right->Add(fraction);
    auto* radius = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, radius, ID_RADIUS, "Atom radius (A):", kWidthFieldWidth);
    radius->Add(20, 20);
    radius->Add(new wxCheckBox(this, ID_TITLE, "Title"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    right->Add(radius);
    first->Add(right);
    top->Add(first);

    // Second row: labels above the unit cell; the line thicknesses beside.
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* labels = new wxStaticBoxSizer(wxVERTICAL, this, "Atom labels");
    // Controls in a framed group are children of the wxStaticBox, not of the dialog. FindWindow
    // searches descendants too, so the lookups by id from the dialog still reach them.
    wxWindow* labels_box = labels->GetStaticBox();
    auto* label_row = new wxBoxSizer(wxHORIZONTAL);
    // Again the position is the stored value: "Name" at 1 is the label text, "Number" at 2 the
    // generated-atom number.
    const wxString modes[] = {"None", "Name", "Number"};
    label_row->Add(new wxRadioBox(labels_box, ID_LABEL_MODE, "Option", wxDefaultPosition, wxDefaultSize, 3, modes,
                                  1, wxRA_SPECIFY_ROWS),
                   0, wxALL, 2);
    label_row->Add(10, 10);
    label_row->Add(new wxCheckBox(labels_box, ID_LABEL_BACKGROUND, "Backgr."), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    labels->Add(label_row);
    auto* font_row = new wxBoxSizer(wxHORIZONTAL);
    font_row->Add(new wxButton(labels_box, ID_FONT, "Font", wxDefaultPosition, ButtonSize(50)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    font_row->Add(10, 10);
    font_row->Add(new wxStaticText(labels_box, ID_FONT_LABEL, "", wxDefaultPosition, wxSize(200, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    labels->Add(font_row);
    left->Add(labels, 0, wxALL | wxEXPAND, 2);

    auto* cell = new wxStaticBoxSizer(wxVERTICAL, this, "Unit cell");
    wxWindow* cell_box = cell->GetStaticBox();
    auto* cell_row = new wxBoxSizer(wxHORIZONTAL);
    cell_row->Add(new wxCheckBox(cell_box, ID_SHOW_CELL, "Show unit cell"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    cell_row->Add(20, 10);
    cell_row->Add(new wxStaticText(cell_box, ID_LABEL, "Gray shade:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    wxArrayString shades;
    // Sixteen entries, so that the index of an entry equals its shade: the default 15 selects "15
    // black". Leaving out or inserting an entry would shift the stored shades.
    for (int s = 0; s <= 15; ++s)
        shades.Add(s == 0 ? wxString("0 white") : s == 15 ? wxString("15  black") : wxString::Format("%d", s));
    auto* shade = new wxChoice(cell_box, ID_CELL_SHADE, wxDefaultPosition, wxDefaultSize, shades);
    // At least 90 pixels, and wide enough for "15  black" with the toolkit's arrow.
    shade->SetMinSize(wxSize(std::max(90, shade->GetBestSize().GetWidth()), -1));
    cell_row->Add(shade, 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    cell->Add(cell_row);
    auto* cell_colour = new wxBoxSizer(wxHORIZONTAL);
    AddColourRow(cell_box, cell_colour, {ID_CELL_RED, ID_CELL_GREEN, ID_CELL_BLUE}, ID_CELL_SWATCH,
                 ID_CELL_COLOUR, ButtonSize(90));
    cell->Add(cell_colour);
    left->Add(cell, 0, wxALL | wxEXPAND, 2);
    second->Add(left);

    auto* widths = new wxStaticBoxSizer(wxVERTICAL, this, "Line thicknesses (in.)");
    wxWindow* widths_box = widths->GetStaticBox();
    // The arguments are the number of columns and the two gaps. Each pass of the loop below adds a
    // caption and a field, which fill one line; a single extra item would shift the pairs after
    // it.
    auto* grid = new wxFlexGridSizer(2, 2, 2);
    const std::pair<int, const char*> width_fields[] = {{ID_RIM_WIDTH, "Atom rims:"},
                                                        {ID_BOND_WIDTH, "Bonds:"},
                                                        {ID_VECTOR_WIDTH, "Vectors:"},
                                                        {ID_CELL_WIDTH, "Unit cell:"}};
    for (const auto& [id, label] : width_fields) {
        grid->Add(new wxStaticText(widths_box, ID_LABEL, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        grid->Add(new wxTextCtrl(widths_box, id, "", wxDefaultPosition, wxSize(kWidthFieldWidth, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    }
    widths->Add(grid);
    second->Add(widths, 0, wxALL, 2);
    top->Add(second);

    // The background and vector colours.
    auto* background = new wxStaticBoxSizer(wxHORIZONTAL, this, "Background color");
    AddColourRow(background->GetStaticBox(), background,
                 {ID_BACKGROUND_RED, ID_BACKGROUND_GREEN, ID_BACKGROUND_BLUE}, ID_BACKGROUND_SWATCH,
                 ID_BACKGROUND_COLOUR, ButtonSize(90));
    top->Add(background, 0, wxALL, 2);
    auto* vectors = new wxStaticBoxSizer(wxHORIZONTAL, this, "Vector color");
    AddColourRow(vectors->GetStaticBox(), vectors, {ID_VECTOR_RED, ID_VECTOR_GREEN, ID_VECTOR_BLUE},
                 ID_VECTOR_SWATCH, ID_VECTOR_COLOUR, wxSize(default_field_size.width, default_field_size.height));
    top->Add(vectors, 0, wxALL, 2);

    // Fitting comes last, because the dialog's size is computed from what the sizers already hold.
    SetSizerAndFit(top);
}

// Paints from the working copy, not from the fields, so a caller that wants typed numbers shown
// has to transfer them first.
void Catmparam::ShowSwatches()
{
    const std::pair<int, const int*> swatches[] = {
        {ID_CELL_SWATCH, cell_rgb_}, {ID_BACKGROUND_SWATCH, background_rgb_}, {ID_VECTOR_SWATCH, vector_rgb_}};
    for (const auto& [id, rgb] : swatches) {
        // The mask limits a component to one byte for painting only: 300 is painted as 44 and -1
        // as 255, while the working copy keeps the number as it is.
        SetChildBackgroundColour(this, rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF, id);
        if (wxWindow* swatch = FindWindow(id))
            swatch->Refresh(false);
    }
}

// rgb points at one of the three working triples and is changed in place, so the choice reaches
// AtomPlotParams only if the dialog later ends with OK.
void Catmparam::ChooseGroupColour(int* rgb)
{
    // Fetches what has been typed anywhere in the form. The transfer back below rewrites every
    // bound field from the members and would otherwise discard edits not yet read.
    TransferDataFromWindow();
    const std::optional<std::uint32_t> chosen = ChooseColour(PackRgb(rgb[0], rgb[1], rgb[2]));
    // No colour was chosen: the triple keeps the typed numbers just read.
    if (!chosen)
        return;
    for (int k = 0; k < 3; ++k)
        rgb[k] = GetRgbComponent(*chosen, k);
    // Fields are written one after the other, and each change sends an event. If OnColourText
    // acted on them while 255,0,0 becomes 0,0,255, it would read the old blue 0 back after red was
    // written, and the result would be 0,0,0.
    controls_ready_ = false;
    TransferDataToWindow();
    controls_ready_ = true;
    // The handler stayed quiet during the transfer, so the swatches are repainted here.
    ShowSwatches();
    Refresh();
}

// Hands the chooser the font in the settings, so there is nothing left to store on OK. The label
// is rewritten whatever the chooser did.
void Catmparam::OnFont(wxCommandEvent&)
{
    PlotFont& font = AtomPlotParams.label_font;
    ChoosePlotFont(font, this);
    ShowFontLabel(this, FromBytes(font.face), font.point_size, ID_FONT_LABEL);
    Refresh();
}

void Catmparam::OnCellColour(wxCommandEvent&) { ChooseGroupColour(cell_rgb_); }
void Catmparam::OnBackgroundColour(wxCommandEvent&) { ChooseGroupColour(background_rgb_); }
void Catmparam::OnVectorColour(wxCommandEvent&) { ChooseGroupColour(vector_rgb_); }

// Makes the swatches follow the typing: the fields go into the working copy first, since
// ShowSwatches looks only there.
void Catmparam::OnColourText(wxCommandEvent&)
{
    if (!controls_ready_)
        return;
    TransferDataFromWindow();
    ShowSwatches();
}

// Drops the result of Run, so a caller cannot tell OK from Cancel here.
void RunAtomPlotParametersDialog(wxWindow* parent)
{
    Catmparam dialog;
    dialog.Run(parent);
}

void ShowAtomPlotParametersDialog() { RunAtomPlotParametersDialog(nullptr); }
