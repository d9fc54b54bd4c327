// Answers a file dialog of a GUI test (run under wxTEST_DIALOG): lets the
// test look at it, then gives it path and OK, or ends it with another id.
#pragma once

#include "support/modal_script.h"
#include "support/toolkit_log.h"

#include <wx/filedlg.h>
#include <wx/testing.h>

#include <functional>
#include <utility>

class FileDialogAnswer : public wxExpectModalBase<wxFileDialog, FileDialogAnswer> {
public:
    FileDialogAnswer(const wxString& path, std::function<void(wxFileDialog*)> look = {}, int id = wxID_OK)
        : path_(path), look_(std::move(look)), id_(id)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        NoteFileChooserAnsweredUnshown();
        if (look_)
            look_(dialog);
        if (id_ != wxID_OK)
            return id_;
        SetFileDialogPath(dialog, path_);
        return id_;
    }

private:
    wxString path_;
    std::function<void(wxFileDialog*)> look_;
    int id_;
};
