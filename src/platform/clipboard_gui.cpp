/*
 * Puts bytes or a bitmap on the clipboard by wrapping them in a wxWidgets data object and handing
 * it to Put, which replaces the earlier contents.
 */
#include "platform/clipboard.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

// Takes ownership of data: it is deleted here if the clipboard won't open, and belongs to the
// clipboard once SetData is called.
ClipboardResult Put(wxDataObject* data)
{
    if (!wxTheClipboard->Open()) {
        delete data;
        return ClipboardResult::kOpenFailed;
    }
    wxTheClipboard->Clear();
    const bool set = wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
    return set ? ClipboardResult::kDone : ClipboardResult::kSetFailed;
}

} // namespace

ClipboardResult PutBytesOnClipboard(const std::string& mime_type, const std::vector<unsigned char>& bytes)
{
    auto* data = new wxCustomDataObject(wxDataFormat(mime_type));
    data->SetData(bytes.size(), bytes.data());
    return Put(data);
}

ClipboardResult PutBitmapOnClipboard(const wxBitmap& bitmap) { return Put(new wxBitmapDataObject(bitmap)); }
