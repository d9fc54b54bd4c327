#include "import/ortep_reader.h"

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

bool ReadFailed()
{
    if (!FortranRecordFailed(kUnit))
        return false;
    ShowMessage("Error reading ORTEP file" + FortranRecordPlace(kUnit), "Error");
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
    if (ReadFailed())
        return false;
    DropLineEnd(title);
    TrimBlanks(title, false, true);
    header.title = title;

    // The cell; angles below 1 in size are cosines.
    double cell[6] = {};
    FortranRead(kUnit, "(6f9.6)", "%Af", 6, cell);
    if (ReadFailed())
        return false;
    if (std::fabs(cell[3]) < 1) {
        for (int i = 3; i < 6; ++i) {
            if (std::fabs(cell[i]) > 1) {
                ShowMessage("Error reading ORTEP file", "Error");
                return false;
            }
            cell[i] = std::acos(cell[i]) * 180.0 / M_PI;
        }
    }
    for (int i = 0; i < 6; ++i)
        header.cell[i] = cell[i];
    header.cell_found = true;

    // One operator a card, translation before the rotation of each row; the
    // last card has a nonzero end flag.
    int end_flag = 0;
    int cards = 0;
    for (; end_flag == 0; ++cards) {
        if (cards == kMostOperatorCards) {
            ShowMessage("Too many symmetry lines", "Error");
            break;
        }
        double t[3] = {}, r[3][3] = {};
        FortranRead(kUnit, "(i1,f14.9,3f3.0,2(f15.9,3f3.0))", "%d %f %Af %f %Af %f %Af", &end_flag, &t[0], 3, r[0],
                    &t[1], 3, r[1], &t[2], 3, r[2]);
        if (ReadFailed())
            return false;
        double op[3][4];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                op[row][col] = r[row][col];
            op[row][3] = t[row];
        }
        if (SymmetryMatrixToText(op))
            header.symmetry_found = true;
    }

    // Atoms, two cards each, up to the one whose second card has a nonzero
    // end flag.
    if (!AllocInputAtoms(20))
        return false;
    do {
        std::string name;
        double unused[2] = {}, xyz[3] = {}, code = 0;
        FortranRead(kUnit, "(a6,3x,2f9.6,3f9.6,f9.0)", "%s %Af %Af %f", &name, 2, unused, 3, xyz, &code);
        if (FortranStatus(kUnit) != 0 || std::ferror(FortranFile(kUnit))) {
            // A deck that ends keeps the atoms before; a field that is no
            // number refuses the deck.
            const std::string place = FortranRecordPlace(kUnit);
            ShowMessage("EOF or other error reading coordinates" + place, "Error");
            if (!place.empty())
                return false;
            break;
        }
        // Thermal parameters, dropped; a deck that ends here keeps the end
        // flag read last.
        double thermal[6] = {}, thermal_type = 0;
        FortranRead(kUnit, "(i1,f8.6,5f9.6,f9.0)", "%d %Af %f", &end_flag, 6, thermal, &thermal_type);
        const std::string place = FortranRecordPlace(kUnit);
        if (!place.empty()) {
            ShowMessage("Error reading ORTEP file" + place, "Error");
            return false;
        }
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
    } while (end_flag == 0);
    FortranClose(kUnit);
    return FinishImport(1, header);
}
