// The Calculate button on the water sample: the run under its progress
// window, the listing in "Queltan Output" (reloaded by the next run), the
// atoms and spectra windows, the checks that stop a refinement, the
// symmetry-only fallback, a failed run, and the commands refused while a
// run is in progress.
#include "main_panel_fixture.h"

#include "base/file_names.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "calc/plain_calculation.h"
#include "calc/symmetry_pass.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "engine/secular_equation.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/ixs.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectrum_plot.h"
#include "spectra/window/spectra_frame.h"
#include "support/file_dialog_answer.h"
#include "support/legacy_decks.h"
#include "support/modal_script.h"
#include "support/scoped_variable.h"
#include "support/water_symmetry_file.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "view/mode_selection.h"
#include "view/mode_selection_dialog.h"
#include "view/window/atoms_frame.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/sound.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

std::string OutputText()
{
    if (!main_frame || !main_frame->output_window_open || !main_frame->output_window)
        return "<no output window>";
    return main_frame->output_window->TextField()->GetValue().ToStdString();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int OutputWindowCount()
{
    int n = 0;
    for (wxWindow* child : main_frame->GetChildren())
        if (auto* frame = wxDynamicCast(child, wxFrame); frame && frame->GetTitle() == "Queltan Output" &&
                                                         !frame->IsBeingDeleted())
            ++n;
    return n;
}

// Result windows of our own, standing in for the atoms and spectra windows.
struct MadeWindow {
    wxString title;
    WindowRect rect;
    int count = 0;
};
MadeWindow atoms_made, spectra_made;

void InstallResultWindows()
{
    atoms_made = spectra_made = MadeWindow();
    auto maker = [](MadeWindow& made) {
        return [&made](wxWindow* parent, const wxString& title, const WindowRect& r) -> wxFrame* {
            made.title = title;
            made.rect = r;
            ++made.count;
            return new wxFrame(parent, wxID_ANY, title, wxPoint(r.x, r.y), wxSize(r.width, r.height));
        };
    };
    result_window_makers.atoms = maker(atoms_made);
    result_window_makers.spectra = maker(spectra_made);
}

// The text with the blanks at the end of each line removed.
std::string WithoutClosingBlanks(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t last = end;
        while (last > start && text[last - 1] == ' ')
            --last;
        out += text.substr(start, last - start) + "\n";
        start = end + 1;
    }
    return out;
}

int runs = 0;
bool (*inner_stage)() = nullptr;
bool CountingStage()
{
    ++runs;
    return inner_stage ? inner_stage() : RunSymmetryFrame();
}

// The user ticks PED in the spectra window.
void TickEnergyDistribution(SpecFrame* window)
{
    wxCheckBox* ped = window->upper_panel->ped_check;
    ped->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, UpperPanel::ID_PED);
    tick.SetEventObject(ped);
    tick.SetInt(1);
    ped->GetEventHandler()->ProcessEvent(tick);
    PumpEvents();
}

// The texts of the energy-distribution panel of the picture the spectra
// window draws at its size.
std::vector<std::string> EnergyDistributionTexts(SpecFrame* window)
{
    const wxSize client = window->GetClientSize();
    std::vector<std::string> texts;
    for (const PlotText& text : PedTexts(ComputeSpectrumPlot(0, client.x, client.y, 96.0, 0)))
        texts.push_back(text.text);
    return texts;
}

class CalculateRun : public OpenSample {
protected:
    void SetUp() override
    {
        OpenSample::SetUp();
        saved_stages_ = calculation_test_stages;
        saved_sound_ = play_sound_file;
        play_sound_file = [this](const std::string& path) {
            sounds_.push_back(path);
            return false;
        };
        runs = 0;
        inner_stage = nullptr;
        program_folder = dir_.path();
    }
    void TearDown() override
    {
        calculation_test_stages = saved_stages_;
        play_sound_file = saved_sound_;
        OpenSample::TearDown();
    }
    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
    }
    // Calculates with the atoms and spectra windows switched on; the two
    // windows the run opened.
    void CalculateWithResultWindows(wxFrame*& atoms, wxFrame*& spectra)
    {
        atoms_plot_enabled = spectra_plot_enabled = 1;
        Panel()->TransferDataToWindow();
        Calculate();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
        atoms = atoms_frame;
        spectra = spec_frame;
        ASSERT_NE(atoms, nullptr);
        ASSERT_NE(spectra, nullptr);
    }
    // The next run opens the program's own spectra window, 720 x 500 at
    // 30, 40 (its stored place is put back when the test ends).
    void UseTheProgramsSpectraWindow()
    {
        result_window_makers.spectra = nullptr;
        saved_.Keep(window_geometry[2]);
        const int geometry[5] = {30, 40, 720, 500, 0};
        std::copy(geometry, geometry + 5, window_geometry[2]);
        spectra_plot_enabled = 1;
        Panel()->TransferDataToWindow();
    }
    // The iron complex calculated, PED ticked in its spectra window, and
    // calculated again: the spectra window of the second run.
    void CalculateWithTheEnergyDistribution(SpecFrame*& window)
    {
        ASSERT_NO_FATAL_FAILURE(OpenShippedSample("iron_tetrachloride.qnr"));
        UseTheProgramsSpectraWindow();
        Calculate();
        window = dynamic_cast<SpecFrame*>(spec_frame);
        ASSERT_NE(window, nullptr) << recorder_.All();
        TickEnergyDistribution(window);
        Calculate();
        PumpEvents();
        window = dynamic_cast<SpecFrame*>(spec_frame);
        ASSERT_NE(window, nullptr) << recorder_.All();
    }
    // The windows of the last run are the ones open, shown and alive.
    static void ExpectWindowsKept(wxFrame* atoms, wxFrame* spectra)
    {
        ASSERT_EQ(atoms_frame, atoms);
        ASSERT_EQ(spec_frame, spectra);
        EXPECT_TRUE(atoms->IsShown() && !atoms->IsBeingDeleted());
        EXPECT_TRUE(spectra->IsShown() && !spectra->IsBeingDeleted());
    }

    CalculationTestStages saved_stages_;
    std::function<bool(const std::string&)> saved_sound_;
    std::vector<std::string> sounds_;
};

TEST_F(CalculateRun, ListingOfTheProgramAsStarted)
{
    Calculate();
    const std::string text = OutputText();
    EXPECT_TRUE(Contains(text, "File: " + sample_)) << text;
    EXPECT_TRUE(Contains(text, "Title: Water H2O")) << text;
    // The closed-form wavenumbers of the sample's force field.
    for (const char* nu : {"3906.2", "3850.2", "1732.4"})
        EXPECT_TRUE(Contains(text, nu)) << nu << "\n" << text;
}

TEST_F(CalculateRun, WaterFrequenciesInTheOutputWindowReloadedByTheNextRun)
{
    InstallResultWindows();
    const int geometry[5] = {-5, 2000, 50, 5000, 0};
    std::copy(geometry, geometry + 5, window_geometry[0]);
    atoms_plot_enabled = 1;
    data_modified = false;
    Panel()->TransferDataToWindow();

    Calculate();
    EXPECT_EQ(results_valid, 1) << recorder_.All();
    EXPECT_TRUE(data_modified);
    const std::string text = OutputText();
    for (const char* nu : {"3906.2", "3850.2", "1732.4"})
        EXPECT_TRUE(Contains(text, nu)) << nu << "\n" << text;
    EXPECT_EQ(main_frame->output_window->GetTitle(), "Queltan Output");
    EXPECT_EQ(progress_window, nullptr);

    // The result windows, at the stored place with the size corrected (the
    // window itself keeps to the screen).
    ASSERT_NE(atoms_frame, nullptr);
    EXPECT_EQ(atoms_made.title, "Queltan Atoms Window");
    EXPECT_EQ(atoms_made.rect.x, -5);
    EXPECT_EQ(atoms_made.rect.y, 2000);
    EXPECT_EQ(atoms_made.rect.width, 400);
    EXPECT_EQ(atoms_made.rect.height, 300);
    ASSERT_NE(spec_frame, nullptr);   // the sample switches the spectra window on
    EXPECT_EQ(spectra_made.title, "Queltan Spectra Window");

    // The end-of-job sound, beside the program; a failure to play beeps.
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0], dir_.path() + "/sound/Rbs5tada.wav");
    EXPECT_GE(recorder_.bells, 1);
    main_frame->output_window->SetSize(700, 520);
    TextView* field = main_frame->output_window->TextField();
    field->ShowPosition(field->GetLastPosition());
    field->ShowPosition(static_cast<long>(field->GetValue().find("####")));
    SaveScreenshot(main_frame->output_window, "output_window_water");
    main_frame->Raise();
    SaveScreenshot(main_frame, "control_window_after_run");

    // The next run reloads the open window, and makes new result windows.
    TextFrame* output = main_frame->output_window;
    output->TextField()->SetValue("stale");
    wxFrame* old_atoms = atoms_frame;
    Calculate();
    EXPECT_EQ(main_frame->output_window, output);
    EXPECT_EQ(OutputWindowCount(), 1);
    EXPECT_TRUE(Contains(OutputText(), "3906.2"));
    EXPECT_NE(atoms_frame, old_atoms);
    EXPECT_EQ(atoms_made.count, 2);

    // Closed, it opens anew.
    output->Close(true);
    PumpEvents();
    EXPECT_FALSE(main_frame->output_window_open);
    Calculate();
    EXPECT_TRUE(main_frame->output_window_open);
    EXPECT_TRUE(Contains(OutputText(), "1732.4"));
    EXPECT_EQ(OutputWindowCount(), 1);
}

// With the output window open and "File only" chosen, a run's new listing
// still goes to the window, never left on the old one, whose Save would
// write the old text and the typing over the new listing (Convert and the
// export for VIBRATOR show theirs the same way).
TEST_F(CalculateRun, AnOpenOutputWindowNeverKeepsTheOldListing)
{
    Calculate();
    ASSERT_TRUE(main_frame->output_window_open) << recorder_.All();
    TextFrame* output = main_frame->output_window;
    const std::string path = output->Path();
    // The window on a listing unlike the next run's.
    const std::string stale = dir_.Write("stale.qnd", "stale listing\n");
    ASSERT_EQ(std::rename(stale.c_str(), path.c_str()), 0);
    output->LoadFile(path);
    ASSERT_EQ(OutputText(), "stale listing\n");

    SelectRadioItem(Panel(), ID_PANEL_OUTPUT_DESTINATION, 0);
    Calculate();
    EXPECT_EQ(show_output_window, 0);
    ASSERT_TRUE(main_frame->output_window_open);
    EXPECT_EQ(main_frame->output_window, output);
    const std::string listing = ReadWholeFile(path);
    EXPECT_TRUE(Contains(listing, "3906.2")) << listing;
    EXPECT_EQ(OutputText(), listing);

    output->TextField()->SetInsertionPointEnd();
    output->TextField()->WriteText("typed note\n");
    output->TextField()->MarkDirty();
    wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
    output->GetEventHandler()->ProcessEvent(save);
    EXPECT_EQ(ReadWholeFile(path), listing + "typed note\n");
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// Notes what the listing file holds when each question is asked.
class ListingAtQuestion : public ReportRecorder {
public:
    explicit ListingAtQuestion(std::string path) : path_(std::move(path)) {}
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        listing_at_question.push_back(ReadWholeFile(path_));
        return ReportRecorder::Report(text, caption, style);
    }
    std::vector<std::string> listing_at_question;

private:
    std::string path_;
};

// Typing in the output window is asked about before a run writes the
// listing anew: Yes saves it under a name the user chooses (the listing
// itself is about to be replaced, and the typing with it), No drops it,
// and then the run's own listing shows; Cancel: no run, the typing stays.
std::string watched_listing, listing_at_run;

TEST_F(CalculateRun, TypingInTheOutputWindowIsAskedAboutBeforeTheRun)
{
    calculation_test_stages.calculate_and_refine = CountingStage;
    // What the listing holds when the run calculates.
    inner_stage = [] {
        listing_at_run = ReadWholeFile(watched_listing);
        return CalculateAndRefine();
    };
    Calculate();
    ASSERT_TRUE(main_frame->output_window_open) << recorder_.All();
    TextFrame* output = main_frame->output_window;
    const std::string path = output->Path();
    watched_listing = path;
    const std::string first_listing = ReadWholeFile(path);
    ASSERT_TRUE(Contains(first_listing, "3906.2")) << first_listing;
    struct Case {
        const char* name;
        int answer;
        bool runs;
        bool saved;
    };
    const std::string kept = dir_.File("kept.txt");
    SetTextSaveSelector([&kept](const SaveFileRequest&, wxWindow*) { return FromPath(kept); });
    struct SelectorBack {
        ~SelectorBack() { SetTextSaveSelector(nullptr); }
    } selector_back;
    for (const Case& c : {Case{"Cancel", wxCANCEL, false, false}, Case{"Yes", wxYES, true, true},
                          Case{"No", wxNO, true, false}}) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadWholeFile(path);
        output->TextField()->SetInsertionPointEnd();
        output->TextField()->WriteText("typed note\n");
        output->TextField()->MarkDirty();
        runs = 0;
        {
            ListingAtQuestion user(path);
            user.Answer(c.answer);
            Calculate();
            ASSERT_EQ(user.entries.size(), 1u) << user.All();
            EXPECT_EQ(user.entries[0].text,
                      path + " is about to be written anew.\nSave the changes typed into it under another name?");
            EXPECT_TRUE(user.entries[0].style & wxCANCEL);
            EXPECT_EQ(user.listing_at_question[0], before) << "asked before the run";
        }
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        ASSERT_TRUE(main_frame->output_window_open);
        EXPECT_EQ(main_frame->output_window, output);
        const std::string listing = ReadWholeFile(path);
        if (!c.runs) {
            EXPECT_EQ(listing, before);
            EXPECT_EQ(OutputText(), before + "typed note\n");
            EXPECT_TRUE(output->TextField()->IsModified());
            output->TextField()->Revert();
            continue;
        }
        EXPECT_EQ(listing_at_run, before);
        EXPECT_EQ(ReadWholeFile(kept), c.saved ? before + "typed note\n" : "");
        std::remove(kept.c_str());
        // The run's own listing, in the file and in the window.
        EXPECT_FALSE(Contains(listing, "typed note")) << listing;
        EXPECT_TRUE(Contains(listing, "3906.2"));
        EXPECT_EQ(OutputText(), listing);
        EXPECT_FALSE(output->TextField()->IsModified());
    }
}

// The shipped preferences ask for Courier at -6, a face this system lacks:
// the listing still shows in a fixed-pitch face, so its columns line up,
// at a readable size, and the preferences keep what they gave.
TEST_F(CalculateRun, ListingInTheShippedCourierIsFixedPitch)
{
    ASSERT_EQ(text_font_settings.face, "Courier");
    InstallResultWindows();
    Calculate();
    ASSERT_TRUE(main_frame->output_window_open) << recorder_.All();
    TextView* field = main_frame->output_window->TextField();
    const wxFont font = field->GetFont();
    ASSERT_TRUE(font.IsOk());
    EXPECT_TRUE(font.IsFixedWidth()) << font.GetFaceName();
    {
        wxClientDC dc(field);
        dc.SetFont(font);
        EXPECT_EQ(dc.GetTextExtent("iiii").GetWidth(), dc.GetTextExtent("MMMM").GetWidth()) << font.GetFaceName();
    }
    // Small text in the bitmap Courier showed at its smallest, 10 points.
    EXPECT_EQ(text_font_settings.point_size, -6);
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(text_font_settings.face, "Courier");
    main_frame->output_window->SetSize(700, 520);
    field->ShowPosition(static_cast<long>(field->GetValue().find("####")));
    SaveScreenshot(main_frame->output_window, "output_window_courier");
}

// The program's own spectra window: at its stored place, maximised as it
// was, replaced by the next run, and forgotten once closed.
TEST_F(CalculateRun, TheSpectraWindowOfTheProgram)
{
    UseTheProgramsSpectraWindow();
    const auto spectra_windows = [] {
        int n = 0;
        for (wxWindow* child : main_frame->GetChildren())
            if (dynamic_cast<SpecFrame*>(child) && !wxPendingDelete.Member(child))   // not yet gone
                ++n;
        return n;
    };
    Calculate();
    auto* window = dynamic_cast<SpecFrame*>(spec_frame);
    ASSERT_NE(window, nullptr) << recorder_.All();
    EXPECT_EQ(window->GetTitle(), "Queltan Spectra Window");
    EXPECT_EQ(window->GetSize(), wxSize(720, 500));
    EXPECT_FALSE(window->IsMaximized());
    EXPECT_EQ(spectra_windows(), 1);
    // Water's infrared and Raman spectra over its range, to look at.
    window->Raise();
    PumpEvents();
    SaveScreenshot(window, "spectra_window_water");
    Calculate();
    PumpEvents();
    EXPECT_EQ(spectra_windows(), 1);
    ASSERT_NE(spec_frame, nullptr);
    spec_frame->Close(true);
    PumpEvents();
    EXPECT_EQ(spec_frame, nullptr);
    EXPECT_EQ(spectra_windows(), 0);
}

// The energy distribution ticked in the spectra window is drawn by the
// next Calculate, whatever was shown before: its legend lists the curves
// (none says the lists changed), clear of the axis and its numbers.
TEST_F(CalculateRun, TheEnergyDistributionTickedIsDrawnByTheNextCalculate)
{
    SpecFrame* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithTheEnergyDistribution(window));
    const wxSize client = window->GetClientSize();
    const SpectrumPlot plot = ComputeSpectrumPlot(0, client.x, client.y, 96.0, 0);
    const std::vector<std::string> texts = EnergyDistributionTexts(window);
    ASSERT_EQ(texts.size(), 5u) << "after one Calculate";
    EXPECT_EQ(texts[0].rfind("Raw-Max=", 0), 0u) << texts[0];
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"(1)", "(2)", "(3)", "(4)"}));
    // Every line of the legend lies inside the panel and above its base
    // line (the lowest curve's zero), and so above the axis and its
    // numbers.
    const int panel_top = plot.bottom - static_cast<int>(std::lround(plot.panel_height));
    for (const PlotText& text : PedTexts(plot)) {
        EXPECT_GE(text.y, panel_top) << text.text << ": inside the panel";
        EXPECT_LT(text.y + plot.font_height, plot.bottom) << text.text << ": above the base line";
    }
    window->Raise();
    PumpEvents();
    SaveScreenshot(window, "spectra_window_iron_complex_ped");
}

// A command that fails after the model was replaced (an Open refused by
// its reader, a New left in its symmetry chooser) puts the model back with
// the results and windows of the last run: the energy distribution of that
// run stays drawn at the next redraw, with no call for another Calculate.
enum class KeptModelRoad { RefusedOpen, NewCancelledInTheSymmetryChooser };

std::string RoadName(KeptModelRoad road)
{
    return road == KeptModelRoad::RefusedOpen ? "RefusedOpen" : "NewCancelledInTheSymmetryChooser";
}

[[maybe_unused]] void PrintTo(KeptModelRoad road, std::ostream* out) { *out << RoadName(road); }

class EnergyDistributionAfterAFailedCommand : public CalculateRun,
                                              public ::testing::WithParamInterface<KeptModelRoad> {
protected:
    // Gives the command and lets it fail; the model and results stay.
    void FailCommand()
    {
        if (GetParam() == KeptModelRoad::RefusedOpen) {
            const std::string path = dir_.Write("not_a_model.qnr", "not a data file\n");
            recorder_.Answer(wxNO);  // the changes of the run are not saved
            wxTEST_DIALOG(Menu(ID_MAIN_OPEN), FileDialogAnswer(wxString::FromUTF8(path)));
            ASSERT_EQ(recorder_.entries.size(), 2u) << recorder_.All();
            EXPECT_EQ(recorder_.entries[1].caption, "Error") << recorder_.All();
            return;
        }
        recorder_.Answer(wxNO);
        ModalScript script(&recorder_);
        script.On("Title/Axes", [](wxDialog& d) { ClickButton(&d, wxID_OK); });
        script.On("Symmetry Option", [](wxDialog& d) { ClickButton(&d, wxID_CANCEL); });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        ASSERT_FALSE(script.Trail().empty()) << recorder_.All();
        EXPECT_EQ(script.Trail().back(), "Symmetry Option") << recorder_.All();
    }
};

TEST_P(EnergyDistributionAfterAFailedCommand, StaysDrawnWithoutAnotherCalculate)
{
    SpecFrame* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithTheEnergyDistribution(window));
    const std::vector<std::string> legend = EnergyDistributionTexts(window);
    ASSERT_EQ(legend.size(), 5u) << "after one Calculate";
    const std::vector<double> frequencies = mode_frequencies[0];
    recorder_.Clear();

    ASSERT_NO_FATAL_FAILURE(FailCommand());
    PumpEvents();
    ASSERT_EQ(spec_frame, window) << "the spectra window of the last run is kept\n" << recorder_.All();
    ASSERT_EQ(results_valid, 1);
    ASSERT_EQ(mode_frequencies[0], frequencies);
    // The user makes the window larger: it plots anew.
    window->SetSize(window->GetSize() + wxSize(40, 30));
    WaitUntilDrawn(window);
    EXPECT_EQ(show_ped_curves, 1);
    EXPECT_EQ(ped_fcons_changed, 0);
    const std::vector<std::string> texts = EnergyDistributionTexts(window);
    ASSERT_EQ(texts.size(), legend.size()) << (texts.empty() ? std::string() : texts[0]);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              std::vector<std::string>(legend.begin() + 1, legend.end()));
    SaveScreenshot(window, "spectra_window_ped_after_" + RoadName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Roads, EnergyDistributionAfterAFailedCommand,
                         ::testing::Values(KeptModelRoad::RefusedOpen, KeptModelRoad::NewCancelledInTheSymmetryChooser),
                         [](const ::testing::TestParamInfo<KeptModelRoad>& info) { return RoadName(info.param); });

// With the IXS spectrum switched on, the spectra window draws the IXS
// intensities of the modes just calculated, under a legend line of their
// own, with no IXS series written first; those of an earlier model are
// gone.
TEST_F(CalculateRun, TheIxsPanelDrawsTheNewModesAtOnce)
{
    dir_.Write("SCATFAC.DAT", ReadWholeFile(ProgramDir() + "/SCATFAC.DAT"));
    result_window_makers.spectra = nullptr;
    spectra_plot_enabled = 1;
    ixs_enabled = 1;
    // Water lies in the y-z plane: Q along z, from the zone and 2-theta.
    IxsParameters.zone_h = IxsParameters.zone_k = 0;
    IxsParameters.zone_l = 1;
    IxsParameters.width_at_0 = IxsParameters.width_at_1000 = 6.0;
    SpectraPlotParams.print_species = 1;
    Panel()->LoadSettings();
    Panel()->TransferDataToWindow();
    ixs_intensities = {0.0, 5.0, 5.0, 5.0, 5.0, 5.0};
    ixs_mode_frequencies = {0.0, 900.0, 900.0, 900.0, 900.0, 900.0};
    Calculate();
    auto* window = dynamic_cast<SpecFrame*>(spec_frame);
    ASSERT_NE(window, nullptr) << recorder_.All();
    EXPECT_EQ(recorder_.All(), "");
    EXPECT_EQ(ixs_enabled, 1);
    EXPECT_EQ(ixs_calculated, 1);
    ASSERT_EQ(ixs_intensities.size(), static_cast<std::size_t>(mode_counts[0]) + 1);
    const SpectrumPlot plot = ComputeSpectrumPlot(0, 720, 500, 96.0, 0);
    EXPECT_FALSE(plot.empty[kIxsPanel]);
    // Water's three modes lie above the base of 50 cm-1, none at 900.
    ASSERT_EQ(plot.lines[kIxsPanel].size(), 3u);
    for (const ModeLine& line : plot.lines[kIxsPanel]) {
        EXPECT_GT(line.frequency, 1000.0);
        EXPECT_GT(line.height, 0.0);
    }
    std::vector<std::string> legend;
    for (const PlotText& text : LegendTexts(plot, nullptr))
        legend.push_back(text.text);
    ASSERT_FALSE(legend.empty());
    EXPECT_EQ(legend.back().rfind("IXS: Gaussian line width: 6  Q (h k l): ", 0), 0u) << legend.back();
    EXPECT_NE(legend.back().find("2-theta: 15.00  Max-int: "), std::string::npos) << legend.back();
    window->SetSize(720, 500);
    window->Raise();
    PumpEvents();
    SaveScreenshot(window, "spectra_window_water_ixs");
    ixs_enabled = 0;
}

// The spectra window's Settings > IXS Parameters... is the main window's
// command, as its other Settings items are.
TEST_F(CalculateRun, TheSpectraWindowsIxsParametersItemRunsTheMainWindowsCommand)
{
    result_window_makers.spectra = nullptr;
    spectra_plot_enabled = 1;
    Panel()->TransferDataToWindow();
    Calculate();
    auto* window = dynamic_cast<SpecFrame*>(spec_frame);
    ASSERT_NE(window, nullptr) << recorder_.All();
    wxMenuBar* bar = window->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* settings = bar->GetMenu(bar->FindMenu("Settings"));
    ASSERT_NE(settings, nullptr);
    std::vector<std::string> items;
    for (const wxMenuItem* item : settings->GetMenuItems())
        items.push_back(item->GetItemLabel().utf8_string());
    EXPECT_EQ(items, (std::vector<std::string>{"&Spectra Parameters...", "&NRVS Parameters...", "&IXS Parameters...",
                                               "Read &Observed Spectra..."}));

    int dialogs = 0;
    wxWindow* parent = nullptr;
    ixs_parameters_dialog = [&](wxWindow* p) {
        ++dialogs;
        parent = p;
        return 0;   // Cancel
    };
    wxCommandEvent event(wxEVT_MENU, settings->FindItem("&IXS Parameters..."));
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(parent, main_frame);
    ixs_parameters_dialog = nullptr;
    window->Close(true);
    PumpEvents();
}

TEST_F(CalculateRun, AFailedRunShowsNoResultWindows)
{
    InstallResultWindows();
    atoms_plot_enabled = spectra_plot_enabled = 1;
    Panel()->TransferDataToWindow();
    calculation_test_stages.calculate_and_refine = [] { return false; };
    results_valid = 1;
    Calculate();
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_EQ(spec_frame, nullptr);
    EXPECT_EQ(atoms_made.count + spectra_made.count, 0);
    // The settings of the run kind are back.
    EXPECT_EQ(symmetry_only, 0);
}

// A file that Open refuses, after a calculation, changes nothing: the
// model, its results and the atoms and spectra windows stay as they were,
// and one message says why (a deck with a refused cell and a centring
// letter of no lattice says only what refused it).
TEST_F(CalculateRun, ARefusedOpenKeepsTheResultsAndTheirWindows)
{
    wxFrame* atoms = nullptr;
    wxFrame* spectra = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithResultWindows(atoms, spectra));
    const int modes = mode_counts[0];
    ASSERT_GT(modes, 0);
    const std::vector<double> frequencies = mode_frequencies[0];
    const std::string before = dir_.File("before.qnr");
    ASSERT_TRUE(WriteDataFile(before)) << recorder_.All();

    std::string water = ReadWholeFile(sample_);
    const std::size_t cell = water.find("CELL ");
    ASSERT_NE(cell, std::string::npos);
    water.replace(cell, water.find('\n', cell) - cell, "CELL 1.0 1.0 1.0 1.570796 1.570796 3.141593");
    const long cell_line = 1 + std::count(water.begin(), water.begin() + static_cast<long>(cell), '\n');
    const std::string flat = dir_.Write("flat.qnr", water);
    const std::string negative =
        dir_.Write("negative.qnv", DeckText(With(With(WaterDeck(), "4 point group and flags", {" 12"}), "5 cell",
                                                 {"  -8.00000   5.64000   5.64000  90.00000  90.00000  90.00000"})));
    // Each refused with the file and the line of its cell.
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"data file with gamma 180", flat,
         "File read error: CELL 1.0 1.0 1.0 1.5 - line " + std::to_string(cell_line) + " of " + flat +
             ": Cell angle gamma = 180 is not between 0 and 180 degrees"},
        {"deck with a negative edge and no centring letter", negative,
         "Error reading data file - line 5 of " + negative + ": Cell edge a = -8 is not a positive length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_modified = false;
        recorder_.Clear();
        wxTEST_DIALOG(Menu(ID_MAIN_OPEN), FileDialogAnswer(wxString::FromUTF8(c.file)));
        PumpEvents();
        EXPECT_EQ(recorder_.All(), "[Error] " + c.message + "\n");
        ASSERT_NO_FATAL_FAILURE(ExpectWindowsKept(atoms, spectra));
        EXPECT_EQ(results_valid, 1);
        EXPECT_EQ(mode_counts[0], modes);
        EXPECT_EQ(mode_frequencies[0], frequencies);
        EXPECT_EQ(current_file_path, sample_);
        EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");
        const std::string after = dir_.File("after.qnr");
        ASSERT_TRUE(WriteDataFile(after));
        // The run writes its operator texts back with a closing blank, which
        // the reader trims: the texts are the same operators.
        EXPECT_EQ(WithoutClosingBlanks(ReadWholeFile(after)), WithoutClosingBlanks(ReadWholeFile(before)));
    }
    WaitUntilDrawn(spectra);
    SaveScreenshot(spectra, "spectra_window_after_refused_open");
}

// Calculate writes its results beside the data file. A data file whose
// folder cannot take them (among the program's samples, where the program
// writes nothing; or a folder that went away after the open) is named with
// the way out before anything runs; No leaves it there: no run, no file,
// and the results and windows of the last run stay.
TEST_F(CalculateRun, AFolderThatCannotTakeTheResultsIsNamedBeforeAnythingRuns)
{
    wxFrame* atoms = nullptr;
    wxFrame* spectra = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithResultWindows(atoms, spectra));
    const std::vector<double> frequencies = mode_frequencies[0];
    wxWindow* const output = main_frame->output_window;
    calculation_test_stages.calculate_and_refine = CountingStage;

    const std::string way_out =
        "Save the model with Save As into a folder of your own now? The calculation runs after the save.";
    const std::string program = dir_.File("program");
    std::filesystem::create_directories(program + "/samples");
    const std::string sample = program + "/samples/water.qnr";
    std::filesystem::copy_file(sample_, sample);
    std::filesystem::create_directories(dir_.File("gone"));
    const std::string vanished = dir_.File("gone/water.qnr");
    const struct {
        const char* name;
        std::string data_file;
        std::string message;
    } cases[] = {
        {"a sample in the program's folder", sample,
         "[Warning] A run writes its results beside the data file " + sample +
             ", one of the program's samples: the program writes nothing into its own folder. " + way_out},
        {"a sample named by another path", dir_.File("program/../program/samples/water.qnr"),
         "[Warning] A run writes its results beside the data file " + dir_.File("program/../program/samples/water.qnr") +
             ", one of the program's samples: the program writes nothing into its own folder. " + way_out},
        {"a folder that went away", vanished,
         "[Warning] A run writes its results beside the data file " + vanished + ", and its folder " +
             dir_.File("gone") + " cannot be written (No such file or directory). " + way_out},
    };
    std::filesystem::remove_all(dir_.File("gone"));
    program_folder = program;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.Clear();
        runs = 0;
        SetCurrentDocument(c.data_file);
        recorder_.Answer(wxNO);
        Calculate();
        EXPECT_EQ(recorder_.Shown(), (Lines{c.message}));
        EXPECT_EQ(recorder_.entries.at(0).style & (wxYES_NO | wxCANCEL), wxYES_NO);
        EXPECT_EQ(runs, 0);
        std::string listing = c.data_file;
        EXPECT_FALSE(wxFileName::Exists(ReplaceFileExtension(listing, ".qnd")));
        EXPECT_EQ(results_valid, 1);
        EXPECT_EQ(mode_frequencies[0], frequencies);
        ASSERT_NO_FATAL_FAILURE(ExpectWindowsKept(atoms, spectra));
        EXPECT_EQ(main_frame->output_window, output);
    }
    // Saved into a folder of one's own, the model calculates.
    recorder_.Clear();
    SetCurrentDocument(sample_);
    Calculate();
    EXPECT_EQ(runs, 1) << recorder_.All();
}

// A sample opened from the start window: the warning offers Save As at
// once, in the user's own folder (the home folder, later the folder last
// saved in), never among the samples. Saved there, the calculation runs and
// its listing and modes file lie beside the new data file, in a folder
// whose name is not ASCII. Cancel in the chooser ends it silently.
TEST_F(CalculateRun, TheSampleWarningOffersSaveAsAndThenCalculates)
{
    calculation_test_stages.calculate_and_refine = CountingStage;
    inner_stage = CalculateAndRefine;
    saved_.Keep(write_modes_text, modes_file_named_after_data);
    write_modes_text = 1;
    Panel()->LoadSettings();
    Panel()->TransferDataToWindow();
    const std::string program = dir_.File("program");
    std::filesystem::create_directories(program + "/samples");
    const std::string sample = program + "/samples/water.qnr";
    std::filesystem::copy_file(sample_, sample);
    program_folder = program;
    const std::string home = dir_.File("home");
    std::filesystem::create_directories(home + "/\xe6\x95\xb0\xe6\x8d\xae"); // 数据
    ScopedVariable home_variable("HOME", home);
    const std::string saved = home + "/\xe6\x95\xb0\xe6\x8d\xae/saved.qnr";
    saved_.Keep(last_saved_folder);
    last_saved_folder.clear();

    struct Step {
        const char* name;
        int answer;           // to the warning
        std::string chosen;   // in the chooser; empty: Cancel
    };
    for (const Step& step : {Step{"No", wxNO, ""}, Step{"Yes, then Cancel", wxYES, ""}, Step{"Yes, saved", wxYES, saved}}) {
        SCOPED_TRACE(step.name);
        SetCurrentDocument(sample);
        recorder_.Clear();
        runs = 0;
        recorder_.Answer(step.answer);
        wxString start;
        if (step.answer == wxYES) {
            wxTEST_DIALOG(Calculate(), FileDialogAnswer(FromPath(step.chosen), [&](wxFileDialog* d) {
                              start = d->GetDirectory();
                          }, step.chosen.empty() ? wxID_CANCEL : wxID_OK));
        } else {
            Calculate();
        }
        ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
        EXPECT_EQ(recorder_.entries[0].caption, "Warning");
        if (step.answer == wxYES) {
            EXPECT_EQ(ToPath(start), home);
        }
        if (step.chosen.empty()) {
            EXPECT_EQ(runs, 0);
            EXPECT_EQ(current_file_path, sample);
            continue;
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(current_file_path, saved);
        EXPECT_EQ(ReadWholeFile(saved).substr(0, 5), ReadWholeFile(sample).substr(0, 5));
        std::string name = saved;
        const std::string listing = ReplaceFileExtension(name, ".qnd");
        EXPECT_TRUE(Contains(ReadWholeFile(listing), "File: " + saved));
        // The modes file of the run is named beside it too.
        EXPECT_EQ(modes_file_path, ReplaceFileExtension(name, ".mds"));
        // The listing shows in its window, the name in its own characters.
        ASSERT_TRUE(main_frame->output_window_open);
        EXPECT_EQ(main_frame->output_window->Path(), listing);
        const std::string shown = main_frame->output_window->TextField()->GetValue().utf8_string();
        EXPECT_TRUE(Contains(shown, "File: " + saved)) << shown;
        EXPECT_TRUE(Contains(shown, "3906.2")) << shown;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program + "/samples"),
                            std::filesystem::directory_iterator()),
              1) << "nothing is written among the samples";

    // The next sample's Save As starts where the user saved last.
    SetCurrentDocument(sample);
    recorder_.Clear();
    recorder_.Answer(wxYES);
    wxString start;
    wxTEST_DIALOG(Calculate(), FileDialogAnswer("", [&](wxFileDialog* d) { start = d->GetDirectory(); }, wxID_CANCEL));
    EXPECT_EQ(ToPath(start), FolderPart(saved));
}

// A pre-calculation rotation that turns the mirror planes of water off the
// axes is refused before the run starts: one message, and the results, the
// files and the windows of the last run stay as they were.
TEST_F(CalculateRun, ARunRefusedForItsTurnKeepsTheResultsAndTheirWindows)
{
    wxFrame* atoms = nullptr;
    wxFrame* spectra = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithResultWindows(atoms, spectra));
    const std::vector<double> frequencies = mode_frequencies[0];
    std::string listing_path = sample_;
    listing_path = ReplaceFileExtension(listing_path, ".qnd");
    const std::string listing = ReadWholeFile(listing_path);
    ASSERT_FALSE(listing.empty());
    const double angles[3] = {pre_rotation_angles[0], pre_rotation_angles[1], pre_rotation_angles[2]};

    pre_rotation_angles[0] = 1.0;
    recorder_.Clear();
    Calculate();
    for (int k = 0; k < 3; ++k) pre_rotation_angles[k] = angles[k];
    EXPECT_EQ(recorder_.All(),
              "[Error] Symmetry coordinates do not fit the structure (symmetry operator 2 does not map each of the "
              "axes x, y and z onto one axis) - check the symmetry and the pre-calculation rotations\n");
    EXPECT_EQ(results_valid, 1);
    EXPECT_EQ(mode_frequencies[0], frequencies);
    EXPECT_EQ(ReadWholeFile(listing_path), listing);
    ExpectWindowsKept(atoms, spectra);
}

// Water with its C2v read from a symmetry file, whose operators do not turn
// with the cell: turned 17 degrees about x, the run is refused once it has
// the atoms. One message; the results, the listing and the windows of the
// last run stay, showing its modes, and a mode chosen afterwards is read
// from its modes file.
TEST_F(CalculateRun, ARunRefusedOnceStartedKeepsTheResultsAndTheirWindows)
{
    std::string water = ReadWholeFile(sample_);
    water.insert(water.find("ATFT"), kWaterC2vFileBlock);
    const std::string path = dir_.Write("water_c2v_file.qnr", water);
    FileIdentity read;
    ASSERT_TRUE(OpenDataFileByName(path, &read)) << recorder_.All();
    SetCurrentDocument(path, read);
    RebuildMainWindow();
    ASSERT_EQ(jsymop, 3);
    saved_.Keep(show_output_window);
    show_output_window = 1;
    wxFrame* atoms = nullptr;
    wxFrame* spectra = nullptr;
    ASSERT_NO_FATAL_FAILURE(CalculateWithResultWindows(atoms, spectra));
    ASSERT_TRUE(recorder_.entries.empty()) << recorder_.All();
    const std::vector<std::string> rows = ModeListRows();
    ASSERT_EQ(rows.size(), 3u);
    // The closed-form wavenumbers of the sample's field, in the list.
    for (const char* nu : {"3906.2", "3850.2", "1732.4"})
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const std::string& row) { return Contains(row, nu); }), 1)
            << nu;
    const std::string drawn = SelectedModeLine(selected_mode);
    const std::string third = SelectedModeLine(3);
    std::vector<double> third_vectors;
    ASSERT_EQ(ReadModeVectors(2, third_vectors), ModeLoad::kLoaded);
    std::string listing_path = path;
    listing_path = ReplaceFileExtension(listing_path, ".qnd");
    const std::string listing = ReadWholeFile(listing_path);
    ASSERT_FALSE(listing.empty());
    const std::string output = OutputText();
    ASSERT_TRUE(Contains(output, "File: " + path)) << output;

    const double angles[3] = {pre_rotation_angles[0], pre_rotation_angles[1], pre_rotation_angles[2]};
    pre_rotation_angles[0] = 17.0;
    recorder_.Clear();
    Calculate();
    for (int k = 0; k < 3; ++k) pre_rotation_angles[k] = angles[k];
    EXPECT_EQ(recorder_.All(), "[Error] Symmetry coordinates do not fit the structure (symmetry operator 2 of the "
                               "symmetry file does not fit the cell axes) - check the symmetry and the "
                               "pre-calculation rotations\n");
    ASSERT_NO_FATAL_FAILURE(ExpectWindowsKept(atoms, spectra));
    EXPECT_EQ(results_valid, 1);
    EXPECT_EQ(ModeListRows(), rows);
    EXPECT_EQ(SelectedModeLine(selected_mode), drawn);
    EXPECT_EQ(ReadWholeFile(listing_path), listing);
    EXPECT_EQ(OutputText(), output);
    WaitUntilDrawn(atoms);
    SaveScreenshot(atoms, "atoms_window_after_refused_run");

    // Settings > Mode... of the atoms window: the third mode, read from the
    // modes file of the last run.
    recorder_.Clear();
    ModalScript script(&recorder_);
    script.On("Select Mode for Atoms Display", [&](wxDialog& dialog) {
        SelectListItem(&dialog, Cmodes::ID_MODE_LIST, 2);
        ClickButton(&dialog, Cmodes::ID_SELECT);
        EXPECT_EQ(ControlText(&dialog, Cmodes::ID_SELECTED_MODE), third);
        ClickButton(&dialog, wxID_OK);
    });
    wxCommandEvent mode_settings(wxEVT_MENU, AtFrame::ID_MODE_SETTINGS);
    mode_settings.SetEventObject(atoms);
    atoms->GetEventHandler()->ProcessEvent(mode_settings);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    EXPECT_EQ(selected_mode, 3);
    EXPECT_EQ(mode_vectors, third_vectors);
}

// What escapes the run (here memory that runs out where the solver would
// start) ends Calculate with one message: the model stays, no result
// window opens, the progress window goes, and the next Calculate runs.
TEST_F(CalculateRun, WhatEscapesTheRunIsToldAndTheNextRunGoesThrough)
{
    InstallResultWindows();
    atoms_plot_enabled = spectra_plot_enabled = 1;
    Panel()->TransferDataToWindow();
    // The model as a run that went through leaves it.
    Calculate();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    ASSERT_EQ(atoms_made.count + spectra_made.count, 2);
    const std::string before = dir_.File("before.qnr");
    ASSERT_TRUE(WriteDataFile(before));
    recorder_.Clear();
    calculation_test_stages.calculate_and_refine = []() -> bool { throw std::bad_alloc(); };
    Calculate();
    EXPECT_EQ(recorder_.All(), "[Error] The calculation failed: not enough memory\n");
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_EQ(spec_frame, nullptr);
    EXPECT_EQ(atoms_made.count + spectra_made.count, 2);
    EXPECT_EQ(progress_window, nullptr);
    EXPECT_FALSE(IsCalculationRunning());
    EXPECT_EQ(symmetry_only, 0);
    const std::string after = dir_.File("after.qnr");
    ASSERT_TRUE(WriteDataFile(after));
    EXPECT_EQ(WithoutClosingBlanks(ReadWholeFile(after)), WithoutClosingBlanks(ReadWholeFile(before)));

    calculation_test_stages = saved_stages_;
    recorder_.Clear();
    Calculate();
    EXPECT_EQ(results_valid, 1) << recorder_.All();
    EXPECT_NE(atoms_frame, nullptr);
    EXPECT_NE(spec_frame, nullptr);
}

TEST_F(CalculateRun, RefinementChecksStopBeforeTheRun)
{
    calculation_test_stages.calculate_and_refine = CountingStage;
    auto* mode = wxDynamicCast(Panel()->FindWindow(ID_PANEL_LSQ_MODE), wxRadioBox);
    ASSERT_NE(mode, nullptr);

    for (int i = 0; i < bond_spec_count; ++i)
        bond_specs[i].lsq_fixed = 1;
    for (int i = 0; i < angle_spec_count; ++i)
        angle_specs[i].lsq_fixed = 1;
    mode->SetSelection(1);
    Calculate();
    EXPECT_EQ(calc_type, 1);   // the Control window was stored first
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "No force constants selected for least squares - click Force List to select");
    EXPECT_EQ(recorder_.entries[0].caption, "Warning");

    recorder_.Clear();
    bond_specs[0].lsq_fixed = 0;
    observed_frequency_count = 0;
    Calculate();
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "No observed frequencies - cannot do least-squares");
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(main_frame->output_window_open);
}

TEST_F(CalculateRun, GaussNewtonFromTheControlWindow)
{
    // The sample's field started off its values, observed wavenumbers
    // those of f_r 8.4 and f_a 0.76 (closed forms of water).
    bond_specs[0].force = 8.0;
    angle_specs[0].force = 0.70;
    species_table[1].fobs[0][0].observed = 3850.22;
    species_table[1].fobs[0][1].observed = 1732.36;
    species_table[4].fobs[0][0].observed = 3906.23;
    auto* mode = wxDynamicCast(Panel()->FindWindow(ID_PANEL_LSQ_MODE), wxRadioBox);
    ASSERT_NE(mode, nullptr);
    mode->SetSelection(1);
    Calculate();
    EXPECT_EQ(results_valid, 1) << recorder_.All();
    const std::string text = OutputText();
    EXPECT_TRUE(Contains(text, " Least Squares - Step Factor:")) << text;
    EXPECT_TRUE(Contains(text, "\n -- Cycle   2 -  Av Dev:")) << text;
    EXPECT_TRUE(Contains(text, "     List of Frequencies\n"));
    EXPECT_NEAR(bond_specs[0].force, 8.4, 8.4e-3);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.76e-3);
    // The selection is the user's again.
    EXPECT_EQ(bond_specs[0].lsq_fixed, 0);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    main_frame->output_window->SetSize(700, 520);
    TextView* field = main_frame->output_window->TextField();
    field->ShowPosition(field->GetLastPosition());
    field->ShowPosition(static_cast<long>(field->GetValue().find(" Least Squares - Step Factor:")));
    SaveScreenshot(main_frame->output_window, "output_window_gauss_newton");
}

void SetField(int id, const char* text)
{
    auto* field = Control<wxTextCtrl>(id);
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(text);
}

class SteppingRun : public CalculateRun {
protected:
    void SetUp() override
    {
        CalculateRun::SetUp();
        // The sample's field off its values; observed the wavenumbers of
        // f_r 8.4 and f_a 0.76 (closed forms of water).
        bond_specs[0].force = 8.0;
        angle_specs[0].force = 0.70;
        species_table[1].fobs[0][0].observed = 3850.22;
        species_table[1].fobs[0][1].observed = 1732.36;
        species_table[4].fobs[0][0].observed = 3906.23;
        lsq_freq_end_criterion = 1e-6;
        ChooseMode(2);
        SetField(ID_PANEL_LSQ_INCREMENT, "0.01");
        SetField(ID_PANEL_LSQ_CHANGE_LIMIT, "0.5");
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        lsq_do_errors = 0;
        CalculateRun::TearDown();
    }
};

TEST_F(SteppingRun, StepByStepFromTheControlWindow)
{
    ASSERT_NE(Panel()->FindWindow(ID_PANEL_LSQ_INCREMENT), nullptr);
    lsq_do_errors = 1;   // read from the preferences; no control shows it
    Calculate();
    EXPECT_EQ(calc_type, 2);
    EXPECT_EQ(results_valid, 1) << recorder_.All();
    EXPECT_EQ(lsq_increment, 0.01);
    const std::string text = OutputText();
    EXPECT_TRUE(Contains(text, " Least Squares - fcon increment:   0.0100  Limit for fcon change:  0.500\n")) << text;
    EXPECT_TRUE(Contains(text, " --- Cycle   1 - Frequencies - Av Sq Dev: ")) << text;
    EXPECT_TRUE(Contains(text, " FCON   1 value: ")) << text;
    EXPECT_TRUE(Contains(text, " FCON   2 value: ")) << text;
    EXPECT_TRUE(Contains(text, "     List of Frequencies\n"));
    EXPECT_NEAR(bond_specs[0].force, 8.4, 0.01);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.01);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 0);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    main_frame->output_window->SetSize(760, 520);
    TextView* field = main_frame->output_window->TextField();
    field->ShowPosition(field->GetLastPosition());
    field->ShowPosition(static_cast<long>(field->GetValue().find(" Finding changes in fcons")));
    SaveScreenshot(main_frame->output_window, "output_window_stepping");
    main_frame->Raise();
    SaveScreenshot(main_frame, "control_window_stepping");
}

// Presses the progress window's Cancel button while the search steps the
// first force constant of its first cycle.
void PressCancelInTheSearch()
{
    static bool pressed;
    pressed = false;
    mode_watch.begin_mode = [] {
        if (pressed || std::strcmp(progress_line1, "Least squares cycle 1") != 0 ||
            std::strcmp(progress_line2, "Refining FCON 1") != 0)
            return;
        auto* dialog = dynamic_cast<wxWindow*>(progress_window);
        ASSERT_NE(dialog, nullptr);
        wxWindow* button = wxWindow::FindWindowByLabel("Cancel", dialog);
        ASSERT_NE(button, nullptr);
        pressed = true;
        ClickButton(dialog, button->GetId());
    };
}

TEST_F(SteppingRun, CancelButtonOfTheProgressWindowStopsTheSearch)
{
    PressCancelInTheSearch();
    recorder_.Answer(wxYES);
    Calculate();
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "Cancel button pressed - stop least-squares now?");
    EXPECT_EQ(results_valid, 0);
    // The bond had moved; the model is as before the run.
    EXPECT_EQ(bond_specs[0].force, 8.0);
    EXPECT_EQ(angle_specs[0].force, 0.70);
    EXPECT_EQ(progress_window, nullptr);
}

TEST_F(CalculateRun, WithoutPrimaryForcesOnlyTheSymmetryIsDone)
{
    calculation_test_stages.calculate_and_refine = CountingStage;
    static int symmetry_during_run, calc_type_during_run, modes_file_during_run;
    inner_stage = [] {
        symmetry_during_run = symmetry_only;
        calc_type_during_run = calc_type;
        modes_file_during_run = write_modes_text + write_spectrum_plot;
        return RunSymmetryFrame();
    };
    write_modes_text = write_spectrum_plot = 1;
    Panel()->TransferDataToWindow();
    FreeForceConstantSpecs();
    Calculate();
    ASSERT_GE(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text, "No primary forces (bonds and angles) - will do symmetry only");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(symmetry_during_run, 1);
    EXPECT_EQ(calc_type_during_run, 0);
    EXPECT_EQ(modes_file_during_run, 0);
    EXPECT_EQ(symmetry_only, 0);
    EXPECT_TRUE(Contains(OutputText(), "Title: Water H2O"));
}

TEST_F(CalculateRun, NothingStartsWhileARunIsInProgress)
{
    calculation_test_stages.calculate_and_refine = CountingStage;
    static int bond_editor_runs;
    bond_editor_runs = 0;
    editor_runners[static_cast<int>(Editor::Bonds)] = [](wxWindow*) { ++bond_editor_runs; };
    inner_stage = [] {
        // The user's clicks reach the main window while the run yields.
        ClickButton(main_frame->control_panel, ID_PANEL_CALCULATE);
        wxCommandEvent ev(wxEVT_MENU, ID_BONDS);
        main_frame->GetEventHandler()->ProcessEvent(ev);
        RunCalculateCommand(*main_frame);
        RunEditorCommand(*main_frame, ID_BONDS);
        return RunSymmetryFrame();
    };
    Calculate();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bond_editor_runs, 0);
    // Afterwards the editor opens again.
    Menu(ID_BONDS);
    EXPECT_EQ(bond_editor_runs, 1);
}

TEST_F(CalculateRun, IxsCommandsReloadThePanelAndCalculateTheSpectrum)
{
    InstallResultWindows();
    int answer = 0, dialogs = 0, calculations = 0;
    wxWindow* parent = nullptr;
    ixs_parameters_dialog = [&](wxWindow* p) {
        ++dialogs;
        parent = p;
        lsq_increment = 0.5;   // a setting the panel shows again
        return answer;
    };
    ixs_calculation = [&] { ++calculations; };
    spectra_plot_enabled = 0;

    Menu(ID_IXS_PARAMETERS);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(parent, main_frame);
    EXPECT_EQ(calculations, 0);
    EXPECT_NE(Panel()->lsq_increment_, 0.5);   // Cancel: nothing reloaded

    answer = 2;
    Menu(ID_IXS_PARAMETERS);
    EXPECT_EQ(Panel()->lsq_increment_, 0.5);
    EXPECT_EQ(calculations, 1);
    EXPECT_EQ(spectra_plot_enabled, 1);
    ASSERT_NE(spec_frame, nullptr);
    EXPECT_EQ(spectra_made.title, "Queltan Spectra Window");

    // With the spectra window open it is redrawn, not made again.
    spectra_redraw = 0;
    Menu(ID_IXS_PARAMETERS);
    EXPECT_EQ(spectra_made.count, 1);
    EXPECT_EQ(spectra_redraw, 1);

    // What escapes the run is told once; the command goes on as after any
    // failed run.
    recorder_.Clear();
    spectra_redraw = 0;
    ixs_calculation = [&] {
        ++calculations;
        throw std::bad_alloc();
    };
    Menu(ID_IXS_PARAMETERS);
    EXPECT_EQ(calculations, 3);
    EXPECT_EQ(recorder_.All(), "[Error] The IXS calculation failed: not enough memory\n");
    EXPECT_EQ(spectra_redraw, 1);
    ixs_parameters_dialog = nullptr;
    ixs_calculation = nullptr;
}

// The end-of-job sound that the defaults name ships beside the program: a
// short PCM WAVE file that wxSound accepts, the one the chime generator in
// tools/ makes.
TEST(EndOfJobSound, TheDefaultSoundFileLiesBesideTheProgramAndLoads)
{
    const std::string path = ProgramDir() + "/sound/Rbs5tada.wav";
    const std::string bytes = ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 44u) << path;
    auto word = [&](std::size_t at, std::size_t size) {
        unsigned long v = 0;
        for (std::size_t k = 0; k < size; ++k)
            v |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        return v;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(word(20, 2), 1u);   // PCM
    const unsigned long channels = word(22, 2), rate = word(24, 4), bits = word(34, 2);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const double seconds = static_cast<double>(word(40, 4)) / static_cast<double>(rate * channels * bits / 8);
    EXPECT_GT(seconds, 0.3);
    EXPECT_LE(seconds, 1.0);   // a chime, not a tune
    wxLogNull quiet;
    wxSound sound(wxString::FromUTF8(path));
    EXPECT_TRUE(sound.IsOk()) << path;
    // Played where there is a sound device; where there is none the
    // program says so, and the bell rings instead of a silent success.
    EXPECT_EQ(play_sound_file(path), wxFileName::IsFileWritable("/dev/dsp"));

    TempDir dir;
    const std::string again = dir.File("tada.wav");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + SourcePath("tools/make_tada.py") + " " + again).c_str()), 0);
    EXPECT_TRUE(ReadWholeFile(again) == bytes) << "run: /usr/bin/python3 tools/make_tada.py data/sound/Rbs5tada.wav";
}

}  // namespace
