// The IXS dialog under Xvfb, and the IXS run with a stand-in for the
// outside program "vibra" first on PATH: what the program hands it, how its
// modes come back, and every way the run can fail without touching the
// modes of the model. Esc is pressed on the X server of this test program.
#include "spectra/ixs_dialog.h"
#include "spectra/ixs_run_gui.h"

#include "support/calc_fixture.h"
#include "support/saved_globals.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/scoped_variable.h"
#include "support/wait_for.h"
#include "vectors_file.h"

#include "document/data_file.h"
#include "import/vibrator_files.h"
#include "run/result_files.h"
#include "spectra/ixs.h"
#include "spectra/read_observed_dialog.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);
constexpr const char* kTitle = "Inelastic X-ray Scattering Parameters";

enum {
    ID_CALCULATE = 8581,
    ID_Q_SOURCE = 8206,
    ID_ZONE_H = 8803,
    ID_TWO_THETA = 8806,
    ID_INDEX_H = 8807,
    ID_WIDTH_AT_0 = 8811,
    ID_WIDTH_AT_1000 = 8136,
    ID_TEMPERATURE = 8814,
    ID_LINE_SHAPE = 8207,
    ID_GAUSSIAN_FRACTION = 8920,
    ID_ADDED_A = 8637,
    ID_ADDED_B = 8638,
    ID_ADDED_C = 8639,
    ID_READ_OBSERVED = 8816,
    ID_WAVELENGTH = 8813,
    ID_FIRST_MULTIPLE = 8918,
    ID_LAST_MULTIPLE = 8919,
};

// ---- the dialog -------------------------------------------------------------------------------

class IxsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = IxsParameters;
        // No model: no cell for the series multiples to reach into.
        saved_globals_.Keep(data_state);
        data_state = 0;
        IxsParameters = IxsSettings();
        IxsParameters.width_at_0 = 6;
        IxsParameters.width_at_1000 = 9;
        supercell_added_a = 0;
        supercell_added_b = 2;
        supercell_added_c = 3;
    }
    void TearDown() override { IxsParameters = saved_; }
    IxsSettings saved_;
    SavedGlobals saved_globals_;
    ReportRecorder recorder;
};

TEST_F(IxsDialogTest, OkStoresTheFieldsAndTheWidthRule)
{
    ModalScript script(&recorder);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, ID_ZONE_H), "1");
        EXPECT_EQ(ControlText(&d, ID_TWO_THETA), "15");
        EXPECT_EQ(ControlText(&d, ID_ADDED_A), "0");
        EXPECT_EQ(ControlText(&d, ID_ADDED_C), "3");
        SaveScreenshotAtOrigin(&d, "ixs_parameters");
        SelectRadioItem(&d, ID_Q_SOURCE, 1);
        SetFieldText(&d, ID_INDEX_H, "2.5");
        SetFieldText(&d, ID_TEMPERATURE, "300");
        SetFieldText(&d, ID_WIDTH_AT_0, "4");
        SetFieldText(&d, ID_WIDTH_AT_1000, "1");
        SelectRadioItem(&d, ID_LINE_SHAPE, 2);
        SetFieldText(&d, ID_GAUSSIAN_FRACTION, "0.25");
        SetFieldText(&d, ID_ADDED_B, "4");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(RunIxsParametersDialog(nullptr), 1);
    EXPECT_EQ(IxsParameters.use_indices, 1);
    EXPECT_EQ(IxsParameters.index_h, 2.5);
    EXPECT_EQ(IxsParameters.temperature, 300.0);
    EXPECT_EQ(IxsParameters.width_at_0, 4.0);
    EXPECT_EQ(IxsParameters.width_at_1000, 4.0);   // 1 or less: the width at 0
    EXPECT_EQ(IxsParameters.line_shape, 2);
    EXPECT_EQ(IxsParameters.gaussian_fraction, 0.25);
    EXPECT_EQ(supercell_added_b, 4);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(IxsDialogTest, CalculateStoresWithoutTheFractionCheckAndCancelStoresNothing)
{
    {
        ModalScript script(&recorder);
        script.On(kTitle, [](wxDialog& d) {
            SetFieldText(&d, ID_GAUSSIAN_FRACTION, "1.5");
            SetFieldText(&d, ID_WIDTH_AT_1000, "0.5");
            ClickButton(&d, ID_CALCULATE);
        });
        EXPECT_EQ(RunIxsParametersDialog(nullptr), 2);
    }
    EXPECT_EQ(IxsParameters.gaussian_fraction, 1.5);
    EXPECT_EQ(IxsParameters.width_at_1000, 6.0);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    // OK refuses the same fraction and the dialog stays; Cancel then stores
    // nothing.
    const IxsSettings before = IxsParameters;
    {
        ModalScript script(&recorder);
        script.On(kTitle, [](wxDialog& d) {
            SetFieldText(&d, ID_GAUSSIAN_FRACTION, "1.5");
            SetFieldText(&d, ID_TEMPERATURE, "10");
            SetFieldText(&d, ID_ADDED_A, "7");
            ClickButton(&d, wxID_OK);
            EXPECT_TRUE(d.IsModal());
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_EQ(RunIxsParametersDialog(nullptr), 0);
    }
    EXPECT_EQ(recorder.All(), "[Error retrieving number from input box] Value of 1.5 is higher than limit of 1: Gaussian in Voigt (0-1); takes a number of 1 or less\n");
    EXPECT_EQ(IxsParameters.temperature, before.temperature);
    EXPECT_EQ(IxsParameters.gaussian_fraction, before.gaussian_fraction);
    EXPECT_EQ(supercell_added_a, 0);
}

// The multiples of the zone that the IXS series runs over: shown, stored
// on OK, and refused as the series would refuse or change them, with the
// zone and wavelength typed beside them, the field named.
TEST_F(IxsDialogTest, TheSeriesMultiplesAreCheckedAsTheSeriesTakesThem)
{
    SavedGlobals saved;
    saved.Keep(data_state, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma);
    // The iron sample's cell, cubic of 1 A: a wavelength l reaches the
    // multiples n of 1 0 0 with n <= 2 / l, 3 for the default wavelength.
    data_state = 1;
    cell_a = cell_b = cell_c = 1.0;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    struct Case {
        const char* name;
        const char *first, *last, *wavelength;
        const char* message;   // empty: accepted
    };
    const Case cases[] = {
        {"first below 1", "0", "3", "0.5701211",
         "[Error] First multiple 0 - the IXS series starts at multiple 1 or above\n"},
        {"last not above first", "2", "2", "0.5701211",
         "[Error] Last multiple 2 is not above the first multiple 2 - the IXS series has two multiples or more\n"},
        {"last out of reach", "1", "4", "0.5701211",
         "[Error] Last multiple 4: Q = 4 0 0 lies beyond the reach of the wavelength 0.570121 A, which reaches "
         "multiples of the zone up to 3 - enter a smaller last multiple or a shorter wavelength\n"},
        {"no multiple in reach", "1", "2", "2.5",
         "[Error] Last multiple 2: Q = 2 0 0 lies beyond the reach of the wavelength 2.5 A, which reaches no "
         "multiple of the zone - enter a smaller last multiple or a shorter wavelength\n"},
        {"last as far as the wavelength reaches", "2", "3", "0.5701211", ""},
        {"a shorter wavelength reaches further", "3", "4", "0.4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        IxsParameters = IxsSettings();
        ModalScript script(&recorder);
        script.On(kTitle, [&c](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, ID_FIRST_MULTIPLE), "1");
            EXPECT_EQ(ControlText(&d, ID_LAST_MULTIPLE), "4");
            SetFieldText(&d, ID_FIRST_MULTIPLE, c.first);
            SetFieldText(&d, ID_LAST_MULTIPLE, c.last);
            SetFieldText(&d, ID_WAVELENGTH, c.wavelength);
            ClickButton(&d, wxID_OK);
            if (*c.message) {
                EXPECT_TRUE(d.IsModal());
                ClickButton(&d, wxID_CANCEL);
            }
        });
        const bool accepted = *c.message == '\0';
        EXPECT_EQ(RunIxsParametersDialog(nullptr), accepted ? 1 : 0);
        EXPECT_EQ(recorder.All(), c.message);
        EXPECT_EQ(IxsParameters.first_multiple, accepted ? std::atoi(c.first) : 1);
        EXPECT_EQ(IxsParameters.last_multiple, accepted ? std::atoi(c.last) : 4);
    }

    // A multiple that is not a whole number is named by its field.
    recorder.Clear();
    {
        ModalScript script(&recorder);
        script.On(kTitle, [](wxDialog& d) {
            SetFieldText(&d, ID_LAST_MULTIPLE, "3.5");
            ClickButton(&d, wxID_OK);
            EXPECT_TRUE(d.IsModal());
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_EQ(RunIxsParametersDialog(nullptr), 0);
    }
    EXPECT_NE(recorder.All().find("Last multiple"), std::string::npos) << recorder.All();

    // Calculate stores the multiples without the series' check.
    recorder.Clear();
    {
        ModalScript script(&recorder);
        script.On(kTitle, [](wxDialog& d) {
            SetFieldText(&d, ID_LAST_MULTIPLE, "9");
            ClickButton(&d, ID_CALCULATE);
        });
        EXPECT_EQ(RunIxsParametersDialog(nullptr), 2);
    }
    EXPECT_EQ(IxsParameters.last_multiple, 9);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(IxsDialogTest, ReadObservedOpensTheObservedSpectraDialogOverIt)
{
    const IxsSettings before = IxsParameters;
    ModalScript script(&recorder);
    script.On(kTitle, [](wxDialog& d) {
        ClickButton(&d, ID_READ_OBSERVED);
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    script.On("Read Observed Spectra Data", As<Creadobs>([](Creadobs& d) {
        auto* parent = wxDynamicCast(d.GetParent(), wxDialog);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->GetTitle(), kTitle);
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(RunIxsParametersDialog(nullptr), 0);
    EXPECT_EQ(script.Dialogs(), (Lines{kTitle, "Read Observed Spectra Data"}));
    EXPECT_EQ(IxsParameters.temperature, before.temperature);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// ---- the run ------------------------------------------------------------------------------------

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// What configuration 0 and the IXS results hold.
struct ModesState {
    std::vector<int> order;
    std::vector<double> frequencies, intensities, ixs_frequencies;
    int count, calculated;
    double scale;
    bool operator==(const ModesState& o) const
    {
        return order == o.order && frequencies == o.frequencies && intensities == o.intensities &&
               ixs_frequencies == o.ixs_frequencies && count == o.count && calculated == o.calculated &&
               scale == o.scale;
    }
};
ModesState Snapshot()
{
    return {mode_order[0], mode_frequencies[0], ixs_intensities, ixs_mode_frequencies, mode_counts[0], ixs_calculated,
            IxsParameters.scale};
}

// Rock salt (two atoms in the primitive cell) with Q = (1 0 0), the
// stand-in first on PATH and its control folder.
class IxsRunTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        saved_ixs_ = IxsParameters;
        calculation_test_stages = CalculationTestStages();
        control_ = dir.path() + "/control";
        ASSERT_EQ(mkdir(control_.c_str(), 0755), 0);
        UseProgramFolder(dir.path());
        // The work files go to the run's own folder, apart from the program.
        SetRunFolderForTests(run_.path());
        const std::string path = dir.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        current_file_name = "rock_salt.qnr";
        IxsParameters = IxsSettings();
        IxsParameters.use_indices = 1;
        IxsParameters.index_h = 1;
        supercell_force_file_valid = 0;
        ixs_calculated = 0;
        path_.reset(new ScopedVariable("PATH", std::string(QUELTAN_STANDIN_DIR) + ":" + std::getenv("PATH")));
        control_variable_.reset(new ScopedVariable("QUELTAN_VIBRA_CONTROL", control_));
        // The outside program's answer for Q = (1/a, 0, 0).
        k_[0] = 1.0 / 5.6402;
        WriteControl("vectors", vectors_file::Text(k_, vectors_file::TwoAtomModes(100.0, 200.0, 300.0)));
    }
    void TearDown() override
    {
        IxsParameters = saved_ixs_;
        supercell_force_file_valid = 0;
        ixs_keep_waiting = [] { return !wxGetKeyState(WXK_ESCAPE); };
        CalcTest::TearDown();
    }
    void UseProgramFolder(const std::string& folder)
    {
        if (!Exists(folder)) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        }
        for (const char* name : {"ELEMENTS.DAT", "SCATFAC.DAT"}) {
            std::ofstream out(folder + "/" + name, std::ios::binary);
            out << ReadWholeFile(ProgramDir() + "/" + name);
        }
        program_folder = folder;
    }
    void WriteControl(const std::string& name, const std::string& text)
    {
        std::ofstream out(control_ + "/" + name, std::ios::binary);
        out << text;
    }
    std::string Control(const std::string& name) const { return ReadWholeFile(control_ + "/" + name); }
    TempDir run_;
    // A first run that works (the supercell force file is written); the
    // runs after it write only the .fdf file.
    void FirstRun()
    {
        ASSERT_TRUE(RunIxsCalculation()) << recorder.All();
        ASSERT_EQ(supercell_force_file_valid, 1);
        ASSERT_EQ(mode_counts[0], 3);
        std::remove((control_ + "/started").c_str());
        recorder.Clear();
    }
    // The scattering factor of record z of the program's table at s2.
    static double Factor(int z, double s2)
    {
        std::istringstream table(ReadWholeFile(ProgramDir() + "/SCATFAC.DAT"));
        std::string line;
        for (int i = 0; i <= z; ++i) std::getline(table, line);
        std::istringstream fields(line);
        int number;
        std::string symbol;
        double c[9];
        fields >> number >> symbol;
        for (double& v : c) fields >> v;
        double f = c[8];
        for (int i = 0; i < 4; ++i) f += c[2 * i] * std::exp(-c[2 * i + 1] * s2);
        return f;
    }

    IxsSettings saved_ixs_;
    std::string control_;
    double k_[3] = {0, 0, 0};
    std::unique_ptr<ScopedVariable> path_, control_variable_;
};

TEST_F(IxsRunTest, TheOutsideModesBecomeTheModesOfTheMainConfiguration)
{
    ASSERT_TRUE(RunIxsCalculation()) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    // What the stand-in was given.
    EXPECT_EQ(Control("arguments"), "vibra\n");
    EXPECT_EQ(Control("working_folder"), run_.path());
    EXPECT_EQ(Control("input"), ReadWholeFile(run_.File("IXSwork.fdf")));
    EXPECT_NE(Control("input").find("   1      1.0000    0.0000    0.0000  \\For IXS\n"), std::string::npos);
    EXPECT_NE(ReadWholeFile(run_.File("IXSwork.out")).find("VIBRATOR stand-in"), std::string::npos);
    EXPECT_TRUE(Exists(run_.File("IXSwork.FC")));
    // Nothing of the run in the program folder, which an installed program
    // cannot write.
    for (const char* name : {"IXSwork.fdf", "IXSwork.FC", "IXSwork.out", "IXSwork.vectors"})
        EXPECT_FALSE(Exists(dir.File(name))) << name;

    // Modes 1-3 dropped; mode 4 at position 1.
    ASSERT_EQ(mode_counts[0], 3);
    EXPECT_EQ(ixs_calculated, 1);
    EXPECT_EQ(supercell_added_a, 1);
    EXPECT_EQ(supercell_added_b, 1);
    EXPECT_EQ(supercell_added_c, 1);
    const double f[3] = {100.3416, 200.6832, 301.0248};
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(mode_order[0][static_cast<size_t>(p - 1)], p);
        EXPECT_NEAR(mode_frequencies[0][static_cast<size_t>(p - 1)], f[p - 1], 1e-9);
        EXPECT_NEAR(ixs_mode_frequencies[static_cast<size_t>(p)], f[p - 1], 1e-9);
    }

    // Mode 4 moves both ions along Q = (1/a, 0, 0): Na +0.6, Cl -0.8, Cl
    // half a cell from Na (phase pi); modes 5 and 6 move across Q.
    const double a = 5.6402, s2 = 0.25 / (a * a), d = std::exp(-0.3 * s2);
    double w_na = 0, w_cl = 0;
    for (int t = 0; t < atom_type_count; ++t) {
        const double w = d * Factor(atom_types[t].type_number, s2) / std::sqrt(2 * atom_types[t].mass);
        if (atom_types[t].type_number == 11) w_na = w;
        if (atom_types[t].type_number == 17) w_cl = w;
    }
    ASSERT_GT(w_na * w_cl, 0.0);
    EXPECT_NEAR(std::fmod(genat[1].fractional[0] - genat[0].fractional[0] + 2.0, 1.0), 0.5, 1e-9);
    const double re = 2 * kPi / a * (0.6 * w_na + 0.8 * w_cl);
    const double expected = re * re / (1 - std::exp(-1.4387769 * f[0] / 80)) / f[0];
    EXPECT_NEAR(ixs_intensities[1], expected, 1e-6 * expected);
    EXPECT_NEAR(ixs_intensities[2], 0.0, 1e-12);
    EXPECT_NEAR(ixs_intensities[3], 0.0, 1e-12);
    EXPECT_NEAR(IxsParameters.scale, 100 / expected, 1e-6 * 100 / expected);
}

TEST_F(IxsRunTest, AWorkFolderFullOfShellCharactersIsOnlyAFolder)
{
    const std::string folder = dir.path() + "/it's a \"folder\"; & $(touch marker) `touch marker`";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    SetRunFolderForTests(folder);
    ScopedVariable home("HOME", dir.path());
    ASSERT_TRUE(RunIxsCalculation()) << recorder.All();
    EXPECT_EQ(Control("working_folder"), folder);
    EXPECT_EQ(Control("input"), ReadWholeFile(folder + "/IXSwork.fdf"));
    EXPECT_EQ(mode_counts[0], 3);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const std::string& place : {dir.path(), folder, control_, std::string(cwd)})
        EXPECT_FALSE(Exists(place + "/marker")) << place;
}

TEST_F(IxsRunTest, AFailedOrStoppedProgramChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    const ModesState before = Snapshot();
    const std::string path = std::getenv("PATH");

    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    TempDir empty;
    std::unique_ptr<ScopedVariable> path_override;
    const Case cases[] = {
        {"exit code 3", [&] { WriteControl("exit", "3"); }, "Execution of VIBRATOR failed"},
        {"no vibra on PATH", [&] { path_override.reset(new ScopedVariable("PATH", empty.path())); },
         "Execution of VIBRATOR failed - the command vibra was not found on the search path (PATH)"},
        {"Esc while it hangs",
         [&] {
             WriteControl("exit", "hang");
             // Esc goes down once the stand-in runs, on this test's own X server.
             ixs_keep_waiting = [] { return !wxGetKeyState(WXK_ESCAPE); };
         },
         "Execution of VIBRATOR failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        std::remove((control_ + "/started").c_str());
        c.arrange();
        std::thread escape;
        if (std::string(c.name).rfind("Esc", 0) == 0)
            escape = std::thread([&] {
                if (WaitFor([&] { return Exists(control_ + "/started"); }, 30000))
                    std::system("xdotool keydown Escape");
            });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(RunIxsCalculation());
        if (escape.joinable()) {
            escape.join();
            std::system("xdotool keyup Escape");
            EXPECT_TRUE(Exists(control_ + "/started"));
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
        }
        EXPECT_EQ(recorder.All(), "[Message] " + std::string(c.message) + "\n");
        EXPECT_TRUE(Snapshot() == before);
        path_override.reset();
        std::remove((control_ + "/exit").c_str());
    }
    EXPECT_EQ(std::getenv("PATH"), path);
}

TEST_F(IxsRunTest, AFaultyEigenvectorFileChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(FirstRun());
    const ModesState before = Snapshot();
    const std::string good = Control("vectors");
    for (const vectors_file::Fault& f : vectors_file::Faults(good, k_)) {
        SCOPED_TRACE(f.name);
        recorder.Clear();
        WriteControl("vectors", f.text);
        EXPECT_FALSE(RunIxsCalculation());
        EXPECT_EQ(recorder.All(), std::string("[Error] ") + f.message + "\n");
        EXPECT_TRUE(Snapshot() == before);
    }
    // A program that leaves no file.
    recorder.Clear();
    std::remove((control_ + "/vectors").c_str());
    EXPECT_FALSE(RunIxsCalculation());
    EXPECT_EQ(recorder.All().rfind("[Message] Eigenvector file open failed: /", 0), 0u) << recorder.All();
    EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(IxsRunTest, AfterARunTheDialogShowsOneAddedCellPerAxis)
{
    supercell_added_a = 0;
    supercell_added_b = 2;
    supercell_added_c = 5;
    ASSERT_TRUE(RunIxsCalculation()) << recorder.All();
    ModalScript script(&recorder);
    script.On(kTitle, [](wxDialog& d) {
        for (int id : {ID_ADDED_A, ID_ADDED_B, ID_ADDED_C}) EXPECT_EQ(ControlText(&d, id), "1") << id;
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(RunIxsParametersDialog(nullptr), 0);
}

}  // namespace
