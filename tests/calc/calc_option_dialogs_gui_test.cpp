// The calculation-option dialogs driven under the X server: the listing
// sections ("Listings in Printed Output") and the isotope configurations
// ("Isotopes - Multiple Spectra").
#include "calc/isotope_dialog.h"
#include "calc/listing_options_dialog.h"

#include "base/utilities_gui.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// The titles the dialogs show.
const char* TitleOf(const Clisting&) { return "Listings in Printed Output"; }
const char* TitleOf(const Cisotope&) { return "Isotopes - Multiple Spectra"; }

// Runs a dialog's Run with drive inside its modal loop; a dialog left open
// is cancelled.
template <class Dialog>
bool RunDriven(Dialog& dialog, const std::function<void(Dialog&)>& drive)
{
    ModalScript script;
    script.On(TitleOf(dialog), [&](wxDialog&) { drive(dialog); });
    return dialog.Run(nullptr);
}

wxCheckBox* Box(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxCheckBox); }
wxTextCtrl* Field(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl); }

std::array<int, kListingFlagCount> Flags()
{
    std::array<int, kListingFlagCount> flags{};
    for (int i = 0; i < kListingFlagCount; ++i)
        flags[static_cast<size_t>(i)] = ListingFlag(i);
    return flags;
}

class ListingSections : public ::testing::Test {
protected:
    void SetUp() override { list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)); }
    void TearDown() override
    {
        ListingOptions = ListingFlags();
        list_font = wxNullFont;
    }
    ReportRecorder rec_;
};

TEST_F(ListingSections, BoxesShowTheWrittenSectionsAndOkStoresZeroOrOne)
{
    // Field by field: a box is ticked exactly when its flag is 0.
    ListingOptions = ListingFlags();
    ListingOptions.skip_svectors = 5;
    ListingOptions.skip_input_data = -1;
    ListingOptions.skip_mode_basic_data = 1;
    std::vector<std::string> labels;
    std::vector<bool> ticked;
    std::string title;
    Clisting dialog;
    const bool ok = RunDriven<Clisting>(dialog, [&](Clisting& d) {
        title = ShownBytes(d.GetTitle());
        for (const Clisting::Section& s : Clisting::sections) {
            labels.push_back(ShownBytes(Box(&d, s.id)->GetLabel()));
            ticked.push_back(Box(&d, s.id)->GetValue());
        }
        SaveScreenshotAtOrigin(&d, "listing_options");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(title, "Listings in Printed Output");
    EXPECT_EQ(dialog.HelpPage(), "hidd_listing.htm");
    const std::vector<std::string> expected_labels = {
        "Input atoms and other data", "Cartesian symmetry matrices   ", "Bonds and angles", "S-vectors",
        "Final atom list", "Representations of species", "Symmetry coordinates  ", "Correlation coefficients",
        "Basic data for each mode", "Detailed data for each mode", "Contribution of F's to modes"};
    EXPECT_EQ(labels, expected_labels);
    EXPECT_EQ(ticked, (std::vector<bool>{false, true, true, false, true, true, true, true, false, true, true}));
    // In file order: input data, S-vectors and basic mode data left out.
    EXPECT_EQ(Flags(), (std::array<int, kListingFlagCount>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(ListingSections, EveryBoxTickedStoresElevenZerosAndCancelChangesNothing)
{
    for (int i = 0; i < kListingFlagCount; ++i)
        ListingFlag(i) = 2 + i;
    const std::array<int, kListingFlagCount> before = Flags();
    {
        Clisting dialog;
        EXPECT_FALSE(RunDriven<Clisting>(dialog, [](Clisting& d) {
            for (const Clisting::Section& s : Clisting::sections)
                Box(&d, s.id)->SetValue(true);
            ClickButton(&d, wxID_CANCEL);
        }));
    }
    EXPECT_EQ(Flags(), before);
    {
        Clisting dialog;
        EXPECT_TRUE(RunDriven<Clisting>(dialog, [](Clisting& d) {
            for (const Clisting::Section& s : Clisting::sections)
                Box(&d, s.id)->SetValue(true);
            ClickButton(&d, wxID_OK);
        }));
    }
    EXPECT_EQ(Flags(), (std::array<int, kListingFlagCount>{}));
}

class IsotopeConfigurations : public ::testing::Test {
protected:
    void SetUp() override
    {
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        atom_types.Free();
        AddAtomType(1, 1.008, 0.4, 1);
        AddAtomType(8, 15.999, -0.8, 1);
        AddAtomType(5, 10.811, 0.0, 0);
        AddAtomType(7, 14.0067, 0.0, 0);
        ResetSubstitutedIsotopeConfigurations();
        isotope_config_count = isotope_configs_defined = 1;
    }
    void TearDown() override
    {
        atom_types.Free();
        ResetSubstitutedIsotopeConfigurations();
        isotope_config_count = isotope_configs_defined = 1;
        list_font = wxNullFont;
    }
    // Types and masses of one configuration's four rows (row 0: 2, 1: 3).
    static void Enter(wxWindow* d, int row, const std::vector<std::pair<const char*, const char*>>& entries)
    {
        for (size_t k = 0; k < entries.size(); ++k) {
            Field(d, Cisotope::type_ids[row][k])->SetValue(entries[k].first);
            Field(d, Cisotope::mass_ids[row][k])->SetValue(entries[k].second);
        }
    }
    ReportRecorder rec_;
};

TEST_F(IsotopeConfigurations, TheTypeListAndTheStoredSubstitutions)
{
    isotope_types[1][0] = 8;
    isotope_masses[1][0] = 17.99916;
    isotope_calculate[1] = 1;
    std::vector<std::string> rows;
    std::string header, title, mass_shown;
    bool calculate_shown = false;
    Cisotope dialog;
    const bool ok = RunDriven<Cisotope>(dialog, [&](Cisotope& d) {
        title = ShownBytes(d.GetTitle());
        header = ShownBytes(d.FindWindow(8737)->GetLabel());
        for (const wxString& r : wxDynamicCast(d.FindWindow(8140), wxListBox)->GetStrings())
            rows.push_back(ShownBytes(r));
        mass_shown = ShownBytes(Field(&d, 8149)->GetValue());
        calculate_shown = Box(&d, 8173)->GetValue();
        // Configuration 2 keeps its oxygen and gains boron; configuration 3
        // nitrogen only, not calculated.
        Enter(&d, 0, {{"8", "17.99916"}, {"5", "10.0129"}});
        Enter(&d, 1, {{"7", "15.0001"}});
        SaveScreenshotAtOrigin(&d, "isotopes");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(title, "Isotopes - Multiple Spectra");
    EXPECT_EQ(dialog.HelpPage(), "isotopes.htm");
    EXPECT_EQ(header, " No. Type  Weight");
    // Written by hand: "%3d %4d  %7.3f".
    EXPECT_EQ(rows, (std::vector<std::string>{"  1    1    1.008", "  2    8   15.999", "  3    5   10.811",
                                              "  4    7   14.007"}));
    EXPECT_EQ(mass_shown, "17.9992");
    EXPECT_TRUE(calculate_shown);
    EXPECT_EQ(isotope_calculate[1], 1);
    EXPECT_EQ(isotope_calculate[2], 0);
    EXPECT_EQ(isotope_substitution_count[1], 2);
    EXPECT_EQ(isotope_substitution_count[2], 1);
    EXPECT_EQ(isotope_types[1][1], 5);
    EXPECT_EQ(isotope_masses[1][0], 17.99916) << "an unchanged field keeps its value";
    EXPECT_EQ(isotope_masses[1][1], 10.0129);
    EXPECT_EQ(isotope_masses[2][0], 15.0001);
    EXPECT_EQ(isotope_configs_defined, 3);
    EXPECT_EQ(isotope_config_count, 2);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(IsotopeConfigurations, CalculateOnlyForConfigurationThreeSolvesConfigurationOneAlone)
{
    Cisotope dialog;
    EXPECT_TRUE(RunDriven<Cisotope>(dialog, [](Cisotope& d) {
        Enter(&d, 0, {{"1", "2.014"}});
        Enter(&d, 1, {{"8", "17.999"}});
        Box(&d, 8792)->SetValue(true);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(isotope_calculate[2], 1);
    EXPECT_EQ(isotope_config_count, 1);
}

TEST_F(IsotopeConfigurations, AnEntryAfterAnEmptyOneAndAnUnknownType)
{
    Cisotope dialog;
    EXPECT_TRUE(RunDriven<Cisotope>(dialog, [](Cisotope& d) {
        Enter(&d, 0, {{"5", "10"}, {"0", "0"}, {"7", "15"}});
        Enter(&d, 1, {{"1", "2.014"}, {"9", "3"}});
        Box(&d, 8173)->SetValue(true);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(isotope_substitution_count[1], 1);
    EXPECT_EQ(isotope_substitution_count[2], 2);
    EXPECT_EQ(isotope_types[1][2], 7) << "the entry is kept, but not counted";
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Type 9 in item 2 Isotope Configuration 3 not found in type list");
    EXPECT_EQ(rec_.entries[0].caption, "Warning");
}

TEST_F(IsotopeConfigurations, CancelChangesNothing)
{
    isotope_types[2][0] = 8;
    isotope_masses[2][0] = 18.0;
    isotope_substitution_count[2] = 1;
    isotope_calculate[1] = 1;
    isotope_config_count = 2;
    isotope_configs_defined = 2;
    Cisotope dialog;
    EXPECT_FALSE(RunDriven<Cisotope>(dialog, [](Cisotope& d) {
        Enter(&d, 0, {{"1", "2.014"}});
        Enter(&d, 1, {{"5", "11"}});
        Box(&d, 8173)->SetValue(false);
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(isotope_types[1][0], 0);
    EXPECT_EQ(isotope_types[2][0], 8);
    EXPECT_EQ(isotope_masses[2][0], 18.0);
    EXPECT_EQ(isotope_calculate[1], 1);
    EXPECT_EQ(isotope_config_count, 2);
    EXPECT_EQ(isotope_configs_defined, 2);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

} // namespace
