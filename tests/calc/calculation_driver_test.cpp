// The calculation driver: files and their names, the listing's header and
// trailer, halting with Esc, the type-number check, the modes file as a
// reader of its documented layout sees it, and the guard against a second
// run.
#include "support/calc_fixture.h"

#include "base/program_identity.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "model/model_settings.h"
#include "support/failing_disk.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for the progress window: scripted key presses and Cancel clicks.
class ScriptedProgress : public CalculationProgress {
public:
    bool RefreshStatus() override
    {
        // The line is recorded before the Cancel check, so lines holds one entry for each refresh,
        // the cancelled one included.
        ++refreshes;
        lines.push_back(progress_line3);
        if (cancel_pressed) {
            // Cancel is reported once and then forgotten, as the real window does it.
            cancel_pressed = false;
            return false;
        }
        return true;
    }
    void YieldToEvents() override { ++yields; }
    int TakeKeyPress() override
    {
        ++polls;
        // 0 means no key. A script can also queue a 0 to let one poll pass without a key.
        if (keys.empty()) return 0;
        const int k = keys.front();
        keys.pop_front();
        return k;
    }

    // One code is taken for each poll: {0, 0, 27} presses Esc at the third.
    std::deque<int> keys;
    bool cancel_pressed = false;
    int refreshes = 0;
    int yields = 0;
    int polls = 0;   // halt polls (key presses asked for)
    std::vector<std::string> lines;
};

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted to make comparisons
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path)
{
    // stat also succeeds for a folder, and any failure counts as not there.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text at pos holds "<version> <release>  Date: %9s  Time: %9s"
// with a date MM/DD/YY and a time HH:MM:SS; end receives the position after.
bool VersionLineAt(const std::string& text, size_t pos, size_t& end)
{
    const std::string head = version_text + " " + release_date_text + "  Date: ";
    // On this return and the next, end keeps the caller's value. It is set once the text is long
    // enough, even when the date or time then proves malformed.
    if (text.compare(pos, head.size(), head) != 0) return false;
    pos += head.size();
    // The three fields take 9 + 8 + 9 = 26 characters. Checking first keeps the fixed indexes
    // below inside full-length pieces.
    if (text.size() < pos + 9 + 8 + 9) return false;
    const std::string date = text.substr(pos, 9);
    const std::string sep = text.substr(pos + 9, 8);
    const std::string time = text.substr(pos + 17, 9);
    // An eight-character date in a field of nine has one blank in front, so the digits stand at 1,
    // 2, 4, 5, 7 and 8. The form alone is checked: 99/99/99 would pass.
    const bool date_ok = date[0] == ' ' && IsDigit(date[1]) && IsDigit(date[2]) && date[3] == '/' &&
                         IsDigit(date[4]) && IsDigit(date[5]) && date[6] == '/' && IsDigit(date[7]) && IsDigit(date[8]);
    const bool time_ok = time[0] == ' ' && IsDigit(time[1]) && IsDigit(time[2]) && time[3] == ':' &&
                         IsDigit(time[4]) && IsDigit(time[5]) && time[6] == ':' && IsDigit(time[7]) && IsDigit(time[8]);
    end = pos + 26;
    return date_ok && sep == "  Time: " && time_ok;
}

// Compares with the current path and title, so call it before either changes. An ASSERT that fails
// in here leaves this helper, while the calling test goes on.
void ExpectHeaderAndTrailer(const std::string& listing)
{
    size_t end = 0;
    ASSERT_TRUE(VersionLineAt(listing, 0, end)) << listing.substr(0, 80);
    const std::string after = "\nFile: " + current_file_path + "\n\nTitle: " + model_title + "\n";
    EXPECT_EQ(listing.compare(end, after.size(), after), 0) << listing.substr(end, 80);
    // The trailer has no newline after it, so the last newline in the listing is the one just
    // before it, and the trailer must end exactly at the end of the text.
    const size_t last = listing.rfind('\n');
    ASSERT_NE(last, std::string::npos);
    size_t trailer_end = 0;
    EXPECT_TRUE(VersionLineAt(listing, last + 1, trailer_end)) << listing.substr(last);
    EXPECT_EQ(trailer_end, listing.size());
}

// Little-endian readers of the modes file.
std::int32_t I32(const std::string& b, size_t at)
{
    std::uint32_t v = 0;
    // Goes from the highest byte down, so the result does not depend on the byte order of the
    // machine: bytes 02 00 00 00 give 2. The unsigned cast keeps bytes from 0x80 up from spreading
    // their sign, and at() throws when the file is too short.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(i)));
    return static_cast<std::int32_t>(v);
}
std::int64_t I64(const std::string& b, size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(i)));
    return static_cast<std::int64_t>(v);
}
double F64(const std::string& b, size_t at)
{
    const std::uint64_t u = static_cast<std::uint64_t>(I64(b, at));
    double d;
    // Copies the bits and converts nothing: the eight bytes are the double's own representation.
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Shared by all tests that count stages. SetUp clears it, and a test that runs several cases
// clears it again for each.
int stage_calls = 0;
bool CountingStage()
{
    ++stage_calls;
    return true;
}
bool FailingStage() { return false; }

bool nested_refused = false;
bool running_inside = false;
// Tries to start a run from inside a run. It returns true whatever the inner call does, so the
// outer run can finish and be checked too.
bool NestedRunStage()
{
    running_inside = IsCalculationRunning();
    std::string path;
    nested_refused = !RunCalculation(path);
    return true;
}

// A stand-in solver: two secondary atoms, then three modes of which the
// main configuration keeps three (fewer than 3N).
const double kModeFrequencies[3] = {512.5, 0.05, 1200.0};
// Needs at least two primary atoms, since the secondary ones are copies of the first two. With n =
// 2 the atom list grows to four.
bool ModesStage()
{
    const int n = primary_atom_count;
    GrowArray(genat, n + 2);
    GrowArray(iprim, 2);
    for (int s = 0; s < 2; ++s) {
        genat[n + s] = genat[s];
        genat[n + s].coordinates[0] += 5.0;
        // Numbers in iprim count from 1 and are crossed on purpose: a reader that ignored them and
        // copied in order would give the wrong vectors.
        iprim[s] = 2 - s;   // secondary 1 of primary 2, secondary 2 of primary 1
    }
    genat.count = n + 2;
    // The secondary atoms have to be in place first, because the header carries their number and
    // their iprim entries. It is opened for 3N modes, 6 here, though three follow.
    if (!WriteModesFileHeader(3 * n)) return false;
    for (int m = 0; m < 3; ++m) {
        std::vector<double> d(static_cast<size_t>(3 * n));
        // The values tell mode and component apart: with two atoms the first mode gets 0.01 to
        // 0.06 and the third 0.03 to 0.18.
        for (size_t k = 0; k < d.size(); ++k) d[k] = 0.01 * (m + 1) * (static_cast<double>(k) + 1);
        if (!WriteModeRecord(m == 1 ? "B2" : "A1", ' ', kModeFrequencies[m], 10.0 * m, 20.0 * m, 0.75, d.data()))
            return false;
    }
    mode_counts[0] = 3;
    return true;
}

// Stages from which something escapes: after the modes were written, and
// at once.
bool OutOfMemoryAfterTheModesStage()
{
    // Fills the atom list, the modes file and the mode count before throwing, so the driver has
    // half-made results to clear away.
    ModesStage();
    throw std::bad_alloc();
}
bool ThrowingStage() { throw std::runtime_error("species 3 holds no coordinates"); }

}  // namespace

// Gives the tests a small crystal, an oxygen and a hydrogen in a 5 x 6 x 7 cell with right angles,
// and a helper that runs it and hands back the listing text.
class DriverTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        stage_calls = 0;
        AddType(8, 15.999);
        AddType(1, 1.008);
        SetCell(5, 6, 7, 90, 90, 90);
        AddAtom("O1", 8, 0.1, 0.2, 0.3);
        AddAtom("H1", 1, 0.25, 0.2, 0.3);
    }

    // The path is checked for a failed run as well: the listing is opened before the stages run,
    // and a stopped run still names it and leaves it readable.
    std::string Run(bool expect_ok = true)
    {
        std::string path;
        EXPECT_EQ(RunCalculation(path), expect_ok) << recorder.All();
        EXPECT_EQ(path, dir.File("model.qnd"));
        return ReadWholeFile(path);
    }
};

TEST_F(DriverTest, ListingStartsWithHeaderAndEndsWithTrailer)
{
    model_title = "Two atoms in a box";
    const std::string listing = Run();
    ExpectHeaderAndTrailer(listing);
    EXPECT_EQ(listing_file, nullptr);
    EXPECT_EQ(data_state, 2);
    EXPECT_FALSE(IsCalculationRunning());
}

TEST_F(DriverTest, ResultFilesAreNamedAfterTheDataFile)
{
    // The columns follow simple rules: modes_text gives .mds and .mot and takes the place of the
    // untitled modes file, plot gives .spc, and symmetry suppresses all of them. Row four, {1, 1,
    // 0}, yields the three named files.
    struct Case { int modes_text, plot, symmetry; bool untitled, mds, spc, mot; };
    const Case cases[] = {
        {0, 0, 0, true, false, false, false},
        {1, 0, 0, false, true, false, true},
        {0, 1, 0, true, false, true, false},
        {1, 1, 0, false, true, true, true},
        {1, 1, 1, false, false, false, false},   // symmetry only: none of them
    };
    for (const Case& c : cases) {
        // An installed program: its folder is not for writing. The work
        // files of the run (the modes of a model whose modes file is not
        // named after it, the scratch file) go to the run's private folder.
        TempDir folder;
        program_folder = folder.path() + "/program";
        ::mkdir(program_folder.c_str(), 0555);
        const std::string run_folder = folder.path() + "/run";
        ::mkdir(run_folder.c_str(), 0700);
        SetRunFolderForTests(run_folder);
        // The result names keep the folder and base name of this path and change the extension, so
        // crystal.qnr gives crystal.qnd.
        current_file_path = folder.File("crystal.qnr");
        write_modes_text = c.modes_text;
        write_spectrum_plot = c.plot;
        symmetry_only = c.symmetry;
        std::string path;
        EXPECT_TRUE(RunCalculation(path)) << recorder.All();
        FreeCalculationResults();   // closes the modes file
        // Packs the three switches into one number for the failure text: 110 means modes text and
        // plot without symmetry.
        SCOPED_TRACE(c.modes_text * 100 + c.plot * 10 + c.symmetry);
        EXPECT_EQ(path, folder.File("crystal.qnd"));
        EXPECT_TRUE(Exists(folder.File("crystal.qnd")));
        EXPECT_EQ(Exists(run_folder + "/untitled.mds"), c.untitled);
        EXPECT_TRUE(Exists(run_folder + "/QLTSCR"));
        EXPECT_EQ(FolderEntries(program_folder), std::vector<std::string>{});
        EXPECT_EQ(Exists(folder.File("crystal.mds")), c.mds);
        EXPECT_EQ(Exists(folder.File("crystal.spc")), c.spc);
        EXPECT_EQ(Exists(folder.File("crystal.mot")), c.mot);
    }
}

TEST_F(DriverTest, MotionAndPlotFilesStartWithTheirOpeningLines)
{
    // Both switches are needed, as each of the two files is written for its own switch alone.
    write_modes_text = write_spectrum_plot = 1;
    Run();
    const std::string mot = ReadWholeFile(dir.File("model.mot"));
    EXPECT_EQ(mot.compare(0, 8, "QLTWIN1\n"), 0);
    EXPECT_NE(mot.find("\nFile: " + current_file_path + "\n" + model_title + "\n P 5.000000 6.000000 7.000000 "
                       "90.000000 90.000000 90.000000\n"),
              std::string::npos)
        << mot;
    // The primitive translations of a P cell, row by row.
    EXPECT_NE(mot.find(" 1.000000 0.000000 0.000000\n 0.000000 1.000000 0.000000\n 0.000000 0.000000 1.000000\n"),
              std::string::npos);
    const std::string spc = ReadWholeFile(dir.File("model.spc"));
    size_t end = 0;
    EXPECT_TRUE(VersionLineAt(spc, 0, end));
    const std::string opening = "  File: " + current_file_path + "\n" + model_title + "\n";
    // substr cannot run past the end here: VersionLineAt sets end only after checking the length,
    // and a short file then gives a mismatch.
    EXPECT_EQ(spc.substr(end, opening.size()), opening);
}

TEST_F(DriverTest, EscThenCancelStopsBeforeTheCoordinatesAndStillWritesTheTrailer)
{
    ScriptedProgress progress;
    // A single Esc, taken by the first halt poll of the run.
    progress.keys = {27};
    progress_window = &progress;
    calculation_test_stages.locate_internal_coordinates = CountingStage;
    calculation_test_stages.calculate_and_refine = CountingStage;
    recorder.Answer(wxCANCEL);
    const std::string listing = Run(false);
    // An ASSERT, because entry 0 is read right after it.
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Calculation halted - OK to continue, CANCEL to abort");
    EXPECT_EQ(recorder.entries[0].caption, "");
    EXPECT_EQ(recorder.entries[0].style, static_cast<long>(wxOK | wxCANCEL));
    // Both stages share the counter, so 0 shows that neither the coordinates nor the calculation
    // was reached.
    EXPECT_EQ(stage_calls, 0);
    ExpectHeaderAndTrailer(listing);
    EXPECT_EQ(listing_file, nullptr);
    EXPECT_EQ(results_valid, 0);
    EXPECT_FALSE(IsCalculationRunning());
    EXPECT_EQ(progress.lines.front(), "Now setting up calculation");
    // Nothing of the stopped run is left behind.
    EXPECT_EQ(genat.count, 0);
    EXPECT_EQ(primary_atom_count, 0);
    EXPECT_EQ(max_modes, 0);
    EXPECT_TRUE(mode_frequencies[0].empty());
    EXPECT_EQ(modes_file_open, 0);
    EXPECT_EQ(modes_file, nullptr);
}

TEST_F(DriverTest, EscThenOkAndOtherKeysLetTheRunGoOn)
{
    // Esc is the one key that brings up the question. A letter and Enter (13) are taken from the
    // queue and ignored.
    struct Case { int key; bool asked; };
    const Case cases[] = {{27, true}, {'A', false}, {13, false}};
    for (const Case& c : cases) {
        ScriptedProgress progress;
        progress.keys = {c.key};
        progress_window = &progress;
        calculation_test_stages.locate_internal_coordinates = CountingStage;
        stage_calls = 0;
        recorder.Clear();
        // An answer is queued just for the case that asks, so none is left waiting in the other
        // two.
        if (c.asked) recorder.Answer(wxOK);
        Run(true);
        EXPECT_EQ(recorder.Count("Calculation halted"), c.asked ? 1 : 0) << c.key;
        EXPECT_EQ(stage_calls, 1);
        EXPECT_TRUE(progress.keys.empty());   // the key was taken either way
        EXPECT_NE(std::find(progress.lines.begin(), progress.lines.end(), "Now finding bonds and angles"),
                  progress.lines.end());
    }
}

// The water sample calculated with the program's own stages, stopped at each
// of its halt polls in turn: whichever step polled (the Raman tensor's Jacobi
// sweeps among them, which cannot stop the mode they serve), the run ends.
TEST_F(DriverTest, AnAbortAtAnyHaltPollEndsTheRun)
{
    // Drops the two-atom model made by SetUp, force constants included, before the sample is read
    // in its place.
    ClearModelForLoad();
    FreeForceConstantSpecs();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
    current_file_path = dir.File("water.qnr");
    // A polarisable O-H bond: the Raman tensor of the antisymmetric stretch
    // has off-diagonal parts, and its Jacobi sweeps poll.
    ASSERT_EQ(bond_spec_count, 1);
    bond_specs[0].polarizability = 1.0;
    // Empties the table of replaced stages, so the run goes through the program's own code and its
    // real halt polls.
    calculation_test_stages = CalculationTestStages();
    std::string path;
    // A first run without keys counts the polls. That number bounds the loop below, which relies
    // on the same model polling equally often each time.
    ScriptedProgress counting;
    progress_window = &counting;
    ASSERT_TRUE(RunCalculation(path)) << recorder.All();
    const int polls = counting.polls;
    ASSERT_GT(polls, 0);
    for (int stop = 1; stop <= polls; ++stop) {
        ScriptedProgress progress;
        // For stop = 3 the queue becomes 0, 0, 27: two polls pass without a key and the third sees
        // Esc.
        progress.keys.assign(static_cast<size_t>(stop - 1), 0);
        progress.keys.push_back(27);
        // The object lives for one turn of the loop, so the pointer is set again before each run.
        progress_window = &progress;
        recorder.Clear();
        recorder.Answer(wxCANCEL);
        EXPECT_FALSE(RunCalculation(path)) << "abort at halt poll " << stop << " of " << polls;
        // One question in all: once the abort is answered, later polls on the way out must not ask
        // again.
        EXPECT_EQ(recorder.Count("Calculation halted"), 1) << stop;
        EXPECT_EQ(results_valid, 0);
        EXPECT_FALSE(IsCalculationRunning());
    }
    // The next run is not stopped by the last one's abort.
    ScriptedProgress quiet;
    progress_window = &quiet;
    EXPECT_TRUE(RunCalculation(path)) << recorder.All();
    // An equal count shows that the aborted runs left nothing behind that shortens or lengthens a
    // full one.
    EXPECT_EQ(quiet.polls, polls);
}

TEST_F(DriverTest, CancelButtonDoesNothingInAPlainRun)
{
    ScriptedProgress progress;
    // The first refresh will return false. The driver has to carry on regardless, reach the stage
    // and ask nothing.
    progress.cancel_pressed = true;
    progress_window = &progress;
    calculation_test_stages.calculate_and_refine = CountingStage;
    Run(true);
    EXPECT_EQ(stage_calls, 1);
    EXPECT_FALSE(progress.cancel_pressed);   // consumed by a status refresh
    EXPECT_EQ(recorder.entries.size(), 0u) << recorder.All();
    // Each status refresh is paired with one yield to the event loop, also when the refresh
    // reports Cancel.
    EXPECT_EQ(progress.yields, progress.refreshes);
}

TEST_F(DriverTest, FailedStageFailsTheRunAndLeavesResultsInvalid)
{
    // Set beforehand, so the 0 below shows that the run itself clears the flag rather than finding
    // it clear.
    results_valid = 1;
    calculation_test_stages.calculate_and_refine = FailingStage;
    const std::string listing = Run(false);
    EXPECT_EQ(results_valid, 0);
    ExpectHeaderAndTrailer(listing);
}

// What escapes a stage fails the run like a stage that failed: told once,
// the listing closed with its trailer, nothing half made kept for the
// result windows, no run left in progress; the next run goes through.
TEST_F(DriverTest, AnExceptionInAStageFailsTheRunAndIsTold)
{
    const struct {
        const char* name;
        bool (*stage)();
        const char* message;
    } cases[] = {
        {"bad_alloc after the modes", OutOfMemoryAfterTheModesStage, "The calculation failed: not enough memory"},
        {"runtime_error", ThrowingStage, "The calculation failed: species 3 holds no coordinates"},
    };
    // The model as a run that went through leaves it.
    write_modes_text = write_spectrum_plot = 1;
    // A run that succeeds comes first, giving the failing ones valid results to invalidate and
    // files to replace.
    calculation_test_stages.calculate_and_refine = ModesStage;
    Run(true);
    const std::string data = dir.File("before.qnr");
    // Saves the model before any failure. The same write after each one must give identical bytes,
    // which shows that a failed run leaves the model data as it was.
    ASSERT_TRUE(WriteDataFile(data)) << recorder.All();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds for the first case through the run above the loop, and for the next through the
        // good run that ends each turn.
        ASSERT_EQ(results_valid, 1);
        calculation_test_stages.calculate_and_refine = c.stage;
        recorder.Clear();
        const std::string listing = Run(false);
        // Compares the whole record, so a second message or a different icon would fail as well.
        EXPECT_EQ(recorder.All(), "[Error] " + std::string(c.message) + "\n");
        EXPECT_EQ(results_valid, 0);
        // In the first case the stage had set this to 3 before it threw, so the zero comes from
        // the clean-up.
        EXPECT_EQ(mode_counts[0], 0);
        EXPECT_TRUE(mode_record_positions.empty());
        EXPECT_EQ(modes_file, nullptr);
        EXPECT_EQ(listing_file, nullptr);
        EXPECT_EQ(modes_text_file, nullptr);
        EXPECT_EQ(spectrum_plot_file, nullptr);
        ExpectHeaderAndTrailer(listing);
        EXPECT_FALSE(IsCalculationRunning());
        const std::string after = dir.File("after.qnr");
        ASSERT_TRUE(WriteDataFile(after));
        EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(data));
        calculation_test_stages.calculate_and_refine = ModesStage;
        recorder.Clear();
        Run(true);
        EXPECT_EQ(results_valid, 1);
        EXPECT_EQ(mode_counts[0], 3);
    }
}

// A result file that cannot be written to the end (here the disk is full
// from its first byte) fails the run and says which file; the written-behind files fail when they are closed or read back,
// after the writing has gone on behind the run.
TEST_F(DriverTest, AResultFileThatCannotBeWrittenFailsTheRun)
{
    struct Case {
        const char* extension;
        std::string message;
    };
    const Case cases[] = {
        {".qnd", "File write failed: " + dir.File("model.qnd")},
        {".spc", "File write failed: " + dir.File("model.spc")},
        {".mot", "File write failed: " + dir.File("model.mot")},
        {".mds", "File for displacements (.mds) - write failed: " + dir.File("model.mds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // Made afresh for each row, so one result file at a time meets the full disk.
        DiskFullFor full(dir.File(std::string("model") + c.extension));
        // With both switches on, all four files of the table are written, and the modes file is
        // named after the model.
        write_modes_text = write_spectrum_plot = 1;
        calculation_test_stages.calculate_and_refine = ModesStage;
        recorder.Clear();
        std::string path;
        EXPECT_FALSE(RunCalculation(path));
        EXPECT_EQ(recorder.Count(c.message), 1) << recorder.All();
        // Together with the count above, this rules out a second report, such as a general failure
        // message after the one naming the file.
        EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(results_valid, 0);
        EXPECT_EQ(listing_file, nullptr);
        EXPECT_EQ(modes_file, nullptr);
    }
}

TEST_F(DriverTest, NoSecondRunWhileOneIsInProgress)
{
    calculation_test_stages.calculate_and_refine = NestedRunStage;
    nested_refused = running_inside = false;
    Run(true);
    EXPECT_TRUE(running_inside);
    EXPECT_TRUE(nested_refused);
    EXPECT_FALSE(IsCalculationRunning());
}

TEST_F(DriverTest, ModesFileHasItsDocumentedLayout)
{
    // Without this the modes would go to the untitled file and model.mds would not exist.
    write_modes_text = 1;
    model_title = "Layout of the modes file";
    calculation_test_stages.calculate_and_refine = ModesStage;
    Run(true);
    EXPECT_EQ(results_valid, 1);
    const int n = primary_atom_count;
    ASSERT_EQ(n, 2);
    // For two atoms this is 3 * 2 + 3 = 9, and the matrix size below is then 9 * 10 / 2 + 1 = 46.
    ASSERT_EQ(max_modes, 3 * n + 3);
    EXPECT_EQ(cartesian_matrix_size, max_modes * (max_modes + 1) / 2 + 1);
    // Has to come before the file is read, as the last bytes may not have reached the disk until
    // it is closed.
    FreeCalculationResults();   // closes and flushes the file
    FreeCalculationResults();   // harmless a second time

    const std::string b = ReadWholeFile(dir.File("model.mds"));
    // 92 bytes are the fixed part: a title of 80, padded with zero bytes, and three counts of 4
    // bytes each.
    ASSERT_GE(b.size(), 92u);
    EXPECT_EQ(b.substr(0, model_title.size()), model_title);
    for (size_t i = model_title.size(); i < 80; ++i) EXPECT_EQ(b[i], '\0');
    EXPECT_EQ(I32(b, 80), n);
    const int s = I32(b, 84);
    ASSERT_EQ(s, 2);
    EXPECT_EQ(I32(b, 88), 3);   // the final mode count, below 3N
    // The iprim entries of the two secondary atoms, 4 bytes each, in the crossed order the stage
    // gave them.
    EXPECT_EQ(I32(b, 92), 2);
    EXPECT_EQ(I32(b, 96), 1);
    // After the iprim entries comes a table of 3N positions of 8 bytes, which is 24 bytes for each
    // primary atom. Here the first record starts at 92 + 8 + 48 = 148.
    const size_t first = 92 + 4 * static_cast<size_t>(s) + 24 * static_cast<size_t>(n);
    // 48 bytes of fixed fields and 32 for each primary atom, so 112 here. Three records end the
    // file at 148 + 336 = 484 bytes.
    const size_t record = 48 + 32 * static_cast<size_t>(n);
    ASSERT_EQ(b.size(), first + 3 * record);
    for (int m = 0; m < 3; ++m) {
        // Looks the record up through the position table, as a reader would. The positions come
        // out as 148, 260 and 372, and the table slots beyond the three modes are not read.
        const size_t at = static_cast<size_t>(I64(b, 92 + 4 * static_cast<size_t>(s) + 8 * static_cast<size_t>(m)));
        EXPECT_EQ(at, first + static_cast<size_t>(m) * record);
        // The two-letter name is filled up with a blank to three characters. The character passed
        // next to it follows, and then a zero byte.
        EXPECT_EQ(b.substr(at, 3), m == 1 ? std::string("B2 ") : std::string("A1 "));
        EXPECT_EQ(b[at + 3], ' ');
        EXPECT_EQ(b[at + 4], '\0');
        EXPECT_DOUBLE_EQ(F64(b, at + 8), kModeFrequencies[m]);
        EXPECT_DOUBLE_EQ(F64(b, at + 16), 10.0 * m);
        EXPECT_DOUBLE_EQ(F64(b, at + 24), 20.0 * m);
        EXPECT_DOUBLE_EQ(F64(b, at + 32), 0.75);
        // Each record repeats its own position at offset 40, which lets a reader check that it
        // landed on a record.
        EXPECT_EQ(static_cast<size_t>(I64(b, at + 40)), at);
        for (int i = 0; i < n; ++i) {
            const size_t blk = at + 48 + 32 * static_cast<size_t>(i);
            double sum = 0.0;
            for (int c = 0; c < 3; ++c) {
                // The mode at 0.05 is stored with zero displacements although the stage passed
                // values for it. The other two keep theirs: the second atom of the first mode has
                // 0.04, 0.05 and 0.06.
                const double expected = m == 1 ? 0.0 : 0.01 * (m + 1) * (3 * i + c + 1);
                EXPECT_DOUBLE_EQ(F64(b, blk + 8 * static_cast<size_t>(c)), expected);
                sum += expected * expected;
            }
            // The fourth number of each block is the length of the three before it. For 0.01, 0.02
            // and 0.03 that is about 0.0374.
            EXPECT_DOUBLE_EQ(F64(b, blk + 24), std::sqrt(sum));
        }
    }
}

TEST_F(DriverTest, FirstModeReachesTheStructureViewWithSecondaryCopies)
{
    calculation_test_stages.calculate_and_refine = ModesStage;
    Run(true);
    // Four atoms, two primary and two secondary, with four numbers each: three components and one
    // more.
    ASSERT_EQ(mode_vectors.size(), 4u * 4u);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(mode_vectors[4 * i + c], 0.01 * (3 * i + c + 1));
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(mode_vectors[4 * 2 + k], mode_vectors[4 * 1 + k]);   // secondary 1 of primary 2
        EXPECT_DOUBLE_EQ(mode_vectors[4 * 3 + k], mode_vectors[4 * 0 + k]);
    }
    EXPECT_TRUE(Exists(dir.File("untitled.mds")));
}

TEST_F(DriverTest, PrimaryAtomsBecomeCartesian)
{
    // The slanted angle gives the lattice matrix an element off the diagonal, so a run that mixed
    // up its rows and columns would miss the expected coordinates.
    SetCell(5, 6, 7, 90, 100, 90);
    Run(true);
    double l[3][3];
    // Takes the angles in radians, while SetCell above was given degrees.
    CellLatticeMatrix(5, 6, 7, 90 * deg_to_rad, 100 * deg_to_rad, 90 * deg_to_rad, l);
    ASSERT_EQ(primary_atom_count, 2);
    // The position of the oxygen from SetUp, as fractions of the cell. The rows of l are the cell
    // vectors, so each Cartesian component sums over the rows.
    const double u[3] = {0.1, 0.2, 0.3};
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(genat[0].coordinates[j], u[0] * l[0][j] + u[1] * l[1][j] + u[2] * l[2][j], 1e-12);
    // The conversion keeps the fractions beside the Cartesian coordinates.
    EXPECT_DOUBLE_EQ(genat[0].fractional[0], 0.1);
}

TEST_F(DriverTest, OutOfRangeTypesAreListedAndReportedOnce)
{
    GrowArray(bond_specs, 2);
    // The count is set by hand after growing, as GrowArray only makes room.
    bond_specs.count = 2;
    GrowArray(bond_specs[0].pairs, 2);
    bond_specs[0].pairs.count = 2;
    bond_specs[0].pairs[0] = {8, 1};
    bond_specs[0].pairs[1] = {8, 14};   // no input atom has type 14
    bond_specs[0].force = 5.0;
    GrowArray(bond_specs[1].pairs, 1);
    bond_specs[1].pairs.count = 1;
    bond_specs[1].pairs[0] = {99, -8};   // -8 matches type 8
    GrowArray(angle_specs, 1);
    angle_specs.count = 1;
    GrowArray(angle_specs[0].triples, 1);
    angle_specs[0].triples.count = 1;
    // Type 7 is absent from the model. The listing calls this coordinate 3, because the numbering
    // runs on through the two bonds before it, and all its numbers count from 1.
    angle_specs[0].triples[0] = {8, 1, 7};
    const std::string listing = Run(true);
    EXPECT_NE(listing.find("***Bond coordinate 1, specification 2, type 2 is out of bounds - value 14\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("***Bond coordinate 2, specification 1, type 1 is out of bounds - value 99\n"),
              std::string::npos);
    EXPECT_EQ(listing.find("value -8"), std::string::npos);
    EXPECT_NE(listing.find("***Angle coordinate 3, specification 1, type 3 is out of bounds - value 7\n"),
              std::string::npos);
    // Three values are out of bounds and each has its own line in the listing, but the user is
    // told once.
    EXPECT_EQ(recorder.Count("Some force constant specification had type numbers out of bounds - see output"), 1);
    EXPECT_NE(listing.find("\n  Bonds\n  Fcon  Atom types"), std::string::npos);
    EXPECT_NE(listing.find("   1    8   14           0.000    0.000        0.000      5.000     no"),
              std::string::npos)
        << listing;
}

// A negative number matches any type with the same remainder after division by 100, so -8 accepts
// 8, 108 and 208 but not 18. A positive number must match exactly, so 8 does not accept 108.
TEST_F(DriverTest, NegativeTypeNumbersMatchByRemainder)
{
    struct Case { std::vector<int> types; int query; bool in_range; };
    const std::vector<Case> cases = {
        {{108}, -8, true}, {{208}, -8, true}, {{8}, -8, true}, {{18}, -8, false},
        {{18}, 18, true},  {{108}, 8, false}, {{6, 7}, -7, true},
    };
    for (const Case& c : cases) {
        // Each case builds its own model, so the atoms and types of the one before are removed
        // first.
        input_atoms.Free();
        atom_types.Free();
        for (int t : c.types) {
            AddType(t, 12.0);
            // The first coordinate depends on the type, which keeps the two atoms of the last case
            // from sharing a position.
            AddAtom("X", t, 0.1 * t / 300.0, 0.2, 0.3);
        }
        Run(true);
        EXPECT_EQ(IsTypeNumberInRange(c.query), c.in_range) << c.query;
    }
}

TEST_F(DriverTest, ListingEchoesMoleculeAndCrystalBlocks)
{
    std::string crystal = Run(true);
    EXPECT_NE(crystal.find(" All Atoms in Unit Cell (Crystal Coordinates)\n"), std::string::npos);
    EXPECT_NE(crystal.find("\n Primitive Unit-Cell Vectors (Cartesian, Rotated): \n\n"), std::string::npos);
    EXPECT_NE(crystal.find("\n Space Group: P1  -- Acentric\n\n"), std::string::npos);
    EXPECT_NE(crystal.find(" Use lattice vectors:    0   0   0\n\n"), std::string::npos);

    // The same atoms as a molecule: the blocks about cell, space group and lattice must disappear,
    // while the atom table stays under another heading.
    SetMolecule(true);
    std::string molecule = Run(true);
    EXPECT_NE(molecule.find(" All Atoms in Molecule (Structure Coordinates)\n"), std::string::npos);
    EXPECT_EQ(molecule.find("Primitive Unit-Cell Vectors"), std::string::npos);
    EXPECT_EQ(molecule.find("Space Group"), std::string::npos);
    EXPECT_EQ(molecule.find("Bravais"), std::string::npos);
    EXPECT_NE(molecule.find("     1  O1        8       0.10000     0.20000     0.30000\n"), std::string::npos)
        << molecule;

    // Settings add up from here: the third run is still a molecule, now without the input echo and
    // with its forces taken from a file. The line naming that file must remain.
    ListingOptions.skip_input_data = 1;
    cartesian_force_mode = 1;
    cartesian_force_file = "forces.car";
    std::string quiet = Run(true);
    EXPECT_NE(quiet.find("\nUsing Cartesian force matrix in file forces.car\n"), std::string::npos);
    EXPECT_EQ(quiet.find("Input Atoms"), std::string::npos);
    EXPECT_EQ(quiet.find("All Atoms"), std::string::npos);
    EXPECT_EQ(quiet.find("Use lattice vectors"), std::string::npos);
}

TEST_F(DriverTest, ManualInteractionPairsWrapAfterFive)
{
    GrowArray(manual_interaction_specs, 1);
    manual_interaction_specs.count = 1;
    ManualInteractionSpec& s = manual_interaction_specs[0];
    s.pair_count = 7;
    // Gives the pairs 1/2, 2/3 and so on up to 7/8, so each number shows which pair was printed.
    for (int k = 0; k < 7; ++k) s.pairs[static_cast<size_t>(k)] = {k + 1, k + 2};
    s.force = 0.25;
    const std::string listing = Run(true);
    // Five pairs fill the first line after the number and the force. The other two follow on a
    // line indented to the column where the pairs begin.
    EXPECT_NE(listing.find("\n    1      0.250     1    2/    2    3/    3    4/    4    5/    5    6/"
                           "\n                     6    7/    7    8/"),
              std::string::npos)
        << listing;
}

TEST_F(DriverTest, MassesMustBePositive)
{
    // Index 1 is the hydrogen, the second type added. The message names the type number, which
    // also happens to be 1.
    atom_types[1].mass = 0.0;
    const std::string listing = Run(false);
    EXPECT_TRUE(recorder.Saw("Atom type 1 has a mass of 0 - every atom needs a positive mass"));
    ExpectHeaderAndTrailer(listing);

    // A light mass below one divides as it is.
    recorder.Clear();
    atom_types[1].mass = 0.5;
    Run(true);
    displacement_display = 0;
    // The argument counts from 1, so 2 reaches the light hydrogen. The three display settings
    // divide by the mass, 0.5, by its square root, about 0.707, and by 1.
    EXPECT_DOUBLE_EQ(DisplacementDivisor(2), 0.5);
    displacement_display = 1;
    EXPECT_DOUBLE_EQ(DisplacementDivisor(2), std::sqrt(0.5));
    displacement_display = 2;
    EXPECT_DOUBLE_EQ(DisplacementDivisor(2), 1.0);
    // A global setting, put back so that the tests that follow start from the same one.
    displacement_display = 0;
}

TEST_F(DriverTest, SymmetryOnlyRunWritesTheScratchFileAndSpeciesLines)
{
    symmetry_only = 1;
    const std::string listing = Run(true);
    EXPECT_NE(listing.find("\n------------------------------------\n\n Symmetry Analysis\n"), std::string::npos);
    // Two atoms in a P1 crystal: 3N - 3 vibrations in the one species.
    EXPECT_NE(listing.find(" -- 3 Modes. "), std::string::npos) << listing;
    // A structure without symmetry keeps, after the count, the rigid motions
    // it leaves out: here the three translations, orthonormal.
    const std::string scratch = ReadWholeFile(dir.File("QLTSCR"));
    // A count of 4 bytes and three rows of six doubles, 148 bytes in all. The check comes first,
    // as the readers below throw past the end.
    ASSERT_EQ(scratch.size(), 4u + 3u * 6u * 8u);
    EXPECT_EQ(I32(scratch, 0), 3);
    for (int r = 0; r < 3; ++r) {
        double norm = 0.0;
        for (int c = 0; c < 6; ++c) {
            const double v = F64(scratch, 4 + 8 * static_cast<size_t>(6 * r + c));
            norm += v * v;
            // Row r moves both atoms along axis r by the same amount, so 0.5 + 0.5 makes the
            // length 1. The entries are equal despite the unequal masses, so no mass weighting is
            // in them.
            EXPECT_NEAR(v, c % 3 == r ? std::sqrt(0.5) : 0.0, 1e-12) << r << "," << c;
        }
        EXPECT_NEAR(norm, 1.0, 1e-12);
    }
    // A symmetry run computes no modes, so not even the untitled modes file is made.
    EXPECT_FALSE(Exists(dir.File("untitled.mds")));
}
