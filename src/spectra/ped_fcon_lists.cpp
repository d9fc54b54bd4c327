/*
 * Converts the force-constant list of a PED curve to text and back. Parsing writes only to the
 * caller's vector and error string, and storing is a separate step, so a caller can check its
 * texts before any stored list changes.
 */
#include "spectra/ped_fcon_lists.h"

#include "base/utilities.h"
#include "model/force_constant_vector.h"
#include "spectra/settings/spectra_params.h"

#include <cerrno>
#include <cstdlib>

std::string FormatPedFconList(int curve)
{
    std::string text;
    if (curve < 0 || curve >= kPedCurves)
        return text;
    for (int i = 0; i < ped_curve_fcon_counts[curve] && i < kMaxPedFcons; ++i)
        text += FormatString("%d ", ped_curve_fcons[curve][i]);
    return text;
}

bool ParsePedFconList(const std::string& text, int curve, std::vector<int>& numbers, std::string& error)
{
    numbers.clear();
    const int shown_curve = curve + 1;
    int item = 0;
    std::size_t pos = 0;
    const char* separators = " \t\r\n";
    while ((pos = text.find_first_not_of(separators, pos)) != std::string::npos) {
        const std::size_t end = text.find_first_of(separators, pos);
        const std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // At the last token this is npos, from which the next search finds nothing and the loop
        // ends.
        pos = end;
        ++item;
        char* stop = nullptr;
        errno = 0;
        const long value = std::strtol(token.c_str(), &stop, 10);
        // strtol reports overflow only through errno, hence the reset above. The test on stop
        // refuses a token with trailing characters, such as "12a".
        if (stop == token.c_str() || *stop != '\0' || errno == ERANGE || value < 0) {
            error = FormatString("Error in item %d in curve %d", item, shown_curve);
            return false;
        }
        // A zero still counts as an item: in "3 0 x" the error names item 3.
        if (value == 0)
            continue;
        // This bound also makes the later conversion from long to int lossless.
        if (value > fcon_count) {
            error = FormatString("FCON %ld in curve %d out of bounds - the model has %d force constant%s", value,
                                 shown_curve, fcon_count, fcon_count == 1 ? "" : "s");
            return false;
        }
        if (static_cast<int>(numbers.size()) == kMaxPedFcons) {
            // The curve's row holds kMaxPedFcons numbers: refuse rather than cut.
            error = FormatString("Curve %d holds more than %d FCONs", shown_curve, kMaxPedFcons);
            return false;
        }
        numbers.push_back(static_cast<int>(value));
    }
    return true;
}

void StorePedFconList(int curve, const std::vector<int>& numbers)
{
    if (curve < 0 || curve >= kPedCurves || numbers.size() > static_cast<std::size_t>(kMaxPedFcons))
        return;
    const int count = static_cast<int>(numbers.size());
    bool changed = count != ped_curve_fcon_counts[curve];
    for (int i = 0; i < count; ++i) {
        // Compared before it is overwritten. Entries beyond the new count stay in the row, but the
        // count keeps readers from them.
        if (ped_curve_fcons[curve][i] != numbers[static_cast<std::size_t>(i)])
            changed = true;
        ped_curve_fcons[curve][i] = numbers[static_cast<std::size_t>(i)];
    }
    ped_curve_fcon_counts[curve] = count;
    // The flag is only ever raised here, so an unchanged list does not cancel an earlier change.
    if (changed)
        ped_fcons_changed = 1;
}
