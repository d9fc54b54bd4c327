// An atom label comes into the model by many roads: the data file, a deck,
// an atom list, a Z-matrix file turned into atoms, and the data file saved
// and read again. Each road keeps the same label of the same text: without
// blanks, at most six characters. A label that holds a control character
// is no label to drop it from: the data file, the deck, the atom list and
// the Z-matrix file refuse it alike.
#include "document/data_file_fixture.h"

#include "document/legacy_deck.h"
#include "editors/structure/atom_list_file.h"
#include "editors/structure/input_atoms_edit.h"
#include "editors/structure/zmatrix.h"
#include "editors/structure/zmatrix_files.h"
#include "model/elements.h"
#include "support/legacy_decks.h"

#include <ostream>

namespace {

struct LabelCase {
    const char* name;
    std::string text;   // as a file gives it
    std::string kept;
    bool one_word;      // a road that splits at blanks can carry it
    bool fits_a_card;   // six columns or fewer: a deck can carry it
};
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

// What a road gives for a file it refuses.
const char kRefused[] = "(refused)";

const LabelCase kLabelCases[] = {
    {"Plain", "O1", "O1", true, true},
    {"OverLength", "Oxygen12", "Oxygen", true, false},
    {"ControlCharacters", "O\x01H\x7f" "1", kRefused, true, true},
    {"ControlCharacterFirst", "\x02" "Chlor12", kRefused, true, true},
    {"BlankInside", "O H1", "OH1", false, true},
};

class AtomLabelRoads : public DataFileTest, public ::testing::WithParamInterface<LabelCase> {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        // The Z-matrix road replaces the builder's rows, and the element table.
        saved_.Keep(zmatrix_rows, zmatrix_atoms, zmatrix_orientation, element_count, element_capacity,
                    element_numbers, element_symbols, element_radii);
        ClearModelForLoad();
    }
    std::string FirstLabel() const { return input_atom_count > 0 ? input_atoms[0].label : std::string("(none)"); }

    std::string ByDataFile(const std::string& text)
    {
        ClearModelForLoad();
        ReadDataFile(folder_.Write("labels.qnr", "Labels\nVERS 0.905000 \nATOM 1 " + text + " 8 0 0 0\n"));
        return FirstLabel();
    }
    std::string ByDeck(const std::string& text)
    {
        ClearModelForLoad();
        const std::string card = (text + "      ").substr(0, 6) + "  1     .00000 .00000 .00000";
        return Read(ReadLegacyDataFile(folder_.Write("labels.qnv", DeckText(With(WaterDeck(), "8 atom O1", {card})))));
    }
    std::string ByAtomList(const std::string& text)
    {
        ClearModelForLoad();
        return Read(ReadAtomListFile(folder_.Write("labels.inp", text + " 0.1 0.2 0.3\n"), "lab coo"));
    }
    std::string ByZmatrixFile(const std::string& text)
    {
        ClearModelForLoad();
        if (Read(ReadZmatrixFile(folder_.Write("labels.zmt", text + " 0 0 0 0 0 0 8\n"))) == kRefused)
            return kRefused;
        EXPECT_TRUE(ConvertZmatrixToCartesian()) << recorder.All();
        EXPECT_TRUE(PutZmatrixAtoms(true)) << recorder.All();
        return FirstLabel();
    }
    // The label read, or kRefused after the one error that refused the
    // file (the model then stays empty).
    std::string Read(bool read)
    {
        if (read)
            return FirstLabel();
        EXPECT_EQ(recorder.Count("holds a control character"), 1) << recorder.All();
        EXPECT_EQ(input_atom_count, 0);
        recorder.Clear();
        return kRefused;
    }
    std::string SavedAndRead()
    {
        EXPECT_TRUE(WriteDataFile(Path("saved.qnr"))) << recorder.All();
        ClearModelForLoad();
        ReadDataFile(Path("saved.qnr"));
        return FirstLabel();
    }
};

TEST_P(AtomLabelRoads, EveryRoadKeepsTheSameLabel)
{
    const LabelCase& c = GetParam();
    const bool refused = c.kept == std::string(kRefused);
    if (c.one_word) {
        if (!refused) {
            EXPECT_EQ(ByDataFile(c.text), c.kept);
            EXPECT_EQ(SavedAndRead(), c.kept);
        } else {
            EXPECT_EQ(ByDataFile(c.text), "(none)");
            EXPECT_EQ(recorder.Count("holds a control character"), 1) << recorder.All();
            recorder.Clear();
        }
        EXPECT_EQ(ByAtomList(c.text), c.kept);
        if (!refused) {
            EXPECT_EQ(SavedAndRead(), c.kept);
        }
        EXPECT_EQ(ByZmatrixFile(c.text), c.kept);
        if (!refused) {
            EXPECT_EQ(SavedAndRead(), c.kept);
            // The Z-matrix file written from those rows reads back the same.
            ASSERT_TRUE(WriteZmatrixFile(Path("written.zmt")));
            ASSERT_TRUE(ReadZmatrixFile(Path("written.zmt")));
            ASSERT_GE(zmatrix_row_count, 1);
            EXPECT_EQ(zmatrix_rows[0].label, c.kept);
        }
    }
    if (c.fits_a_card) {
        EXPECT_EQ(ByDeck(c.text), c.kept);
        if (!refused) {
            EXPECT_EQ(SavedAndRead(), c.kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, AtomLabelRoads, ::testing::ValuesIn(kLabelCases),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

} // namespace
