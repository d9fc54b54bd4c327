/*
 * Shows the import list in a modal dialog and turns the picked row into a format id. The row lives
 * in position_ while the dialog is open and reaches import_list_choice only after OK with a valid
 * id, so a cancelled dialog leaves the remembered row as it was.
 */
#include "import/import_chooser_dialog.h"

#include "base/utilities_gui.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

int Cbutimport::Run(wxWindow* parent)
{
    position_ = ClampImportListChoice(import_list_choice);
    if (!Create(parent, "Import a File", "HIDD_IMPLIST"))
        return -1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALL | wxALIGN_RIGHT, 5);
    wxArrayString labels;
    // The count is a variable but the label array has a fixed size, so both bound the loop.
    for (int i = 0; i < import_list_count && i < kImportListCount; ++i)
        labels.Add(FromBytes(import_list_labels[i]));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, ID_IMPORT_FORMAT_LABEL, "File format:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxChoice(this, ID_IMPORT_FORMAT_CHOICE, wxDefaultPosition, wxDefaultSize, labels), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row, 0, wxALL, 5);
    SetSizerAndFit(top);
    BindChoice(ID_IMPORT_FORMAT_CHOICE, &position_);
    if (RunModal() != wxID_OK)
        return -1;
    // Row and format id differ: row 9 is format 19.
    const int format_id = ImportListFormatId(position_);
    if (format_id < 0)
        return -1;
    import_list_choice = position_;
    return format_id;
}

int RunImportChooser(wxWindow* parent)
{
    Cbutimport dialog;
    return dialog.Run(parent);
}
