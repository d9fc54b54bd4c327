// Operator texts written from matrices: the program's fractions, the
// translation taken modulo 1, and every operator of every standard setting
// read back by the operator parser.
#include "import_fixture.h"

#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/spacegroup_kit.h"
#include "symmetry/spacegroup_table.h"

#include <cstring>

namespace {

// One row of a symmetry operator: r holds the coefficients of x, y and z, and t the translation as
// a fraction of the cell edge, so 0.5 is half an edge.
struct Row {
    double r[3];
    double t;
};

// Stacks the rows into the 3x4 layout that OperatorText takes, with the translation in the fourth
// column. The result is empty when the matrix is refused.
std::string TextOf(const Row& a, const Row& b, const Row& c)
{
    const double op[3][4] = {{a.r[0], a.r[1], a.r[2], a.t}, {b.r[0], b.r[1], b.r[2], b.t},
                             {c.r[0], c.r[1], c.r[2], c.t}};
    return OperatorText(op);
}

const Row kX = {{1, 0, 0}, 0};
const Row kY = {{0, 1, 0}, 0};
const Row kZ = {{0, 0, 1}, 0};

} // namespace

TEST(OperatorText, RowsAreWrittenWithTheProgramsFractions)
{
    // The whole part of a translation is dropped, so -0.5, 0.5 and 1.5 all give 1/2, and -0.25
    // gives 3/4. A value just short of 1, such as 0.996, counts as no translation. What has no
    // fraction among the program's is written as a decimal: 1/12 gives .0833.
    struct Case {
        Row row;
        const char* text;   // of the first row
    } cases[] = {
        {{{0, -1, 0}, 0.5}, "1/2-Y"},
        {{{1, -1, 0}, 1.0 / 3}, "1/3+X-Y"},
        {{{0, -1, 0}, -0.5}, "1/2-Y"},
        {{{0, -1, 0}, 1.5}, "1/2-Y"},
        {{{-1, 0, 0}, 0.25}, "1/4-X"},
        {{{-1, 0, 0}, -0.25}, "3/4-X"},
        {{{0, 0, 1}, 2.0 / 3}, "2/3+Z"},
        {{{1, 0, 0}, 5.0 / 6}, "5/6+X"},
        {{{1, 0, 0}, 0.0}, "+X"},
        {{{1, 0, 0}, 1.0}, "+X"},
        {{{1, 0, 0}, 0.996}, "+X"},
        {{{1, 0, 0}, 1.0 / 12}, ".0833+X"},
        {{{1, 0, 0}, -1.0 / 12}, ".9167+X"},
        {{{1, 0, 0}, 0.3}, ".3+X"},
    };
    // Only the first row varies; the other two stay Y and Z, which is why each expected text ends
    // the same way.
    for (const Case& c : cases) {
        const std::string text = TextOf(c.row, kY, kZ);
        EXPECT_EQ(text, std::string(c.text) + ",+Y,+Z;") << c.text;
    }
    EXPECT_EQ(TextOf({{0, 1, 0}, 0}, {{1, 0, 0}, 0.5}, {{0, 0, -1}, 0.75}), "+Y,1/2+X,3/4-Z;");
    // Only -1, 0 and 1 are rotation entries.
    EXPECT_EQ(TextOf({{2, 0, 0}, 0}, kY, kZ), "");
    // The entry is checked in the second row too, and one bad row empties the whole text.
    EXPECT_EQ(TextOf(kX, {{0, 0.5, 0}, 0}, kZ), "");
}

TEST_F(ImportTest, MatricesThatAreNoOperatorsAreRefused)
{
    ResetImportModel(0);
    const double scaled[3][4] = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_FALSE(SymmetryMatrixToText(scaled));
    EXPECT_TRUE(recorder.Saw("rotation entry other than -1, 0 or 1"));
    recorder.Clear();
    // A translation that is no twelfth reads back to no operator.
    const double shifted[3][4] = {{1, 0, 0, 0.3}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_FALSE(SymmetryMatrixToText(shifted));
    EXPECT_TRUE(recorder.Saw(".3+X,+Y,+Z;"));
    // Both matrices before this one must have left the operator list alone, or the count of 1
    // below would fail.
    const double good[3][4] = {{0, -1, 0, 0.5}, {1, -1, 0, 1.0 / 3}, {0, 0, 1, -0.5}};
    EXPECT_TRUE(SymmetryMatrixToText(good));
    ASSERT_EQ(ImportedOperators().size(), 1u);
    EXPECT_EQ(ImportedOperators()[0], "1/2-Y,1/3+X-Y,1/2+Z;");
}

TEST_F(ImportTest, EveryOperatorOfEverySettingReadsBackThroughTheParser)
{
    int operators = 0;
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
        const SpaceGroupSetting& setting = kSpaceGroupSettings[i];
        SgInfo sg;
        ClearSgError();
        ASSERT_EQ(SetupSpaceGroup(&sg, setting.hall, 1, 0), 0) << setting.hall;
        for (const SeitzMx& op : ExpandSgInfo(sg)) {
            double rows[3][4];
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k)
                    rows[r][k] = op.r[3 * r + k];
                // The group tables hold translations in twelfths: a t of 6 becomes 0.5 here.
                rows[r][3] = op.t[r] / 12.0;
            }
            // The list starts empty for each operator, so back() below is the text just made.
            ResetImportModel(0);
            ASSERT_TRUE(SymmetryMatrixToText(rows)) << setting.hall << recorder.All();
            const std::string text = ImportedOperators().back();
            // The parser reads the texts as the model stores them.
            CopyStateText(symop_text[0].text, kSymopTextWidth, text);
            for (char* p = symop_text[0].text; *p; ++p)
                if (*p == ';')
                    *p = ' ';
            parsed_symop_count = 1;
            ASSERT_TRUE(ParseOperatorLine(0)) << text;
            for (int r = 0; r < 3; ++r) {
                // The parser's rotation is stored transposed against the row-major op.r, hence
                // m[k][r] beside 3 * r + k.
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(symop_rotation[0].m[k][r], op.r[3 * r + k]) << setting.hall << " " << text;
                const double back = symop_translation[r][0] * 12.0;
                // Compares modulo a whole cell. Adding 24 keeps the argument positive, and a
                // remainder close to 12 is as good as one close to 0: back at 11.9999999999
                // against a t of 0 is a match.
                const double difference = std::fmod(back - op.t[r] + 24.0, 12.0);
                EXPECT_TRUE(difference < 1e-9 || difference > 12.0 - 1e-9) << setting.hall << " " << text;
            }
            ++operators;
        }
    }
    // Guards against loops that ran over nothing: each setting has at least the identity.
    EXPECT_GE(operators, kSpaceGroupSettingCount);
}
