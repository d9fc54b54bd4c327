// The import frame: the protocol every reader follows (options, file,
// reader, data sets), every way an import can end without a model, the
// start-up road by extension, and the files that a reader writes beside
// the import.
#include "import_fixture.h"

#include "platform/file_replacement.h"
#include "view/atom_plot_params.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Phase A has one atom in a cell of edge 4, phase B two atoms in a cell of edge 5, so the atom
// count, the first label or cell_a alone tells which data set was read.
const char kTwoPhases[] = "DATA phase A\nCELL 4 4 4 90 90 90\nNUMBER 1\nATOM Si1 0 0 0\n"
                          "DATA phase B\nCELL 5 5 5 90 90 90\nNUMBER 1\nATOM Cs1 0 0 0\nATOM Cl1 0.5 0.5 0.5\n";

// Every test here starts with a model already imported, so "left as it was" can be told apart from
// "emptied", which an import over no model could not show.
class ImportFrameTest : public ImportTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: it loads the element table and sets the program folder,
        // and it frees the input atoms, which would wipe a model imported before it.
        ImportTest::SetUp();
        // A model of the user's: one atom, a title, a cell.
        ASSERT_TRUE(Import("TITLE the user's model\nCELL 7 8 9 90 90 90\nNUMBER 1\nATOM U1 0.1 0.2 0.3\n"));
        // The import just above went through the options and file questions itself. Its traces are
        // cleared so that each test compares only its own questions and messages.
        script.asked.clear();
        recorder.Clear();
    }
};

// Both variables stand at namespace scope because a reader is registered as a plain function
// pointer and takes no arguments. The test sets reader_result before a run and reads written_path
// after it.
bool reader_result = true;
std::string written_path;

// A reader that writes a file beside the import as its last step.
bool ReadAndWriteBeside()
{
    // The name grows from the import file's own: beside.txt gives beside.txt.car.
    written_path = import_file_name + ".car";
    auto file = std::make_unique<FileReplacement>(written_path);
    if (FILE* out = file->Stream())
        std::fputs("1.0\n", out);
    // Ownership of the replacement passes to the import here, before the outcome is known. The
    // reader neither commits nor discards the file; the end of the import decides that.
    AddImportOutputFile(std::move(file), written_path);
    ResetImportModel(0);
    ImportHeader header;
    // With reader_result false the && skips FinishImport, so the reader fails after its output
    // file has already been handed over.
    return reader_result && FinishImport(0, header);
}

// A reader that claims success without finishing the import.
bool ReadWithoutFinishing()
{
    // One atom goes into the model being built, but FinishImport is never called, so the true
    // returned below has no finished model behind it.
    ResetImportModel(0);
    ImportAtom atom;
    atom.label = "C1";
    AddInputAtom(atom, "C");
    return true;
}

// Existence is tested by opening for reading, so a file that cannot be read counts as absent too.
bool FileExists(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

} // namespace

TEST(ImportFormat, SetImportFormatDecidesMoleculeOrCrystal)
{
    // Starting from 0 proves that the 1 seen next was set by the call for format 15.
    import_as_molecule = 0;
    SetImportFormat(15);
    EXPECT_EQ(import_as_molecule, 1);
    SetImportFormat(1);   // CCDC FDAT keeps what the last import left
    EXPECT_EQ(import_as_molecule, 1);
    SetImportFormat(3);
    EXPECT_EQ(import_as_molecule, 0);
    // The second call for format 1 comes after a crystal format, so the flag is seen to survive
    // both as 1 and as 0.
    SetImportFormat(1);
    EXPECT_EQ(import_as_molecule, 0);
    EXPECT_EQ(import_format, 1);
}

TEST_F(ImportFrameTest, TheMenuRoadAsksTheOptionsThenTheFileThenReads)
{
    // Any values other than -1 will do here; they only make the reset after the import visible.
    last_picked_atom = 0;
    second_last_picked_atom = 1;
    third_last_picked_atom = 0;
    ASSERT_TRUE(Import("CELL 5 6 7 90 90 90\nNUMBER 1\nATOM C1 0 0 0\nATOM C2 0.5 0 0\n"));
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file"}));
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(import_file, nullptr);
    EXPECT_TRUE(ImportChangedModel());
    // The atoms picked in the structure view were atoms of the old model.
    EXPECT_EQ(last_picked_atom, -1);
    EXPECT_EQ(second_last_picked_atom, -1);
    EXPECT_EQ(third_last_picked_atom, -1);
}

TEST_F(ImportFrameTest, EveryWayToEndWithoutAModelLeavesTheModelAsItWas)
{
    // ModelPicture copies the global model in its member initialisers, so declaring it takes the
    // snapshot. It has to stand before the first import of the test.
    const ModelPicture before;
    // A successful import sets the picks to -1, so a pick still at 0 shows that the old model's
    // atoms remain valid.
    last_picked_atom = 0;
    const std::string good = "CELL 5 6 7 90 90 90\nATOM C1 0 0 0\n";
    // A data_set of 0 stands for Cancel in the chooser, and 3 is out of range for the two phases.
    // An answer of 0 means that no reply is scripted for the reader. The list asked gives the
    // questions in order, up to the one that ended the import.
    struct Case {
        const char* name;
        std::string text;
        bool cancel_options;
        bool cancel_file;
        int data_set;
        int answer;
        std::vector<std::string> asked;
    } cases[] = {
        {"Cancel in the options", good, true, false, 0, 0, {"options"}},
        {"Cancel in the file chooser", good, false, true, 0, 0, {"options", "file"}},
        {"Cancel in the data-set choice", kTwoPhases, false, false, 0, 0, {"options", "file", "data set"}},
        {"a data set that is not in the file", kTwoPhases, false, false, 3, 0, {"options", "file", "data set"}},
        {"Cancel in a question of the reader", "ATOM C1 0 0 0\nASK go on?\nATOM C2 0 0 1\n", false, false, 0,
         wxCANCEL, {"options", "file"}},
        {"a reader that fails after atoms and operators",
         "TITLE new\nCELL 3 3 3 90 90 90\nSYMM -x,-y,-z\nATOM C1 0 0 0\nATOM C2 0.5 0 0\nFAIL\n", false, false, 0,
         0, {"options", "file"}},
    };
    for (const Case& c : cases) {
        script.asked.clear();
        recorder.Clear();
        MadeUpReaderSlot slot(0);
        script.Options(!c.cancel_options);
        // After Cancel in the options the file chooser is never reached, so no file is scripted
        // for it.
        if (!c.cancel_options)
            script.File(c.cancel_file ? std::string() : dir.Write("import.txt", c.text));
        script.DataSet(c.data_set);
        if (c.answer)
            recorder.Answer(c.answer);
        EXPECT_FALSE(ImportStructureFile(0)) << c.name;
        EXPECT_EQ(script.asked, c.asked) << c.name;
        EXPECT_FALSE(ImportChangedModel()) << c.name;
        EXPECT_TRUE(ModelPicture() == before) << c.name;
        EXPECT_EQ(last_picked_atom, 0) << c.name;
        EXPECT_EQ(import_file, nullptr) << c.name;
        EXPECT_EQ(recorder.Count("Error"), 0) << c.name << recorder.All();
    }
    // The unscripted answers left over would confuse the next test.
}

TEST_F(ImportFrameTest, AReaderThatNeverFinishedImportedNothing)
{
    const ModelPicture before;
    // import_readers is shared by the whole test program, so the entry is saved here and put back
    // at the end; otherwise later tests would import through this reader.
    const ImportReaderEntry saved = import_readers[0];
    import_readers[0] = ImportReaderEntry{&ReadWithoutFinishing, ImportAsking::UnlessOpen};
    script.File(dir.Write("x.txt", "x\n"));
    EXPECT_FALSE(ImportStructureFile(0));
    EXPECT_TRUE(ModelPicture() == before);
    import_readers[0] = saved;
}

TEST_F(ImportFrameTest, AFileThatCannotBeOpenedIsReported)
{
    const ModelPicture before;
    MadeUpReaderSlot slot(0);
    // File only forms the path, while Write creates the file, so this name is known to be missing.
    script.File(dir.File("missing.txt"));
    EXPECT_FALSE(ImportStructureFile(0));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + dir.File("missing.txt") + " (No such file or directory)");
    // The menu road captions this message "Message"; the start-up road and the record unit use
    // "Error" for a file that does not open.
    EXPECT_EQ(recorder.entries[0].caption, "Message");
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(ImportFrameTest, FormatsWithoutAReaderAskNothing)
{
    const ModelPicture before;
    // These ids are refused before the first question, so the list of questions stays empty
    // through the whole loop.
    for (int format : {-1, 17, 25, 27, 99}) {
        EXPECT_FALSE(ImportStructureFile(format)) << format;
        EXPECT_TRUE(script.asked.empty()) << format;
    }
    EXPECT_TRUE(ModelPicture() == before);
    EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(ImportFrameTest, OnlyTheChosenDataSetIsRead)
{
    // Data sets are numbered from 1, so 2 picks phase B: two atoms, Cs1 first, edge 5. Both names
    // are still collected, although only one set is read.
    script.DataSet(2);
    ASSERT_TRUE(Import(kTwoPhases));
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file", "data set"}));
    EXPECT_EQ(import_data_set_count, 2);
    EXPECT_EQ(GetDataSetName(1), "phase A");
    EXPECT_EQ(GetDataSetName(2), "phase B");
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].label, "Cs1");
    EXPECT_DOUBLE_EQ(cell_a, 5.0);

    // One data set asks nothing, and the names of the earlier file are gone.
    script.asked.clear();
    ASSERT_TRUE(Import("DATA only\nCELL 4 4 4 90 90 90\nNUMBER 1\nATOM Si1 0 0 0\n"));
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file"}));
    EXPECT_EQ(import_data_set_count, 1);
}

TEST_F(ImportFrameTest, FilesWrittenBesideTheImportAppearOnlyOnSuccess)
{
    const ImportReaderEntry saved = import_readers[0];
    import_readers[0] = ImportReaderEntry{&ReadAndWriteBeside, ImportAsking::UnlessOpen};
    const std::string path = dir.Write("beside.txt", "x\n");
    // The listing is taken once the input exists but before any import, so a temporary file left
    // behind by the failed run would show up as an extra name.
    std::vector<std::string> names = NamesIn(dir.path());
    reader_result = false;
    script.File(path);
    EXPECT_FALSE(ImportStructureFile(0));
    EXPECT_FALSE(FileExists(written_path));
    EXPECT_EQ(NamesIn(dir.path()), names);
    reader_result = true;
    script.File(path);
    EXPECT_TRUE(ImportStructureFile(0));
    EXPECT_TRUE(FileExists(written_path));
    EXPECT_EQ(ReadWholeFile(written_path), "1.0\n");
    // The successful run may add exactly one name. The list is sorted again because the comparison
    // with NamesIn depends on order.
    names.push_back("beside.txt.car");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(dir.path()), names);
    import_readers[0] = saved;
}

TEST_F(ImportFrameTest, TheStartUpRoadReadsTheOpenFileByItsExtension)
{
    // The count of open descriptors before the import is the yardstick: an equal count afterwards
    // means that the file opened on this road was closed again.
    const int descriptors = OpenFileDescriptorCount();
    MadeUpReaderSlot slot(3);
    const std::string path = dir.Write("salt.cif", "CELL 5.64 5.64 5.64 90 90 90\nNUMBER 225\nATOM Na1 0 0 0\n");
    EXPECT_TRUE(ImportFileByExtension(".CIF", path));
    EXPECT_TRUE(script.asked.empty());   // nothing asked: the file is open
    EXPECT_EQ(import_file_name, path);
    EXPECT_EQ(space_group_number, 225);
    EXPECT_EQ(OpenFileDescriptorCount(), descriptors);

    // A reader that asks in any case asks again.
    MadeUpReaderSlot asking(15, ImportAsking::Always);
    // The chooser is answered with salt.cif while the road has opened x.pdb. The answer wins, so
    // import_file_name ends as salt.cif, and the descriptor count shows that x.pdb was closed as
    // well.
    script.File(path);
    EXPECT_TRUE(ImportFileByExtension(".PDB", dir.Write("x.pdb", "ATOM C 0 0 0\n")));
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file"}));
    EXPECT_EQ(import_file_name, path);
    EXPECT_EQ(OpenFileDescriptorCount(), descriptors);
}

TEST_F(ImportFrameTest, TheStartUpRoadFailsWithoutAModelAndClosesTheFile)
{
    const ModelPicture before;
    const int descriptors = OpenFileDescriptorCount();
    MadeUpReaderSlot slot(0);
    // A null message means that the road must fail silently, as it does for the motion file and
    // for a reader that fails by itself.
    struct Case {
        const char* name;
        const char* ext;
        std::string path;
        const char* message;
    } cases[] = {
        {"a motion file", ".MOT", dir.Write("run.mot", "QLTWIN1\n"), nullptr},
        {"a file that cannot be opened", ".INP", dir.File("missing.inp"), "Import file open failed: "},
        {"a reader that fails", ".INP", dir.Write("bad.inp", "ATOM C1 0 0 0\nFAIL\n"), nullptr},
        {"no format", ".XYZW", dir.Write("x.xyzw", "ATOM C1 0 0 0\n"), "was not opened"},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        EXPECT_FALSE(ImportFileByExtension(c.ext, c.path)) << c.name;
        EXPECT_EQ(OpenFileDescriptorCount(), descriptors) << c.name;
        EXPECT_EQ(import_file, nullptr) << c.name;
        if (c.message) {
            ASSERT_EQ(recorder.entries.size(), 1u) << c.name;
            EXPECT_NE(recorder.entries[0].text.find(c.message), std::string::npos) << recorder.entries[0].text;
            // rfind with position 0 is a test for a prefix. Only the open failure has its caption
            // checked; the "was not opened" case is checked by its text alone.
            if (std::string(c.message).rfind("Import file open failed", 0) == 0) {
                EXPECT_EQ(recorder.entries[0].caption, "Error");
            }
        } else {
            EXPECT_TRUE(recorder.entries.empty()) << c.name << recorder.All();
        }
        EXPECT_TRUE(ModelPicture() == before) << c.name;
    }
    EXPECT_TRUE(script.asked.empty());
}
