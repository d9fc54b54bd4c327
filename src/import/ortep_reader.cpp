#include "import/ortep_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cmath>
#include <string>

namespace {

constexpr int kUnit = 13;
constexpr int kMostOperatorCards = 192;

// Whether the card just read failed, after the message naming its place
// (or where the deck ends, before `what`).
bool ReadFailed(const std::string& what)
{
    if (!FortranRecordFailed(kUnit))
        return false;
    const std::string place = FortranRecordPlace(kUnit);
    const bool ended = place.empty() && FortranStatus(kUnit) == kFortranEndOfFile;
    ShowMessage("Error reading ORTEP file" + (ended ? FileEndPlace(what) : place), "Error");
    return true;
}

// A deck that ends among its atom cards keeps the atoms read: the message
// (a warning, as the model is taken) says where it ends and how many were
// read; before the first atom it is refused.
bool DeckEndsAmongAtoms(const std::string& what, int atoms)
{
    if (atoms == 0) {
        ShowMessage("EOF or other error reading coordinates" + FileEndPlace(what) + " - nothing is imported",
                    "Error");
        return false;
    }
    ShowMessage("EOF or other error reading coordinates" + FileEndPlace(what) + " - the deck ends early; the " +
                    std::to_string(atoms) + (atoms == 1 ? " atom read is" : " atoms read are") + " imported",
                "Warning");
    return true;
}

} // namespace

bool ImportOrtepFile()
{
    if (!OpenFortranImportFile(kUnit))
        return false;
    FortranUnitCloser closer(kUnit);
    if (FortranStatus(kUnit) != 0) {
        ShowMessage("Error opening ORTEP file " + import_file_name, "Error");
        return false;
    }
    ResetImportModel(0);
    ImportHeader header;

    std::string title;
    FortranRead(kUnit, "(A80)", "%s", &title);
    if (ReadFailed("the title card"))
        return false;
    DropLineEnd(title);
    TrimBlanks(title, false, true);
    header.title = title;
    header.title_place = FortranRecordLine(kUnit);

    // The cell; angles below 1 in size are cosines.
    double cell[6] = {};
    FortranRead(kUnit, "(6f9.6)", "%Af", 6, cell);
    if (ReadFailed("the cell card"))
        return false;
    // Blank fields read as 0: an edge that is not there (lengths along the
    // edges are divided by it).
    for (int i = 0; i < 3; ++i)
        if (!(cell[i] > 0)) {
            ShowMessage("Error reading ORTEP file" +
                            FortranRecordPlace(kUnit, FormatString("field %d, a cell edge, is %g, not above 0", i + 1,
                                                                   cell[i])),
                        "Error");
            return false;
        }
    if (std::fabs(cell[3]) < 1) {
        for (int i = 3; i < 6; ++i) {
            if (std::fabs(cell[i]) > 1) {
                ShowMessage("Error reading ORTEP file" +
                                FortranRecordPlace(kUnit, FormatString("field %d \"%g\" is an angle's cosine "
                                                                       "outside -1 to 1",
                                                                       i + 1, cell[i])),
                            "Error");
                return false;
            }
            cell[i] = std::acos(cell[i]) * 180.0 / M_PI;
        }
    }
    for (int i = 0; i < 6; ++i)
        header.cell[i] = cell[i];
    header.cell_found = true;
    header.NoteCellPlace(0, 6, FortranRecordLine(kUnit));

    // One operator a card, translation before the rotation of each row; the
    // last card has a nonzero end flag.
    int end_flag = 0;
    int cards = 0;
    for (; end_flag == 0; ++cards) {
        // The card after the last the model holds would be read as an
        // atom's: the deck is refused at the last card read.
        if (cards == kMostOperatorCards) {
            ShowMessage("Too many symmetry lines" +
                            FortranRecordPlace(kUnit, "symmetry card " + std::to_string(cards) +
                                                          " has no end flag: the deck holds more than " +
                                                          std::to_string(kMostOperatorCards) + " symmetry cards"),
                        "Error");
            return false;
        }
        double t[3] = {}, r[3][3] = {};
        FortranRead(kUnit, "(i1,f14.9,3f3.0,2(f15.9,3f3.0))", "%d %f %Af %f %Af %f %Af", &end_flag, &t[0], 3, r[0],
                    &t[1], 3, r[1], &t[2], 3, r[2]);
        if (ReadFailed("the symmetry card with the end flag"))
            return false;
        double op[3][4];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                op[row][col] = r[row][col];
            op[row][3] = t[row];
        }
        const std::string problem = SymmetryMatrixProblem(op);
        if (!problem.empty()) {
            ShowMessage("Error reading ORTEP file" + FortranRecordPlace(kUnit, problem), "Error");
            return false;
        }
        if (SymmetryMatrixToText(op))
            header.symmetry_found = true;
    }

    // Atoms, two cards each, up to the one whose second card has a nonzero
    // end flag.
    if (!AllocInputAtoms(20))
        return false;
    int atoms = 0;
    bool ended = false;
    do {
        std::string name;
        double unused[2] = {}, xyz[3] = {}, code = 0;
        FortranRead(kUnit, "(a6,3x,2f9.6,3f9.6,f9.0)", "%s %Af %Af %f", &name, 2, unused, 3, xyz, &code);
        if (FortranStatus(kUnit) != 0 || std::ferror(FortranFile(kUnit))) {
            // A field that is no number refuses the deck.
            const std::string place = FortranRecordPlace(kUnit);
            if (!place.empty() || FortranStatus(kUnit) != kFortranEndOfFile) {
                ShowMessage("EOF or other error reading coordinates" + place, "Error");
                return false;
            }
            if (!DeckEndsAmongAtoms("the first card of atom " + std::to_string(atoms + 1), atoms))
                return false;
            break;
        }
        const std::string name_problem = TextFieldProblem(name, "field 1");
        if (!name_problem.empty()) {
            ShowMessage("EOF or other error reading coordinates" + FortranRecordPlace(kUnit, name_problem), "Error");
            return false;
        }
        // Thermal parameters, dropped; a deck that ends here keeps the atom
        // its first card gave.
        double thermal[6] = {}, thermal_type = 0;
        FortranRead(kUnit, "(i1,f8.6,5f9.6,f9.0)", "%d %Af %f", &end_flag, 6, thermal, &thermal_type);
        const std::string place = FortranRecordPlace(kUnit);
        if (!place.empty()) {
            ShowMessage("Error reading ORTEP file" + place, "Error");
            return false;
        }
        ended = FortranStatus(kUnit) == kFortranEndOfFile;
        ImportAtom atom;
        atom.label = name;
        TrimBlanks(atom.label, true, true, true);
        // Codes 0 and 4 give fractions; the others lengths along the edges.
        const double tested = std::trunc(code + 1);
        if (tested == 1 || tested == 5) {
            atom.x = xyz[0], atom.y = xyz[1], atom.z = xyz[2];
        } else {
            atom.x = xyz[0] / cell[0], atom.y = xyz[1] / cell[1], atom.z = xyz[2] / cell[2];
        }
        if (!AddInputAtom(atom))
            return false;
        ++atoms;
        if (ended) {
            DeckEndsAmongAtoms("the second card of atom " + std::to_string(atoms), atoms);
            break;
        }
    } while (end_flag == 0);
    FortranClose(kUnit);
    return FinishImport(1, header);
}
