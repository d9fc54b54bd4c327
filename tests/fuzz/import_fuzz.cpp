#include "import_fuzz.h"

#include "fuzz_folder.h"
#include "fuzz_program.h"
#include "saved_model_check.h"

#include "app/document_commands.h"
#include "base/app_globals.h"
#include "base/report.h"
#include "document/model_reset.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/siesta_settings.h"
#include "support/import_script.h"
#include "support/made_up_reader.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Answers questions from the input and keeps every message and question
// ("[caption] text"); shows nothing.
class AnsweringReporter : public Reporter {
public:
    explicit AnsweringReporter(std::string answers) : answers_(std::move(answers)) {}
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        messages.push_back("[" + caption + "] " + text);
        const bool negative = next_ < answers_.size() && (static_cast<unsigned char>(answers_[next_]) & 1) != 0;
        ++next_;
        if (style & wxYES_NO)
            return negative ? ((style & wxCANCEL) ? wxCANCEL : wxNO) : wxYES;
        if (style & wxCANCEL)
            return negative ? wxCANCEL : wxOK;
        return wxOK;
    }
    std::vector<std::string> messages;

private:
    std::string answers_;
    std::size_t next_ = 0;
};

// A digit chooses the data set of its value ('0' cancels); any other
// character its byte value modulo 10, so that a mutated answer still
// chooses something.
int DataSetAnswer(char answer)
{
    if (answer >= '0' && answer <= '9')
        return answer - '0';
    return static_cast<unsigned char>(answer) % 10;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

// The program just started, with the import's tables as the start-up fills
// them (before the defaults, which replace some of its constants).
struct Setup {
    Setup() { InitImportTablesAndConstants(); }
    FuzzProgram program;
    FuzzFolder folder{"queltan-fuzz-import"};
};

} // namespace

const std::vector<ImportFuzzTarget>& ImportFuzzTargets()
{
    static const std::vector<ImportFuzzTarget> targets = {
        {"am_mineral", 13, false, false}, {"cif", 3, false, false},        {"dbws", 4, false, false},
        {"fdat", 1, false, false},        {"freeform", 0, false, false},   {"fullprof", 14, false, false},
        {"gaussian_fchk", 23, false, false}, {"gaussian_log", 24, false, false}, {"gsas", 12, false, false},
        {"icsd", 6, false, false},        {"iza", 22, false, false},       {"lhpm", 5, false, false},
        // The model builder fed through the made-up reader, imported as a
        // CIF file (the format whose import may convert mmCIF coordinates).
        {"model_builder", 3, false, true}, {"ortep", 9, false, false},     {"pdb", 15, false, false},
        {"plexo", 16, false, false},      {"rietan", 11, false, false},    {"shelx", 2, true, false},
        {"siesta", 26, true, false},      {"wien2k", 21, false, false},    {"xafs", 20, false, false},
        {"xtlview", 10, false, false},
    };
    return targets;
}

const ImportFuzzTarget& ImportFuzzTargetNamed(const std::string& name)
{
    for (const ImportFuzzTarget& target : ImportFuzzTargets())
        if (name == target.name)
            return target;
    std::fprintf(stderr, "no import fuzz target named %s\n", name.c_str());
    std::abort();
}

ImportedInput ImportFuzzInput(const ImportFuzzTarget& target, const std::string& input, const std::string& folder)
{
    const std::size_t end = input.find('\n');
    const std::string answers = input.substr(0, end);
    std::string file = end == std::string::npos ? std::string() : input.substr(end + 1);
    std::vector<std::string> parts;
    if (target.serve_parts) {
        const std::string cut = "\n%%%%\n";
        for (std::size_t at = file.find(cut); at != std::string::npos; at = file.find(cut)) {
            parts.push_back(file.substr(0, at + 1));
            file.erase(0, at + cut.size());
        }
        parts.push_back(file);
        file = parts.front();
        for (std::size_t n = 1; n < parts.size(); ++n)
            WriteFile(folder + "/part" + std::to_string(n) + ".ins", parts[n]);
    }
    const std::string path = folder + "/import.in";
    WriteFile(path, file);
    std::optional<MadeUpReaderSlot> made_up;
    if (target.made_up)
        made_up.emplace(target.format);
    auto bit = [&](std::size_t i) { return i < answers.size() && (static_cast<unsigned char>(answers[i]) & 1) != 0; };
    ImportScript script;
    script.Options(!bit(0)).File(bit(1) ? std::string() : path);
    script.DataSet(answers.size() > 2 ? DataSetAnswer(answers[2]) : 1);
    // The SIESTA import asks itself: the third answer's bits 0-2 open the
    // axes a, b, c, bit 3 reads the force file (the second part).
    const SiestaAsker saved_siesta = siesta_asker;
    const unsigned siesta_bits = answers.size() > 2 ? static_cast<unsigned char>(answers[2]) : 0;
    std::vector<std::string> siesta_files = {bit(1) ? std::string() : path};
    if (parts.size() > 1)
        siesta_files.push_back(folder + "/part1.ins");
    siesta_asker.options = [&] {
        for (int u = 0; u < 3; ++u)
            siesta_no_translation[u] = (siesta_bits >> u) & 1;
        siesta_read_force_matrix = (siesta_bits >> 3) & 1;
        return !bit(0);
    };
    std::size_t siesta_next = 0;
    siesta_asker.choose_file = [&](const std::string&, const std::string&, const std::string&, std::string& chosen) {
        chosen = siesta_next < siesta_files.size() ? siesta_files[siesta_next++] : std::string();
        return !chosen.empty();
    };
    AnsweringReporter reporter(answers.size() > 3 ? answers.substr(3) : std::string());
    Reporter* previous = SetReporter(&reporter);
    ImportedInput result;
    const int format = target.format;
    result.imported = ImportKeepingModel([format] { return ImportStructureFile(format); });
    if (result.imported)
        AdoptImportedModel(false);
    SetReporter(previous);
    siesta_asker = saved_siesta;
    result.messages = std::move(reporter.messages);
    return result;
}

void FuzzImportInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    // Made for this input, gone with it.
    Setup setup;
    const ImportFuzzTarget& target = ImportFuzzTargetNamed(name);
    setup.program.Start();
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The import's questions were answered by the input, some perhaps
    // declined: the reopened file's are declined, so that the reopened model
    // is the one the user chose.
    if (ImportFuzzInput(target, input, setup.folder.path()).imported)
        CheckSavedModelReopens("imported", setup.folder.path(), true);
    ClearModelForLoad();
}
