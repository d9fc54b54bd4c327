// Rock salt as a block of cells x cells x cells conventional cells in P1,
// each atom with a label of its own (the sodium atoms first, then the
// chlorine atoms, numbered on): seen along a cube axis, its atoms stand
// behind one another in columns.
#pragma once

#include "view/calculated_sample.h"

#include <string>
#include <vector>

inline void SaltBlock(int cells)
{
    struct P1 : CalculatedSample {
        using CalculatedSample::RockSaltInP1;
    };
    P1::RockSaltInP1();
    std::vector<InputAtom> cell;
    for (int n = 0; n < input_atoms.count; ++n)
        cell.push_back(input_atoms[n]);
    input_atoms.count = 0;
    cell_a = cell_b = cell_c = cells * cell_a;
    int number = 0;
    for (const bool chlorine : {false, true})
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
                for (int k = 0; k < cells; ++k)
                    for (const InputAtom& a : cell) {
                        if ((a.label.rfind("Cl", 0) == 0) != chlorine)
                            continue;
                        if (input_atoms.full())
                            GrowArray(input_atoms, input_atoms.count + 8);
                        InputAtom& b = input_atoms[input_atoms.count++];
                        b = a;
                        b.label = (chlorine ? "Cl" : "Na") + std::to_string(++number);
                        b.x = (a.x + i) / cells;
                        b.y = (a.y + j) / cells;
                        b.z = (a.z + k) / cells;
                    }
}
