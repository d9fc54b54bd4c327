// A UTF-8 byte-order mark, which an editor may put at the start of a text
// file, is no text of it: every reader of text reads a file that starts
// with one as it reads the same file without it. Each reader's inputs (the
// seeds of its fuzz target, a sample, a file the program writes) are read
// twice, as they are and after a mark, by a program just started with the
// water sample open: the same answer, the same messages and the same model
// (and settings) after both.
#include "document/data_file_fixture.h"

#include "app/document_commands.h"
#include "calc/cartesian_force_file.h"
#include "document/preferences.h"
#include "editors/structure/atom_list_file.h"
#include "editors/structure/observed_file.h"
#include "editors/structure/zmatrix.h"
#include "editors/structure/zmatrix_files.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "import_fuzz.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "spectra/observed_reader.h"
#include "support/legacy_decks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kMark = "\xEF\xBB\xBF";

std::string Identifier(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// The files of a folder of the sources, in name order.
std::vector<std::filesystem::path> FilesIn(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath(folder)))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The model and settings as text, every field a line.
std::string ModelText()
{
    std::string text;
    for (const auto& [name, value] : DumpModel()) text += name + "=" + value + "\n";
    return text;
}

// One input of one reader of text (not an import format).
struct TextInput {
    std::string name;
    std::string file_name;   // as the file is called
    std::string text;
    std::function<bool(const std::string& path)> read;
    // What the reader sets beside the model, as text (empty: nothing).
    std::function<std::string()> more;
};
void PrintTo(const TextInput& c, std::ostream* os) { *os << c.name; }

// The seeds of the fuzz target `target`, each read by `read`.
void AddSeeds(std::vector<TextInput>& inputs, const std::string& target, const std::string& file_name,
              const std::function<bool(const std::string&)>& read,
              const std::function<std::string()>& more = nullptr)
{
    for (const auto& seed : FilesIn("tests/fuzz/seeds/" + target))
        inputs.push_back({Identifier(target + "_" + seed.stem().string()), file_name,
                          ReadWholeFile(seed.string()), read, more});
}

// The Cartesian force matrix as text.
std::string MatrixText()
{
    std::string text;
    for (double v : cartesian_force_matrix) text += FormatString("%.17g ", v);
    return text;
}

std::vector<TextInput> TextInputs()
{
    std::vector<TextInput> inputs;
    // Data files and decks, opened as Open opens them.
    AddSeeds(inputs, "data_file", "model.qnr", [](const std::string& path) { return ReadModelFile(path); });
    inputs.push_back({"deck", "water.qnv", DeckText(WaterDeck()),
                      [](const std::string& path) { return ReadModelFile(path); }, nullptr});
    // The readers into the open model.
    AddSeeds(inputs, "force_file", "forces.qnf", [](const std::string& path) { return ReadForceFileNamed(path); });
    AddSeeds(inputs, "atom_list", "atoms.inp",
             [](const std::string& path) { return ReadAtomListFile(path, "lab coo"); });
    AddSeeds(inputs, "observed_wavenumbers", "observed.frq",
             [](const std::string& path) { return ReadObservedWavenumberFile(path, 0, 0); });
    for (int kind = 0; kind < 3; ++kind)
        AddSeeds(inputs, "observed_spectrum", "spectrum" + std::to_string(kind) + ".txt",
                 [kind](const std::string& path) {
                     return ReadObservedSpectrumFile(kind, 0, path, [](const std::string&) { return 1; });
                 });
    for (TextInput& input : inputs)
        if (input.file_name.rfind("spectrum", 0) == 0) input.name += "_kind" + input.file_name.substr(8, 1);
    AddSeeds(
        inputs, "cartesian_force", "forces.car",
        [](const std::string& path) {
            primary_atom_count = 2;
            refine_scale_factor = 1;
            cartesian_force_file = path;
            cartesian_force_matrix.assign(21, 7.0);
            return ReadCartesianForceFile();
        },
        MatrixText);
    AddSeeds(inputs, "sym_file", "group.sym", [](const std::string& path) {
        jsymop = 3;
        point_group_choice = 57;
        symmetry_file_name = path;
        return ReadSymFile() == 1;
    });
    inputs.push_back({"zmatrix", "water.zmt",
                      " O1     0    0.00000 0    0.00000 0    0.00000 8\n"
                      " H1     1    0.95720 0    0.00000 0    0.00000 1\n"
                      " H2     1    0.95720 2  104.52000 0    0.00000 1\n",
                      [](const std::string& path) { return ReadZmatrixFile(path); },
                      [] {
                          std::string rows;
                          for (int k = 0; k < zmatrix_row_count; ++k) {
                              const ZMatrixRow& r = zmatrix_rows[k];
                              rows += r.label + FormatString(" %d %d %d %d %.17g %.17g %.17g\n", r.atom_type,
                                                             r.bond_ref, r.angle_ref, r.dihedral_ref, r.bond_length,
                                                             r.bond_angle, r.dihedral_angle);
                          }
                          return rows;
                      }});
    return inputs;
}

class ByteOrderMark : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        saved_.Keep(data_state, current_file_path, current_file_name, data_folder_string, data_modified,
                    results_valid, document_untitled, primary_atom_count, refine_scale_factor, cartesian_force_file,
                    cartesian_force_matrix, zmatrix_rows, symmetry_file_name, point_group_choice);
        saved_.Keep(import_format, import_file_name, import_as_molecule, import_format_names,
                    import_format_extensions);
        // The import tables as the start-up fills them (the preference
        // files keep their extensions).
        InitImportTablesAndConstants();
    }

    // What reading text brought: the answer, the messages, the model.
    struct Reading {
        bool read = false;
        std::vector<std::string> messages;
        std::string state;
    };

    // The program just started, the water sample open, then text read as
    // file_name by read.
    Reading Read(const TextInput& input, const std::string& text)
    {
        StartProgram();
        zmatrix_rows.count = 0;
        recorder.SetDefaultAnswer(wxYES);
        EXPECT_TRUE(ReadModelFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
        recorder.Clear();
        Reading reading;
        reading.read = input.read(folder_.Write(input.file_name, text));
        reading.messages = recorder.Shown();
        reading.state = ModelText() + (input.more ? input.more() : std::string());
        return reading;
    }
};

class ReaderOfText : public ByteOrderMark, public ::testing::WithParamInterface<TextInput> {};

TEST_P(ReaderOfText, ReadsAFileAfterAByteOrderMarkAsTheFileItself)
{
    const TextInput& input = GetParam();
    const Reading plain = Read(input, input.text);
    const Reading marked = Read(input, kMark + input.text);
    EXPECT_EQ(marked.read, plain.read);
    EXPECT_EQ(marked.messages, plain.messages);
    EXPECT_EQ(marked.state, plain.state);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderOfText, ::testing::ValuesIn(TextInputs()),
                         [](const ::testing::TestParamInfo<TextInput>& info) { return info.param.name; });

// The preference files: read after the settings were written to them, as
// they are and after a mark, the settings then written again.
TEST_F(ByteOrderMark, PreferenceFilesReadAfterAMarkAsWithout)
{
    struct File {
        const char* name;
        bool (*write)();
        void (*read)();
    };
    const File files[] = {{"DEFAULTS", WriteDefaultsFile, ReadDefaultsFile},
                          {"SCRPTR", WriteScrptrFile, ReadScrptrFile}};
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        // Settings of their own, unlike those a start gives.
        data_folder = "/home/user/models";
        AtomPlotParams.label_mode = 3;
        ASSERT_TRUE(file.write());
        const std::string path = Path(file.name);
        const std::string text = ReadWholeFile(path);
        std::string after[2];
        std::vector<std::string> messages[2];
        for (int marked = 0; marked < 2; ++marked) {
            StartProgram();
            folder_.Write(file.name, marked ? kMark + text : text);
            file.read();
            messages[marked] = recorder.Shown();
            ASSERT_TRUE(file.write());
            after[marked] = ReadWholeFile(path);
        }
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_TRUE(messages[0].empty()) << messages[0].front();
        EXPECT_EQ(after[1], after[0]);
        EXPECT_EQ(after[0].rfind(file.name[0] == 'S' ? "/home/user/models\n" : "int1 3 ", 0), 0u) << after[0];
    }
}

// Every import format: the seeds of its fuzz target imported as the Import
// command imports them, as they are and with a mark before the file and
// before each file it includes.
struct ImportInput {
    std::string name;
    std::string target;
    std::string input;   // the answers' line, then the file
};
void PrintTo(const ImportInput& c, std::ostream* os) { *os << c.name; }

std::vector<ImportInput> ImportInputs()
{
    std::vector<ImportInput> inputs;
    for (const ImportFuzzTarget& target : ImportFuzzTargets())
        for (const auto& seed : FilesIn(std::string("tests/fuzz/seeds/") + target.name))
            inputs.push_back({Identifier(std::string(target.name) + "_" + seed.stem().string()), target.name,
                              ReadWholeFile(seed.string())});
    return inputs;
}

// The input with a mark at the start of its file and of each part.
std::string Marked(const ImportInput& c)
{
    std::string input = c.input;
    const std::size_t answers_end = input.find('\n');
    if (answers_end == std::string::npos) return input;
    input.insert(answers_end + 1, kMark);
    if (ImportFuzzTargetNamed(c.target).serve_parts) {
        const std::string cut = "\n%%%%\n";
        for (std::size_t at = input.find(cut); at != std::string::npos; at = input.find(cut, at + cut.size()))
            input.insert(at + cut.size(), kMark);
    }
    return input;
}

class ImportFormat : public ByteOrderMark, public ::testing::WithParamInterface<ImportInput> {
protected:
    // The input imported by a program just started; the imported model
    // saved, as its bytes.
    std::pair<ImportedInput, std::string> Import(const std::string& input)
    {
        namespace fs = std::filesystem;
        StartProgram();
        data_state = 0;
        const std::string folder = Path("import");
        fs::remove_all(folder);
        fs::create_directory(folder);
        recorder.SetDefaultAnswer(wxOK);
        const ImportedInput imported = ImportFuzzInput(ImportFuzzTargetNamed(GetParam().target), input, folder);
        std::string saved;
        if (imported.imported) {
            EXPECT_TRUE(WriteDataFile(Path("saved.qnr"))) << recorder.All();
            saved = ReadWholeFile(Path("saved.qnr"));
        }
        return {imported, saved};
    }
};

TEST_P(ImportFormat, ImportsAFileAfterAByteOrderMarkAsTheFileItself)
{
    const auto plain = Import(GetParam().input);
    const auto marked = Import(Marked(GetParam()));
    EXPECT_EQ(marked.first.imported, plain.first.imported);
    EXPECT_EQ(marked.first.messages, plain.first.messages);
    EXPECT_EQ(marked.second, plain.second);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ImportFormat, ::testing::ValuesIn(ImportInputs()),
                         [](const ::testing::TestParamInfo<ImportInput>& info) { return info.param.name; });

} // namespace
