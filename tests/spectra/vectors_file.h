// IXSwork.vectors texts for the tests: the k line and, per mode, the
// Eigenvector and Frequency lines and the real and imaginary parts, in the
// layout the outside program writes.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace vectors_file {

// One mode: frequency (cm-1 as the outside program gives it) and the
// components of each atom, x y z.
struct Mode {
    double frequency;
    std::vector<double> real, imaginary;
};

// k in 1/A, written in reciprocal bohr with 2 pi (2 pi a0, a0 = 0.529177210903 A).
inline std::string KLine(const double k[3])
{
    const double factor = 2.0 * std::acos(-1.0) * 0.529177210903;
    char line[160];
    std::snprintf(line, sizeof line, "  k =   %.10f  %.10f  %.10f\n", k[0] * factor, k[1] * factor, k[2] * factor);
    return line;
}

inline std::string Text(const double k[3], const std::vector<Mode>& modes)
{
    std::string text = KLine(k) + "\n";
    char line[200];
    for (size_t y = 0; y < modes.size(); ++y) {
        std::snprintf(line, sizeof line, "Eigenvector  =   %zu\n", y + 1);
        text += line;
        std::snprintf(line, sizeof line, "Frequency    =   %.6f\n", modes[y].frequency);
        text += line;
        for (int part = 0; part < 2; ++part) {
            text += part == 0 ? "Eigenmode (real part)\n" : "\nEigenmode (imaginary part)\n";
            const std::vector<double>& v = part == 0 ? modes[y].real : modes[y].imaginary;
            for (size_t a = 0; a + 2 < v.size(); a += 3) {
                std::snprintf(line, sizeof line, "  %.8f  %.8f  %.8f\n", v[a], v[a + 1], v[a + 2]);
                text += line;
            }
        }
        text += "\n";
    }
    return text;
}

// Six modes of two atoms: the three translations, then modes 4-6 with the
// frequencies given.
inline std::vector<Mode> TwoAtomModes(double f4 = 100.0, double f5 = 200.0, double f6 = 300.0)
{
    std::vector<Mode> modes;
    for (int y = 1; y <= 3; ++y) {
        Mode m{0.0, std::vector<double>(6, 0.0), std::vector<double>(6, 0.0)};
        m.real[static_cast<size_t>(y - 1)] = m.real[static_cast<size_t>(y + 2)] = 0.7071;
        modes.push_back(m);
    }
    modes.push_back({f4, {0.6, 0.0, 0.0, -0.8, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});   // along x
    modes.push_back({f5, {0.0, 0.6, 0.0, 0.0, -0.8, 0.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});   // along y
    modes.push_back({f6, {0.0, 0.0, 0.6, 0.0, 0.0, -0.8}, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});   // along z
    return modes;
}

// text with the first occurrence of from replaced by to.
inline std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// text cut just before the n-th (1-based) occurrence of what.
inline std::string CutBefore(const std::string& text, const std::string& what, int n)
{
    size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) {
        at = text.find(what, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return text;
    }
    return text.substr(0, at);
}

// A malformed file and the message it must give.
struct Fault {
    const char* name;
    std::string text;
    const char* message;
};

// Every row of the reader's error table, and an end of the file wherever a
// line is due, applied to the good text of six two-atom modes.
inline std::vector<Fault> Faults(const std::string& good, const double k[3])
{
    const std::string k_line = KLine(k);
    const double off[3] = {k[0] + 0.001, k[1], k[2]};
    const std::string line_1 = good.substr(good.find("Eigenmode (real part)\n") + 22);
    const std::string first_values = line_1.substr(0, line_1.find('\n'));
    return {
        {"empty file", "", "Error reading k line"},
        {"k line short", Replace(good, k_line, "  k =  1.0  2.0\n"), "Error reading k line"},
        {"k line words", Replace(good, "k =", "q ="), "Error in k line"},
        {"k line without =", Replace(good, "k =", "k :"), "Error in k line"},
        {"k off", Replace(good, k_line, KLine(off)), "Indices do not match"},
        {"Eigenvector line short", Replace(good, "Eigenvector  =   1", "Eigenvector  ="), "Error reading Eigenvector line"},
        {"Eigenvector word", Replace(good, "Eigenvector  =   2", "Eigenvalue  =   2"), "Error in Eigenvector line"},
        {"Eigenvector number", Replace(good, "Eigenvector  =   5", "Eigenvector  =   6"), "Wrong eigenvector"},
        {"Frequency line short", Replace(good, "Frequency    =   100.000000", "Frequency"), "Error reading frequency line"},
        {"Frequency word", Replace(good, "Frequency    =", "Freq    ="), "Error reading frequency line"},
        {"Eigenmode word", Replace(good, "Eigenmode (real part)", "Eigenvalue (real part)"),
         "Error reading Eigenmode line"},
        {"Eigenmode short", Replace(good, "Eigenmode (imaginary part)", "Eigenmode"), "Error reading Eigenmode line"},
        {"real part", Replace(good, "Eigenmode (real part)", "Eigenmode (imaginary part)"),
         "Error reading real/imaginary part"},
        {"imaginary part", Replace(good, "Eigenmode (imaginary part)", "Eigenmode (real part)"),
         "Error reading real/imaginary part"},
        {"values short", Replace(good, first_values, "  0.1  0.2"), "Error reading values in eigenvector line"},
        {"end before the k line", "\n\n", "Error reading k line"},
        {"end before an Eigenvector line", CutBefore(good, "Eigenvector", 6), "Error reading Eigenvector line"},
        {"end before a Frequency line", CutBefore(good, "Frequency", 4), "Error reading frequency line"},
        {"end before an Eigenmode line", CutBefore(good, "Eigenmode (imaginary", 6), "Error reading Eigenmode line"},
        {"end inside the values", good.substr(0, good.rfind("\n  ", good.size() - 3) + 1),
         "Error reading eigenvector line"},
    };
}

}  // namespace vectors_file
