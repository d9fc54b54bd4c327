// The fit of internal force constants to a Cartesian force matrix, its
// listing and the copy into the force-constant specifications.
#include "engine/internal_constant_fit.h"

#include "base/report.h"
#include "base/utilities.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr double kTermThreshold = 0.0001;
// Below this reciprocal condition number (of the normal matrix scaled to a
// unit diagonal) the derived values are dominated by rounding.
constexpr double kSingularCondition = 1e-12;

const char* const kSeparator = "\n------------------------------------\n\n";
const char* const kHeading = " Conversion from Cartesian to Internal Force Constants\n\n";

// The largest column sum of |a| (n x n).
double OneNorm(const std::vector<double>& a, std::size_t n)
{
    double norm = 0.0;
    for (std::size_t c = 0; c < n; ++c) {
        double sum = 0.0;
        for (std::size_t r = 0; r < n; ++r) sum += std::fabs(a[c * n + r]);
        norm = std::max(norm, sum);
    }
    return norm;
}

// "Bonds (Automatic):       " -> "Bonds (Automatic)".
std::string GroupName(const char* label)
{
    std::string name = label;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    return name;
}

// The group (index) and the number within it of column k (1-based).
std::pair<int, int> GroupOfColumn(const ConstantGroup groups[kConstantGroupCount], int k)
{
    for (int g = 0; g < kConstantGroupCount; ++g) {
        if (k <= groups[g].count) return {g, k};
        k -= groups[g].count;
    }
    return {-1, k};
}

// Value j (0-based) of group g goes to its specification.
void CopyToSpecification(int g, int j, double value)
{
    switch (g) {
    case 0: bond_specs[j].force = value; break;
    case 1: manual_bond_specs[j].force = value; break;
    case 2: angle_specs[j].force = value; break;
    case 3: manual_angle_specs[j].force = value; break;
    case 4: tau_specs[j].force = value; break;
    case 5: manual_tau_specs[j].force = value; break;
    case 6: psi_specs[j].force = value; break;
    case 7: manual_psi_specs[j].force = value; break;
    case 8: ub_bonds[j].f = value; break;
    case 9: ub_bonds[j].fprime = value; break;
    case 10:
        // The one kappa mapping of the force-constant vector.
        if (const int p = KappaPolyhedron(j + 1); p >= 1 && p <= ub_polyhedron_count) ub_polyhedra[p - 1].kappa = value;
        break;
    case 11: interaction_specs[j].force = value; break;
    case 12: manual_interaction_specs[j].force = value; break;
    default: break;
    }
}

// The table size of group g, so that a count that disagrees with its table
// never reaches past it.
int TableSize(int g)
{
    switch (g) {
    case 0: return bond_spec_count;
    case 1: return manual_bond_spec_count;
    case 2: return angle_spec_count;
    case 3: return manual_angle_spec_count;
    case 4: return tau_spec_count;
    case 5: return manual_tau_spec_count;
    case 6: return psi_spec_count;
    case 7: return manual_psi_spec_count;
    case 8:
    case 9: return ub_bond_count;
    case 10: return ub_kappa_count;
    case 11: return interaction_spec_count;
    case 12: return manual_interaction_spec_count;
    default: return 0;
    }
}

// The interactions enter the matrix as 2 f: listed and copied at half.
bool IsInteractionGroup(int g) { return g >= 11; }

void ListSingular(FILE* list, const InternalConstantFit& fit, const ConstantGroup groups[kConstantGroupCount])
{
    if (!list) return;
    std::fprintf(list, "%s%s", kSeparator, kHeading);
    std::fprintf(list, " ** The normal equations are singular - the force constants cannot be derived from this "
                       "Cartesian force matrix\n");
    for (int k : fit.undetermined) {
        const auto [g, j] = GroupOfColumn(groups, k);
        if (g < 0) continue;
        std::fprintf(list, " ** No element of the matrix depends on %s %d (force constant %d)\n",
                     GroupName(groups[g].label).c_str(), j, k);
    }
}

void ListDerived(FILE* list, const InternalConstantFit& fit, const ConstantGroup groups[kConstantGroupCount])
{
    if (!list) return;
    std::fprintf(list, "%s%s Derived Values of Internal Force Constants\n\n", kSeparator, kHeading);
    std::size_t k = 0;
    for (int g = 0; g < kConstantGroupCount; ++g) {
        if (groups[g].count == 0) continue;
        std::fputs(groups[g].label, list);
        for (int j = 0; j < groups[g].count && k < fit.values.size(); ++j, ++k) {
            if (j > 0 && j % 6 == 0) std::fputs("\n                         ", list);
            const double value = IsInteractionGroup(g) ? 0.5 * fit.values[k] : fit.values[k];
            std::fprintf(list, " %9.5f ", value);
        }
        std::fputs("\n", list);
    }
}

}  // namespace

void GetConstantGroups(ConstantGroup groups[kConstantGroupCount])
{
    const ConstantGroup all[kConstantGroupCount] = {
        {"Bonds (Automatic):       ", bond_spec_count},
        {"Bonds (Manual):          ", manual_bond_spec_count},
        {"Angles (Automatic):      ", angle_spec_count},
        {"Angles (Manual):         ", manual_angle_spec_count},
        {"Tau (Automatic):         ", tau_spec_count},
        {"Tau (Manual):            ", manual_tau_spec_count},
        {"Psi (Automatic):         ", psi_spec_count},
        {"Psi (Manual):            ", manual_psi_spec_count},
        {"Urey-Bradley f:          ", ub_bond_fcon_count},
        {"Urey-Bradley f':         ", ub_fprime_model == 1 ? ub_bond_fcon_count : 0},
        {"Urey-Bradley kappa:      ", ub_kappa_count},
        {"Interactions (Automatic):", interaction_spec_count},
        {"Interactions (Manual)   :", manual_interaction_spec_count},
    };
    std::copy(all, all + kConstantGroupCount, groups);
}

InternalConstantFit FitInternalConstants(std::vector<ConversionTerm>& terms, const double* y, std::size_t packed,
                                         int columns)
{
    InternalConstantFit fit;
    const std::size_t f = columns > 0 ? static_cast<std::size_t>(columns) : 0;
    try {
        std::sort(terms.begin(), terms.end(), [](const ConversionTerm& a, const ConversionTerm& b) {
            return a.position != b.position ? a.position < b.position : a.column < b.column;
        });
        // Sums over the observations: Sxy_k, Sxx_kl (column-major, only the
        // lower triangle filled while summing).
        double n = 0.0;
        std::vector<double> sxy(f, 0.0), sxx(f * f, 0.0);
        std::vector<std::pair<std::size_t, double>> row;   // merged terms of one position
        std::size_t t = 0;
        for (std::size_t r = 0; r < packed; ++r) {
            row.clear();
            while (t < terms.size() && terms[t].position < r) ++t;
            for (; t < terms.size() && terms[t].position == r; ++t) {
                const std::size_t k = static_cast<std::size_t>(terms[t].column - 1);
                if (k >= f) continue;
                if (!row.empty() && row.back().first == k) row.back().second += terms[t].value;
                else row.emplace_back(k, terms[t].value);
            }
            const double yr = y[r];
            if (row.empty() && !(std::fabs(yr) > kTermThreshold)) continue;
            n += 1.0;
            for (const auto& [k, x] : row) {
                sxy[k] += x * yr;
                for (const auto& [l, z] : row)
                    if (l >= k) sxx[k * f + l] += x * z;
            }
        }
        fit.observations = static_cast<long>(n);

        // Normal equations A d = b without a constant term: every element is
        // a sum of force constant times design term and nothing else. Scaled
        // to a unit diagonal; a column that no observation depends on
        // determines nothing.
        std::vector<double> a(f * f), b(f), scale(f);
        for (std::size_t k = 0; k < f; ++k) {
            for (std::size_t l = k; l < f; ++l) a[k * f + l] = a[l * f + k] = sxx[k * f + l];
            b[k] = sxy[k];
            if (!(a[k * f + k] > 0.0))
                fit.undetermined.push_back(static_cast<int>(k + 1));
            else
                scale[k] = 1.0 / std::sqrt(a[k * f + k]);
        }
        if (!fit.undetermined.empty()) {
            fit.outcome = InternalConstantFit::Outcome::Singular;
            return fit;
        }
        for (std::size_t k = 0; k < f; ++k) {
            for (std::size_t l = 0; l < f; ++l) a[k * f + l] *= scale[k] * scale[l];
            b[k] *= scale[k];
        }
        const double norm = OneNorm(a, f);
        double determinant = 0.0;
        InvertMatrix(a.data(), static_cast<int>(f), determinant);
        if (determinant == 0.0 || !(1.0 / (norm * OneNorm(a, f)) >= kSingularCondition)) {
            fit.outcome = InternalConstantFit::Outcome::Singular;
            return fit;
        }
        fit.values.assign(f, 0.0);
        for (std::size_t k = 0; k < f; ++k) {
            double d = 0.0;
            for (std::size_t l = 0; l < f; ++l) d += a[l * f + k] * b[l];
            fit.values[k] = d * scale[k];
        }
        fit.outcome = InternalConstantFit::Outcome::Derived;
    } catch (const std::exception&) {
        fit = InternalConstantFit();
        fit.outcome = InternalConstantFit::Outcome::NoMemory;
    }
    return fit;
}

void ListDerivedInternalConstants()
{
    FILE* const list = listing_file;
    const char* const no_memory = "Not enough memory for the conversion from Cartesian to internal force constants";
    if (conversion_storage_failed) {
        if (list) std::fprintf(list, "%s%s ** %s\n", kSeparator, kHeading, no_memory);
        ShowMessage(no_memory, "Error");
        return;
    }
    const std::size_t m = static_cast<std::size_t>(std::max(cartesian_coordinate_count, 0));
    const std::size_t packed = std::min(m * (m + 1) / 2, cartesian_force_matrix.size());
    ConstantGroup groups[kConstantGroupCount];
    GetConstantGroups(groups);

    const InternalConstantFit fit =
        FitInternalConstants(conversion_design_matrix, cartesian_force_matrix.data(), packed, fcon_count);
    std::vector<ConversionTerm>().swap(conversion_design_matrix);
    if (fit.outcome == InternalConstantFit::Outcome::NoMemory) {
        if (list) std::fprintf(list, "%s%s ** %s\n", kSeparator, kHeading, no_memory);
        ShowMessage(no_memory, "Error");
        return;
    }
    if (fit.outcome == InternalConstantFit::Outcome::Singular) {
        ListSingular(list, fit, groups);
        ShowMessage("Conversion from Cartesian to Internal Force Constants failed: the normal equations are "
                    "singular - no force constant was changed (see output)",
                    "Warning");
        return;
    }

    const bool copy = AskQuestion("Conversion from Cartesian to Internal Force Constants completed\nCopy derived "
                                  "values to force constants and set to use valence forces? ",
                                  "", wxYES_NO) == wxYES;
    if (copy) cartesian_force_mode = kDerivedValuesCopied;
    ListDerived(list, fit, groups);
    if (!copy) return;
    std::size_t k = 0;
    for (int g = 0; g < kConstantGroupCount; ++g)
        for (int j = 0; j < groups[g].count && k < fit.values.size(); ++j, ++k) {
            if (j >= TableSize(g)) continue;
            CopyToSpecification(g, j, IsInteractionGroup(g) ? 0.5 * fit.values[k] : fit.values[k]);
        }
}
