// Files of the computational codes written by the tests in their real
// layouts: GAUSSIAN formatted checkpoints and output listings, SIESTA .XV
// and .FC files, and the readings of them by Open Babel and ASE.
#pragma once

#include "support/image_oracle.h"
#include "support/test_paths.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace exchange_test {

// A molecule: atomic numbers and Cartesian coordinates (3 per atom).
struct Molecule {
    std::vector<int> numbers;
    std::vector<double> xyz;
};

// The sections of a checkpoint file that a fixture leaves out.
struct FchkOmit {
    bool numbers = false;
    bool coordinates = false;
};

inline std::string FchkIntegers(const char* name, const std::vector<int>& values)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-40sI   N=%12zu\n", name, values.size());
    std::string text = line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(line, sizeof line, "%12d", values[i]);
        text += line;
        if (i % 6 == 5 || i + 1 == values.size()) text += "\n";
    }
    return text;
}

inline std::string FchkReals(const char* name, const std::vector<double>& values)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-40sR   N=%12zu\n", name, values.size());
    std::string text = line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(line, sizeof line, "%16.8E", values[i]);
        text += line;
        if (i % 5 == 4 || i + 1 == values.size()) text += "\n";
    }
    return text;
}

// A formatted checkpoint of the molecule (coordinates in bohr) with the
// packed Hessian (hartree/bohr^2) when one is given.
inline std::string FchkText(const std::string& title, const Molecule& m, const std::vector<double>& hessian,
                            FchkOmit omit = {})
{
    char line[128];
    std::string text = title + "\nFreq      RB3LYP                                                      STO-3G\n";
    std::snprintf(line, sizeof line, "%-40sI     %12zu\n", "Number of atoms", m.numbers.size());
    text += line;
    text += FchkIntegers("Info1-9", {27, 27, 0, 0, 0, 100, 6, 18, -502});
    std::snprintf(line, sizeof line, "%-40sI     %12d\n", "Charge", 0);
    text += line;
    if (!omit.numbers) text += FchkIntegers("Atomic numbers", m.numbers);
    std::vector<double> charges(m.numbers.begin(), m.numbers.end());
    text += FchkReals("Nuclear charges", charges);
    if (!omit.coordinates) text += FchkReals("Current cartesian coordinates", m.xyz);
    if (!hessian.empty()) text += FchkReals("Cartesian Force Constants", hessian);
    text += FchkReals("Dipole Moment", {0.0, 0.0, 0.1});
    return text;
}

inline std::string Fixed(const char* format, double a, double b, double c)
{
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

// One "Input orientation:" block of a listing (coordinates in A); a
// negative atomic number is a dummy atom.
inline std::string OrientationBlock(const Molecule& m)
{
    const std::string rule = " ---------------------------------------------------------------------\n";
    std::string text = "                          Input orientation:                          \n" + rule +
                       " Center     Atomic      Atomic             Coordinates (Angstroms)\n"
                       " Number     Number       Type             X           Y           Z\n" +
                       rule;
    for (std::size_t a = 0; a < m.numbers.size(); ++a) {
        char line[128];
        std::snprintf(line, sizeof line, " %6zu %10d %11d    %12.6f%12.6f%12.6f\n", a + 1, m.numbers[a], 0,
                      m.xyz[3 * a], m.xyz[3 * a + 1], m.xyz[3 * a + 2]);
        text += line;
    }
    return text + rule;
}

// The force-constant section of a listing: the packed lower triangle of
// order n in column blocks of five, with D exponents.
inline std::string ForceSection(const std::vector<double>& packed, int n)
{
    std::string text = " Force constants in Cartesian coordinates: \n";
    for (int first = 0; first < n; first += 5) {
        const int last = std::min(n, first + 5);
        char line[64];
        for (int c = first; c < last; ++c) {
            std::snprintf(line, sizeof line, "%14d", c + 1);
            text += c == first ? "      " + std::string(line) : std::string(line);
        }
        text += "\n";
        for (int r = first; r < n; ++r) {
            std::snprintf(line, sizeof line, " %6d", r + 1);
            text += line;
            for (int c = first; c < last && c <= r; ++c) {
                std::snprintf(line, sizeof line, "%14.6E", packed[static_cast<std::size_t>(r * (r + 1) / 2 + c)]);
                std::string number = line;
                number[number.find('E')] = 'D';
                text += number;
            }
            text += "\n";
        }
    }
    return text + " Force constants in internal coordinates: \n";
}

inline std::string LogHead()
{
    return " Entering Gaussian System, Link 0=g09\n"
           " Copyright (c) 1988,1990,1992,1993,1995,1998,2003,2009,2013,\n"
           "            Gaussian, Inc.  All Rights Reserved.\n"
           " #P B3LYP/STO-3G freq iop(7/33=1)\n";
}

// Open Babel's reading (obabel -i<format> ... -oxyz) of a file: atomic
// symbols and coordinates in A.
struct Reading {
    bool ok = false;
    std::vector<std::string> symbols;
    std::vector<double> xyz;
    std::string output;
};

inline Reading OpenBabelReading(const std::string& path, const std::string& format)
{
    Reading reading;
    const ToolRun run = RunTool("obabel -i" + format + " " + Quoted(path) + " -oxyz -l 1", path + ".obabel.log");
    reading.output = run.output;
    if (run.status != 0) return reading;
    std::istringstream in(run.output);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        // The count stands alone on its line.
        std::istringstream words(line);
        std::string rest;
        if (words >> count && count > 0 && !(words >> rest)) break;
        count = 0;
    }
    std::getline(in, line);   // the title
    for (int a = 0; a < count && std::getline(in, line); ++a) {
        std::istringstream words(line);
        std::string symbol;
        double x, y, z;
        if (!(words >> symbol >> x >> y >> z)) return reading;
        reading.symbols.push_back(symbol);
        reading.xyz.insert(reading.xyz.end(), {x, y, z});
    }
    reading.ok = count > 0 && static_cast<int>(reading.symbols.size()) == count;
    return reading;
}

// The numbers of a text in order (words that do not read as numbers are
// passed over).
inline std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end && *end == '\0') values.push_back(v);
    }
    return values;
}

}  // namespace exchange_test
