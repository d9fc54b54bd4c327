#include "import/gaussian_readers.h"

#include "base/file_fields.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/car_file_writer.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/model_settings.h"
#include "run/calc_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFchkFormat = 23;
constexpr int kLogFormat = 24;
constexpr std::size_t kFchkTitleLength = 75;
constexpr int kInitialAtoms = 20;

// The element symbol of an atomic number without its blank ("C", "SI");
// empty outside the element table.
std::string ElementLabel(int atomic_number)
{
    if (atomic_number < 1 || atomic_number > element_count)
        return std::string();
    std::string symbol = element_symbols[atomic_number];
    TrimBlanks(symbol, true, true, true);
    return symbol;
}

// The problem of an atomic number that names no element of the table
// ("atomic number "999" is not in the element table (1 to 103)"); empty
// when it names one.
std::string ElementNumberProblem(int atomic_number, const std::string& word, const std::string& field)
{
    if (atomic_number >= 1 && atomic_number <= element_count)
        return std::string();
    return field + " " + QuotedWord(word) + " is not in the element table (1 to " + std::to_string(element_count) +
           ")";
}

struct MoleculeAtom {
    int atomic_number = 0;
    double xyz[3] = {0, 0, 0};
};

// Hands the atoms to the model builder; false when it could not take them.
bool AddMolecule(const std::vector<MoleculeAtom>& atoms)
{
    for (const MoleculeAtom& a : atoms) {
        ImportAtom atom;
        atom.x = a.xyz[0];
        atom.y = a.xyz[1];
        atom.z = a.xyz[2];
        atom.type_number = a.atomic_number;
        atom.label = ElementLabel(a.atomic_number);
        if (!AddInputAtom(atom, atom.label))
            return false;
    }
    return true;
}

std::string CarPathOfImport()
{
    std::string path = import_file_name;
    return ReplaceFileExtension(path, ".car");
}

// The header of a molecule: P1 with a unit cell.
ImportHeader MoleculeHeader()
{
    ImportHeader header = ComputedStructureHeader();
    const double cell[6] = {1, 1, 1, 90, 90, 90};
    for (int i = 0; i < 6; ++i)
        header.cell[i] = cell[i];
    header.cell_found = true;
    return header;
}

// Starts the import of a molecule of format.
bool StartMolecule(int format)
{
    import_as_molecule = 1;
    ResetImportModel(format);
    return AllocInputAtoms(kInitialAtoms);
}

// ---- formatted checkpoint -------------------------------------------------------

// The next word of the file stream (after blanks, tabs and line ends; a
// control character stands in its word: FileWords); false at the end of
// the file.
bool ReadStreamWord(std::string& word)
{
    FileWords words(import_file);
    word.clear();
    if (!words.Next())
        return false;
    word = words.word();
    return true;
}

std::string StreamFieldProblem(const std::string& word, const std::string& field, int& value, bool)
{
    return IntegerFieldProblem(word, field, value);
}
std::string StreamFieldProblem(const std::string& word, const std::string& field, double& value, bool kept)
{
    return ImportRealProblem(word, field, value, kept);
}

// Reads the next value of type T from the file stream into value, its
// word into word; false at the end of the file. A word that is not a number
// of its kind refuses the import, naming field, and so does a value the
// model keeps (kept) that no data file holds.
template <typename T>
bool ReadStreamValue(const std::string& field, T& value, std::string& word, bool kept = false)
{
    if (!ReadStreamWord(word))
        return false;
    RefuseOnProblem(word, StreamFieldProblem(word, field, value, kept));
    return true;
}

// Reads count values of type T from the file stream (any white space
// between them); the number read.
template <typename T>
long long ReadStream(const std::string& field, long long count, T* out, bool kept = false)
{
    long long n = 0;
    std::string word;
    while (n < count && ReadStreamValue(field, out[n], word, kept))
        ++n;
    return n;
}

class FchkReader {
public:
    // False when the import is refused (told once, with the place).
    bool Read(ImportHeader& header)
    {
        std::string line;
        bool titled = false;
        while (ReadTextLine(line, import_file)) {
            DropLineEnd(line);
            if (IsBlankLine(line))
                continue;
            bool read = true;
            if (!titled) {
                header.title = line.substr(0, kFchkTitleLength);
                header.title_place = LastLinePlace(line);
                titled = true;
            } else if (StartsWithNoCase(line, "Number of atoms")) {
                read = NumberOfAtoms(line);
            } else if (StartsWithNoCase(line, "Atomic numbers")) {
                read = AtomicNumbers();
            } else if (StartsWithNoCase(line, "Current cartesian coordinates")) {
                read = Coordinates();
            } else if (StartsWithNoCase(line, "Cartesian Force Constants")) {
                read = ForceConstants();
            } else {
                // A section name that holds a control character may be one
                // the reader looks for: no line to pass over.
                const std::size_t start = NextFieldStart(line, 0);
                RefuseOnProblem(line, TextFieldProblem(line.substr(start, FieldEnd(line, start) - start), "keyword"));
            }
            if (!read)
                return false;
        }
        if (!numbers_read_ || !coordinates_read_) {
            const char* missing = count_ < 1           ? "the \"Number of atoms\" line"
                                  : !numbers_read_      ? "the \"Atomic numbers\" section"
                                                        : "the \"Current cartesian coordinates\" section";
            ShowMessage("End of file or read error" + FileEndPlace(missing), "Error");
            return false;
        }
        return true;
    }

    std::vector<MoleculeAtom> atoms;
    bool forces_written = false;

private:
    // False when the line holds no count an import can take (told).
    bool NumberOfAtoms(const std::string& line)
    {
        const std::vector<std::string> words = SplitWords(line);
        if (words.size() < 5) {
            ShowMessage("Error reading Number of atoms line" + ImportLinePlace("field 5 is missing"), "Error");
            return false;
        }
        const int n = IntegerOrRefuse(words[4], "Number of atoms", line);
        if (!(RoomForAtoms(n) > 0 && n > 0)) {
            ShowMessage("Error reading Number of atoms line" +
                            ImportLinePlace("Number of atoms " + std::to_string(n) +
                                            " is not 1 or more atoms an import holds"),
                        "Error");
            return false;
        }
        count_ = n;
        atoms.assign(static_cast<std::size_t>(n), MoleculeAtom());
        numbers_read_ = coordinates_read_ = false;
        return true;
    }

    // The numbers of count_ atoms; false at the end of the file before
    // them (told).
    bool AtomicNumbers()
    {
        if (count_ < 1)
            return true;
        std::vector<int> numbers(static_cast<std::size_t>(count_), 0);
        long long read = 0;
        std::string word;
        while (read < count_ && ReadStreamValue("atomic number", numbers[static_cast<std::size_t>(read)], word)) {
            // One outside the table would be an atom of no element.
            RefuseOnProblem(word, ElementNumberProblem(numbers[static_cast<std::size_t>(read)], word, "atomic number"));
            ++read;
        }
        if (read < count_) {
            ShowMessage("Error reading Atomic numbers" +
                            FileEndPlace(FormatString("atomic number %lld of %d", read + 1, count_)),
                        "Error");
            return false;
        }
        for (int i = 0; i < count_; ++i)
            atoms[static_cast<std::size_t>(i)].atomic_number = numbers[static_cast<std::size_t>(i)];
        numbers_read_ = true;
        return true;
    }

    // The coordinates of count_ atoms; false at the end of the file before
    // them (told).
    bool Coordinates()
    {
        if (count_ < 1)
            return true;
        std::vector<double> values(static_cast<std::size_t>(3 * count_), 0.0);
        // In bohr: a value within what a data file holds is so in Angstrom.
        const long long read = ReadStream("coordinate", 3LL * count_, values.data(), true);
        if (read < 3LL * count_) {
            ShowMessage("Error reading Cartesian coordinates" +
                            FileEndPlace(FormatString("coordinate %lld of %lld", read + 1, 3LL * count_)),
                        "Error");
            return false;
        }
        for (int i = 0; i < count_; ++i)
            for (int k = 0; k < 3; ++k)
                atoms[static_cast<std::size_t>(i)].xyz[k] = values[static_cast<std::size_t>(3 * i + k)] * kBohrRadius;
        coordinates_read_ = true;
        return true;
    }

    // False when the values end early or the file cannot be written.
    bool ForceConstants()
    {
        if (count_ < 1)
            return true;
        CarFileWriter car(CarFileWriter::Layout::kRowPerLine, 3 * count_);
        if (!car.Open(CarPathOfImport()))
            return false;
        double value = 0.0;
        std::string word;
        for (long long n = 0; n < car.Count(); ++n) {
            if (!ReadStreamValue("force constant", value, word)) {
                ShowMessage("Error reading Cartesian Force Constants" +
                                FileEndPlace(FormatString("force constant %lld of %lld", n + 1, car.Count())),
                            "Error");
                return false;
            }
            // A value the .car file cannot give back would stop the
            // calculation that reads it: it is refused here, at its place.
            const double mdyn = value * kMdynPerAngstromPerHartreePerSquareBohr;
            RefuseOnProblem(word, CarValueProblem(word, "force constant", mdyn));
            car.Put(mdyn);
        }
        if (!car.Finish())
            return false;
        forces_written = true;
        return true;
    }

    int count_ = 0;
    bool numbers_read_ = false;
    bool coordinates_read_ = false;
};

// ---- output listing ----------------------------------------------------------------

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

class LogReader {
public:
    // False when the .car file cannot be written.
    bool Read(ImportHeader& header)
    {
        std::string line;
        while (ReadNextNonBlankLine(line)) {
            DropLineEnd(line);
            if (Contains(line, "Input orientation:")) {
                if (!OrientationBlock())
                    break;
            } else if (Contains(line, "Stoichiometry")) {
                std::string title = line.size() > 14 ? line.substr(14) : std::string();
                TrimBlanks(title, true, true);
                header.title = title;
                header.title_place = LastLinePlace(line);
                // Refused here, before what the rest of the listing tells.
                RefuseOnProblem(line, TitleProblem(title));
            } else if (Contains(line, "Harmonic frequencies")) {
                frequencies_ = true;
            } else if (frequencies_ && Contains(line, "Force constants in Cartesian coordinates:")) {
                if (!ForceConstants())
                    return false;
            } else {
                // A line passed over holds no control character: it may be
                // a heading the reader looks for ("Input orient<NUL>tion:").
                RefuseOnProblem(line, ControlCharacterProblem(line));
            }
        }
        return true;
    }

    std::vector<MoleculeAtom> atoms;
    bool oriented = false;        // an orientation block was read
    bool forces_written = false;

private:
    // False when the block's heading is not there: the reading ends.
    bool OrientationBlock()
    {
        static const char* const kHeadings[4] = {"-----------", "Center     Atomic", "Number     Number",
                                                 "-----------"};
        std::string line;
        for (const char* heading : kHeadings) {
            if (!ReadNextNonBlankLine(line))
                return false;
            if (!Contains(line, heading)) {
                // Nor is a heading that holds a control character passed over.
                RefuseOnProblem(line, ControlCharacterProblem(line));
                return false;
            }
        }
        oriented = true;
        atoms.clear();
        while (ReadNextNonBlankLine(line) && !Contains(line, "-----------")) {
            int centre = 0, type = 0;
            MoleculeAtom atom;
            // The coordinates are kept by the model.
            const FieldScan scan = ScanFields(line, " %d %d %d %lf %lf %lf", &centre, &atom.atomic_number, &type,
                                              &atom.xyz[0], &atom.xyz[1], &atom.xyz[2]);
            RefuseOnProblem(line, scan.problem);
            // A row cut short would end the block with atoms left out: the
            // import is refused at its place instead.
            if (scan.count < 6)
                RefuseOnProblem(line, "field " + std::to_string(scan.count + 1) + " is missing");
            // Dummy and ghost atoms are passed over; a number beyond the
            // table would be an atom of no element.
            if (atom.atomic_number > 0) {
                RefuseOnProblem(line, ElementNumberProblem(atom.atomic_number, FieldWords(line)[1], "field 2"));
                atoms.push_back(atom);
            }
        }
        return true;
    }

    // The lower triangle in column blocks of five; false when the .car file
    // cannot be written.
    bool ForceConstants()
    {
        const long long order = 3LL * static_cast<long long>(atoms.size());
        if (order < 1)
            return true;
        // Each value takes at least two characters of the file (a digit and
        // a blank): a triangle that the rest of the file cannot hold is
        // incomplete, and is not made room for.
        const long long values_needed = order * (order + 1) / 2;
        if (values_needed > RemainingImportBytes() / 2)
            return true;   // incomplete: no force constants
        const std::size_t size = static_cast<std::size_t>(values_needed);
        std::vector<double> values(size, 0.0);
        long long stored = 0;
        std::string line;
        bool ended = false;
        for (long long first = 0; first < order && !ended; first += 5) {
            // The header of column numbers; a line that is none would leave
            // the section misread: the import is refused at its place.
            if (!ReadNextNonBlankLine(line)) {
                ended = true;
                break;
            }
            const std::vector<std::string> header = SplitWords(line);
            int column = 0;
            RefuseOnProblem(line, header.empty() ? std::string("field 1 is missing")
                                                 : IntegerFieldProblem(header.front(), 1, column));
            for (long long r = first; r < order && !ended; ++r) {
                if (!ReadNextNonBlankLine(line)) {
                    ended = true;
                    break;
                }
                const std::vector<std::string> words = SplitWords(line);
                for (char& c : line)
                    if (c == 'D' || c == 'd')
                        c = 'e';
                int row = 0;
                double v[5] = {0, 0, 0, 0, 0};
                const FieldScan scan =
                    ScanFiniteFields(line, " %d %lf %lf %lf %lf %lf ", &row, &v[0], &v[1], &v[2], &v[3], &v[4]);
                RefuseOnProblem(line, scan.problem);
                const int got = scan.count - 1;
                const long long expected = std::min<long long>(5, r - first + 1);
                for (long long k = 0; k < got && k < expected; ++k) {
                    // As in a checkpoint: what the .car file cannot give
                    // back is refused at its place.
                    const double mdyn = v[k] * kMdynPerAngstromPerHartreePerSquareBohr;
                    RefuseOnProblem(line, CarValueProblem(words[static_cast<std::size_t>(k + 1)],
                                                          "field " + std::to_string(k + 2), mdyn));
                    values[static_cast<std::size_t>(r * (r + 1) / 2 + first + k)] = mdyn;
                    ++stored;
                }
            }
        }
        if (stored != static_cast<long long>(size))
            return true;   // incomplete: no force constants
        CarFileWriter car(CarFileWriter::Layout::kSixPerLine, static_cast<int>(order));
        if (!car.Open(CarPathOfImport()))
            return false;
        for (double v : values)
            car.Put(v);
        forces_written = car.Finish();
        return true;
    }

    bool frequencies_ = false;
};

} // namespace

ImportHeader ComputedStructureHeader()
{
    ImportHeader header;
    header.hm_symbol = "P1";
    header.hall_symbol = "P 1";
    header.number_text = "1";
    header.pg_schoenflies = "i";
    header.pg_hm = "1";
    header.lattice_letter = "P";
    header.sg_number = 1;
    header.acentric = 0;
    header.lattice_centring = 1;
    header.rhombohedral_setting = 0;
    header.unique_axis = 1;
    header.point_group = 0;
    return header;
}

bool ImportGaussianFchkFile()
{
    if (!StartMolecule(kFchkFormat))
        return false;
    ImportHeader header = MoleculeHeader();
    FchkReader reader;
    if (!reader.Read(header))
        return false;
    LoadElementTable();
    if (!AddMolecule(reader.atoms))
        return false;
    CloseImportFile();
    if (!FinishImport(1, header))
        return false;
    if (reader.forces_written) {
        cartesian_force_file = CarPathOfImport();
        cartesian_force_mode = 2;
    }
    return true;
}

bool ImportGaussianLogFile()
{
    if (!StartMolecule(kLogFormat))
        return false;
    ImportHeader header = MoleculeHeader();
    LogReader reader;
    if (!reader.Read(header))
        return false;
    // Atoms without force constants (a single point, or a listing whose
    // frequencies come without them) are a model like any other, left on
    // its valence force field.
    // A listing without an orientation block holds no atoms: nothing of it
    // is imported.
    if (!reader.oriented) {
        ShowMessage("End of file or read error" + FileEndPlace("an \"Input orientation:\" block"), "Error");
        return false;
    }
    if (!reader.forces_written)
        ShowMessage("No force constants found in the file", "Message");
    LoadElementTable();
    if (!AddMolecule(reader.atoms))
        return false;
    CloseImportFile();
    if (!FinishImport(0, header))
        return false;
    if (reader.forces_written) {
        cartesian_force_file = CarPathOfImport();
        cartesian_force_mode = 2;
    }
    return true;
}
