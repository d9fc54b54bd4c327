// The spectra window under the X server: the strip and its choices, the
// kept picture against a direct plot, the clicked wavenumber, the outputs,
// the selections shown again after a paint, an idle window that stays
// idle, and pictures of the window with water and with the iron sample.
#include "spectra/window/spectra_frame.h"

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "run/calc_settings.h"
#include "spectra/curve_selection.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/observed_reader.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_plot.h"
#include "spectra/spectra_results.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectral_text_dialog.h"
#include "spectra/spectrum_plot.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the spectra window with real wxWidgets events and checks the globals, pictures, files and
// messages that result. The fixture fills the globals with three made-up bands of a C2v molecule,
// Open builds the window from them, and a choice on the strip changes a global that the next paint
// turns into a new kept picture. Settings that shape the strip or the plot therefore have to be
// set before Open or be followed by Paint. Dialogs are answered by a script prepared before the
// command that opens them. Later fixtures replace the made-up bands by calculated samples.
constexpr const char* kTextDialog = "Text File with Spectral Data";
constexpr const char* kTextChooser = "Save a text file with spectral data";

// Holds one window at a time in frame_. Much of what the window reads and writes is global, so
// SetUp sets a full known state and TearDown undoes it, whatever a test changed.
class SpectraWindow : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        // The five placement values of this window; closing it overwrites them, so they are kept
        // here for TearDown.
        saved_geometry_.assign(&window_geometry[2][0], &window_geometry[2][0] + 5);
        ResetSymmetryState();
        jsymop = 2;
        // The group has to be set before SetupSpeciesList, because the species and their
        // components offered on the strip follow from it.
        point_group_number = 12;   // C2v
        SetupSpeciesList();
        isotope_configs_defined = 1;
        current_isotope_config = 0;
        nrvs_enabled = 0;
        // Choice 0 is None and 1 is Average, so both panels start with the average curve.
        ir_curve = raman_curve = 1;
        print_range = 1;
        saved_text_ = SpectralTextSettings;
        SpectralTextSettings = SpectralTextOptions{};
        SpectralTextSettings.use_observed = 0;
        window_geometry[2][4] = 0;
        // The second argument is the infrared intensity (60, 10 and 80), which the text file test
        // compares as ratios.
        MadeUpMode a = Band(1600.0, 60.0, 5.0), b = Band(3650.0, 10.0, 20.0), c = Band(3750.0, 80.0, 8.0);
        b.species = 1;
        // Species 4 is B2, whose infrared component is y; hence the dipole entry at index 1.
        c.species = 4;
        c.dipole[1] = 2.0;
        SetModes({a, b, c});
    }
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        // Destroy only marks a top-level window for deletion; the pending events carry it out.
        // Closing also stores the placement, so the saved geometry can be put back, and the
        // results freed, only after this.
        PumpEvents();
        for (int k = 0; k < 5; ++k)
            window_geometry[2][k] = saved_geometry_[static_cast<std::size_t>(k)];
        FreeCalculationResults();
        ResetSymmetryState();
        isotope_configs_defined = 1;
        current_isotope_config = 0;
        nrvs_enabled = 0;
        show_ped_curves = 0;
        SpectralTextSettings = saved_text_;
        SpectraPictureTest::TearDown();
    }
    // Returns after a first paint, so the kept picture and the plot scale already exist when a
    // test goes on.
    SpecFrame* Open(int width = 900, int height = 600)
    {
        WindowRect rect;
        rect.x = 20;
        rect.y = 20;
        rect.width = width;
        rect.height = height;
        frame_ = MakeSpectraWindow(nullptr, "Queltan Spectra Window", rect);
        frame_->Show();
        Paint();
        return frame_;
    }
    // Refresh marks the window as out of date, Update paints it at once, and the pumped events
    // finish whatever the paint has queued.
    void Paint()
    {
        frame_->Refresh();
        frame_->Update();
        PumpEvents();
    }
    // The plot as the window draws it, straight into a bitmap of the
    // client size.
    wxImage DirectPlot()
    {
        const wxSize client = frame_->GetClientSize();
        wxBitmap bitmap(client.GetWidth(), client.GetHeight());
        {
            // The inner block ends the memory DC before the bitmap is converted, since a bitmap
            // should not be read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // The plot draws through this global pointer. It points at a local object, so it is
            // cleared before that object goes out of scope.
            current_dc = &dc;
            // The plot gets the client height less the strip and is moved down by the strip
            // height, so it fills the area below the controls.
            PlotSpectra(kPlotDeviceContext, client.GetWidth(), client.GetHeight() - spectra_strip_height, 0.0,
                        output_dots_per_inch, spectra_strip_height);
            current_dc = nullptr;
        }
        return bitmap.ConvertToImage();
    }
    // The text file command with OK, saved to path.
    void WriteTextFile(const std::string& path)
    {
        // The dialogs are modal and the command does not return until they are closed, so the
        // answers have to be queued first.
        ModalScript script(&rec_);
        script.On(kTextDialog, Press(wxID_OK));
        script.Answer(kTextChooser, wxID_OK, GivePath(path));
        wxCommandEvent none;
        frame_->OnSpectralTextFile(none);
        EXPECT_TRUE(script.Done());
    }
    // Gives an empty list when there is no choice with this id, so a missing control shows up as a
    // failed comparison and not as a crash.
    std::vector<std::string> ChoiceRows(int id)
    {
        std::vector<std::string> rows;
        auto* choice = wxDynamicCast(frame_->FindWindow(id), wxChoice);
        if (choice)
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                rows.push_back(choice->GetString(i).ToStdString());
        return rows;
    }

    ReportRecorder rec_;
    TempDir dir_;
    // The toolkit deletes the window after Destroy, never the fixture. A test that destroys it has
    // to set this to nullptr, or TearDown would do it again.
    SpecFrame* frame_ = nullptr;
    std::vector<int> saved_geometry_;
    SpectralTextOptions saved_text_;
};

TEST_F(SpectraWindow, StripWithOneConfigurationAndNrvsOff)
{
    Open();
    EXPECT_EQ(frame_->GetTitle(), "Queltan Spectra Window");
    UpperPanel* strip = frame_->upper_panel;
    EXPECT_EQ(strip->GetName(), "DialogBar");
    EXPECT_EQ(strip->GetSize().GetHeight(), 64);
    EXPECT_EQ(strip->GetSize().GetWidth(), frame_->GetClientSize().GetWidth());
    EXPECT_EQ(strip->configuration_spin, nullptr);
    EXPECT_EQ(frame_->FindWindow(UpperPanel::ID_CONFIGURATION), nullptr);
    EXPECT_EQ(strip->grid->GetCols(), 5);
    EXPECT_EQ(strip->nrvs_choice, nullptr);
    // A2 is left out because no dipole component belongs to it in C2v. The trailing blanks are
    // part of the row texts.
    EXPECT_EQ(ChoiceRows(UpperPanel::ID_INFRARED),
              (std::vector<std::string>{"None", "Average", "A1    -  z         ", "B1    -  x         ",
                                        "B2    -  y         "}));
    // None, Average and the six components of the symmetric Raman tensor.
    EXPECT_EQ(ChoiceRows(UpperPanel::ID_RAMAN).size(), 8u);
    EXPECT_EQ(ChoiceRows(UpperPanel::ID_OUTPUT),
              (std::vector<std::string>{"Output", "Raster", "Metafile", "PostScript", "Print Current", "Print All",
                                        "Text File"}));

    // Row 4 is B2 along y: species 4 of A1, A2, B1, B2, and component 2 of x, y, z.
    SelectChoiceItem(frame_, UpperPanel::ID_INFRARED, 4);
    EXPECT_EQ(ir_curve, 4);
    EXPECT_EQ(ir_curve_species, 4);
    EXPECT_EQ(ir_curve_component, 2);
    // The choice does not draw; it marks the kept picture as out of date for the next paint.
    EXPECT_EQ(spectra_redraw, 1);
    SelectChoiceItem(frame_, UpperPanel::ID_INFRARED, 0);
    EXPECT_EQ(ir_curve_species + ir_curve_component, 0);
    TickBox(frame_, UpperPanel::ID_PED, true);
    EXPECT_EQ(show_ped_curves, 1);
}

TEST_F(SpectraWindow, StripWithConfigurationsAndNrvsOn)
{
    // Both settings come before Open because the strip decides on its controls and columns when it
    // is built.
    isotope_configs_defined = 3;
    nrvs_enabled = 1;
    Open();
    UpperPanel* strip = frame_->upper_panel;
    EXPECT_EQ(strip->grid->GetCols(), 6);
    ASSERT_NE(strip->configuration_spin, nullptr);
    EXPECT_EQ(strip->configuration_spin->GetMax(), 3);
    EXPECT_EQ(ChoiceRows(UpperPanel::ID_NRVS), (std::vector<std::string>{"None", "Average", "x", "y", "z"}));

    strip->configuration_spin->SetValue(2);
    // SetValue changes the number without sending an event, so the event a user would cause is
    // made by hand.
    wxSpinEvent event(wxEVT_SPINCTRL, UpperPanel::ID_CONFIGURATION);
    event.SetEventObject(strip->configuration_spin);
    event.SetPosition(2);
    strip->configuration_spin->GetEventHandler()->ProcessEvent(event);
    // The spin control counts configurations from 1 and the global from 0.
    EXPECT_EQ(current_isotope_config, 1);
    EXPECT_EQ(strip->configuration_number, 2);

    SelectChoiceItem(frame_, UpperPanel::ID_NRVS, 4);
    // Row 4 is z; the index is one less than the row, 3.
    EXPECT_EQ(nrvs_curve, 4);
    EXPECT_EQ(nrvs_curve_index, 3);
}

TEST_F(SpectraWindow, KeptPictureIsTheDirectPlotAndFollowsEveryChange)
{
    Open();
    // A failed ASSERT leaves just this lambda, and the test goes on; the trace names the stage
    // that failed.
    const auto expect_same = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(spectra_bitmap, nullptr);
        EXPECT_EQ(spectra_bitmap->GetSize(), frame_->GetClientSize());
        const wxImage kept = spectra_bitmap->ConvertToImage();
        const wxImage direct = DirectPlot();
        ASSERT_EQ(kept.GetSize(), direct.GetSize());
        // Three bytes of red, green and blue per pixel; a single differing pixel fails the test.
        EXPECT_EQ(std::memcmp(kept.GetData(), direct.GetData(),
                              static_cast<std::size_t>(3 * kept.GetWidth() * kept.GetHeight())),
                  0);
        EXPECT_EQ(spectra_redraw, 0);
    };
    expect_same("first paint");
    // Kept for comparing addresses and never followed, since the window may have deleted that
    // bitmap by the time of the comparison.
    const wxBitmap* first = spectra_bitmap;
    SelectChoiceItem(frame_, UpperPanel::ID_RAMAN, 0);
    Paint();
    expect_same("Raman at None");
    EXPECT_NE(spectra_bitmap, first);
    // A new size alone, with no choice changed, must also lead to a new picture.
    frame_->SetSize(700, 450);
    Paint();
    expect_same("smaller");
}

TEST_F(SpectraWindow, ClickReportsTheWavenumber)
{
    // Set before Open, because the first paint works out the horizontal scale from this range.
    SpectraPlotParams.min_wavenumber = 1000.0;
    SpectraPlotParams.max_wavenumber = 4000.0;
    Open();
    ASSERT_GT(SpectraPlotParams.horizontal_scale, 0.0);
    const auto click = [&](int x) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(frame_);
        event.m_x = x;
        event.m_y = 300;
        frame_->GetEventHandler()->ProcessEvent(event);
    };
    // The left edge of the plot stands for the lower end of the range, so this reports 1000.00.
    click(spectra_plot_left);
    SpectraPlotParams.min_wavenumber = 0.0;   // as if the plot started at 0
    click(spectra_plot_left);
    // Fifty pixels left of the edge would be a negative wavenumber; it is reported as 0.00. The
    // click after it, with a scale of 0, reports nothing, so four clicks give three messages.
    click(spectra_plot_left - 50);            // below 0.1
    SpectraPlotParams.horizontal_scale = 0.0; // no room for a plot: nothing to report
    click(spectra_plot_left + 10);
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{"[] Frequency:1000.00", "[] Frequency:   0.00", "[] Frequency:   0.00"}));
}

TEST_F(SpectraWindow, OutputItemsRunTheirCommandsAndTheChoiceShowsOutputAgain)
{
    Open();
    // The print options store what they show.
    SavedGlobals saved;
    // Puts these globals back at the end of the test, also when a check fails on the way.
    saved.Keep(graph_kind, print_range, PrintSettings, OutputSettings);
    // The PostScript back end: the toolkit's printer dialog is one of its
    // own dialogs.
    ScopedPostScriptPrinting postscript;
    {
        ModalScript script(&rec_);
        // The answers stand in the order of the rows. Row 0 opens nothing; Print Current takes two
        // answers, as its options are accepted and the printer dialog is cancelled; Print All
        // takes one, as its options are cancelled.
        script.On("Raster (Bitmap) File - Spectra Window", Press(wxID_CANCEL));
        script.On("Windows Metafile - Spectra Window", Press(wxID_CANCEL));
        script.On("Direct PostScript Output - Spectra Window", Press(wxID_CANCEL));
        script.On("Print Vibrational Spectra", Press(wxID_OK));
        script.On("Print", Press(wxID_CANCEL));
        script.On("Print Vibrational Spectra", Press(wxID_CANCEL));
        script.On(kTextDialog, Press(wxID_CANCEL));
        for (int item = 0; item <= 6; ++item) {
            SelectChoiceItem(frame_, UpperPanel::ID_OUTPUT, item);
            // The choice works as a menu: it goes back to the row Output after a command, so the
            // same command can be picked again.
            EXPECT_EQ(frame_->upper_panel->output_choice->GetSelection(), 0) << item;
            if (item == 5) {
                // Print All sets the range before its options appear, so cancelling them does not
                // take it back.
                EXPECT_EQ(print_range, 6);
            }
        }
        EXPECT_TRUE(script.Done());
        // A cancelled printer dialog, like cancelled print options, is the
        // user's choice: nothing is said.
        EXPECT_EQ(script.Trail(), (Lines{"Raster (Bitmap) File - Spectra Window", "Windows Metafile - Spectra Window",
                                         "Direct PostScript Output - Spectra Window", "Print Vibrational Spectra",
                                         "Print", "Print Vibrational Spectra", kTextDialog}));
    }
    EXPECT_EQ(graph_kind, 3);
    EXPECT_EQ(print_range, 6);   // Print All stays until Print Current
    {
        ModalScript script(&rec_);
        script.On("Print Vibrational Spectra", Press(wxID_OK));
        script.On("Print", Press(wxID_CANCEL));
        SelectChoiceItem(frame_, UpperPanel::ID_OUTPUT, 4);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(print_range, 1);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(SpectraWindow, APrintThatCannotStartSaysSo)
{
    Open();
    // The print options store what they show.
    SavedGlobals saved;
    saved.Keep(graph_kind, print_range, PrintSettings, OutputSettings);
    ScopedPostScriptPrinting postscript;
    // The page is to go to a file whose name a folder has taken.
    const std::string taken = dir_.File("spectra.ps");
    // A folder of that name makes opening the output file fail after the dialogs were answered
    // with OK, which is the point where a message is due.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(taken)));
    ModalScript script(&rec_);
    script.On("Print Vibrational Spectra", Press(wxID_OK));
    script.On("Print", [](wxDialog& d) {
        // Printing to a file makes the dialog ask for a file name, which the next answer supplies.
        TickBox(&d, wxPRINTID_PRINTTOFILE, true);
        ClickButton(&d, wxID_OK);
    });
    script.Answer("PostScript file", wxID_OK, GivePath(taken));
    SelectChoiceItem(frame_, UpperPanel::ID_OUTPUT, 4);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{
                                 "[Printing] There was a problem printing.\nPerhaps your current printer is not set "
                                 "correctly?"}));
}

// The toolkit's own printer dialog, as users print: its file printer writes
// a file, a Cancel says nothing, and a print that starts and cannot write
// its file says so.
TEST_F(SpectraWindow, ToolkitsPrinterDialogCancelledSaysNothingAndAFailedPrintSaysSo)
{
    Open();
    // The print options store what they show.
    SavedGlobals saved;
    saved.Keep(graph_kind, print_range, PrintSettings, OutputSettings);
    // The command is passed as a function, so that the helper can prepare its answers before it
    // starts the print.
    ExpectPrinterDialogAnswersReported(rec_, dir_, "Print Vibrational Spectra", [&] {
        SelectChoiceItem(frame_, UpperPanel::ID_OUTPUT, 4);   // Print Current
    });
}

// The text file takes the choices shown (None as Average) with their
// species and components; the curves come back afterwards, the species and
// components stay.
TEST_F(SpectraWindow, TextFileGivesTheCurvesBack)
{
    Open();
    SelectChoiceItem(frame_, UpperPanel::ID_INFRARED, 0);
    SelectChoiceItem(frame_, UpperPanel::ID_RAMAN, 3);
    // Now the strip shows row 3 while the global says None. The file has to follow the strip, and
    // afterwards the global must be 0 again, not 3.
    raman_curve = 0;   // changed since the choice
    SpectralTextSettings.kind = 1;
    SpectralTextSettings.high_limit = 4000.0;
    const std::string path = dir_.File("raman.txt");
    WriteTextFile(path);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    const std::string text = ReadWholeFile(path);
    // The first line names the columns, which shows that Raman was written and not infrared.
    EXPECT_EQ(text.substr(0, text.find('\n')), " Frq\t  RAMclc\t  RAMobs");
    EXPECT_EQ(ir_curve, 0);
    EXPECT_EQ(raman_curve, 0);
    EXPECT_EQ(raman_curve_species, 1);   // row 2 of C2v: A1 yy
    EXPECT_EQ(raman_curve_component, 2);
}

// With Infrared at None the file holds the average infrared spectrum: a bar
// at every band, as tall as its intensity relative to the others.
TEST_F(SpectraWindow, TextFileWithInfraredAtNoneHoldsTheAverageSpectrum)
{
    Open();
    SelectChoiceItem(frame_, UpperPanel::ID_INFRARED, 0);
    ASSERT_EQ(ir_curve, 0);
    SpectralTextSettings.kind = 0;
    SpectralTextSettings.bars = 1;
    SpectralTextSettings.high_limit = 4000.0;
    const std::string path = dir_.File("infrared.txt");
    WriteTextFile(path);
    EXPECT_EQ(ir_curve, 0);
    std::istringstream lines(ReadWholeFile(path));
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, " Frq\t  IRbar");
    // One frequency can stand on several lines, so the greatest height found for it is kept.
    std::map<double, double> tallest;   // frequency -> bar height
    for (std::string line; std::getline(lines, line);) {
        char* end = nullptr;
        const double f = std::strtod(line.c_str(), &end);
        // Goes on where the first number ended; strtod skips the tab between the columns.
        const double h = std::strtod(end, nullptr);
        tallest[f] = std::max(tallest[f], h);
    }
    // The bands of every species: 1600 (60), 3650 (10), 3750 (80).
    ASSERT_GT(tallest[3750.0], 0.0);
    // Ratios are compared, 0.75 here and 0.125 below, so the scale of the bars does not matter.
    // The check before it rules out a division by zero, as the map gives 0 for a frequency it
    // lacks.
    EXPECT_NEAR(tallest[1600.0] / tallest[3750.0], 60.0 / 80.0, 1e-4);
    EXPECT_NEAR(tallest[3650.0] / tallest[3750.0], 10.0 / 80.0, 1e-4);
}

TEST_F(SpectraWindow, PedWeightedByInfraredShowsAverageAfterTheNextPaint)
{
    // One curve with a single force constant, number 1, is enough for the plot to have something
    // to weight.
    ped_curve_fcon_counts[0] = 1;
    ped_curve_fcons[0][0] = 1;
    ped_fcons_changed = 0;
    SpectraPlotParams.ped_mode = 1;
    show_ped_curves = 1;
    // The weighting needs an infrared curve, so the first paint has to raise this None to Average
    // by itself.
    ir_curve = 0;
    Open();
    EXPECT_EQ(ir_curve, 1);
    // The plot changes the curve while painting; the strip is checked after one more paint, which
    // shows the new selection.
    Paint();
    EXPECT_EQ(frame_->upper_panel->infrared_choice->GetSelection(), 1);
    EXPECT_EQ(frame_->upper_panel->infrared_choice->GetStringSelection(), "Average");
}

// An idle window stays idle: its paint shows the selections on the strip
// without refreshing anything that would paint the frame again.
TEST_F(SpectraWindow, IdleWindowPaintsAtMostOnce)
{
    Open();
    int paints = 0;
    frame_->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        // Lets the window's own paint handler run as well; without it the counter would replace
        // the painting it is meant to watch.
        event.Skip();
    });
    PumpEvents();
    // Paints left over from opening the window do not count.
    paints = 0;
    // Waits for a second paint that should not come, so a passing run takes the full two seconds.
    WaitFor([&paints] { return paints > 1; }, 2000, PumpEvents);
    EXPECT_LE(paints, 1);

    // A changed selection still reaches the strip at the next paint.
    raman_curve = 0;
    Paint();
    EXPECT_EQ(frame_->upper_panel->raman_choice->GetSelection(), 0);
}

TEST_F(SpectraWindow, ClosingStoresThePlacement)
{
    Open(640, 480);
    frame_->Move(50, 60);
    PumpEvents();
    frame_->Destroy();
    // The window is already gone, so TearDown must not destroy it again.
    frame_ = nullptr;
    PumpEvents();
    // The third and fourth values are width and height. The stored position is not compared.
    EXPECT_EQ(window_geometry[2][2], 640);
    EXPECT_EQ(window_geometry[2][3], 480);
    EXPECT_EQ(window_geometry[2][4], 0);
}

// Pictures of samples calculated as the program does it.
class SpectraWindowSamples : public SpectraWindow {
protected:
    // The window goes first, while the model it draws still exists; then the model is cleared and
    // the paths are put back.
    void TearDown() override
    {
        SpectraWindow::TearDown();
        ClearModelForLoad();
        program_folder = saved_folder_;
        current_file_path = saved_path_;
    }
    // Works on a copy of the sample in the test folder, which also becomes the program folder. The
    // parameter modes is the least number of modes the run must give. A failed ASSERT in here ends
    // this method but not the calling test.
    void Calculate(const char* sample, bool nrvs = false, int modes = 3)
    {
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
        const std::string path = dir_.Write(sample, ReadWholeFile(SourcePath(std::string("data/samples/") + sample)));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
        current_file_path = path;
        program_folder = dir_.path();
        // Set after the sample is read and before the calculation and the window, which both come
        // later.
        nrvs_enabled = nrvs ? 1 : 0;   // a Control window setting
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
        ASSERT_GE(mode_counts[0], modes);
    }
    TempDir dir_;
    std::string saved_folder_, saved_path_;
};

TEST_F(SpectraWindowSamples, WaterWithAnObservedInfraredCurve)
{
    Calculate("water.qnr");
    SpectraPlotParams.min_wavenumber = 1200.0;
    SpectraPlotParams.max_wavenumber = 4000.0;
    std::vector<double> x, y;
    // From 1200 to 4000 in steps of 5, which makes 561 points.
    for (double f = 1200.0; f <= 4000.0; f += 5.0) {
        x.push_back(f);
        // The made-up observed curve is the sum of the calculated bands as Gaussians at 0.98 of
        // their wavenumbers. A band at 1600 is moved to 1568, so the two curves can be told apart
        // in the picture.
        double v = 0.0;
        for (int m = 0; m < mode_counts[0]; ++m)
            v += ir_intensities[0][static_cast<std::size_t>(m)] *
                 GaussianAt(f, 0.98 * mode_frequencies[0][static_cast<std::size_t>(m)], 25.0);
        y.push_back(v);
    }
    SetObserved(0, 0, 0, x, y);
    Open(1000, 700);
    EXPECT_TRUE(spectra_curve_maxima[kIrPanel] > 0.0);
    SaveScreenshotAtOrigin(frame_, "spectra_window_water");
}

TEST_F(SpectraWindowSamples, IronSampleShowsTheNrvsPanel)
{
    Calculate("iron_tetrachloride.qnr", true);
    // Row 1 is Average; the panel has a curve to draw only when one is chosen.
    nrvs_curve = 1;
    SpectraPlotParams.min_wavenumber = 0.0;
    SpectraPlotParams.max_wavenumber = 500.0;
    Open(1000, 700);
    EXPECT_EQ(frame_->upper_panel->grid->GetCols(), 6);
    EXPECT_GT(spectra_curve_maxima[kNrvsPanel], 0.0);
    SaveScreenshotAtOrigin(frame_, "spectra_window_iron");
}

// Every sample in the window at the size it opens with at first (the
// start-up placement, 500 x 400), in cm-1 and in the other unit: the axis
// labels read, none running into the next or out of the picture.
struct AxisLabelCase {
    const char* sample;
    int units;   // SpectraPlotParams.horizontal_units
    // Becomes part of the test name and of the picture's file name, so it has to be unique and
    // consist of letters, digits and underscores.
    const char* name;
};
// Without this, GoogleTest would print the bytes of the struct, including pointer values that can
// change from run to run.
void PrintTo(const AxisLabelCase& c, std::ostream* os) { *os << c.name; }

class SpectraWindowAxisLabels : public SpectraWindowSamples, public ::testing::WithParamInterface<AxisLabelCase> {};

TEST_P(SpectraWindowAxisLabels, ReadAtTheStartUpSize)
{
    const AxisLabelCase& c = GetParam();
    // One mode is enough here, as the test is about the axis and runs on small samples too.
    Calculate(c.sample, false, 1);
    SpectraPlotParams.horizontal_units = c.units;
    Open(500, 400);
    ASSERT_NE(spectra_bitmap, nullptr);
    const wxImage image = spectra_bitmap->ConvertToImage();
    const wxSize client = frame_->GetClientSize();
    // Works out the plot with the arguments the window uses, so that the labels are looked for
    // where the window has drawn them.
    const SpectrumPlot plot = ComputeSpectrumPlot(kPlotDeviceContext, client.GetWidth(),
                                                  client.GetHeight() - spectra_strip_height, output_dots_per_inch,
                                                  spectra_strip_height);
    ASSERT_TRUE(plot.has_range);
    // Leaves out the strip, so a label that runs into it counts as outside the picture.
    const wxRect picture(0, spectra_strip_height, client.GetWidth(), client.GetHeight() - spectra_strip_height);
    const std::vector<int> labelled = ReadableAxisLabels(image, picture, wxPoint(0, 0), plot, 1.0, c.name);
    // An axis with fewer than three labels could hardly be read, even if none of them overlap.
    EXPECT_GE(labelled.size(), 3u) << c.name;
    if (c.units == 0 && (std::strcmp(c.sample, "water.qnr") == 0 || std::strcmp(c.sample, "methane.qnr") == 0 ||
                         std::strcmp(c.sample, "carbon_dioxide.qnr") == 0))
        SaveScreenshotAtOrigin(frame_, std::string("spectra_window_axis_") + c.name);
}

// Five samples in two units give ten cases. The names in the other unit carry a suffix to keep
// them apart.
const AxisLabelCase kAxisLabelCases[] = {
    {"water.qnr", 0, "water"},
    {"carbon_dioxide.qnr", 0, "carbon_dioxide"},
    {"methane.qnr", 0, "methane"},
    {"iron_tetrachloride.qnr", 0, "iron_tetrachloride"},
    {"rock_salt.qnr", 0, "rock_salt"},
    {"water.qnr", 1, "water_other_unit"},
    {"carbon_dioxide.qnr", 1, "carbon_dioxide_other_unit"},
    {"methane.qnr", 1, "methane_other_unit"},
    {"iron_tetrachloride.qnr", 1, "iron_tetrachloride_other_unit"},
    {"rock_salt.qnr", 1, "rock_salt_other_unit"},
};
// Names the cases after their samples, so a failure shows the sample instead of a running number.
INSTANTIATE_TEST_SUITE_P(Samples, SpectraWindowAxisLabels, ::testing::ValuesIn(kAxisLabelCases),
                         [](const ::testing::TestParamInfo<AxisLabelCase>& info) { return std::string(info.param.name); });

}  // namespace
