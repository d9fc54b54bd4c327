// Every reader of the editors and commands reads a number field strictly:
// a word that is no number of its kind ("abc", "1.2.3", "1e", "nan", "inf",
// "0x10", "1,5", a lone "-"), or a number no data file keeps ("2e12"),
// refuses the file with one message that names the file, the line and the
// field, and leaves the model (and the Cartesian force matrix) as it was.
// So does an atom label that holds a control character: it is read whole.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "calc/cartesian_force_file.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "editors/structure/atom_list_file.h"
#include "editors/structure/observed_file.h"
#include "editors/structure/zmatrix.h"
#include "editors/structure/zmatrix_files.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/observed_reader.h"
#include "support/legacy_decks.h"
#include "support/model_dump.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "symmetry/sym_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A word, how the refusal quotes it (a control character by its name:
// blanks and tabs alone separate the fields, so one inside a number makes
// the word no number) and the name of its cases.
struct Word {
    std::string text;
    std::string shown;
    const char* name;
};

const std::vector<Word>& Words()
{
    static const std::vector<Word> words = {
        {"abc", "abc", "Letters"},     {"1.2.3", "1.2.3", "TwoPoints"}, {"1e", "1e", "BareExponent"},
        {"nan", "nan", "NotANumber"},  {"inf", "inf", "Infinity"},      {"0x10", "0x10", "Hexadecimal"},
        {"1,5", "1,5", "Comma"},       {"-", "-", "LoneMinus"},         {"2e12", "2e12", "TooLarge"},
        {"0\f.5", "0<FF>.5", "FormFeedInside"},   {std::string("0\0.5", 4), "0<NUL>.5", "NulInside"},
    };
    return words;
}

// Labels that hold a control character (a form feed or a vertical tab
// inside a word is no page break).
const std::vector<Word>& ControlLabels()
{
    static const std::vector<Word> words = {
        {std::string("O\0" "1", 3), "O<NUL>1", "NulInside"}, {"O\x1b" "1", "O<ESC>1", "EscInside"},
        {"O\f1", "O<FF>1", "FormFeedInside"},            {"H\x7f", "H<DEL>", "DelAtItsEnd"},
    };
    return words;
}

// One place of one reader: the file's text with "@" where the word goes,
// the line and field the word stands in, and the read.
struct Place {
    std::string name;
    std::string file_name;
    std::function<std::string(const std::string& word)> text;
    int line;
    int field;
    std::function<bool(const std::string& path)> read;
    // The longest word the field holds (0: any), and whether "2e12" is
    // refused as a field (a card's F field reads it as 2e12 times ten to
    // the minus decimals, a number the deck may hold).
    std::size_t width = 0;
    bool large_is_field = true;
    // A label: given the labels with a control character (ControlLabels)
    // instead of the words that are no number.
    bool label = false;
};

std::string Replaced(std::string text, const std::string& word)
{
    text.replace(text.find('@'), 1, word);
    return text;
}

// The line of text (from 1) on which `marker` starts.
int LineOf(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    int line = 1;
    for (std::size_t k = 0; k < at && k < text.size(); ++k)
        if (text[k] == '\n') ++line;
    return line;
}

std::string Padded(const std::string& word, std::size_t width)
{
    return std::string(width > word.size() ? width - word.size() : 0, ' ') + word;
}

// Water with a Cartesian symmetry block of C2v (two species) before its
// atoms, the word standing in the second matrix.
std::string WaterWithSymmetryBlock()
{
    std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    water.insert(water.find("\nATOM") + 1, "CFTT c2v.sym\n4 2\n1 0 0  0 1 0  0 0 1\n-1 @ 0  0 -1 0  0 0 1\n"
                                           "1 0 0  0 -1 0  0 0 1\n-1 0 0  0 1 0  0 0 1\n"
                                           " 1 3  2 1  3 2\n 1 1  1 2  1 3  4 4  3 5  2 6\n"
                                           " A1 1 1 1\n 0 0 1 0 0 0\n 0 0 1\n 1.0\n"
                                           " B1 1 2 2\n 1 0 0 0 1 0\n 1 0 0 1 0 2\n 1.0 0.0\n 0.0 1.0\n");
    return water;
}

// The water sample with the word in place of `number`.
std::string WaterWithWord(const std::string& number)
{
    std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    water.replace(water.find(number), number.size(), "@");
    return water;
}

// A Cartesian symmetry file of the SYM folder with the word in place of
// the second number of its first rotation but one.
std::string C5WithWord()
{
    std::string c5 = ReadWholeFile(SourcePath("data/SYM/C5.sym"));
    const std::string number = "-0.951056516295154";
    c5.replace(c5.find(number), number.size(), "@");
    return c5;
}

Deck DeckWith(const std::string& record, const std::string& card)
{
    return With(WaterDeck(), record, {card});
}

int CardLine(const std::string& record)
{
    const Deck deck = WaterDeck();
    for (std::size_t k = 0; k < deck.size(); ++k)
        if (deck[k].record == record) return static_cast<int>(k) + 1;
    return 0;
}

std::vector<Place> Places()
{
    const auto spectrum = [](int kind) {
        return [kind](const std::string& path) {
            return ReadObservedSpectrumFile(kind, 0, path, [](const std::string&) { return 1; });
        };
    };
    const auto fixed = [](const std::string& text) { return [text](const std::string& w) { return Replaced(text, w); }; };
    std::vector<Place> places = {
        {"ObservedWavenumber", "observed.frq", fixed("    1   3657.0 1\n    4   @ 1\n"), 2, 2,
         [](const std::string& path) { return ReadObservedWavenumberFile(path, 0, 0); }},
        {"AtomCoordinate", "atoms.inp", fixed("O1 0 0 0\nH1 0 @ -0.585882\n"), 2, 3,
         [](const std::string& path) { return ReadAtomListFile(path, "lab coo"); }},
        {"AtomType", "atoms.inp", fixed("FIELDS lab typ coo\nO1 8 0 0 0\nH1 @ 0 0.75695 -0.585882\n"), 3, 2,
         [](const std::string& path) { return ReadAtomListFile(path, ""); }},
        {"InfraredWavenumber", "infrared.txt", fixed("Wavenumber Intensity\n1595.0 0.5\n@ 1.0\n"), 3, 1,
         spectrum(0)},
        {"RamanIntensity", "raman.txt", fixed("1595.0 0.5\n3657.0 @\n"), 2, 2, spectrum(1)},
        {"NrvsIntensity", "nrvs.dos", fixed("0 0.1\n1 0.2\n2 @\n"), 3, 2, spectrum(2)},
        {"CartesianForce", "forces.car", fixed("8.0\n0 8.0\n0 0 @\n-1 0 0 1\n0 -1 0 0 1\n0 0 -1 0 0 1\n"), 3, 3,
         [](const std::string& path) {
             // The model names its Cartesian force file: the test's goes.
             SavedGlobals named;
             named.Keep(cartesian_force_file);
             cartesian_force_file = path;
             return ReadCartesianForceFile();
         }},
        {"SymmetryFileMatrix", "group.sym", fixed(C5WithWord()), 3, 2,
         [](const std::string& path) {
             SavedGlobals named;
             named.Keep(symmetry_file_name, point_group_choice);
             symmetry_file_name = path;
             point_group_choice = 57;
             return ReadSymFile() == 1;
         }},
        {"DataFileSymmetryBlock", "model.qnr", fixed(WaterWithSymmetryBlock()),
         LineOf(WaterWithSymmetryBlock(), "-1 @"), 2, [](const std::string& path) { return ReadModelFile(path); }},
        {"DataFileAtomCoordinate", "water.qnr", fixed(WaterWithWord("0.756950")), LineOf(WaterWithWord("0.756950"), "@"),
         6, [](const std::string& path) { return ReadModelFile(path); }},
        {"DeckRealField", "deck.qnv",
         [](const std::string& w) {
             return DeckText(DeckWith("6 rotations", "   0.00000" + Padded(w, 10) + "   0.00000  0"));
         },
         CardLine("6 rotations"), 2, [](const std::string& path) { return ReadModelFile(path); }, 0, false},
        {"DeckWholeNumberField", "deck.qnv",
         [](const std::string& w) { return DeckText(DeckWith("9 atom types", "  2" + Padded(w, 3))); },
         CardLine("9 atom types"), 2, [](const std::string& path) { return ReadModelFile(path); }, 3, false},
    };
    const auto label = [](Place place) {
        place.label = true;
        return place;
    };
    places.push_back(label({"AtomLabel", "atoms.inp", fixed("O1 0 0 0\n@ 0 0.75695 -0.585882\n"), 2, 1,
                            [](const std::string& path) { return ReadAtomListFile(path, "lab coo"); }}));
    places.push_back(label({"ZmatrixLabel", "molecule.zmt", fixed("O1\n@ 1 0.9572\n"), 2, 1,
                            [](const std::string& path) {
                                SavedGlobals rows;
                                rows.Keep(zmatrix_rows, zmatrix_atoms);
                                return ReadZmatrixFile(path, 0);
                            }}));
    places.push_back(label({"DeckLabel", "deck.qnv",
                            [](const std::string& w) {
                                return DeckText(
                                    DeckWith("8 atom H1", (w + "      ").substr(0, 6) + "  2     .00000 .75695-.58588"));
                            },
                            CardLine("8 atom H1"), 1, [](const std::string& path) { return ReadModelFile(path); }}));
    return places;
}

struct Case {
    Place place;
    Word word;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.place.name << " \"" << c.word.shown << "\""; }

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Place& place : Places())
        for (const Word& word : place.label ? ControlLabels() : Words())
            // An I3 field holds three characters: the longer words are no
            // card of this deck.
            if ((place.width == 0 || word.text.size() <= place.width) && (place.large_is_field || word.text != "2e12"))
                cases.push_back({place, word});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.place.name + "_" + info.param.word.name;
}

class ReaderFieldRefusal : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        KeepSymmetry(saved_);
        saved_.Keep(data_state, program_folder, primary_atom_count, cartesian_force_matrix, current_file_path);
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr")));
        data_state = 1;   // a model is open
        primary_atom_count = 2;
        refine_scale_factor = 1;
        cartesian_force_matrix.assign(21, 7.0);
    }
    void TearDown() override { ClearModelForLoad(); }

    SavedGlobals saved_;
    TempDir dir_;
};

TEST_P(ReaderFieldRefusal, OneMessageNamesTheFileLineAndFieldAndNothingChanges)
{
    const Case& c = GetParam();
    const std::string path = dir_.Write(c.place.file_name, c.place.text(c.word.text));
    const auto before = DumpModel();
    const LargeDoubleArray matrix = cartesian_force_matrix;
    ReportRecorder rec;
    EXPECT_FALSE(c.place.read(path));
    ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
    const std::string& text = rec.entries[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("line " + std::to_string(c.place.line) + " of " + path), std::string::npos) << text;
    EXPECT_NE(text.find("field " + std::to_string(c.place.field) + " \"" + c.word.shown + "\""), std::string::npos)
        << text;
    const std::vector<std::string> differences = ModelDifferences(before, DumpModel());
    EXPECT_TRUE(differences.empty()) << differences.front();
    EXPECT_TRUE(cartesian_force_matrix == matrix);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderFieldRefusal, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
