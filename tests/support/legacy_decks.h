// Fixed-column card decks (.qnv) for the tests of the deck reader: each
// card named by its record, written in its exact columns.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

struct DeckCard {
    std::string record;   // which record the card belongs to
    std::string text;     // the card, without its line end
};
using Deck = std::vector<DeckCard>;

// The deck as a file's bytes, one line per card.
inline std::string DeckText(const Deck& deck)
{
    std::string text;
    for (const DeckCard& card : deck)
        text += card.text + "\n";
    return text;
}

// The deck with the card of record `record` replaced by `cards` (all of
// them named after it); no card at all removes it.
inline Deck With(Deck deck, const std::string& record, std::initializer_list<std::string> cards)
{
    for (auto it = deck.begin(); it != deck.end(); ++it) {
        if (it->record != record)
            continue;
        it = deck.erase(it);
        for (const std::string& card : cards)
            it = deck.insert(it, DeckCard{record, card}) + 1;
        return deck;
    }
    return deck;   // the test names a record the deck has; a typo shows as a failed expectation
}

// Water in C2v: the geometry (r 0.9572 A, angle 104.52 deg, five decimals),
// masses and valence force field of the water sample, in a unit cell with no
// lattice translations and the four operators of the group.
inline Deck WaterDeck()
{
    return {
        {"1 title", "Water H2O in C2v"},
        {"2 no translations", "  1  1  1"},
        {"3 listing switches", "  0  0  0  0  0  0  0"},
        // point group 12 (C2v), centring P, symmetry only 0, output window 1,
        // spectrum plot 0, modes text 0, spectra window 0, (ignored), Cartesian
        // forces 0, energy per cell 1, displacements 0
        {"4 point group and flags", " 12  P  0  1  0  0  0  0  0  1  0"},
        {"5 cell", ""},
        {"6 rotations", "   0.00000   0.00000   0.00000  0"},
        {"7 operator 1", "x,y,z"},
        {"7 operator 2", "-x,-y,z"},
        {"7 operator 3", "x,-y,z"},
        {"7 operator 4", "-x,y,z"},
        {"7 end of operators", "9"},
        // label, type, 4 blank columns, x y z as F7.5
        {"8 atom O1", "O1      1     .00000 .00000 .00000"},
        {"8 atom H1", "H1      2     .00000 .75695-.58588"},
        {"8 end of atoms", "9999"},
        {"9 atom types", "  2  2"},
        // n, kind, types, (ignored), limits
        {"10 bond O-H", "  1  1  1  2  0     0.5     1.2"},
        {"10 angle H-O-H", "  2  2  1  2  2     1.2     1.2    90.0   120.0"},
        {"10 end of valence cards", "999"},
        {"11 Urey-Bradley model", "  3"},
        {"14 end of interactions", "999"},
        {"15 bond value", "   8.400   0.000"},
        {"15 angle value", "   0.760"},
        {"18 end of force constants", "999"},
        {"19 masses", "  15.999   1.008"},
        {"20 charges", "  -0.800   0.400"},
        {"21 first spectrum-file list", "  0  0"},
        {"21 second spectrum-file list", "  0  0"},
        {"22 species switches", "  0  0  0  0"},
        {"23 spectrum settings", "  25.000  10.000   1.000   0.100  45.000   0.300"},
        {"24 plot range", "   0.000   0.0001300.000"},
        {"25 calculation", "  0"},
        {"27 observed A1", "  1  3657.0"},
        {"27 observed A1 bend", "  1  1595.0"},
        {"27 observed B2", "  4  3756.0"},
        {"27 end of observed", "999"},
    };
}

// The water deck in symmetry-only mode: it ends after the atom types.
inline Deck SymmetryOnlyWaterDeck()
{
    Deck deck = With(WaterDeck(), "4 point group and flags", {" 12  P  1  1  0  0  0  0  0  1  0"});
    deck.erase(std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "10 bond O-H"; }),
               deck.end());
    return deck;
}

// Every record kind: a Urey-Bradley model 1 with a 4- and a 3-coordinated
// polyhedron and two ligand-ligand bonds, two automatic interactions, a
// refinement with least-squares flags, observed wavenumbers in two species.
inline Deck FullDeck()
{
    return {
        {"1 title", "  Sulfate-like test deck  "},
        {"2 no translations", "  1  1  0"},
        // skip input data .. skip species representations, then the old
        // "symmetry coordinates" (0) and "mode details" (1) switches
        {"3 listing switches", "  0  1  0  1  0  0  1"},
        {"4 point group and flags", " 12  C  0  1  1  0  1  7  0  3  2"},
        {"5 cell", "   5.12340   6.00000   7.50000  90.00000  90.00000  95.00000"},
        {"6 rotations", "   0.00000  90.00000 -45.00000  1"},
        {"7 operator 1", "x,y,z"},
        {"7 operator 2", " -x, -y, z"},
        {"7 operator 3", "x , -y+1/2 , z"},
        {"7 operator 4", "-X,Y+1/2,Z"},
        {"7 end of operators", "9"},
        {"8 atom S1", "S1      1     .00000 .00000 .00000"},
        {"8 atom O1", "O1      2     .12345 .23456 .34567"},
        {"8 atom O2", "O2      3    -.12345 .25000 .40000"},
        {"8 end of atoms", "9999"},
        {"9 atom types", "  3  2"},
        {"10 bond 1", "  1  1  1  2  0     1.2     1.7     0.0     0.0"},
        {"10 bond 1, second pair", "  1  1  1  3  0     0.9     2.5"},
        {"10 bond 2", "  2  1  2  3  0     2.0     3.0"},
        {"10 angle 3, in plane", "  3  2  1  2  2     1.7     1.7   100.0   120.0"},
        {"10 angle 4, both", "  4  3  1  2  3     1.8     1.9    90.0   180.0"},
        {"10 torsion 5", "  5  4  2  1  1  2     1.7     3.0     1.7     0.0   180.0"},
        {"10 end of valence cards", "999"},
        {"11 Urey-Bradley model", "  1"},
        {"12 polyhedron 1", "  1  4  2  2  2  3"},
        {"12 kappa 1", "   0.15000"},
        {"12 polyhedron 2", "  3  3  2  2  0"},
        {"12 kappa 2", "   0.20000"},
        {"12 end of polyhedra", "999"},
        {"13 ligand bond 1", "  2  2     2.8     2.0"},
        {"13 ligand bond 2", "  2  3     3.1     2.2"},
        {"13 end of ligand bonds", "-99"},
        {"14 interaction 1", "  1  1  2  1  0  0   90.00  180.00"},
        {"14 interaction 1, second card", "  1  1  3  1  0  0   80.00  170.00"},
        {"14 interaction 2", "  2  3  4  1  2  0    0.00    0.00"},
        {"14 end of interactions", "999"},
        {"15 bond 1 value", "    5500   0.100"},
        {"15 bond 2 value", "   3.250   0.050"},
        {"15 angle 3 value", "   0.450"},
        {"15 angle 4 value", "   0.300"},
        {"15 torsion 5 value", "   0.080"},
        {"16 ligand bond 1 f f'", "   0.200   0.020"},
        {"16 ligand bond 2 f f'", "   0.150  -0.010"},
        {"17 interaction 1 value", "   0.120"},
        {"17 interaction 2 value", "  -0.050"},
        {"18 end of force constants", "999"},
        {"19 masses", "  32.060  15.999  18.998"},
        {"20 charges", "   1.000  -0.500"},
        {"21 first spectrum-file list", "  5  2  1  2  3  4"},
        {"21 second spectrum-file list", "  0  0"},
        {"22 species switches", "  0  0  1  0"},
        {"23 spectrum settings", "  20.000  12.000   0.500   0.200   0.000   0.000 100.000  50.000"},
        {"24 plot range", "   0.000 200.0001500.000"},
        {"25 calculation", "  1     0.0     0.0"},
        // bonds 2, angles 2, torsion 1, f 2, f' 2, polyhedra 2, interactions 2
        {"26 least-squares flags", "  0  1  0  1  0  1  1  0  0  1  0  1  0"},
        {"27 observed in species 1", "  1  1000.0"},
        {"27 observed in species 4", "  4   950.5"},
        {"27 observed in species 1 again", "  1   600.0"},
        {"27 end of observed", "999"},
    };
}
