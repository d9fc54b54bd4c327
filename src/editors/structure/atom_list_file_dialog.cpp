/*
 * Lets the user edit the field string and file name of an atom list and starts the reading. Run
 * copies the two globals into members and binds the controls to them. Each reading button checks
 * the fields, writes the globals back and calls ReadAndEnd, which reads from those globals and
 * closes the dialog. The outcome reaches Run through read_.
 */
#include "editors/structure/atom_list_file_dialog.h"

#include "base/file_chooser.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "document/defaults.h"
#include "editors/structure/atom_list_file.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 5;
constexpr int kFieldsWidth = 374;
constexpr int kFileNameWidth = 317;

} // namespace

bool Catfile::Run(wxWindow* parent)
{
    // Stays true unless a read fails, so plain OK returns true. It is set anew on each Run, or an
    // earlier failure would carry over.
    read_ = true;
    if (!Create(parent, "Read Atoms List from File", "HIDD_ATFILE"))
        return false;
    file_name_ = atom_file_name;
    fields_ = atom_file_fields;
    CreateControls();
    BindPath(ID_FILE_NAME, &file_name_);
    // Messages name the field by its box.
    SetFieldName(FindWindow(ID_FIELDS), "Field string");
    BindText(ID_FIELDS, &fields_);
    Bind(wxEVT_BUTTON, &Catfile::OnRead, this, ID_READ);
    Bind(wxEVT_BUTTON, &Catfile::OnBrowse, this, ID_BROWSE);
    // The texts reach the globals only through the two reading buttons.
    return RunModal() == wxID_OK && read_;
}

void Catfile::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALL | wxALIGN_RIGHT, kBorder);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Field string");
    wxWindow* inside = box->GetStaticBox();
    box->Add(new wxTextCtrl(inside, ID_FIELDS, "", wxDefaultPosition, wxSize(kFieldsWidth, -1)), 0, wxALL, kBorder);
    // Two columns, so the four texts make two rows. They share one id, as no code here looks them
    // up.
    auto* vocabulary = new wxFlexGridSizer(2, 0, 10);
    for (const char* text : {"LAB - atom label", "TYP - atom type (atomic number)",
                             "COO - coordinates (three numbers)     ", "DUM - skip this field"})
        vocabulary->Add(new wxStaticText(inside, ID_VOCABULARY, text), 0, wxALL, 2);
    box->Add(vocabulary, 0, wxALL, kBorder);
    top->Add(box, 0, wxALL | wxEXPAND, kBorder);

    auto* name_row = new wxBoxSizer(wxHORIZONTAL);
    name_row->Add(new wxStaticText(this, ID_FILE_LABEL, "File name:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    name_row->Add(new wxTextCtrl(this, ID_FILE_NAME, "", wxDefaultPosition, wxSize(kFileNameWidth, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(name_row, 0, wxALL, kBorder);

    auto* reading = new wxBoxSizer(wxHORIZONTAL);
    reading->Add(new wxButton(this, ID_READ, "Read Named File..."), 0, wxALL, kBorder);
    reading->Add(20, 20);
    reading->Add(new wxButton(this, ID_BROWSE, "Browse..."), 0, wxALL, kBorder);
    top->Add(reading, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    SetSizerAndFit(top);
}

void Catfile::StoreFieldString()
{
    // A string that already fits is kept whole; a longer one loses its end, even in the middle of
    // a field name.
    atom_file_fields = fields_.substr(0, kAtomFileFieldsLength);
}

void Catfile::ReadAndEnd()
{
    // The globals must be set before this call. The dialog ends with wxID_OK after a failed read
    // too, so only read_ tells Run of the failure.
    read_ = ReadAtomListFile(atom_file_name, atom_file_fields);
    EndModal(wxID_OK);
}

void Catfile::OnRead(wxCommandEvent&)
{
    // A field string the file has no bytes for is refused at its field.
    if (!FieldsRead())
        return;
    atom_file_name = file_name_;
    StoreFieldString();
    ReadAndEnd();
}

void Catfile::OnBrowse(wxCommandEvent&)
{
    if (!FieldsRead())
        return;
    // Stored before the chooser opens, so the field string is kept even when no file is chosen;
    // the dialog then stays open and the file name is unchanged.
    StoreFieldString();
    std::string path;
    if (!ChooseFile(kChooseRead, "Open an PLEXO Input (.inp) File", "inp", "Atom input files", path))
        return;
    atom_file_name = path;
    ReadAndEnd();
}
