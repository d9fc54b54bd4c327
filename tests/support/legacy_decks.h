// Fixed-column card decks (.qnv) for the tests of the deck reader: each
// card named by its record, written in its exact columns.
#pragma once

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
