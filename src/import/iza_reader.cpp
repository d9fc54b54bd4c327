#include "import/iza_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/model_settings.h"

#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 75;
constexpr std::size_t kMaterialLength = 60;
constexpr std::size_t kLabelLength = 7;
constexpr std::size_t kTypeLength = 3;
constexpr int kInitialAtoms = 20;

std::string Content(const std::string& line)
{
    std::string text = line.substr(0, line.find_first_of("\r\n"));
    TrimBlanks(text, false, true);
    return text;
}

class IzaReader {
public:
    explicit IzaReader(ImportHeader& header) : header_(header) {}

    // False when the page cannot be read whole (told) or the model could
    // not take an atom.
    bool Read()
    {
        std::string line;
        bool titled = false;
        bool atoms = false;
        while (ReadNextNonBlankLine(line)) {
            line = Content(line);
            if (!titled) {
                header_.title = line.substr(0, kTitleLength);
                header_.title_place = LastLinePlace(line);
                titled = true;
            } else if (atoms) {
                if (!AtomLine(line))
                    return false;
            } else if (StartsWithNoCase(line, "Material name:")) {
                // The title is refused at the first of its lines that
                // holds a control character.
                if (TitleProblem(header_.title).empty())
                    header_.title_place = LastLinePlace(line);
                header_.title += "-" + (line.size() > 15 ? line.substr(15, kMaterialLength) : std::string());
            } else if (StartsWithNoCase(line, "Crystal data:")) {
                if (!CrystalData(line))
                    return false;
            } else if (StartsWithNoCase(line, "Atomic coordinates")) {
                atoms = true;
            } else {
                // A line passed over holds no control character: it may be
                // a heading the reader needs ("Crystal d<NUL>ta:").
                RefuseOnProblem(line, ControlCharacterProblem(line));
            }
        }
        // A page cut before its atoms is no structure.
        if (!atoms) {
            ShowMessage("End of file or read error" + FileEndPlace("the atom list (\"Atomic coordinates\")"),
                        "Error");
            return false;
        }
        return true;
    }

private:
    // The group from the words of the line, the cell from the two lines
    // after it; false when they cannot be read whole (told).
    bool CrystalData(const std::string& line)
    {
        const std::vector<std::string> words = SplitWords(line);
        // The words around the symbol and the number are read whole too:
        // one that holds a control character is no word of this line.
        for (std::size_t n = 0; n < words.size(); ++n)
            if (n != 4 && n != 6)
                RefuseOnProblem(line, TextFieldProblem(words[n], static_cast<int>(n) + 1));
        header_.hall_symbol.clear();
        header_.lattice_letter.clear();
        header_.lattice_centring = 0;   // from the symbol
        header_.hm_symbol = words.size() >= 5 ? words[4] : std::string();
        RefuseOnProblem(line, TextFieldProblem(header_.hm_symbol, "space-group symbol"));
        // "(# 225)": the number is the seventh word, without its bracket.
        std::string number = words.size() >= 7 ? words[6] : std::string();
        if (!number.empty() && number.back() == ')')
            number.pop_back();
        header_.number_text = number;
        header_.sg_number = 0;
        if (!number.empty())
            header_.sg_number = IntegerOrRefuse(number, "space-group number", line);
        double lengths[3], angles[3];
        ValuePlace length_place, angle_place;
        if (!CellLine({"a", "b", "c"}, lengths, length_place) ||
            !CellLine({"alpha", "beta", "gamma"}, angles, angle_place))
            return false;
        for (int i = 0; i < 3; ++i) {
            header_.cell[i] = lengths[i];
            header_.cell[3 + i] = angles[i];
        }
        header_.cell_found = true;
        header_.NoteCellPlace(0, 3, length_place);
        header_.NoteCellPlace(3, 3, angle_place);
        return true;
    }

    // "a = 24.555 A  b = ..." : each value after its name and "=", its unit
    // (a separate word, or a sign of the page's own characters at its
    // end) after it. A value that is not a number, or left out, refuses the
    // import; false when the page ends here (told). place: the line.
    static bool CellLine(const std::vector<std::string>& names, double values[3], ValuePlace& place)
    {
        const std::string name = names[0] + ", " + names[1] + ", " + names[2];
        std::string line;
        if (!ReadNextNonBlankLine(line)) {
            ShowMessage(name + " line not found" + FileEndPlace("the " + name + " line"), "Error");
            return false;
        }
        const std::vector<std::string> words = SplitWords(line);
        int read = 0;
        for (std::size_t n = 0; n < words.size(); ++n) {
            if (n < 2 || words[n - 1] != "=" || read == 3) {
                // A name, an "=" or a unit is read whole: "a<SOH>" names
                // no value of the line.
                RefuseOnProblem(line, TextFieldProblem(words[n], static_cast<int>(n) + 1));
                continue;
            }
            std::string number = words[n];
            while (!number.empty() && static_cast<unsigned char>(number.back()) >= 0x80)
                number.pop_back();
            RefuseOnProblem(line, RealFieldProblem(number, words[n - 2], values[read]));
            ++read;
        }
        if (read < 3)
            RefuseOnProblem(line, names[static_cast<std::size_t>(read)] + " is missing");
        place = LastLinePlace(line);
        return true;
    }

    // Label, type, x, y, z (occupancy and B follow); a line without them
    // adds nothing.
    static bool AtomLine(const std::string& line)
    {
        std::string label, type;
        ImportAtom atom;
        // A line of fewer words, and the heading of the columns, carry no
        // coordinates.
        const std::vector<std::string> words = SplitWords(line);
        // A line whose third word is a number is an atom line, cut short
        // when it holds fewer than five.
        double x = 0;
        const bool coordinates = words.size() >= 3 && FiniteFieldProblem(words[2], "", x).empty();
        if (words.size() < 5 && !coordinates)
            return true;
        if (words.size() >= 5 && StartsWithNoCase(words[2], "x") && StartsWithNoCase(words[3], "y") &&
            StartsWithNoCase(words[4], "z") && words[2].size() == 1 && words[3].size() == 1 && words[4].size() == 1)
            return true;
        const FieldScan scan = ScanFields(line, "%s %s %f %f %f", &label, &type, &atom.x, &atom.y, &atom.z);
        RefuseOnProblem(line, scan.problem);
        if (scan.count < 5)
            RefuseOnProblem(line, "field " + std::to_string(scan.count + 1) + " is missing");
        TrimBlanks(label, false, false, true);
        atom.label = label.substr(0, kLabelLength);
        return AddInputAtom(atom, type.substr(0, kTypeLength));
    }

    ImportHeader& header_;
};

} // namespace

bool ImportIzaFile()
{
    ResetImportModel(2);
    if (!AllocInputAtoms(kInitialAtoms))
        return false;
    // P-1 until "Crystal data:" names the group.
    ImportHeader header;
    header.hall_symbol = "-P 1";
    header.number_text = "2";
    header.pg_schoenflies = "i";
    header.pg_hm = "B1";
    header.lattice_letter = "P";
    header.sg_number = 2;
    header.acentric = 0;
    header.lattice_centring = 1;
    header.unique_axis = 1;
    IzaReader reader(header);
    if (!reader.Read())
        return false;
    return FinishImport(1, header);
}
