// Save Graphics Window: the window's kept bitmap as a packed bitmap, to a
// .bmp file or onto the clipboard.
#include "output/graphics_output_gui.h"

#include "base/busy_state.h"
#include "base/file_chooser.h"
#include "base/report.h"
#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/screen_copy.h"
#include "platform/clipboard.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

// Gives null for a missing or invalid bitmap, which the caller reports. wxImage holds its pixels
// as top-down RGB, 3 bytes each, just as PackDib reads them; transparency is kept apart from them
// and is not carried over.
std::unique_ptr<PackedDib> BitmapToDIB(const wxBitmap* bitmap)
{
    if (!bitmap || !bitmap->IsOk())
        return nullptr;
    const wxImage image = bitmap->ConvertToImage();
    if (!image.IsOk())
        return nullptr;
    return PackDib(image.GetWidth(), image.GetHeight(), bitmap->GetDepth(), image.GetData());
}

// The packed bitmap is built for both destinations, but the clipboard road uses it only as proof
// that the picture can be converted and hands over the wxBitmap itself.
void CopyScreenToDib(wxWindow*, int to_clipboard, wxBitmap* bitmap)
{
    PrepareScreenCopy();
    std::unique_ptr<PackedDib> dib = BitmapToDIB(bitmap);
    if (!dib) {
        ShowMessage("BitmapToDIB failed", "Error");
        return;
    }
    if (to_clipboard) {
        BeepInfo();
        BeginBusyState();
        PutBitmapOnClipboard(*bitmap);
        BeepDefault();
        EndBusyState();
        return;
    }
    std::string path;
    // Cancelling leaves before the busy state begins, so each BeginBusyState still meets its
    // EndBusyState.
    if (!ChooseFile(kChooseWrite, "Copy Screen to .bmp File", "bmp", "Windows bitmap files", path))
        return;
    BeepInfo();
    BeginBusyState();
    // The result is not needed here, because saveDIB shows its own failures.
    saveDIB(dib.get(), path);
    BeepDefault();
    EndBusyState();
}

// Asks for the destination and then runs the copy. The dialog lives on the stack and deletes its
// controls and sizers when it goes, so nothing made with new here is deleted by hand.
void SaveGraphicsWindow(wxWindow* window, wxBitmap* bitmap)
{
    wxDialog dialog(window, wxID_ANY, "Save Graphics Window", wxPoint(20, 20), wxDefaultSize,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    wxArrayString choices;
    choices.Add(".BMP File");
    choices.Add("Clipboard");
    auto* destination = new wxRadioBox(&dialog, kSaveGraphicsDestinationId, "Destination", wxDefaultPosition,
                                       wxDefaultSize, choices, 2, wxRA_SPECIFY_ROWS);
    // The order of the choices fixes the meaning of the number: 0 is the file and 1 the clipboard,
    // which is also what CopyScreenToDib takes as to_clipboard.
    destination->SetSelection(save_graphics_destination == 1 ? 1 : 0);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(destination, 0, wxALL, 20);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxTOP, 10);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxTOP, 10);
    top->Add(buttons, 0, wxRIGHT, 10);
    dialog.SetSizerAndFit(top);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The choice is remembered only after OK, so a cancelled dialog keeps the earlier default.
    save_graphics_destination = destination->GetSelection() == 1 ? 1 : 0;
    CopyScreenToDib(window, save_graphics_destination, bitmap);
}
