// The help pages of the atom-types and input-atoms editors, the atom-list
// dialog, the isotope dialog and the listing sections: each is in the help
// book, and each dialog's Help button has the help viewer show it while
// the dialog stays open.
#include "editors/structure/atom_list_file_dialog.h"
#include "editors/structure/atom_types_dialog.h"
#include "editors/structure/input_atoms_dialog.h"

#include "base/app_globals.h"
#include "base/help_client.h"
#include "calc/isotope_dialog.h"
#include "calc/listing_options_dialog.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>

#include <functional>
#include <string>

namespace {

// Clicks Help inside the run of the dialog titled title, pictures the
// screen, then cancels; the page the dialog asked for.
template <class Dialog>
std::string ShowHelpOf(const std::string& title, const std::string& picture, bool& stayed_open)
{
    Dialog dialog;
    ModalScript script;
    script.On(title, [&](wxDialog&) {
        ClickButton(&dialog, kHelpButtonId);
        SaveWholeScreen(picture);
        stayed_open = dialog.IsModal();
        ClickButton(&dialog, wxID_CANCEL);
    });
    dialog.Run(nullptr);
    return dialog.HelpPage();
}

TEST(HelpPages, EachDialogsHelpButtonShowsItsPageOfTheBook)
{
    ReportRecorder rec;
    TempDir dir;
    const std::string saved_folder = program_folder;
    const wxString saved_cwd = wxGetCwd();
    program_folder = ProgramDir();
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    auto* client = new wxHelpConnection("helpview", dir.File("helpview"), "QUELTAN Help", "html/Queltan.hhp");
    help_client = client;

    struct Shown {
        std::string page;
        bool stayed_open = false;
    } types, isotopes, listing, atoms, atom_list;
    types.page = ShowHelpOf<XTypes>("Atom Types", "helpview_atom_types", types.stayed_open);
    isotopes.page = ShowHelpOf<Cisotope>("Isotopes - Multiple Spectra", "helpview_isotopes", isotopes.stayed_open);
    listing.page = ShowHelpOf<Clisting>("Listings in Printed Output", "helpview_listing", listing.stayed_open);
    atoms.page = ShowHelpOf<XAtoms>("Input Atoms", "helpview_input_atoms", atoms.stayed_open);
    atom_list.page = ShowHelpOf<Catfile>("Read Atoms List from File", "helpview_atom_list", atom_list.stayed_open);
    EXPECT_EQ(types.page, "hidd_vftypes.htm");
    EXPECT_EQ(atoms.page, "hidd_vfatoms.htm");
    EXPECT_EQ(atom_list.page, "hidd_atfile.htm");
    EXPECT_EQ(isotopes.page, "isotopes.htm");
    EXPECT_EQ(listing.page, "hidd_listing.htm");
    for (const Shown* shown : {&types, &isotopes, &listing, &atoms, &atom_list}) {
        EXPECT_TRUE(shown->stayed_open) << shown->page;
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(ProgramDir() + "/html/" + shown->page))) << shown->page;
        EXPECT_NE(book.find(shown->page + "\n"), std::string::npos) << shown->page << " is not in the book";
    }
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    help_client = nullptr;
    const long pid = client->ViewerProcessId();
    delete client;   // stops the viewer it started
    for (int i = 0; i < 200 && pid > 0 && wxProcess::Exists(static_cast<int>(pid)); ++i)
        wxMilliSleep(10);
    atom_types.Free();
    input_atoms.Free();
    program_folder = saved_folder;
    wxSetWorkingDirectory(saved_cwd);
}

} // namespace
