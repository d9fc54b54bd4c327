/*
 * Builds and runs the modal dialog that sets the options for the current import_format, which must
 * be set beforehand because the heading, the extension and the visible boxes follow from it. Run
 * copies the global options into members, binds the controls to those members and copies them back
 * only after OK. The ImportShows functions decide from the format number alone which radio boxes
 * appear.
 */
#include "import/import_options_dialog.h"

#include "base/utilities_gui.h"
#include "import/import_asker.h"
#include "import/import_formats.h"
#include "import/import_state.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Lists the formats without the choice; a number not listed, even one outside the format table,
// gets the box. Format 15 gives false, format 1 gives true.
bool ImportShowsSymmetrySource(int format)
{
    switch (format) {
    case 2: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 15: case 22: case 23:
    case 24: return false;
    default: return true;
    }
}

bool ImportShowsTypeSource(int format) { return format != 23 && format != 24; }

// SetImportFormat leaves import_as_molecule as it was for format 1 but resets it to 0 for format
// 3, so only format 1 can open with an earlier choice of "Molecule".
bool ImportShowsImportAs(int format) { return format == 1 || format == 3; }

bool Cimpgen::Run(wxWindow* parent)
{
    const int format = import_format;
    // Guards both table lookups here and the store after OK; a format outside the table gets an
    // empty name and extension.
    const bool has_row = format >= 0 && format < kImportFormatCount;
    const std::string name = has_row ? import_format_names[format] : std::string();
    extension_ = has_row ? import_format_extensions[format] : std::string();
    symmetry_from_symbol_ = import_symmetry_from_symbol;
    types_from_label_ = import_types_from_label;
    as_molecule_ = import_as_molecule;
    if (!Create(parent, "Import File", "HIDD_IMPLIST"))
        return false;

    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(new wxStaticText(this, ID_IMPORT_HEADING, FromBytes("Import " + name + " file"), wxDefaultPosition,
                                 wxSize(210, -1)),
                0, wxALL, 5);
    auto* extension_row = new wxBoxSizer(wxHORIZONTAL);
    extension_row->Add(new wxStaticText(this, ID_IMPORT_EXTENSION_LABEL, "File extension: "), 0,
                       wxALL | wxALIGN_CENTER_VERTICAL, 5);
    extension_row->Add(new wxTextCtrl(this, ID_IMPORT_EXTENSION, "", wxDefaultPosition, wxSize(45, -1)), 0,
                       wxALL | wxALIGN_CENTER_VERTICAL, 5);
    fields->Add(extension_row, 0, wxALL, 0);
    // The items stand in the order of the option's values, 0 for the operator texts and 1 for the
    // symbol, so reordering them would swap the meaning. The same holds for the two boxes below.
    const wxString symmetry_items[] = {"Positions as xyz", "Symbol (Hall, H-M, number)"};
    auto* symmetry = new wxRadioBox(this, ID_IMPORT_SYMMETRY_SOURCE, "Symmetry source", wxDefaultPosition,
                                    wxDefaultSize, 2, symmetry_items, 1, wxRA_SPECIFY_COLS);
    fields->Add(symmetry, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, wxID_OK, "OK");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, kHelpButtonId, "Help");

    auto* first_row = new wxBoxSizer(wxHORIZONTAL);
    first_row->Add(fields, 0, wxALL, 5);
    first_row->Add(buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    const wxString type_items[] = {"Type" + wxString(' ', 40), "Label"};
    auto* types = new wxRadioBox(this, ID_IMPORT_TYPE_SOURCE, "Get atom type numbers from", wxDefaultPosition,
                                 wxDefaultSize, 2, type_items, 1, wxRA_SPECIFY_COLS);
    const wxString as_items[] = {"Crystal", "Molecule"};
    auto* import_as = new wxRadioBox(this, ID_IMPORT_AS, "Import as", wxDefaultPosition, wxDefaultSize, 2, as_items,
                                     1, wxRA_SPECIFY_COLS);
    auto* second_row = new wxBoxSizer(wxHORIZONTAL);
    second_row->Add(types, 0, wxALL, 5);
    second_row->Add(50, 20);
    second_row->Add(import_as, 0, wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(first_row, 0, wxALL, 0);
    top->Add(second_row, 0, wxALL, 5);
    // What does not apply to the format is hidden; it keeps its value.
    symmetry->Show(ImportShowsSymmetrySource(format));
    types->Show(ImportShowsTypeSource(format));
    import_as->Show(ImportShowsImportAs(format));
    // Fitting comes after the hiding because a sizer gives hidden windows no room; fitted earlier,
    // the dialog would keep gaps for them.
    SetSizerAndFit(top);

    BindText(ID_IMPORT_EXTENSION, &extension_);
    BindRadioBox(ID_IMPORT_SYMMETRY_SOURCE, &symmetry_from_symbol_);
    BindRadioBox(ID_IMPORT_TYPE_SOURCE, &types_from_label_);
    BindRadioBox(ID_IMPORT_AS, &as_molecule_);
    // Leaving without OK returns before a global is written, so the edits stay in the members,
    // which the next Run loads afresh.
    if (RunModal() != wxID_OK)
        return false;
    if (has_row)
        import_format_extensions[format] = NormalizeImportExtension(extension_);
    // Stored even when their boxes were hidden; those members still hold what was loaded at the
    // start.
    import_as_molecule = as_molecule_;
    import_symmetry_from_symbol = symmetry_from_symbol_;
    import_types_from_label = types_from_label_;
    return true;
}
