#include "import_fuzz.h"

#include "fuzz_folder.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/siesta_settings.h"
#include "model/elements.h"
#include "platform/program_path.h"
#include "support/import_script.h"
#include "symmetry/state.h"

#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Answers questions from the input; shows nothing.
class AnsweringReporter : public Reporter {
public:
    explicit AnsweringReporter(std::string answers) : answers_(std::move(answers)) {}
    int Report(const std::string&, const std::string&, long style) override
    {
        const bool negative = next_ < answers_.size() && (static_cast<unsigned char>(answers_[next_]) & 1) != 0;
        ++next_;
        if (style & wxYES_NO)
            return negative ? ((style & wxCANCEL) ? wxCANCEL : wxNO) : wxYES;
        if (style & wxCANCEL)
            return negative ? wxCANCEL : wxOK;
        return wxOK;
    }

private:
    std::string answers_;
    std::size_t next_ = 0;
};

struct Setup {
    Setup()
    {
        program_folder = ExecutableFolder();
        symop_capacity = kMaxSymops;
        InitImportTablesAndConstants();
        Reporter* previous = SetReporter(&quiet);
        LoadElementTable();
        ReadElementsFile();
        SetReporter(previous);
    }
    wxInitializer wx;
    AnsweringReporter quiet{""};
    FuzzFolder folder{"queltan-fuzz"};
    std::string path = folder.path() + "/import.in";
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

} // namespace

void FuzzImportInput(int format, const std::uint8_t* data, std::size_t size, bool serve_parts)
{
    static Setup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string answers = input.substr(0, end);
    std::string file = end == std::string::npos ? std::string() : input.substr(end + 1);
    std::vector<std::string> parts;
    if (serve_parts) {
        const std::string cut = "\n%%%%\n";
        for (std::size_t at = file.find(cut); at != std::string::npos; at = file.find(cut)) {
            parts.push_back(file.substr(0, at + 1));
            file.erase(0, at + cut.size());
        }
        parts.push_back(file);
        file = parts.front();
        for (std::size_t n = 1; n < parts.size(); ++n)
            WriteFile(setup.folder.path() + "/part" + std::to_string(n) + ".ins", parts[n]);
    }
    WriteFile(setup.path, file);
    auto bit = [&](std::size_t i) { return i < answers.size() && (static_cast<unsigned char>(answers[i]) & 1) != 0; };
    ImportScript script;
    script.Options(!bit(0)).File(bit(1) ? std::string() : setup.path);
    script.DataSet(answers.size() > 2 ? DataSetAnswer(answers[2]) : 1);
    // The SIESTA import asks itself: the third answer's bits 0-2 open the
    // axes a, b, c, bit 3 reads the force file (the second part).
    const SiestaAsker saved_siesta = siesta_asker;
    const unsigned siesta_bits = answers.size() > 2 ? static_cast<unsigned char>(answers[2]) : 0;
    std::vector<std::string> siesta_files = {bit(1) ? std::string() : setup.path};
    if (parts.size() > 1)
        siesta_files.push_back(setup.folder.path() + "/part1.ins");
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
    ImportStructureFile(format);
    SetReporter(previous);
    siesta_asker = saved_siesta;
    // The force-matrix file the GAUSSIAN and SIESTA readers write beside it.
    std::remove((setup.folder.path() + "/import.car").c_str());
    for (std::size_t n = 1; n < parts.size(); ++n)
        std::remove((setup.folder.path() + "/part" + std::to_string(n) + ".ins").c_str());
}
