// The commands that open the atom-types editor, the isotope dialog and the
// listing sections (main window, Control window, start window, New), and
// what the two option dialogs do to the next calculation: heavy water as
// configuration 2, and the sections left out of the listing.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "base/utilities.h"
#include "calc/isotope_dialog.h"
#include "calc/listing_options_dialog.h"
#include "editors/structure/atom_types_dialog.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "support/modal_script.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// ModalScript picks a handler by dialog title, so these two strings have to equal the titles the
// dialogs show.
const char* const kIsotopes = "Isotopes - Multiple Spectra";
const char* const kListings = "Listings in Printed Output";

// Gives command and checks that it opened the dialog titled title, of class
// Dialog, once and over parent; the dialog is cancelled.
template <class Dialog>
void ExpectOpenedByCommand(const std::function<void()>& command, const std::string& title, wxWindow* parent,
                           const char* what)
{
    SCOPED_TRACE(what);
    // Address 1 belongs to no window. Since some callers expect a null parent, starting from null
    // would let a handler that never ran pass the parent check below.
    wxWindow* opened_parent = reinterpret_cast<wxWindow*>(1);
    ModalScript script;
    // The handler runs while command() is still inside the modal dialog, so the parent has to be
    // read here, before Cancel ends the dialog.
    script.On(title, As<Dialog>([&opened_parent](Dialog& d) {
        opened_parent = d.GetParent();
        ClickButton(&d, wxID_CANCEL);
    }));
    command();
    PumpEvents();
    // Comparing the whole list fails on a missing dialog, on a second opening and on any other
    // dialog that the command brings up.
    EXPECT_EQ(script.Dialogs(), Lines{title});
    EXPECT_EQ(opened_parent, parent);
}

// SetValue sends no checkbox event, so the new state counts once the dialog reads its boxes on OK.
// The id must be that of a checkbox in the dialog.
void Tick(wxWindow* dialog, int id, bool on) { wxDynamicCast(dialog->FindWindow(id), wxCheckBox)->SetValue(on); }

// Runs the option dialogs against the opened sample and its main window. The options live in
// globals that outlast a test, so TearDown puts them back to one isotope configuration and default
// listing flags.
class ModelOptionCommands : public OpenSample {
protected:
    void SetUp() override
    {
        OpenSample::SetUp();
        RebuildMainWindow();
        ASSERT_NE(main_frame, nullptr);
        saved_sound_ = play_sound_file;
        // The stub reports success without playing anything; the real function is kept in
        // saved_sound_ and restored in TearDown.
        play_sound_file = [](const std::string&) { return true; };
        program_folder_ = program_folder;
        recorder_.Clear();
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        ResetSubstitutedIsotopeConfigurations();
        isotope_config_count = isotope_configs_defined = 1;
        ListingOptions = ListingFlags();
        data_modified = false;
        // The main window may already be gone here: the start window test closes it and would stop
        // with main_frame null if New opened no other.
        if (main_frame)
            main_frame->Close(true);
        PumpEvents();
        OpenSample::TearDown();
    }
    // Being static, it can be called from lambdas that capture nothing; Button is a member and
    // needs this.
    static void Menu(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(main_frame);
        main_frame->GetEventHandler()->ProcessEvent(ev);
    }
    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
    }
    // Reads the .qnd file beside the sample from disk at each call, so the text is that of the
    // latest Calculate, and a string fetched earlier goes stale.
    std::string Listing()
    {
        std::string path = sample_;
        return ReadWholeFile(ReplaceFileExtension(path, ".qnd"));
    }
    MainPanel* Panel() const { return main_frame ? main_frame->control_panel : nullptr; }
    void Button(int id) { ClickButton(Panel(), id); }

    std::function<bool(const std::string&)> saved_sound_;
    std::string program_folder_;
};

TEST_F(ModelOptionCommands, MainAndControlWindowCommandsOpenTheDialogs)
{
    // Cleared before the command so that the check after it speaks for this dialog alone.
    data_modified = false;
    ExpectOpenedByCommand<XTypes>([] { Menu(ID_ATOM_TYPES); }, "Atom Types", main_frame, "Input > Atom Types");
    EXPECT_FALSE(data_modified) << "a cancelled dialog changed nothing";
    data_modified = false;
    ExpectOpenedByCommand<Cisotope>([] { Menu(ID_ISOTOPES); }, kIsotopes, main_frame, "Input > Isotopes");
    EXPECT_FALSE(data_modified);
    data_modified = false;
    ExpectOpenedByCommand<Cisotope>([this] { Button(ID_PANEL_ISOTOPES); }, kIsotopes, main_frame, "Isotopes button");
    EXPECT_FALSE(data_modified);
    // The same dialog has no parent when opened from the menu, but the main window when opened
    // from the panel button.
    ExpectOpenedByCommand<Clisting>([] { Menu(ID_LISTING_SETTINGS); }, kListings, nullptr, "Settings > Listing");
    ExpectOpenedByCommand<Clisting>([this] { Button(ID_PANEL_LISTINGS); }, kListings, main_frame, "Listings button");
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(ModelOptionCommands, StartWindowParameterMenuAndNewOpenTheirDialogs)
{
    main_frame->Close(true);
    PumpEvents();
    ASSERT_EQ(main_frame, nullptr);
    ExpectOpenedByCommand<Clisting>(
        [] {
            wxCommandEvent event(wxEVT_MENU, 24568);
            init_frame->GetEventHandler()->ProcessEvent(event);
        },
        kListings, nullptr, "parameter menu Listing...");

    // New walks through the atom-types editor, with the start window as
    // its parent.
    recorder_.SetDefaultAnswer(wxNO);
    recorder_.Answer(wxNO);   // keep no symmetry
    // Null is a good enough start here, unlike in ExpectOpenedByCommand, because the expected
    // parent is a real window.
    wxWindow* parent = nullptr;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.Answer("Input Atoms", wxID_OK);
        script.Answer("Atom Types", wxID_CANCEL, [&](wxDialog& d) { parent = d.GetParent(); });
        ClickButton(init_frame, ID_START_NEW_BUTTON);
        PumpEvents();
    }
    EXPECT_EQ(parent, init_frame) << "New";
    // Cancelling the atom-types editor does not abandon New: a main window must still come up.
    EXPECT_NE(main_frame, nullptr);
}

TEST_F(ModelOptionCommands, HeavyWaterAsConfigurationTwoOfTheNextCalculation)
{
    {
        ModalScript script(&recorder_);
        script.On(kIsotopes, As<Cisotope>([](Cisotope& d) {
            // Row 0 of the first substituted configuration: atom type 1 gets mass 2.014 in place
            // of 1.008.
            wxDynamicCast(d.FindWindow(Cisotope::type_ids[0][0]), wxTextCtrl)->SetValue("1");
            wxDynamicCast(d.FindWindow(Cisotope::mass_ids[0][0]), wxTextCtrl)->SetValue("2.014");
            Tick(&d, Cisotope::calculate_ids[0], true);
            ClickButton(&d, wxID_OK);
        }));
        Menu(ID_ISOTOPES);
    }
    // One for the model as it stands plus the one ticked above.
    EXPECT_EQ(isotope_config_count, 2);
    Calculate();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    // Row 0 holds the unsubstituted molecule and row 1 the substituted one; mode_counts tells how
    // many leading entries of a row are in use.
    std::vector<double> h2o(mode_frequencies[0].begin(), mode_frequencies[0].begin() + mode_counts[0]);
    std::vector<double> d2o(mode_frequencies[1].begin(), mode_frequencies[1].begin() + mode_counts[1]);
    // Sorting through reverse iterators puts the highest wavenumber first, so the indices below do
    // not depend on the order in which modes were calculated.
    std::sort(h2o.rbegin(), h2o.rend());
    std::sort(d2o.rbegin(), d2o.rend());
    // A bent molecule of three atoms has 3 * 3 - 6 = 3 vibrations. The sizes are asserted because
    // the lines below index up to 2.
    ASSERT_EQ(d2o.size(), 3u);
    ASSERT_EQ(h2o.size(), 3u);
    EXPECT_NEAR(d2o[0], 2862.45, 0.01);
    EXPECT_NEAR(d2o[1], 2787.59, 0.01);
    EXPECT_NEAR(d2o[2], 1262.66, 0.01);
    // The Teller-Redlich product rule over all modes of the molecule:
    // prod(nu_D / nu_H) = sqrt((m_H / m_D)^6 (M_D2O / M_H2O)^3 I_D / I_H),
    // with M the molecular masses and I the products of the principal
    // moments of inertia.
    const double mh = 1.008, md = 2.014, mo = 15.999;
    const double r = 0.9572, half_angle = 104.52 / 2 * 3.14159265358979 / 180;
    // Oxygen sits at the origin and the hydrogens at (+y, z) and (-y, z), with y about 0.757 and z
    // about 0.586.
    const double y = r * std::sin(half_angle), z = r * std::cos(half_angle);
    auto inertia = [&](double m) {
        // The molecule in the yz plane, symmetric about z.
        const double total = mo + 2 * m;
        // Centre of mass along z; oxygen at z = 0 adds nothing to the sum. For m = 1.008 it is
        // 2.016 * 0.586 / 18.015, about 0.066.
        const double zc = 2 * m * z / total;
        const double iy = mo * zc * zc + 2 * m * (z - zc) * (z - zc);
        const double iz = 2 * m * y * y;
        // In a planar molecule the moment about the axis perpendicular to the plane is the sum of
        // the two in-plane ones, which gives the third factor.
        return iy * iz * (iy + iz);
    };
    // Units cancel in the ratio, and the rule needs no force constants, so this checks the masses
    // independently of the wavenumbers above. Both sides come to about 0.387.
    const double ratio = (d2o[0] * d2o[1] * d2o[2]) / (h2o[0] * h2o[1] * h2o[2]);
    EXPECT_NEAR(ratio,
                std::sqrt(std::pow(mh / md, 6) * std::pow((mo + 2 * md) / (mo + 2 * mh), 3) * inertia(md) /
                          inertia(mh)),
                1e-7);
    // The model's own masses stay.
    EXPECT_EQ(atom_types[FindAtomType(1) - 1].mass, 1.008);
}

TEST_F(ModelOptionCommands, SectionsUntickedAreLeftOutOfTheNextListing)
{
    Calculate();
    std::string listing = Listing();
    // Both sections must be present under the default options, or their absence later would prove
    // nothing.
    ASSERT_NE(listing.find("S-vectors for bonds and angles"), std::string::npos) << recorder_.All();
    ASSERT_NE(listing.find("\n#### "), std::string::npos);

    {
        ModalScript script(&recorder_);
        script.On(kListings, As<Clisting>([](Clisting& d) {
            Tick(&d, 8798, false);   // S-vectors
            ClickButton(&d, wxID_OK);
        }));
        Button(ID_PANEL_LISTINGS);
    }
    // The dialog changes the options; the listing on disk follows with the next calculation.
    Calculate();
    listing = Listing();
    EXPECT_EQ(listing.find("S-vectors for bonds and angles"), std::string::npos);
    EXPECT_NE(listing.find("\n#### "), std::string::npos);

    {
        ModalScript script(&recorder_);
        script.On(kListings, As<Clisting>([](Clisting& d) {
            Tick(&d, 8209, false);   // Basic data for each mode
            ClickButton(&d, wxID_OK);
        }));
        // The S-vectors box is left alone this time, so the check below that they are still
        // missing shows that the earlier choice survives reopening the dialog.
        Menu(ID_LISTING_SETTINGS);
    }
    Calculate();
    listing = Listing();
    EXPECT_EQ(listing.find("####"), std::string::npos);
    EXPECT_EQ(listing.find("S-vectors for bonds and angles"), std::string::npos);
    // Without this an empty listing would satisfy both absence checks.
    EXPECT_NE(listing.find("Title: Water H2O"), std::string::npos) << "the rest of the listing is there";
}

} // namespace
