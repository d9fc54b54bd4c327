// Card images of the fixed-layout program files (CCDC FDAT, DBWS, LHPM,
// ORTEP), written from their column tables, and the operator rows of an
// "x,y,z" triplet, for the reader tests and the cross-format check.
#pragma once

#include "base/utilities.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// An operator as three rows of rotation and translation.
struct OperatorRows {
    int rotation[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double translation[3] = {0, 0, 0};
};

// The rows of a triplet such as "-x+1/2,y,-z" or "x-y,x,z+5/6".
inline OperatorRows RowsOfTriplet(const std::string& triplet)
{
    OperatorRows op;
    int row = 0;
    int sign = 1;
    for (std::size_t i = 0; i < triplet.size() && row < 3; ++i) {
        const char c = triplet[i];
        if (c == ',') {
            ++row, sign = 1;
        } else if (c == '+' || c == '-') {
            sign = c == '-' ? -1 : 1;
        } else if (c >= 'x' && c <= 'z') {
            op.rotation[row][c - 'x'] = sign;
        } else if (c >= 'X' && c <= 'Z') {
            op.rotation[row][c - 'X'] = sign;
        } else if (c >= '0' && c <= '9') {
            std::size_t used = 0;
            const double numerator = std::stod(triplet.substr(i), &used);
            i += used;
            double denominator = 1;
            if (i < triplet.size() && triplet[i] == '/') {
                std::size_t more = 0;
                denominator = std::stod(triplet.substr(i + 1), &more);
                i += more;
            }
            --i;
            op.translation[row] += sign * numerator / denominator;
        }
    }
    return op;
}

// ---- CCDC FDAT -----------------------------------------------------------------

struct FdatAtom {
    std::string label;
    long x, y, z;   // fraction times 100000
};

struct FdatEntry {
    std::string refcode = "TESTAA01";
    int system_code = 1;
    int centro_digit = 2;   // 1: centrosymmetric
    bool cell_record = true;
    long cell[6] = {500000, 600000, 700000, 9000, 9000, 9000};
    int places[6] = {5, 5, 5, 2, 2, 2};
    int sg_number = 1;
    std::string symbol = "P1";
    int text_length = 0;
    std::vector<std::string> operators;   // triplets
    int element_pairs = 0;
    std::vector<FdatAtom> atoms;
    int further = 0;   // the last atoms of the list are symmetry generated
};

inline std::string FdatText(const FdatEntry& e)
{
    const int atoms = static_cast<int>(e.atoms.size()) - e.further;
    std::string out = FormatString("#%-8.8s%d0%6d      ", e.refcode.c_str(), e.system_code, 0);
    const int counts[11] = {0, e.text_length, 0, 0, 0, static_cast<int>(e.operators.size()), e.element_pairs,
                            atoms, e.further, 0, 0};
    for (int c : counts)
        out += FormatString("%3d", c);
    out += FormatString("%d00%d", e.cell_record ? 1 : 0, e.centro_digit) + std::string(18, '0') + " 0\n";
    if (e.cell_record) {
        for (long v : e.cell)
            out += FormatString("%6ld", v);
        for (int p : e.places)
            out += FormatString("%d", p);
        out += std::string(12, ' ') + std::string(6, ' ') + FormatString("%3d%-8s\n", e.sg_number, e.symbol.c_str());
    }
    for (int left = e.text_length; left > 0; left -= 80)
        out += std::string(left < 80 ? static_cast<std::size_t>(left) : 80u, 't') + "\n";
    for (std::size_t i = 0; i < e.operators.size(); ++i) {
        const OperatorRows op = RowsOfTriplet(e.operators[i]);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                out += FormatString("%d", op.rotation[row][col] + 1);
            out += FormatString("%2ld", std::lround(op.translation[row] * 12));
        }
        if (i % 5 == 4 || i + 1 == e.operators.size())
            out += "     \n";
    }
    for (int i = 0; i < e.element_pairs; ++i)
        out += FormatString("C %3d", i + 1) + (i % 16 == 15 || i + 1 == e.element_pairs ? "\n" : "");
    for (std::size_t i = 0; i < e.atoms.size(); ++i) {
        const FdatAtom& a = e.atoms[i];
        out += FormatString("%-5s%7ld%7ld%7ld", a.label.c_str(), a.x, a.y, a.z);
        out += i % 3 == 2 || i + 1 == e.atoms.size() ? "\n" : " ";
    }
    return out;
}

// ---- DBWS and LHPM ------------------------------------------------------------

struct RietveldAtom {
    std::string label, type;
    double x, y, z;
    bool numbered = false;   // the record form with a number between label and type
};

struct RietveldPhase {
    std::string name;
    std::string symbol;
    double cell[6];
    std::vector<RietveldAtom> atoms;
};

// A control file: title, record 2 (I1 = 0, I2, phases, I4 = 1, I5 = 0,
// I6 = 0), the records passed over, and the phases; newer adds records
// 11.93 to 11.96 (DBWS).
inline std::string ControlFileText(bool lhpm, const std::vector<RietveldPhase>& phases, bool newer = true,
                                   int phase_count = -1)
{
    const int count = phase_count >= 0 ? phase_count : static_cast<int>(phases.size());
    std::string out = "control file title\n" + FormatString("%4d%4d%4d%4d%4d%4d\n", 0, newer ? -1 : 0, count, 1, 0, 0);
    out += "0\n     0.0\n   0\n       0\nbackground\n";
    const std::string line8 = "     0.0     0.0     0.0\n";
    for (const RietveldPhase& p : phases) {
        out += p.name + "\n" + FormatString("%4zu\n", p.atoms.size()) + p.symbol + "\n";
        for (const RietveldAtom& a : p.atoms) {
            if (a.numbered)
                out += FormatString("%-4s %4d %-4s  ", a.label.c_str(), 1, a.type.c_str());
            else
                out += FormatString("%-4s%-4s        ", a.label.c_str(), a.type.c_str());
            out += FormatString("%8.5f%8.5f%8.5f%8.4f%8.4f\n", a.x, a.y, a.z, 0.5, 1.0);
            if (!lhpm)
                out += "                     0.0     0.0     0.0     0.0     0.0\n";
            out += "     0.0     0.0     0.0     0.0     0.0     0.0\n";
            if (!lhpm)
                out += "     0.0     0.0     0.0     0.0     0.0     0.0\n";
        }
        const int before_cell = lhpm ? 2 : 4;
        for (int i = 0; i < before_cell; ++i)
            out += "     0.0     0.0     0.0     0.0     0.0     0.0\n";
        for (double v : p.cell)
            out += FormatString("%8.4f", v);
        out += "\n";
        const int after_cell = lhpm ? 2 : (newer ? 9 : 5);
        for (int i = 0; i < after_cell; ++i)
            out += line8;
        if (lhpm) {
            for (std::size_t n = 0; n < p.atoms.size(); ++n)
                out += "     0.0     0.0     0.0     0.0     0.0\n     0.0     0.0     0.0     0.0     0.0     0.0\n";
            out += "     0.0\n     0.0\n     0.0     0.0     0.0     0.0     0.0     0.0\n" + line8 + line8;
        }
    }
    return out;
}

// ---- ORTEP ----------------------------------------------------------------------

struct OrtepAtom {
    std::string name;
    double x, y, z;
    double code = 0;
};

inline std::string OrtepText(const std::string& title, const double cell[6], const std::vector<std::string>& operators,
                             const std::vector<OrtepAtom>& atoms)
{
    std::string out = title + "\n";
    for (int i = 0; i < 6; ++i)
        out += FormatString("%9.4f", cell[i]);
    out += "\n";
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const OperatorRows op = RowsOfTriplet(operators[i]);
        out += FormatString("%d", i + 1 == operators.size() ? 1 : 0);
        for (int row = 0; row < 3; ++row) {
            out += FormatString(row == 0 ? "%14.9f" : "%15.9f", op.translation[row]);
            for (int col = 0; col < 3; ++col)
                out += FormatString("%3d", op.rotation[row][col]);
        }
        out += "\n";
    }
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const OrtepAtom& a = atoms[i];
        out += FormatString("%-6s   %9.6f%9.6f%9.6f%9.6f%9.6f%9.1f\n", a.name.c_str(), 0.0, 0.0, a.x, a.y, a.z, a.code);
        out += FormatString("%d%8.6f%9.6f%9.6f%9.6f%9.6f%9.6f%9.1f\n", i + 1 == atoms.size() ? 1 : 0, 0.01, 0.01, 0.01, 0.0,
                       0.0, 0.0, 0.0);
    }
    return out;
}

// ---- PLEXO ----------------------------------------------------------------------

struct PlexoAtom {
    std::string label;
    int type;
    double x, y, z;
};

struct PlexoStructure {
    std::string title = "plexo structure";
    double version = 4.3;
    double cell[6] = {5, 6, 7, 90, 90, 90};
    int crystal_system = 1;
    int acentric = 1;
    int centring = 1;
    char letter = 'P';
    std::string symbol = "P 1";
    std::vector<std::string> operator_lines;   // "X,Y,Z;-X,-Y,Z;"
    std::vector<PlexoAtom> atoms;
    bool extra_atom_fields = true;   // the fields of versions after 4.8101 and 4.9401
    bool tail = true;
    std::string hall = " P 1";
};

// The V3.0 layout with every count that steers skipped blocks at 0.
inline std::string PlexoV3Text(const PlexoStructure& s)
{
    std::string out = "PXUNIV V3.0\n" + s.title + "\n" + FormatString("%.4f\n", s.version);
    out += FormatString("%zu 0 0 0 0 0 %zu 0 0\n", s.atoms.size(), s.operator_lines.size());
    out += "0 0 0 0 0 0 0 0 0 0\n";
    out += FormatString("0 %d 0 0 0 0 0 0 0 0\n", s.crystal_system);
    out += "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n";
    for (int i = 0; i < 39; ++i)
        out += i % 10 == 9 ? "0.0\n" : "0.0 ";
    out += "\n";
    for (int i = 0; i < 18; ++i)
        out += "0 ";
    out += FormatString("\n%d %d\n", s.acentric, s.centring);
    for (double v : s.cell)
        out += FormatString("%.6f ", v);
    out += "\n" + std::string(12, ' ') + s.letter + " " + s.symbol + "\n";
    out += "no symmetry file\n";
    for (const std::string& line : s.operator_lines)
        out += line + "\n";
    out += "0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n";
    for (const PlexoAtom& a : s.atoms) {
        out += FormatString("%s 1 %d %.6f %.6f %.6f 0.5 0 0 0 0 0 0 0 0 0", a.label.c_str(), a.type, a.x, a.y, a.z);
        if (s.extra_atom_fields && s.version > 4.8101)
            out += " 1.0";
        if (s.extra_atom_fields && s.version > 4.9401)
            out += " 0 0 1.0";
        out += "\n";
    }
    for (int i = 0; i < 18; ++i)
        out += "0.0 ";
    out += "\n";
    if (!s.tail)
        return out;
    out += "0\n0 0 0 0 0 0 0 0 0 0 0\n0.0 0.0 0 0 0 0 0 0\nskipped line\n0 0\n";
    if (s.version < 4.499)
        return out;
    out += "0 0\n" + s.hall + "\n14\n0 0 0 0 0\n";
    return out;
}

// The keyword layout: one atom record group per atom.
inline std::string PlexoKeywordText(const PlexoStructure& s, const std::string& atom_records = "PXBAS2 PXVEC ")
{
    std::string out = "PXUNIV2\nVERS  2.0\nTITL   " + s.title + "\n";
    out += FormatString("GNIN1  0 0 %d 0 0 0 0 0 0 0\n", s.crystal_system);
    out += "GNFP1 ";
    for (double v : s.cell)
        out += FormatString(" %.6f", v);
    out += FormatString("\nSYMI   0 0 0 %d %d 0 0 %c 0\n", s.acentric, s.centring, s.letter);
    out += "CSPGP  " + s.symbol + "\n";
    // One operator a record: the pieces of the lines that end in ";".
    for (const std::string& line : s.operator_lines)
        for (std::size_t start = 0, end = line.find(';'); end != std::string::npos;
             start = end + 1, end = line.find(';', start))
            out += "SYMXYZ " + line.substr(start, end - start) + "\n";
    for (const PlexoAtom& a : s.atoms) {
        out += FormatString("PXBAS1 %s %d %.6f %.6f %.6f 0 0\n", a.label.c_str(), a.type, a.x, a.y, a.z);
        if (atom_records.find("PXBAS2") != std::string::npos)
            out += "PXBAS2 0 0 0 0 0 0 0.0 0 0 0 0 0 0\n";
        if (atom_records.find("PXTFS ") != std::string::npos)
            out += "PXTFS  0 0.01 0.01 0.01 0 0 0\n";
        if (atom_records.find("PXVEC ") != std::string::npos)
            out += "PXVEC  0 0 0 0\n";
    }
    return out;
}
