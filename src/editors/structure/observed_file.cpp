#include "editors/structure/observed_file.h"

#include "base/exception_report.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "platform/system_reason.h"
#include "symmetry/species.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string frq_file_path;

namespace {

// The blank-separated words of the file, in order.
std::vector<std::string> Words(FILE* file)
{
    std::vector<std::string> words;
    std::string word;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (IsBlankChar(static_cast<char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(static_cast<char>(c));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool WholeInt(const std::string& word, int& value)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno != 0 || v < -2147483647L || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

bool WholeDouble(const std::string& word, double& value)
{
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

using ParsedLists = std::array<std::vector<ObservedWavenumber>, kMaxSpecies + 1>;

// The records of the words, by species (1-16); false when one does not read.
bool ParseRecords(const std::vector<std::string>& words, int only_species, ParsedLists& lists)
{
    std::size_t i = 0;
    while (i < words.size()) {
        int species = 0;
        double observed = 0.0;
        int flag = 1;   // a last record without its flag
        if (!WholeInt(words[i], species) || species < 1 || species > kMaxSpecies || i + 1 >= words.size() ||
            !WholeDouble(words[i + 1], observed))
            return false;
        if (i + 2 < words.size()) {
            if (!WholeInt(words[i + 2], flag)) return false;
            i += 3;
        } else {
            i += 2;
        }
        if (only_species != 0 && species != only_species) continue;
        ObservedWavenumber record;
        record.observed = observed;
        record.refine = std::fabs(observed) > 0.01 && flag != 0 ? 1 : 0;
        lists[static_cast<size_t>(species)].push_back(record);
    }
    return true;
}

}  // namespace

std::string FormatObservedRecord(int species, double observed, int flag)
{
    return FormatString(" %4d %8.1f %d\n", species, observed, flag);
}

bool WriteObservedWavenumberFile(const std::string& path, int config)
{
    if (config < 0 || config >= kIsotopeConfigurations) return false;
    return WriteFileWhole(
        path,
        [config](FILE* file) {
            for (int s = 1; s <= species_count && s <= kMaxSpecies; ++s) {
                const SpeciesRecord& species = species_table[s];
                const auto& list = species.fobs[config];
                const int n = std::min(species.fobs_count[config], static_cast<int>(list.size()));
                for (int k = 0; k < n; ++k) {
                    const ObservedWavenumber& w = list[static_cast<size_t>(k)];
                    std::fputs(FormatObservedRecord(s, w.observed, w.refine).c_str(), file);
                }
            }
        },
        "File open failed: " + path, "File write failed: " + path);
}

namespace {

// The read itself (ReadObservedWavenumberFile).
bool ReadObservedWavenumberFileWhole(const std::string& path, int config, int only_species)
{
    if (path.empty() || config < 0 || config >= kIsotopeConfigurations) return false;
    if (only_species < 0 || only_species > kMaxSpecies) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("File open failed: " + path, errno));
        return false;
    }
    std::vector<std::string> words;
    {
        FileCloser closer(file);
        words = Words(file);
    }
    ParsedLists parsed;
    if (!ParseRecords(words, only_species, parsed)) {
        ShowError("File read failed");
        return false;
    }

    // Room for every new list before any old one goes.
    const int first = only_species != 0 ? only_species : 1;
    const int last = only_species != 0 ? only_species : kMaxSpecies;
    std::array<SpeciesRecord, kMaxSpecies + 1> fresh;
    for (int s = first; s <= last; ++s) {
        const auto& records = parsed[static_cast<size_t>(s)];
        if (records.empty()) continue;
        SpeciesRecord& room = fresh[static_cast<size_t>(s)];
        if (!GrowObservedList(room, config, static_cast<int>(records.size()) + 6)) {
            ShowError("New allocation for fobs(pmode) failed");
            return false;
        }
        std::copy(records.begin(), records.end(), room.fobs[config].begin());
    }
    for (int s = first; s <= last; ++s) {
        SpeciesRecord& species = species_table[s];
        observed_frequency_count -= species.fobs_count[config];
        species.fobs[config].swap(fresh[static_cast<size_t>(s)].fobs[config]);
        species.fobs_capacity[config] = static_cast<int>(species.fobs[config].size());
        species.fobs_count[config] = static_cast<int>(parsed[static_cast<size_t>(s)].size());
        observed_frequency_count += species.fobs_count[config];
    }
    if (only_species == 0) {
        observed_frequency_count = 0;
        for (int s = 1; s <= kMaxSpecies; ++s) observed_frequency_count += species_table[s].fobs_count[config];
    }
    return true;
}

}  // namespace

bool ReadObservedWavenumberFile(const std::string& path, int config, int only_species)
{
    // The file is read whole before a list changes: whatever escapes the
    // read leaves the lists as they were.
    return RunReportingExceptions("Reading " + path + " failed",
                                  [&] { return ReadObservedWavenumberFileWhole(path, config, only_species); });
}
