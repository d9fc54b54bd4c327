// The table of physical constants against CODATA 2018, computed here from
// the defining constants of the SI, and a search of the sources for a second
// spelling of any of them.
#include "base/app_globals.h"
#include "base/physical_constants.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// CODATA 2018: h, c, e and k are exact in the SI since 2019; the atomic
// mass constant is measured.
constexpr double kPlanck = 6.62607015e-34;        // J s
constexpr double kLightSpeed = 299792458.0;       // m/s
constexpr double kElementaryCharge = 1.602176634e-19;   // C
constexpr double kBoltzmann = 1.380649e-23;       // J/K
constexpr double kAtomicMass = 1.66053906660e-27; // kg
const double kPi = std::acos(-1.0);

struct Constant {
    const char* name;
    double value;      // the program's
    double codata;     // from the SI constants
    double tolerance;  // relative: the rounding of the program's figure
};

std::vector<Constant> Table()
{
    const double hc = kPlanck * kLightSpeed;   // J m
    return {
        // e / (h c), in cm-1; the program gives eight figures.
        {"cm-1 per eV", kCmPerEv, kElementaryCharge / hc / 100.0, 1e-8},
        {"cm-1 per meV", kCmPerMev, kElementaryCharge / hc / 1e5, 1e-8},
        // h c / k in cm K, to ten figures.
        {"second radiation constant", kSecondRadiationConstant, hc / kBoltzmann * 100.0, 1e-9},
        // sqrt(mdyn/A / amu) / (2 pi c) in cm-1: mdyn/A = 100 N/m.
        {"wavenumber factor", kWavenumberFactor, std::sqrt(100.0 / kAtomicMass) / (2.0 * kPi * kLightSpeed * 100.0),
         0.05 / 1302.8},
        // 1 mdyn/A = 100 N/m in eV/A^2 (1 eV/A^2 = e 1e20 N/m).
        {"mdyn/A in eV/A^2", kEvPerSquareAngstromPerMdynPerAngstrom, 100.0 / (kElementaryCharge * 1e20), 1e-12},
        // h c per cm-1 in mdyn A (1e-18 J): the program's own figure, 1.7e-5 off.
        {"quantum energy", kQuantumEnergy, hc * 100.0 / 1e-18, 2e-5},
    };
}

TEST(PhysicalConstants, MatchCodata)
{
    for (const Constant& c : Table())
        EXPECT_NEAR(c.value / c.codata, 1.0, c.tolerance) << c.name << ": " << c.value << " against " << c.codata;
    // The definitions of the program's own unit system keep their figures.
    EXPECT_EQ(kWavenumberFactor, 1302.8);
    EXPECT_EQ(kQuantumEnergy, 1.98648e-5);
    // 20 meV, a typical NRVS peak, in cm-1.
    EXPECT_NEAR(20.0 * kCmPerMev, 161.31, 0.005);
}

TEST(PhysicalConstants, StartUpConstantsTakeTheirValuesFromTheTable)
{
    cm_per_ev = cm_per_mev = 0.0;
    InitConstants();
    EXPECT_EQ(cm_per_ev, kCmPerEv);
    EXPECT_EQ(cm_per_mev, kCmPerMev);
    EXPECT_NEAR(cm_per_mev * 1000.0, cm_per_ev, 1e-12 * cm_per_ev);
}

// ---------------------------------------------------------------------------
// One spelling of each constant in the sources
// ---------------------------------------------------------------------------

struct Literal {
    std::string text;
    int line = 0;
};

// The numeric literals of a source text (comments included: a figure in a
// comment goes stale as surely as one in code).
std::vector<Literal> Literals(const std::string& text)
{
    std::vector<Literal> found;
    int line = 1;
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i]));
        const bool dot_digit = text[i] == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!(digit || dot_digit) || (i > 0 && word(text[i - 1]))) continue;
        std::size_t end = i;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            std::size_t exp = end + 1;
            if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
            if (exp < text.size() && std::isdigit(static_cast<unsigned char>(text[exp]))) {
                end = exp;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            }
        }
        found.push_back({text.substr(i, end - i), line});
        i = end - 1;
    }
    return found;
}

// Significant figures of a literal's mantissa (1302.8 has 5, 1000 has 1).
int Figures(const std::string& literal)
{
    std::string digits;
    for (char c : literal) {
        if (c == 'e' || c == 'E') break;
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// The constant that value spells (times a power of ten, or its inverse), or
// null. Four figures at least, so that short round numbers pass.
const char* SpelledConstant(const std::string& literal)
{
    if (Figures(literal) < 4) return nullptr;
    const double x = std::strtod(literal.c_str(), nullptr);
    if (!(x > 0.0)) return nullptr;
    struct Form {
        const char* name;
        double value;
    };
    const Form forms[] = {
        {"cm-1 per eV", kCmPerEv},
        {"second radiation constant", kSecondRadiationConstant},
        {"second radiation constant / 2 pi", kSecondRadiationConstant / (2.0 * kPi)},
        {"wavenumber factor", kWavenumberFactor},
        {"quantum energy", kQuantumEnergy},
    };
    for (const Form& f : forms)
        for (double v : {f.value, 1.0 / f.value}) {
            const double ratio = x / v;
            const double scaled = ratio / std::pow(10.0, std::round(std::log10(ratio)));
            // Wide enough for the older, slipped figures (8064.544 is 1.2e-4
            // off), narrow enough to let 1302 pass.
            if (std::fabs(scaled - 1.0) < 3e-4) return f.name;
        }
    return nullptr;
}

TEST(PhysicalConstants, SearchFindsEverySpellingOfAConstant)
{
    struct Case {
        const char* text;
        bool constant;
    };
    const Case cases[] = {
        {"x = 8064.544;", true},         {"cm_per_mev = 8.064544", true}, {"every 80.654267 cm-1", true},
        {"c2 = 0.228997 * two_pi", true}, {"1.43883 cm K", true},         {"0.6950348 cm-1/K", true},
        {"w = 1302.8 * s", true},         {"q = w * 1.98648e-5;", true},  {"1.2398e-4 eV", true},
        {"8040.0", false},                {"1000000", false},             {"8.06", false},
        {"v2.1302.8", false},             {"page 1302", false},           {"x8064.544", false},
    };
    for (const Case& c : cases) {
        bool any = false;
        for (const Literal& l : Literals(c.text)) any = any || SpelledConstant(l.text) != nullptr;
        EXPECT_EQ(any, c.constant) << c.text;
    }
}

TEST(PhysicalConstants, NoSecondSpellingInTheSources)
{
    namespace fs = std::filesystem;
    const fs::path root = SourcePath("src");
    const fs::path table = fs::path(SourcePath("src/base/physical_constants.h"));
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int files = 0;
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        if (fs::equivalent(entry.path(), table)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const Literal& l : Literals(text.str()))
            if (const char* name = SpelledConstant(l.text))
                found += fs::relative(entry.path(), root).string() + ":" + std::to_string(l.line) + ": " + l.text +
                         " (" + name + ")\n";
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(found, "") << "use the names of base/physical_constants.h instead";
}

} // namespace
