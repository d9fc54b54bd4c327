// Bytes of a text file that are no text of it: a UTF-8 byte-order mark,
// which an editor may put at the start of the file, and page breaks, which
// Fortran programs and printers put before a line (a run of form feeds or
// vertical tabs at its very start, or a line of its own where a blank line
// may stand). Every reader of text reads a file with them as it reads the
// same file without them. Each reader's inputs (the seeds of its fuzz
// target, a sample, a file the program writes) are read as they are and
// with such bytes, by a program just started with the water sample open:
// the same answer, the same messages and the same model (and settings)
// after each.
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

// How a text is given bytes that are no text of it; read as the text that
// base gives (the text itself when there is none).
struct NoText {
    const char* name;
    std::string (*add)(const std::string& text);
    std::string (*base)(const std::string& text) = nullptr;
};

// Each line of text, its line end (LF, or CR LF) apart, given to change.
std::string EachLine(const std::string& text, const std::function<std::string(const std::string&)>& change)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::size_t body = end;
        if (body > at && text[body - 1] == '\r') --body;
        out += change(text.substr(at, body - at)) + text.substr(body, end + 1 - body);
        at = end + 1;
    }
    return out;
}

bool IsBlanks(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Every line end CR LF.
std::string WindowsLineEnds(const std::string& text)
{
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) out += '\r';
        out += text[k];
    }
    return out;
}

// Before every line, a line of its own: blank (blanks, tabs and page
// breaks), or empty.
std::string BlankLineBeforeEachLine(const std::string& text)
{
    return EachLine(text, [](const std::string& line) { return " \t\f \v\n" + line; });
}
std::string EmptyLineBeforeEachLine(const std::string& text)
{
    return EachLine(text, [](const std::string& line) { return "\n" + line; });
}

const NoText kNoTexts[] = {
    {"ByteOrderMark", [](const std::string& text) { return kMark + text; }},
    // Before every line, glued to what it holds.
    {"PageBreakGluedToEachLine",
     [](const std::string& text) { return EachLine(text, [](const std::string& line) { return "\v\f" + line; }); }},
    // In every blank line: a line of page breaks, blanks and tabs.
    {"PageBreakInEachBlankLine",
     [](const std::string& text) {
         return EachLine(text, [](const std::string& line) { return IsBlanks(line) ? "\f" + line + "\v" : line; });
     }},
    // After the last line: a DOS end-of-file byte (with CR LF line ends as
    // DOS wrote them), or NUL padding up to the end of a record.
    {"EndOfFileByte", [](const std::string& text) { return WindowsLineEnds(text) + "\x1a"; }, WindowsLineEnds},
    {"NulPadding", [](const std::string& text) { return text + std::string(128 - text.size() % 128, '\0'); }},
    {"BlankLineBeforeEachLine", BlankLineBeforeEachLine, EmptyLineBeforeEachLine},
};

std::string BaseText(const NoText& no_text, const std::string& text)
{
    return no_text.base ? no_text.base(text) : text;
}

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

class NoTextBytes : public DataFileTest {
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

class ReaderOfText : public NoTextBytes, public ::testing::WithParamInterface<TextInput> {};

TEST_P(ReaderOfText, ReadsAFileWithBytesThatAreNoTextAsTheFileItself)
{
    const TextInput& input = GetParam();
    const Reading text_itself = Read(input, input.text);
    for (const NoText& no_text : kNoTexts) {
        SCOPED_TRACE(no_text.name);
        const Reading plain = no_text.base ? Read(input, no_text.base(input.text)) : text_itself;
        const Reading marked = Read(input, no_text.add(input.text));
        EXPECT_EQ(marked.read, plain.read);
        EXPECT_EQ(marked.messages, plain.messages);
        EXPECT_EQ(marked.state, plain.state);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderOfText, ::testing::ValuesIn(TextInputs()),
                         [](const ::testing::TestParamInfo<TextInput>& info) { return info.param.name; });

// The preference files: read after the settings were written to them, as
// they are and with bytes that are no text, the settings then written
// again.
TEST_F(NoTextBytes, PreferenceFilesReadWithBytesThatAreNoTextAsWithout)
{
    struct File {
        const char* name;
        bool (*write)();
        void (*read)();
    };
    const File files[] = {{"DEFAULTS", WriteDefaultsFile, ReadDefaultsFile},
                          {"SCRPTR", WriteScrptrFile, ReadScrptrFile}};
    for (const File& file : files)
        for (const NoText& no_text : kNoTexts) {
            SCOPED_TRACE(std::string(file.name) + " " + no_text.name);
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
                folder_.Write(file.name, marked ? no_text.add(text) : BaseText(no_text, text));
                file.read();
                messages[marked] = recorder.Shown();
                ASSERT_TRUE(file.write());
                after[marked] = ReadWholeFile(path);
            }
            EXPECT_EQ(messages[1], messages[0]);
            EXPECT_EQ(after[1], after[0]);
            // (their records stand on lines of their own: a file with an
            // empty line before each is refused, with or without blanks)
            if (no_text.base == EmptyLineBeforeEachLine) continue;
            EXPECT_TRUE(messages[0].empty()) << messages[0].front();
            EXPECT_EQ(after[0].rfind(file.name[0] == 'S' ? "/home/user/models\n" : "int1 3 ", 0), 0u) << after[0];
        }
}

// Every import format: the seeds of its fuzz target imported as the Import
// command imports them, as they are and with bytes that are no text in the
// file and in each file it includes.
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

// The input with the bytes in its file and in each part (as add gives
// them): the answers' line and the lines that cut the parts stay.
std::string Marked(const ImportInput& c, std::string (*add)(const std::string&))
{
    const std::size_t answers_end = c.input.find('\n');
    if (answers_end == std::string::npos) return c.input;
    std::string input = c.input.substr(0, answers_end + 1);
    const std::string file = c.input.substr(answers_end + 1);
    const std::string cut = "\n%%%%\n";
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = ImportFuzzTargetNamed(c.target).serve_parts ? file.find(cut, at) : std::string::npos;
        input += add(file.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return input;
        input += cut;
        at = end + cut.size();
    }
}

class ImportFormat : public NoTextBytes, public ::testing::WithParamInterface<ImportInput> {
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

TEST_P(ImportFormat, ImportsAFileWithBytesThatAreNoTextAsTheFileItself)
{
    const auto text_itself = Import(GetParam().input);
    for (const NoText& no_text : kNoTexts) {
        SCOPED_TRACE(no_text.name);
        const auto plain = no_text.base ? Import(Marked(GetParam(), no_text.base)) : text_itself;
        const auto marked = Import(Marked(GetParam(), no_text.add));
        EXPECT_EQ(marked.first.imported, plain.first.imported);
        EXPECT_EQ(marked.first.messages, plain.first.messages);
        EXPECT_EQ(marked.second, plain.second);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ImportFormat, ::testing::ValuesIn(ImportInputs()),
                         [](const ::testing::TestParamInfo<ImportInput>& info) { return info.param.name; });

} // namespace
