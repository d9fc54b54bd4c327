// The sample models calculated from their data files by the whole program
// path (atom generation, location of the internal coordinates, symmetry
// analysis, the solver): the closed forms of water and carbon dioxide, and
// for every sample the spectrum of the mass-weighted Cartesian force matrix
// from LAPACK.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"

namespace {

class SampleTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    // Reads the sample into the model and calculates it; returns the listing.
    std::string Calculate(const std::string& name)
    {
        const std::string path = dir.Write(name + ".qnr", hand::ReadText(SourcePath("data/samples/" + name + ".qnr")));
        ClearModelForLoad();
        EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
        std::string listing_path;
        EXPECT_TRUE(RunCalculation(listing_path)) << recorder.All();
        return hand::ReadText(listing_path);
    }
    // Wavenumbers of the non-zero eigenvalues of M^-1/2 Fc M^-1/2 of the run.
    static std::vector<double> DenseSpectrum()
    {
        const int m = cartesian_coordinate_count;
        std::vector<double> a(static_cast<size_t>(m) * static_cast<size_t>(m));
        for (int u = 1; u <= m; ++u)
            for (int v = 1; v <= m; ++v)
                a[static_cast<size_t>((u - 1) * m + v - 1)] =
                    cartesian_force_matrix[PackedPosition(u, v)] / std::sqrt(hand::MassOf((u - 1) / 3) * hand::MassOf((v - 1) / 3));
        std::vector<double> w(static_cast<size_t>(m));
        EXPECT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'N', 'L', m, a.data(), m, w.data()), 0);
        std::vector<double> out;
        for (double lambda : w)
            if (1302.8 * std::sqrt(std::max(lambda, 0.0)) > 1.0) out.push_back(1302.8 * std::sqrt(lambda));
        std::sort(out.rbegin(), out.rend());
        return out;
    }
};

TEST_F(SampleTest, WaterGivesItsClosedFormWavenumbers)
{
    const std::string listing = Calculate("water");
    const std::vector<double> b2 = hand::SpeciesWavenumbers("B2");
    const std::vector<double> a1 = hand::SpeciesWavenumbers("A1");
    ASSERT_EQ(b2.size(), 1u) << listing;
    ASSERT_EQ(a1.size(), 2u);
    EXPECT_NEAR(b2[0], 3906.23, 0.01);
    EXPECT_NEAR(a1[0], 3850.22, 0.01);
    EXPECT_NEAR(a1[1], 1732.36, 0.01);
    // Observed wavenumbers of the sample matched to their modes.
    EXPECT_NE(listing.find("\n####   1  3850.2 (3657.0)  IR-INT:"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n####   3  3906.2 (3756.0)  IR-INT:"), std::string::npos);
}

TEST_F(SampleTest, CarbonDioxideBendsTwiceAtTheClosedForm)
{
    Calculate("carbon_dioxide");
    const std::vector<double> nu = hand::CalculatedWavenumbers();
    ASSERT_EQ(nu.size(), 4u);
    const double mc = 12.011, mo = 15.999, r = 1.16;
    EXPECT_NEAR(nu[0], 1302.8 * std::sqrt(15.5 * (1 / mo + 2 / mc)), 1e-6 * nu[0]);
    EXPECT_NEAR(nu[1], 1302.8 * std::sqrt(15.5 / mo), 1e-6 * nu[1]);
    const double bend = 1302.8 * std::sqrt(0.57 * (2 / mo + 4 / mc)) / r;
    EXPECT_NEAR(nu[2], bend, 1e-6 * bend);
    EXPECT_NEAR(nu[3], bend, 1e-6 * bend);
}

TEST_F(SampleTest, EverySampleMatchesTheDenseSpectrum)
{
    for (const char* name : {"water", "carbon_dioxide", "methane", "rock_salt"}) {
        SCOPED_TRACE(name);
        Calculate(name);
        const std::vector<double> oracle = DenseSpectrum();
        // A mode of a degenerate species stands for degeneracy modes of the
        // Cartesian problem.
        std::vector<double> ours;
        for (int k = 0; k < mode_counts[0]; ++k) {
            const double w = mode_frequencies[0][static_cast<size_t>(k)];
            const int g = SecondDegeneracy(species_table[mode_species[static_cast<size_t>(k)]]);
            if (w > 1.0) ours.insert(ours.end(), static_cast<size_t>(g), w);
        }
        std::sort(ours.rbegin(), ours.rend());
        ASSERT_EQ(ours.size(), oracle.size());
        ASSERT_FALSE(ours.empty());
        for (size_t k = 0; k < oracle.size(); ++k) EXPECT_NEAR(ours[k], oracle[k], 1e-6 * oracle[k]) << k;
    }
}

// Every sample calculated and saved opens as the model that was saved (its
// operator texts as the calculation left them), and saved again gives the
// same bytes.
TEST_F(SampleTest, EverySampleCalculatedSavesTheFileItReopensAs)
{
    for (const char* name : {"water", "carbon_dioxide", "methane", "rock_salt", "iron_tetrachloride"}) {
        SCOPED_TRACE(name);
        Calculate(name);
        const auto texts = [] {
            std::vector<std::string> out;
            for (int n = 0; n < symop_text_count; ++n) out.push_back(symop_text[n].text);
            return out;
        };
        const std::vector<std::string> calculated = texts();
        ASSERT_FALSE(calculated.empty());
        const std::string first = dir.File(std::string(name) + "_first.qnr");
        ASSERT_TRUE(WriteDataFile(first)) << recorder.All();
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(first)) << recorder.All();
        EXPECT_EQ(texts(), calculated);
        const std::string second = dir.File(std::string(name) + "_second.qnr");
        ASSERT_TRUE(WriteDataFile(second)) << recorder.All();
        EXPECT_EQ(hand::ReadText(second), hand::ReadText(first));
    }
}

}  // namespace
