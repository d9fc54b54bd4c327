/*
 * Writes the observed wavenumbers of one isotope configuration to a text file and reads such a
 * file back into the species table. A read goes in stages: the file is split into words with their
 * positions, the words are parsed into one list per species, new storage is filled, and only then
 * are the lists swapped in. The lists, their counts and the total observed_frequency_count change
 * together in that last stage.
 */
#include "editors/structure/observed_file.h"

#include "base/exception_report.h"
#include "base/file_fields.h"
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

// A blank-separated word of the file and where it stands: its line (from
// 1) and its place on the line (from 1).
struct Word {
    std::string text;
    long line = 1;
    int field = 1;
};

// The words of the file, in order.
std::vector<Word> Words(FILE* file)
{
    std::vector<Word> words;
    for (FileWords reader(file); reader.Next();) words.push_back(Word{reader.word(), reader.line(), reader.field()});
    return words;
}

using ParsedLists = std::array<std::vector<ObservedWavenumber>, kMaxSpecies + 1>;

// "File read failed - line 3 of PATH: why".
std::string ReadFailure(const std::string& path, long line, const std::string& why)
{
    return "File read failed - line " + std::to_string(line) + " of " + path + ": " + why;
}

// The records of the words, by species (1-16); false, with the message in
// problem, when one does not read: a word that is no number of its field,
// a wavenumber the data file cannot keep, a species number outside 1 to 16.
bool ParseRecords(const std::vector<Word>& words, const std::string& path, int only_species, ParsedLists& lists,
                  std::string& problem)
{
    // At the top of each turn i stands at a species number. Records are told apart by counting
    // words, so only the last one may lack its flag: the words 3 1650.2 1 4 900.0 give species 3
    // with flag 1, then species 4 with the default flag 1.
    std::size_t i = 0;
    while (i < words.size()) {
        int species = 0;
        double observed = 0.0;
        int flag = 1;   // a last record without its flag
        std::string why = IntegerFieldProblem(words[i].text, words[i].field, species);
        if (why.empty()) why = RangeFieldProblem(species, words[i].field, 1, kMaxSpecies, "species number");
        if (!why.empty()) {
            problem = ReadFailure(path, words[i].line, why);
            return false;
        }
        // This check ensures that the loop below reads a wavenumber into observed before the
        // record uses it.
        if (i + 1 >= words.size()) {
            problem = ReadFailure(path, words[i].line, "the record ends after its species number");
            return false;
        }
        for (std::size_t k = i + 1; k <= i + 2 && k < words.size(); ++k) {
            why = k == i + 1 ? RealFieldProblem(words[k].text, words[k].field, observed)
                             : IntegerFieldProblem(words[k].text, words[k].field, flag);
            if (!why.empty()) {
                problem = ReadFailure(path, words[k].line, why);
                return false;
            }
        }
        i += i + 2 < words.size() ? 3 : 2;
        // Other species are passed over only after their words were checked, so a bad word
        // anywhere fails the read even when one species is wanted.
        if (only_species != 0 && species != only_species) continue;
        ObservedWavenumber record;
        record.observed = observed;
        // The size alone counts, not the sign: -5.0 with flag 2 gives 1, while 0.0 with flag 1
        // gives 0.
        record.refine = std::fabs(observed) > 0.01 && flag != 0 ? 1 : 0;
        lists[static_cast<size_t>(species)].push_back(record);
    }
    return true;
}

}  // namespace

std::string FormatObservedRecord(int species, double observed, int flag)
{
    // Species 3, 1650.26 and flag 1 give "    3   1650.3 1": the file keeps tenths only, so a
    // written value read back may differ from the stored one.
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
                // The smaller of count and list size is taken, so a count beyond the list never
                // reads past its end.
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
    std::vector<Word> words;
    {
        FileCloser closer(file);
        words = Words(file);
    }
    ParsedLists parsed;
    std::string problem;
    if (!ParseRecords(words, path, only_species, parsed, problem)) {
        ShowError(problem);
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
        // The six extra places are spare room: 10 records ask for 16. The copy below relies on the
        // list having at least as many elements as there are records.
        if (!GrowObservedList(room, config, static_cast<int>(records.size()) + 6)) {
            ShowError("New allocation for fobs(pmode) failed");
            return false;
        }
        std::copy(records.begin(), records.end(), room.fobs[config].begin());
    }
    // Nothing is allocated from here on, so the change cannot stop halfway for want of memory. A
    // species without records gets the empty list of fresh, with capacity and count 0. The total
    // loses the old count before it gains the new one.
    for (int s = first; s <= last; ++s) {
        SpeciesRecord& species = species_table[s];
        observed_frequency_count -= species.fobs_count[config];
        species.fobs[config].swap(fresh[static_cast<size_t>(s)].fobs[config]);
        species.fobs_capacity[config] = static_cast<int>(species.fobs[config].size());
        species.fobs_count[config] = static_cast<int>(parsed[static_cast<size_t>(s)].size());
        observed_frequency_count += species.fobs_count[config];
    }
    // After a full read the total is counted anew, so it no longer depends on what it held before.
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
