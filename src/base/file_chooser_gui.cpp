/*
 * Runs the modal open or save dialog and hands back a path only once it has been chosen and has
 * passed the length check. Both branches get their filter from ChooserWildcard; the read branch
 * first calls EnterDataFolder, while the save branch starts from data_folder_string without
 * entering it.
 */
#include "base/file_chooser.h"

#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "output/output_state.h"

#include <wx/filedlg.h>

namespace {

// Puts the output state back when the chooser returns, whatever it returns:
// repaints under the dialog must not disturb an output in progress.
class KeptOutputState {
public:
    KeptOutputState() : saved_(SaveOutputState()) {}
    ~KeptOutputState() { RestoreOutputState(saved_); }
    // A copy would restore the same state a second time, so copying is ruled out.
    KeptOutputState(const KeptOutputState&) = delete;
    KeptOutputState& operator=(const KeptOutputState&) = delete;

private:
    SavedOutputState saved_;
};

} // namespace

bool ChooseFile(int mode, const std::string& title, const std::string& ext, const std::string& description,
                std::string& path, const std::string& proposed_name)
{
    // Declared before the dialog, so it is destroyed after it, and the state goes back on every
    // return, Cancel included.
    KeptOutputState kept;
    std::string answer;
    if (mode == kChooseRead) {
        // A cancelled read leaves path empty, while a cancelled save leaves it as the caller
        // passed it.
        path.clear();
        EnterDataFolder();
        wxFileDialog dialog(nullptr, FromBytes(title), FromPath(data_folder), wxString(),
                            FromBytes(ChooserWildcard(kChooseRead, ext, description)), wxFD_OPEN);
        dialog.SetFilterIndex(0);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        answer = ToPath(dialog.GetPath());
    } else {
        wxString chosen = wxFileSelector(FromBytes(title), FromPath(data_folder_string),
                                         FromPath(proposed_name.empty() ? "untitled." + ext : proposed_name),
                                         FromBytes(ext), FromBytes(ChooserWildcard(kChooseWrite, ext, description)),
                                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT, nullptr);
        if (chosen.empty())
            return false;
        answer = ToPath(chosen);
    }
    if (!CheckPathLength(answer, title))
        return false;
    path = answer;
    return true;
}
