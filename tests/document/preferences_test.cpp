// The preferences: every record of the two configuration groups and the two
// files carries its globals there and back; the keyword list, the partial
// and damaged records and the failures behave as the program promises.
#include "base/app_globals.h"
#include "base/file_fields.h"
#include "document/defaults.h"
#include "document/preferences.h"
#include "import/import_formats.h"
#include "output/output_settings.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/private_program_folder.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each store is one bit, so a global can name several: kScrptr is 3 and kDefaults is 12. File and
// group have separate bits because some globals are kept by one of the two only, such as
// draw_black_and_white in the file and nrvs_enabled in the group.
enum Store { kScrptrFile = 1, kScrptrGroup = 2, kDefaultsFile = 4, kDefaultsGroup = 8 };
constexpr int kScrptr = kScrptrFile | kScrptrGroup;
constexpr int kDefaults = kDefaultsFile | kDefaultsGroup;

// One global of the preferences and the stores that keep it.
struct Global {
    // Shown when a check fails. DefaultsFileReadErrors also finds entries by this text, so it has
    // to match the expression given to the macros below.
    std::string name;
    // Exactly one of i, d and s is set in an entry; the loops test each pointer and skip those
    // that are null.
    int* i = nullptr;
    double* d = nullptr;
    std::string* s = nullptr;
    int stores = 0;
    std::size_t width = 0;   // longest text the store keeps (0: any)
    bool word = false;       // one word of any length (no blanks)
};

// Adds one entry for each element, named like "cell_rgb[2]", so that a failure points at the
// single value that went wrong.
void AddInts(std::vector<Global>& list, const std::string& name, int* values, int n, int stores)
{
    for (int k = 0; k < n; ++k) list.push_back({name + "[" + std::to_string(k) + "]", &values[k], nullptr, nullptr, stores});
}
// Adds seven entries for one font: its six numbers, then the face name. The numbers are named int0
// to int5 in the order of the array below.
void AddFont(std::vector<Global>& list, const std::string& name, PlotFont& f, int stores)
{
    int* fields[6] = {&f.point_size, &f.device_height, &f.weight, &f.italic, &f.underline, &f.strike_out};
    for (int k = 0; k < 6; ++k) list.push_back({name + ".int" + std::to_string(k), fields[k], nullptr, nullptr, stores});
    list.push_back({name + ".face", nullptr, nullptr, &f.face, stores});
}
// The macros need a local variable called list. They store the address of x, and #x turns the
// expression itself into the name, so a failure reads "sp.ir_line_width". The order of the calls
// matters only in that the index of an entry decides its test value; writer and checker take the
// same list, so an entry may be inserted anywhere.
#define INT(x, st) list.push_back({#x, &(x), nullptr, nullptr, st})
#define DBL(x, st) list.push_back({#x, nullptr, &(x), nullptr, st})
#define STR(x, st, w) list.push_back({#x, nullptr, nullptr, &(x), st, w})
// The 0 sets no limit of length and the true asks TextValue for a text without blanks.
#define WORD(x, st) list.push_back({#x, nullptr, nullptr, &(x), st, 0, true})

// The globals of both files and groups, record by record.
std::vector<Global> PreferenceGlobals()
{
    // The settings are globals, so the addresses collected here stay good after the function
    // returns, and a list can be built afresh wherever it is needed.
    std::vector<Global> list;
    AtomPlotSettings& a = AtomPlotParams;
    SpectraPlotSettings& sp = SpectraPlotParams;
    // SCRPTR
    STR(data_folder, kScrptr, 0);
    INT(CoordinationParams.do_angles, kScrptr); INT(CoordinationParams.which_atoms, kScrptr);
    INT(CoordinationParams.use_radii, kScrptr); INT(PrintSettings.use_frame, kScrptr);
    INT(PrintSettings.spare_flag, kScrptr); INT(PrintSettings.colour, kScrptr); INT(OutputSettings.frame_units, kScrptr);
    INT(MetafileSettings.black_and_white, kScrptr); INT(MetafileSettings.background, kScrptr);
    INT(MetafileSettings.anisotropic, kScrptr);
    INT(MetafileSettings.to_clipboard, kScrptr); INT(MetafileSettings.type, kScrptr);
    INT(OutputSettings.memory_limit_kb, kScrptr); INT(RasterSettings.bits_per_pixel, kScrptr);
    INT(RasterSettings.file_type, kScrptr); INT(draw_black_and_white, kScrptrFile); INT(auto_rotation_axis, kScrptr);
    DBL(CoordinationParams.central_ligand_limit, kScrptr); DBL(CoordinationParams.ligand_ligand_limit, kScrptr);
    DBL(CoordinationParams.angle_distance_limit, kScrptr); DBL(CoordinationParams.radii_factor, kScrptr);
    DBL(output_dots_per_inch, kScrptr); DBL(PrintSettings.frame_across, kScrptr); DBL(PrintSettings.frame_down, kScrptr);
    DBL(PrintSettings.frame_offset_across, kScrptr); DBL(PrintSettings.frame_offset_down, kScrptr);
    DBL(RasterSettings.dots_per_inch, kScrptr);
    DBL(MetafileSettings.frame_across, kScrptr); DBL(MetafileSettings.frame_down, kScrptr);
    DBL(RasterSettings.frame_across, kScrptr); DBL(RasterSettings.frame_down, kScrptr);
    DBL(auto_rotation_step, kScrptr); DBL(rotation_angle, kScrptr); DBL(MetafileSettings.dots_per_inch, kScrptr);
    // The 4 limits the test text to four characters, the longest an extension may have in these
    // stores.
    for (int k = 0; k < 24; ++k)
        list.push_back({"extension" + std::to_string(k), nullptr, nullptr, &import_format_extensions[k], kScrptr, 4});
    STR(atom_file_fields, kScrptr, 0);
    DBL(a.window_fraction, kScrptr); DBL(initial_rotation_angle, kScrptr); DBL(default_max_bond_length, kScrptr);
    INT(sound_enabled, kScrptr); INT(mode_sort_order, kScrptr);
    STR(sound_file, kScrptr, 0);
    AddFont(list, "spare_font_settings", spare_font_settings, kScrptr);
    INT(preference_spare_value, kScrptr); INT(basic_hidden_option1, kScrptr); INT(basic_hidden_option2, kScrptr);
    AddInts(list, "start_window_geometry", start_window_geometry, 5, kScrptr);
    AddInts(list, "main_window_geometry", main_window_geometry, 5, kScrptr);
    for (int row = 0; row < 5; ++row)
        AddInts(list, "window_geometry" + std::to_string(row), window_geometry[row], 5, kScrptr);
    AddFont(list, "text_font_settings", text_font_settings, kScrptr);
    INT(paper_id, kScrptr);
    for (int k = 0; k < 4; ++k) list.push_back({"page_margins" + std::to_string(k), nullptr, &page_margins[k], nullptr, kScrptr});
    AddInts(list, "text_window_geometry", text_window_geometry, 5, kScrptr);
    AddInts(list, "listing_window_geometry", listing_window_geometry, 5, kScrptr);
    INT(PostScriptSettings.destination, kScrptr); INT(PostScriptSettings.portrait, kScrptr);
    INT(PrintSettings.portrait, kScrptr); INT(PostScriptSettings.use_frame, kScrptr);
    INT(PostScriptSettings.black_and_white, kScrptr); INT(PostScriptSettings.custom_transfer, kScrptr);
    WORD(PostScriptSettings.port, kScrptr);
    DBL(dash_length, kScrptr); DBL(dash_ratio, kScrptr); DBL(PostScriptSettings.frame_across, kScrptr);
    DBL(PostScriptSettings.frame_down, kScrptr); DBL(PostScriptSettings.frame_offset_across, kScrptr);
    DBL(PostScriptSettings.frame_offset_down, kScrptr);
    DBL(PostScriptSettings.page_width, kScrptr); DBL(PostScriptSettings.page_height, kScrptr);
    DBL(PostScriptSettings.margin_across, kScrptr); DBL(PostScriptSettings.margin_down, kScrptr);
    DBL(PostScriptSettings.dots_per_inch, kScrptr); DBL(length_unit_factor, kScrptr);
    for (int k = 0; k < 8; ++k)
        list.push_back({"transfer" + std::to_string(k), nullptr, &PostScriptSettings.transfer[k], nullptr, kScrptr});
    INT(NrvsParameters.use_dashes, kScrptr); INT(NrvsParameters.bars_only, kScrptr); DBL(NrvsParameters.bar_scale, kScrptr);
    INT(SpectralTextSettings.units, kScrptr); DBL(SpectralTextSettings.interval, kScrptr);
    DBL(SpectralTextSettings.low_limit, kScrptr); DBL(SpectralTextSettings.high_limit, kScrptr);
    INT(SpectralTextSettings.bars, kScrptr); INT(sp.ir_resonance_up, kScrptr); INT(SpectralTextSettings.normalized, kScrptr);
    // Kept by the group alone: the same record in the file ends after seven values, while the
    // group adds these two. PartialAndMissingGroupValues reads the short form through the group.
    INT(nrvs_enabled, kScrptrGroup); INT(sp.horizontal_units, kScrptrGroup);
    INT(ObservedReadSettings.ir_resonance_down, kScrptr); INT(ObservedReadSettings.units, kScrptr);
    INT(ObservedReadSettings.baseline, kScrptr); INT(ObservedReadSettings.column, kScrptr);
    INT(ObservedReadSettings.kind, kScrptr); DBL(ObservedReadSettings.baseline_value, kScrptr);
    INT(SpectralTextSettings.kind, kScrptr);
    INT(lsq_do_errors, kScrptrGroup); INT(lsq_do_correlations, kScrptrGroup);
    DBL(lsq_correlation_step_factor, kScrptrGroup); DBL(lsq_error_relative_change, kScrptrGroup);
    DBL(lsq_change_limit, kScrptrGroup); DBL(lsq_nrvs_deviation_factor, kScrptrGroup);
    INT(list_font_point_size, kScrptrGroup);
    AddInts(list, "mean_square_window_geometry", mean_square_window_geometry, 5, kScrptr);
    // DEFAULTS
    INT(a.label_mode, kDefaults); INT(a.label_max_chars, kDefaults); INT(a.show_title, kDefaults);
    INT(sp.print_species, kDefaults); INT(sp.print_title, kDefaults); INT(show_output_window, kDefaults);
    INT(a.secondary_atoms, kDefaults); INT(spectra_plot_enabled, kDefaults); INT(atoms_plot_enabled, kDefaults);
    AddInts(list, "background_rgb", a.background_rgb, 3, kDefaults);
    INT(a.label_background, kDefaults); INT(a.cell_shade, kDefaults); INT(frequencies_only, kDefaults);
    AddInts(list, "cell_rgb", a.cell_rgb, 3, kDefaults);
    DBL(lsq_step_factor, kDefaults); DBL(lsq_end_criterion, kDefaults); DBL(sp.ir_line_width, kDefaults);
    DBL(sp.raman_line_width, kDefaults); DBL(sp.ir_min_transmission, kDefaults); DBL(displacement_scale, kDefaults);
    DBL(sp.raman_factor_a, kDefaults); DBL(sp.raman_factor_b, kDefaults); DBL(sp.ir_max_intensity, kDefaults);
    DBL(sp.raman_max_intensity, kDefaults);
    DBL(sp.horizontal_scale, kDefaults); DBL(sp.min_wavenumber, kDefaults); DBL(sp.max_wavenumber, kDefaults);
    DBL(sp.drawing_line_width, kDefaults); DBL(a.atom_radius, kDefaults); DBL(a.rim_width, kDefaults);
    DBL(a.bond_width, kDefaults); DBL(a.vector_width, kDefaults); DBL(a.cell_width, kDefaults);
    DBL(saved_spectra_value, kDefaults);
    AddFont(list, "label_font", a.label_font, kDefaults);
    AddFont(list, "spectra_font", sp.font, kDefaults);
    AddInts(list, "vector_rgb", a.vector_rgb, 3, kDefaults);
    INT(NrvsParameters.line_shape, kDefaults); INT(nrvs_data_flag, kDefaults); DBL(NrvsParameters.width, kDefaults);
    DBL(saved_nrvs_value, kDefaults); DBL(NrvsParameters.gaussian_fraction, kDefaults);
    INT(lsq_negative_increment, kDefaults); DBL(lsq_increment, kDefaults); DBL(lsq_freq_end_criterion, kDefaults);
    INT(NrvsParameters.normalization, kDefaults); INT(saved_nrvs_word, kDefaults); INT(lsq_use_frequencies, kDefaults);
    DBL(saved_nrvs_tolerance, kDefaults); DBL(lsq_nrvs_end_criterion, kDefaults);
    DBL(lsq_freq_deviation_factor, kDefaults); DBL(nrvs_low_frequency, kDefaults); DBL(nrvs_high_frequency, kDefaults);
    DBL(nrvs_normalization_factor, kDefaults);
    // These four make up the THRM record, the thirteenth of the DEFAULTS file, which has no
    // counterpart in the group.
    INT(MeanSquareParams.atom, kDefaultsFile); DBL(MeanSquareParams.temperature, kDefaultsFile);
    DBL(MeanSquareParams.min_frequency, kDefaultsFile); DBL(MeanSquareParams.max_distance, kDefaultsFile);
    return list;
}

// Chooses the hardest text the store should still carry. A word is long but free of blanks. A
// limited text is "e" and at most three digits, so n = 57 gives "e57" and the remainder keeps it
// within four characters. Any other text contains a blank, as in "text 57", so a reader that
// stopped at the first blank would be caught.
std::string TextValue(const Global& g, int n)
{
    if (g.word)
        return "/dev/usb/printer-queue-with-a-long-name-" + std::to_string(n);
    return g.width ? "e" + std::to_string(n % 1000) : "text " + std::to_string(n);
}

// Distinct values per global: seed 0 and seed 1 differ everywhere; every
// value survives "%f" and "%g".
void SetAll(const std::vector<Global>& list, int seed)
{
    // The value comes from the position in the list. Entry 5 with seed 1 has n = 1005, which makes
    // an int 1105 and a double 252.75. Steps of a quarter are exact in binary and need two
    // decimals at most, so nothing is lost on the way through text.
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Global& g = list[k];
        const int n = static_cast<int>(k) + 1000 * seed;
        if (g.i) *g.i = 100 + n;
        if (g.d) *g.d = 1.5 + 0.25 * n;
        if (g.s) *g.s = TextValue(g, n);
    }
    // Set apart from the list because it must be a valid index into the import list; a value such
    // as 1105 would not be kept by the readers.
    import_list_choice = seed ? 3 : 17;
}

// Works out the same values as SetAll and compares those globals whose stores share a bit with
// store. Tests call it in two ways: with the seed that was written, to show that a read brought
// the values back, and with the seed set just before the read, to show that a refused file changed
// nothing.
void ExpectAll(const std::vector<Global>& list, int store, int seed)
{
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Global& g = list[k];
        if (!(g.stores & store)) continue;
        const int n = static_cast<int>(k) + 1000 * seed;
        if (g.i) {
            EXPECT_EQ(*g.i, 100 + n) << g.name;
        }
        if (g.d) {
            EXPECT_DOUBLE_EQ(*g.d, 1.5 + 0.25 * n) << g.name;
        }
        if (g.s) {
            EXPECT_EQ(*g.s, TextValue(g, n)) << g.name;
        }
    }
    // Either SCRPTR store carries the import choice, so one bit of the two is enough to check it.
    if (store & kScrptr) {
        EXPECT_EQ(import_list_choice, seed ? 3 : 17);
    }
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests give every preference a value of their own; the other
        // tests of the program find them as they were.
        KeepProgramSettings(saved_);
        // Takes its globals from the same list the tests write through, so an entry added there is
        // also put back afterwards. This has to happen before the first value changes.
        for (const Global& g : PreferenceGlobals()) {
            if (g.i) saved_.Keep(*g.i);
            if (g.d) saved_.Keep(*g.d);
            if (g.s) saved_.Keep(*g.s);
        }
        // The start-up tables fill the text fields of the records (import
        // extensions ...), as in the program; every test starts from them.
        InitImportTablesAndConstants();
        // From here on the program's folder is the temporary one. The tests find SCRPTR and
        // DEFAULTS there, and config writes to config.ini beside them.
        program_.Enter(folder_.path(), folder_.File("config.ini"));
        // All slots are emptied before the shipped keywords are copied in, so that nothing from an
        // earlier test is left behind the last of them.
        std::memset(shelx_keywords, 0, sizeof shelx_keywords);
        for (int k = 0; k < kDefaultShelxKeywordCount; ++k)
            std::strcpy(shelx_keywords[k], default_shelx_keywords[k]);
        shelx_keyword_count = kDefaultShelxKeywordCount;
    }
    void TearDown() override
    {
        // The private folder is left first, then the saved values return, and the import tables
        // are set up once more at the end.
        program_.Leave();
        saved_.Restore();
        InitImportTablesAndConstants();
    }
    // Reads one key as bytes. A missing key fails the test but does not stop it, and the result is
    // then an empty string; this is how an absent key differs from one that holds an empty value.
    std::string Value(const char* key)
    {
        wxString text;
        EXPECT_TRUE(config->Read(key, &text)) << key;
        return std::string(text.To8BitData().data());
    }

    // Collects the messages the program would show. An empty list of entries is the tests' sign
    // that a read or write went through without complaint.
    ReportRecorder recorder;
    TempDir folder_;
    // Declared after folder_ and therefore destroyed before it, while the temporary folder still
    // exists.
    PrivateProgramFolder program_;
    SavedGlobals saved_;
};

// Each store goes through the same round: values of seed 0 are written, seed 1 overwrites them in
// memory, and the read must bring seed 0 back. Without the second step a reader that did nothing
// would pass.
TEST_F(PreferencesTest, EveryRecordOfBothGroupsAndBothFilesComesBack)
{
    const std::vector<Global> list = PreferenceGlobals();
    struct Case {
        const char* what;
        int store;
        // Plain function pointers, which lambdas without captures convert to. The calls that
        // return a success flag are wrapped so the flag is checked; the two file readers return
        // nothing and are named directly.
        void (*write)();
        void (*read)();
    };
    const Case cases[] = {
        {"scrptr/ group", kScrptrGroup, [] { ASSERT_TRUE(WriteScrptrConfig()); }, [] { ASSERT_TRUE(ReadScrptrConfig()); }},
        {"defaults/ group", kDefaultsGroup, [] { ASSERT_TRUE(WriteDefaultsConfig()); },
         [] { ASSERT_TRUE(ReadDefaultsConfig()); }},
        {"SCRPTR file", kScrptrFile, [] { ASSERT_TRUE(WriteScrptrFile()); }, ReadScrptrFile},
        {"DEFAULTS file", kDefaultsFile, [] { ASSERT_TRUE(WriteDefaultsFile()); }, ReadDefaultsFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAll(list, 0);
        c.write();
        SetAll(list, 1);
        c.read();
        ExpectAll(list, c.store, 0);
        // What the store does not keep is left alone.
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Int globals outside the store must still hold their seed 1 value, 1100 plus the
            // index. draw_black_and_white is left out because the group reader sets it to 0
            // although the group does not keep it.
            if (!(list[k].stores & c.store) && list[k].i && list[k].i != &draw_black_and_white) {
                EXPECT_EQ(*list[k].i, 100 + static_cast<int>(k) + 1000) << list[k].name;
            }
        }
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    }
    // The group reader always switches black-and-white drawing off.
    draw_black_and_white = 1;
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_EQ(draw_black_and_white, 0);
}

// Fixes the text of the files themselves, which a round trip cannot do: a writer and a reader that
// changed together would still agree with each other.
TEST_F(PreferencesTest, FileLayoutOfTheRecords)
{
    InitImportTablesAndConstants();
    paper_id = 1;
    for (double& m : page_margins) m = 0.5;
    data_folder = "/home/user/my models";
    WriteScrptrFile();
    const std::string text = ReadWholeFile(folder_.File("SCRPTR"));
    // rfind with position 0 can match only at the start, so this asks whether the file begins with
    // the folder, which keeps its blank, followed by the int1 record.
    EXPECT_EQ(text.rfind("/home/user/my models\nint1 ", 0), 0u) << text;
    // The paper and its four margins form one record without a tag, with six decimals and a blank
    // before the line end.
    EXPECT_NE(text.find("\n1 0.500000 0.500000 0.500000 0.500000 \n"), std::string::npos);
    EXPECT_NE(text.find("\n .inp .fdt "), std::string::npos);
    // Six lines of ten keywords and one of seven.
    EXPECT_NE(text.find("\n ZERR SFAC DISP UNIT L.S. ACTA OMIT ANIS WGHT DFIX\n EXTI "), std::string::npos);
    EXPECT_NE(text.find("\n DEFS FACE EMPI HOPE DMAT SKIP $H\n"), std::string::npos);

    WriteDefaultsFile();
    const std::string defaults = ReadWholeFile(folder_.File("DEFAULTS"));
    // Counts line ends, so the last record has to be closed by one as well.
    int lines = 0;
    for (char c : defaults) lines += c == '\n';
    EXPECT_EQ(lines, 13);
    EXPECT_NE(defaults.find("\nTHRM "), std::string::npos);
}

// The keyword list has no fixed length, so it is spread over numbered keys, line07_1 onwards, with
// ten words in each. The shipped 67 need seven keys, the last with seven words.
TEST_F(PreferencesTest, KeywordKeysHoldTenKeywordsEach)
{
    ASSERT_TRUE(WriteScrptrConfig());
    for (int n = 1; n <= 7; ++n) EXPECT_TRUE(config->HasEntry(wxString::Format("scrptr/line07_%d", n))) << n;
    EXPECT_FALSE(config->HasEntry("scrptr/line07_8"));
    EXPECT_EQ(Value("scrptr/line07_1"), " ZERR SFAC DISP UNIT L.S. ACTA OMIT ANIS WGHT DFIX");
    EXPECT_EQ(Value("scrptr/line07_7"), " DEFS FACE EMPI HOPE DMAT SKIP $H");

    // Seventy keywords: seven full keys, no eighth.
    config->DeleteAll();
    // A slot holds four characters and the closing zero, hence the limit of 5. The three new words
    // fill slots 67 to 69, which makes the count an exact multiple of ten, the case where an empty
    // eighth key could appear.
    for (int k = 67; k < 70; ++k) std::snprintf(shelx_keywords[k], 5, "K%d", k);
    shelx_keyword_count = 70;
    ASSERT_TRUE(WriteScrptrConfig());
    EXPECT_EQ(Value("scrptr/line07_7"), " DEFS FACE EMPI HOPE DMAT SKIP $H K67 K68 K69");
    EXPECT_FALSE(config->HasEntry("scrptr/line07_8"));

    // Read back: the words as they are; a missing key leaves its slots alone.
    config->DeleteEntry("scrptr/line07_2");
    // Key 2 belongs to slots 10 to 19. With the key deleted, "OLD" must survive in slot 10, while
    // "XXXX" in slot 0 must give way to the first word of key 1. Slot 20 shows that key 3 still
    // lands in its own place and does not move up.
    std::strcpy(shelx_keywords[10], "OLD");
    std::strcpy(shelx_keywords[0], "XXXX");
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_STREQ(shelx_keywords[0], "ZERR");
    EXPECT_STREQ(shelx_keywords[10], "OLD");
    EXPECT_STREQ(shelx_keywords[20], "REM");
    EXPECT_STREQ(shelx_keywords[69], "K69");
}

// Keywords read from the file (which pads "REM" and "$H" with blanks) are
// written as those read from the group are: one blank between two words and
// none after the last, in the group and in the file alike.
TEST_F(PreferencesTest, KeywordsAreWrittenInOneFormWhereverTheyWereRead)
{
    WriteScrptrFile();
    const std::string file = ReadWholeFile(folder_.File("SCRPTR"));
    ReadScrptrFile();
    ASSERT_TRUE(recorder.entries.empty()) << recorder.All();
    // Makes sure the blank that pads the word is really there; without it the comparisons below
    // would prove nothing about removing it.
    ASSERT_STREQ(shelx_keywords[20], "REM ");
    ASSERT_TRUE(WriteScrptrConfig());
    EXPECT_EQ(Value("scrptr/line07_3"), " REM MORE TIME EADP RESI MOVE AFIX LIST SIZE TEMP");
    EXPECT_EQ(Value("scrptr/line07_7"), " DEFS FACE EMPI HOPE DMAT SKIP $H");
    WriteScrptrFile();
    // The same bytes again after a read and a write, so repeated runs do not make the file grow or
    // drift.
    EXPECT_EQ(ReadWholeFile(folder_.File("SCRPTR")), file);
}

TEST_F(PreferencesTest, BlankKeywordsAreRemovedBeforeWriting)
{
    // Slots 3 and 4 held UNIT and L.S.; one is now empty and the other only blanks. Both go, the
    // later words move up by two, and EXTI and CONF fill the first key. The count falls from 67 to
    // 65, and "$H" moves from slot 66 to slot 64.
    std::strcpy(shelx_keywords[3], "");
    std::strcpy(shelx_keywords[4], "  ");
    ASSERT_TRUE(WriteScrptrConfig());
    EXPECT_EQ(shelx_keyword_count, 65);
    EXPECT_EQ(Value("scrptr/line07_1"), " ZERR SFAC DISP ACTA OMIT ANIS WGHT DFIX EXTI CONF");
    EXPECT_STREQ(shelx_keywords[64], "$H");
    // Punctuation with letters is a keyword.
    std::strcpy(shelx_keywords[0], "L.S.");
    CompactShelxKeywords();
    EXPECT_EQ(shelx_keyword_count, 65);

    // With sixty keywords the file has exactly six keyword lines.
    shelx_keyword_count = 60;
    atom_file_fields = "lab coo";
    WriteScrptrFile();
    const std::string text = ReadWholeFile(folder_.File("SCRPTR"));
    std::vector<std::string> lines;
    // Cuts the text into lines without their line ends; the last line end of the file brings p to
    // the size of the text and stops the loop.
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t e = text.find('\n', p);
        lines.push_back(text.substr(p, e - p));
        p = e + 1;
    }
    ASSERT_GE(lines.size(), 13u);
    // Six lines come before the keywords, so these take lines[6] to lines[11], and lines[12] is
    // the record of the atom fields.
    EXPECT_EQ(lines[6].rfind(" L.S. ", 0), 0u) << lines[6];
    EXPECT_EQ(lines[11].rfind(" ", 0), 0u);
    EXPECT_EQ(lines[12], "lab coo ");
}

TEST_F(PreferencesTest, FileKeywordsArePaddedToFourCharactersAndBounded)
{
    WriteScrptrFile();
    std::string text = ReadWholeFile(folder_.File("SCRPTR"));
    // A word longer than a slot, and one word more than the shipped 67
    // (a short one, padded).
    text.replace(text.find(" ZERR "), 6, " Q2 ZERRORS ");
    // The count is the last number of its record, which the blank and line end in the search text
    // pin down. It has to go up with the added word, since the reader takes as many keywords as
    // the count says.
    const std::size_t count = text.find(" 67 \n");
    ASSERT_NE(count, std::string::npos);
    text.replace(count, 5, " 68 \n");
    folder_.Write("SCRPTR", text);
    // Empties the slots so that the words checked below can only have come from the file.
    std::memset(shelx_keywords, 0, sizeof shelx_keywords);
    ReadScrptrFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(shelx_keyword_count, 68);
    // "Q2" is filled up to four characters and "ZERRORS" is cut to four. The added word pushes the
    // later ones on by one slot: REM from 20 to 21, L.S. from 4 to 5, and $H from 66 to 67.
    EXPECT_STREQ(shelx_keywords[0], "Q2  ");
    EXPECT_STREQ(shelx_keywords[1], "ZERR");
    EXPECT_STREQ(shelx_keywords[21], "REM ");
    EXPECT_STREQ(shelx_keywords[67], "$H  ");
    EXPECT_STREQ(shelx_keywords[5], "L.S.");

    // A count beyond the 100 slots refuses the file: the list stays.
    text.replace(text.find(" 68 \n"), 5, " 500 \n");
    folder_.Write("SCRPTR", text);
    // A mark in the last slot, to show that the refused count of 500 led to no write there.
    std::strcpy(shelx_keywords[99], "LAST");
    ReadScrptrFile();
    EXPECT_EQ(shelx_keyword_count, 68);
    EXPECT_STREQ(shelx_keywords[0], "Q2  ");
    EXPECT_STREQ(shelx_keywords[99], "LAST");
    EXPECT_TRUE(recorder.Saw("Error reading SCRPTR file, line: int2 - line 3 of " + folder_.File("SCRPTR") +
                             ": field 9 \"500\" is out of range (0 to 100)"))
        << recorder.All();
    // A list that ends before its count is named by where the file ends.
    recorder.Clear();
    text.replace(text.find(" 500 \n"), 6, " 68 \n");
    const std::string cut = text.substr(0, text.find(" REM "));
    folder_.Write("SCRPTR", cut);
    ReadScrptrFile();
    EXPECT_TRUE(
        recorder.Saw("Error reading SCRPTR file, line: flt2 - " + folder_.File("SCRPTR") + " ends after line 8"))
        << recorder.All();
    EXPECT_EQ(shelx_keyword_count, 68);
    // The group reader bounds the count too.
    config->Write("scrptr/beginningscrptr", "present");
    // The same count as in the int2 record, here the eighth value because a group value has no tag
    // in front. The group reader brings 12345 down to the limit of 100, where the file reader
    // refuses the file.
    config->Write("scrptr/line03", "0 1 4000 2 1 0 2 12345 ");
    ReadScrptrConfig();
    EXPECT_EQ(shelx_keyword_count, 100);
}

TEST_F(PreferencesTest, CrLfFilesReadLikeLfFiles)
{
    const std::vector<Global> list = PreferenceGlobals();
    SetAll(list, 0);
    WriteScrptrFile();
    WriteDefaultsFile();
    for (const char* name : {"SCRPTR", "DEFAULTS"}) {
        std::string text = ReadWholeFile(folder_.File(name)), crlf;
        // Each line end gets a carriage return before it. If one stayed attached to the last word
        // of a line, the text comparisons or the number fields would fail.
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        folder_.Write(name, crlf);
    }
    SetAll(list, 1);
    ReadScrptrFile();
    ReadDefaultsFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ExpectAll(list, kScrptrFile, 0);
    ExpectAll(list, kDefaultsFile, 0);
}

TEST_F(PreferencesTest, PartialAndMissingGroupValues)
{
    // The group has data but not the marker key beginningscrptr. The reader takes the marker as
    // proof that the group was written, and returns false without it.
    config->Write("scrptr/line01", "/somewhere");
    data_folder = "unchanged";
    EXPECT_FALSE(ReadScrptrConfig());   // no marker: nothing is read
    EXPECT_EQ(data_folder, "unchanged");
    EXPECT_FALSE(ReadDefaultsConfig());

    config->Write("scrptr/beginningscrptr", "present");
    nrvs_enabled = 5;
    SpectraPlotParams.horizontal_units = 6;
    // The group's record has nine values. The seven given are taken, and the last two,
    // nrvs_enabled and horizontal_units, keep the 5 and 6 set above.
    config->Write("scrptr/line33", "1 2.5 3.5 4.5 1 1 1");   // a file record's seven values
    const std::string saved_extension = import_format_extensions[3];
    // The record of the 24 extensions counts only when complete: with sixteen words none is taken,
    // so extension 3 does not become "d".
    config->Write("scrptr/line06", " a b c d e f g h i j k l m n o p");   // sixteen words
    spare_font_settings.face = "Kept Face";
    spare_font_settings.weight = 40;
    // A short font record is taken in part. Size 12 and height 3 are used, but the weight stays at
    // 40 although the record says 70.
    config->Write("scrptr/line12", "12 3 70 1");   // four of six: the style is not taken
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_EQ(SpectralTextSettings.units, 1);
    EXPECT_DOUBLE_EQ(SpectralTextSettings.high_limit, 4.5);
    EXPECT_EQ(SpectralTextSettings.normalized, 1);
    EXPECT_EQ(nrvs_enabled, 5);
    EXPECT_EQ(SpectraPlotParams.horizontal_units, 6);
    EXPECT_EQ(import_format_extensions[3], saved_extension);
    EXPECT_EQ(spare_font_settings.face, "Kept Face");
    EXPECT_EQ(spare_font_settings.point_size, 12);
    EXPECT_EQ(spare_font_settings.device_height, 3);
    EXPECT_EQ(spare_font_settings.weight, 40);
    EXPECT_EQ(data_folder, "/somewhere");
    EXPECT_EQ(data_folder_string, "/somewhere");

    // An import choice outside the list cannot be kept.
    config->Write("scrptr/line14", " 0 1 1 99");
    ASSERT_TRUE(ReadScrptrConfig());
    // Asks only that the choice lies inside the list, not which entry takes the place of 99.
    EXPECT_GE(import_list_choice, 0);
    EXPECT_LT(import_list_choice, kImportListCount);
}

// A group value is read as strictly as the files: its values are taken up
// to the first word that is no number of its field, whose setting and the
// later ones stay as they were.
TEST_F(PreferencesTest, GroupValuesStopAtAWordThatIsNoNumber)
{
    config->Write("defaults/beginningdefaults", "present");
    config->Write("scrptr/beginningscrptr", "present");
    // "nan", "inf" and "0x10" are words the C library's strtod would accept, "1e13" is a
    // well-formed number that is still refused, and "1,5" has a decimal comma.
    const char* const words[] = {"nan", "inf", "0x10", "1e13", "1,5", "abc"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        // The bad word stands second in both records, one of doubles and one of ints. The first
        // setting must take its new value, while the second and the third must still show 7,
        // although the third word is a proper number.
        lsq_step_factor = lsq_end_criterion = SpectraPlotParams.ir_line_width = 7.0;
        config->Write("defaults/line03", wxString::Format("0.5 %s 2.5 1 1 1 1 1 1 1 ", word));
        start_window_geometry[0] = start_window_geometry[1] = start_window_geometry[2] = 7;
        config->Write("scrptr/line15", wxString::Format("10 %s 30 40 50", word));
        ASSERT_TRUE(ReadDefaultsConfig());
        ASSERT_TRUE(ReadScrptrConfig());
        EXPECT_EQ(lsq_step_factor, 0.5);
        EXPECT_EQ(lsq_end_criterion, 7.0);
        EXPECT_EQ(SpectraPlotParams.ir_line_width, 7.0);
        EXPECT_EQ(start_window_geometry[0], 10);
        EXPECT_EQ(start_window_geometry[1], 7);
        EXPECT_EQ(start_window_geometry[2], 7);
    }
}

// An empty text is a value of its own. It is stored under its key, and reading it back clears the
// setting, where a missing key would have left "x" in place. That line37 exists shows that the
// writing went on past the empty values.
TEST_F(PreferencesTest, EmptyDataFolderIsWrittenAsAnEmptyValue)
{
    data_folder.clear();
    spare_font_settings.face.clear();
    ASSERT_TRUE(WriteScrptrConfig());
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(Value("scrptr/line01"), "");
    EXPECT_EQ(Value("scrptr/line13"), "");
    EXPECT_TRUE(config->HasEntry("scrptr/line37"));
    data_folder = "x";
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_EQ(data_folder, "");
}

TEST_F(PreferencesTest, DefaultsFileReadErrors)
{
    const std::vector<Global> list = PreferenceGlobals();
    SetAll(list, 0);
    WriteDefaultsFile();
    std::string text = ReadWholeFile(folder_.File("DEFAULTS"));
    // Record 12 without its last value is read silently.
    const std::size_t nrp2 = text.find("NRP2 ");
    // The record's last blank stands before its last value, so cutting from there to the line end
    // removes nrvs_normalization_factor and leaves the line end in place.
    const std::size_t end = text.find('\n', nrp2);
    const std::size_t last = text.rfind(' ', end);
    std::string shortened = text.substr(0, last) + text.substr(end);
    folder_.Write("DEFAULTS", shortened);
    SetAll(list, 1);
    const double kept = nrvs_normalization_factor;
    ReadDefaultsFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_DOUBLE_EQ(nrvs_normalization_factor, kept);
    // The expected value depends on the position in the list, so the entries are looked up by
    // name. The first is the value just before the missing one, and the second belongs to the next
    // record; both must come from the file.
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].name == "nrvs_high_frequency") {
            EXPECT_DOUBLE_EQ(nrvs_high_frequency, 1.5 + 0.25 * static_cast<double>(k));
        }
        if (list[k].name == "MeanSquareParams.atom") {
            EXPECT_EQ(MeanSquareParams.atom, 100 + static_cast<int>(k));   // record 13 read as usual
        }
    }

    // A record cut short is named by its line; the file stays for the user
    // to mend.
    SetAll(list, 1);
    recorder.Clear();
    std::string cut = text.substr(0, text.find("LSQC "));
    cut += "LSQC 1 0.5\n";
    folder_.Write("DEFAULTS", cut);
    ReadDefaultsFile();
    EXPECT_EQ(recorder.Shown(),
              std::vector<std::string>{"[Error] Error reading DEFAULTS file, line: LSQC - line 11 of " +
                                       folder_.File("DEFAULTS") + ": field 4 is missing"});
    EXPECT_EQ(ReadWholeFile(folder_.File("DEFAULTS")), cut);
    // The ten records before the damaged one were complete, yet none of their values is taken: a
    // file counts as a whole or not at all.
    ExpectAll(list, kDefaultsFile, 1);
}

// A word in a number field of a preference file, a number no setting
// takes, or a control character, refuses the whole file with one message
// that names the file, the line and the field: no setting changes, and the
// file is not written anew.
TEST_F(PreferencesTest, AWordForANumberOrAControlCharacterRefusesTheWholeFile)
{
    const std::vector<Global> list = PreferenceGlobals();
    SetAll(list, 0);
    ASSERT_TRUE(WriteScrptrFile());
    ASSERT_TRUE(WriteDefaultsFile());
    // The messages of a file read as damaged, over settings unlike its own.
    const auto shown_after = [&](const char* file, void (*read)(), const std::string& damaged) {
        // The order matters: the settings change after the damaged file is written, and older
        // messages go just before the read, so what is returned belongs to this read alone.
        folder_.Write(file, damaged);
        SetAll(list, 1);
        recorder.Clear();
        read();
        return recorder.Shown();
    };
    struct Place {
        const char* file;
        void (*read)();
        // Tells ExpectAll which globals a refused read must have left at seed 1.
        int store;
        int line;        // from 1
        int field;       // from 1, the tag included
        const char* tag; // the tag the message names
    };
    const Place places[] = {
        {"DEFAULTS", ReadDefaultsFile, kDefaultsFile, 1, 3, "int1"},
        {"DEFAULTS", ReadDefaultsFile, kDefaultsFile, 3, 4, "flt1"},
        {"DEFAULTS", ReadDefaultsFile, kDefaultsFile, 12, 10, "NRP2"},   // the value the record may leave out
        {"DEFAULTS", ReadDefaultsFile, kDefaultsFile, 13, 5, "THRM"},
        {"SCRPTR", ReadScrptrFile, kScrptrFile, 2, 3, "int1"},
        {"SCRPTR", ReadScrptrFile, kScrptrFile, 4, 11, "flt1"},
        {"SCRPTR", ReadScrptrFile, kScrptrFile, 20, 2, "font"},   // start_window_geometry: a record without tag
    };
    const char* const words[] = {"nan", "inf", "0x10", "1e13", "1,5", "abc", "1.2.3", "-"};
    for (const Place& place : places)
        for (const char* word : words) {
            SCOPED_TRACE(std::string(place.file) + " line " + std::to_string(place.line) + " " + word);
            const std::string path = folder_.File(place.file);
            std::string text = ReadWholeFile(path);
            std::size_t start = 0;
            // Steps over one line end for each line before the wanted one.
            for (int n = 1; n < place.line; ++n) start = text.find('\n', start) + 1;
            std::string line = text.substr(start, text.find('\n', start) - start);
            std::size_t at = 0;
            // Each pass skips the blanks before a field and stops at the blank after it. In "int1
            // 100 101" with field 3 the position goes to 4, then to 8, and the next line moves it
            // to 9, where "101" begins.
            for (int n = 1; n < place.field; ++n) at = line.find(' ', line.find_first_not_of(' ', at));
            at = line.find_first_not_of(' ', at);
            const std::size_t end = line.find(' ', at);
            std::string damaged = text;
            damaged.replace(start + at, end - at, word);
            const std::vector<std::string> shown = shown_after(place.file, place.read, damaged);
            ASSERT_EQ(shown.size(), 1u) << recorder.All();
            // Compared as far as "is " only, since the reason that follows depends on the word:
            // some are no number, others are out of range.
            const std::string start_of_message =
                "[Error] Error reading " + std::string(place.file) + " file, line: " + place.tag + " - line " +
                std::to_string(place.line) + " of " + path + ": field " + std::to_string(place.field) + " \"" + word +
                "\" is ";
            EXPECT_EQ(shown[0].rfind(start_of_message, 0), 0u) << shown[0];
            ExpectAll(list, place.store, 1);
            EXPECT_EQ(ReadWholeFile(path), damaged);
            // Puts the good file back, since the next case reads it as its starting text.
            folder_.Write(place.file, text);
        }
    // No record holds a control character: one in a text (a path, a tag, a
    // keyword) refuses the whole file at its line and field too, never kept
    // or dropped.
    struct TextPlace {
        const char* file;
        void (*read)();
        int store;
        const char* word;   // the control character goes before its first one
    };
    const TextPlace text_places[] = {
        {"SCRPTR", ReadScrptrFile, kScrptrFile, "text 0"},   // the data folder, the whole first line
        {"SCRPTR", ReadScrptrFile, kScrptrFile, "int1"},     // a tag
        {"SCRPTR", ReadScrptrFile, kScrptrFile, "ZERR"},     // a keyword
        {"DEFAULTS", ReadDefaultsFile, kDefaultsFile, "NRP2"},
    };
    for (const TextPlace& place : text_places) {
        SCOPED_TRACE(std::string(place.file) + " " + place.word);
        const std::string path = folder_.File(place.file);
        const std::string text = ReadWholeFile(path);
        // Takes the first place where the word occurs. With seed 0 the data folder is entry 0 of
        // the list, so its text "text 0" opens the file.
        const std::size_t at = text.find(place.word);
        ASSERT_NE(at, std::string::npos);
        // A word on the first line has no line end before it, and its line then starts at 0.
        const std::size_t line_start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        // The expected place is worked out from the text itself: the line is one more than the
        // line ends before the word, and the field is one more than the words before it on that
        // line.
        const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
        const std::size_t field = 1 + FieldWords(text.substr(line_start, at - line_start)).size();
        const std::string word = text.substr(at, text.find_first_of(" \n", at) - at);
        std::string damaged = text;
        // The character is put directly before the word and so becomes part of it. The message
        // makes it visible as "<SOH>".
        damaged.insert(at, "\x01");
        const std::vector<std::string> shown = shown_after(place.file, place.read, damaged);
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        const std::string end = " - line " + std::to_string(line) + " of " + path + ": field " + std::to_string(field) +
                                " \"<SOH>" + word + "\" holds a control character";
        // Checked first because the subtraction in the next line is unsigned and would wrap around
        // for a shorter message.
        ASSERT_GE(shown[0].size(), end.size()) << shown[0];
        // The end of the message is compared apart from its start, which leaves the tag between
        // them open.
        EXPECT_EQ(shown[0].substr(shown[0].size() - end.size()), end) << shown[0];
        EXPECT_EQ(shown[0].rfind("[Error] Error reading " + std::string(place.file) + " file, line: ", 0), 0u);
        ExpectAll(list, place.store, 1);
        EXPECT_EQ(ReadWholeFile(path), damaged);
        folder_.Write(place.file, text);
    }
}

TEST_F(PreferencesTest, MissingAndEmptyFiles)
{
    // The temporary folder is new, so neither file exists yet.
    ReadScrptrFile();
    ReadDefaultsFile();
    EXPECT_TRUE(recorder.Saw("Failed to open SCRPTR file"));
    EXPECT_TRUE(recorder.Saw("Failed to open DEFAULTS file for read"));
    recorder.Clear();
    // An empty file can be opened but lacks even its first line, the data folder, which the
    // message calls "zero".
    folder_.Write("SCRPTR", "");
    ReadScrptrFile();
    EXPECT_TRUE(recorder.Saw("Error reading SCRPTR file, line: zero ")) << recorder.All();
    recorder.Clear();
    // Writing does not create a missing folder, so opening either file fails. For SCRPTR the
    // message is the same as for a failed read; for DEFAULTS it ends in "for write".
    program_folder = folder_.File("no such folder");
    WriteDefaultsFile();
    WriteScrptrFile();
    EXPECT_TRUE(recorder.Saw("Failed to open DEFAULTS file for write"));
    EXPECT_TRUE(recorder.Saw("Failed to open SCRPTR file"));
}

TEST_F(PreferencesTest, ScrptrTagOtherThanInt1IsAccepted)
{
    const std::vector<Global> list = PreferenceGlobals();
    SetAll(list, 0);
    WriteScrptrFile();
    std::string text = ReadWholeFile(folder_.File("SCRPTR"));
    // The new tag is as long as the old one, so the numbers stay where they were and nothing but
    // the tag's spelling is put to the test.
    text.replace(text.find("int1 "), 5, "word ");
    folder_.Write("SCRPTR", text);
    SetAll(list, 1);
    ReadScrptrFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ExpectAll(list, kScrptrFile, 0);
}

} // namespace

namespace {

struct FolderName {
    const char* name;     // the case's name
    const char* folder;   // a folder named beyond ASCII, UTF-8 as the system holds it
};
// googletest prints a parameter through this function, so a report shows the case's name instead
// of the bytes of the struct.
void PrintTo(const FolderName& c, std::ostream* os) { *os << c.name; }

// PreferencesTest is already a googletest fixture, so only the parameter interface is added. Each
// case has the same private folder and saved settings as the tests above.
class PreferencePaths : public PreferencesTest, public ::testing::WithParamInterface<FolderName> {};

} // namespace

// The data folder and the sound file are file names: the configuration
// shows them as the file system names them, and both the group and the
// SCRPTR file give back the same bytes. A group value that an earlier run
// wrote byte for byte (one character for each byte) still reads as the
// name it was.
TEST_P(PreferencePaths, FileNamesAreTheSystemsNamesInTheGroupAndTheFile)
{
    const std::string folder = std::string("/home/u/") + GetParam().folder;
    const std::string sound = folder + "/tada.wav";
    data_folder = data_folder_string = folder;
    sound_file = sound;
    ASSERT_TRUE(WriteScrptrConfig());
    wxString shown;
    ASSERT_TRUE(config->Read("scrptr/line01", &shown));
    // The text seen through config is decoded UTF-8: the six bytes of the Latin name appear as
    // five characters.
    EXPECT_EQ(shown, wxString::FromUTF8(folder.c_str()));
    ASSERT_TRUE(config->Read("scrptr/line11", &shown));
    // The sound file is written with a blank after it, which the reader takes off again: further
    // down, sound_file equals the path without it.
    EXPECT_EQ(shown, wxString::FromUTF8((sound + " ").c_str()));
    // Writes the values out to config.ini, so that the next lines can look at the bytes in the
    // file itself.
    config->Flush();
    const std::string stored = ReadWholeFile(folder_.File("config.ini"));
    EXPECT_NE(stored.find("line01=" + folder + "\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("line11=" + sound + " \n"), std::string::npos) << stored;

    // A value found in neither store, so that a match afterwards can only come from the read.
    data_folder = data_folder_string = sound_file = "elsewhere";
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_EQ(data_folder, folder);
    EXPECT_EQ(data_folder_string, folder);
    EXPECT_EQ(sound_file, sound);

    // From8BitData makes one character of each byte, so the Latin name has six characters here
    // instead of five. The reader has to recognise this older form and give back the same bytes.
    config->Write("scrptr/line01", wxString::From8BitData(folder.c_str()));
    config->Write("scrptr/line11", wxString::From8BitData(sound.c_str()));
    data_folder = data_folder_string = sound_file = "elsewhere";
    ASSERT_TRUE(ReadScrptrConfig());
    EXPECT_EQ(data_folder, folder);
    EXPECT_EQ(sound_file, sound);

    WriteScrptrFile();
    const std::string text = ReadWholeFile(folder_.File("SCRPTR"));
    // The SCRPTR file holds the names as plain bytes, the folder on a line of its own and the
    // sound file with its closing blank.
    EXPECT_EQ(text.rfind(folder + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n" + sound + " \n"), std::string::npos) << text;
    data_folder = data_folder_string = sound_file = "elsewhere";
    ReadScrptrFile();
    EXPECT_EQ(data_folder, folder);
    EXPECT_EQ(sound_file, sound);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// The Latin name is split into two literals because a hex escape takes in every hex digit that
// follows: written in one piece, the b and e of "bel" would become part of it. The last argument
// names the tests after the cases, in letters only, as googletest requires of test names.
INSTANTIATE_TEST_SUITE_P(Names, PreferencePaths,
                         ::testing::Values(FolderName{"Latin", "M\xC3\xB6" "bel"},
                                           FolderName{"Chinese", "\xE6\x95\xB0\xE6\x8D\xAE"}),
                         [](const ::testing::TestParamInfo<FolderName>& info) { return std::string(info.param.name); });
