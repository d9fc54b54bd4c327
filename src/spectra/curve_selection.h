// The curve selections of the spectra window: the rows its Infrared, Raman
// and NRVS choices offer and what choosing a row sets. The rows of a
// species come from the activity pairs of the model's symmetry.
#pragma once

#include <string>
#include <vector>

// Height of the spectra window's control strip in pixels; the plot starts
// below it.
constexpr int spectra_strip_height = 64;

// "None", "Average", then a row "%-5s -  %-10s" (species name, component
// name) for each of the three infrared (six Raman) activity pairs.
std::vector<std::string> InfraredChoiceRows();
std::vector<std::string> RamanChoiceRows();
// "None", "Average", "x", "y", "z".
std::vector<std::string> NrvsChoiceRows();

// ir_curve := selection; species and component from the pair of row
// selection - 2, both 0 for None and Average. Likewise for Raman.
void SelectInfraredCurve(int selection);
void SelectRamanCurve(int selection);
// With NRVS on: nrvs_curve := selection, nrvs_curve_index := selection - 1
// and the orientation factors recomputed; nothing with NRVS off.
void SelectNrvsCurve(int selection);
