// A reader of a made-up format of a few keywords, written for the tests:
// it follows the import protocol as every real reader does and so drives
// the whole import frame (data sets, questions, failures) before the real
// readers exist. One record a line, keyword first, words separated by
// blanks:
//
//   TITLE text              the title
//   CELL a b c al be ga     the cell (degrees)
//   SYSTEM n                crystal system code; SETTING n rhombohedral setting
//   SPGR symbol             H-M symbol; HALL symbol; NUMBER n
//   CENTRING n              lattice centring code; ACENTRIC n
//   NOTRANS a b c           no-translation flags; KIND n structure kind
//   CARTSYM file            Cartesian point symmetry from that .sym file
//   SYMM text               an operator text (marks symmetry found)
//   MATRIX r11 r12 r13 t1 r21 r22 r23 t2 r31 r32 r33 t3   an operator as rows
//   FRAC m11 m12 m13 v1 ... m33 v3   the mmCIF fractionalisation
//   ATOM label x y z [type text [type number]]
//   RESET mode              ResetImportModel(mode) again
//   MOLECULE                SetImportAsMolecule; FORCE: operators are the source
//   NORMALIZE               NormalizeCellForSystem before finishing
//   ASK text                a question (OK / Cancel); Cancel ends the import
//   FAIL                    the reader fails here
//   DATA name               starts a data set: with several the user chooses one
//
// Lines beginning with "!" and blank lines are skipped.
#pragma once

#include "import/import_dispatch.h"

#include <string>

bool ReadMadeUpFile();

// Puts the made-up reader into the slot of format id while it lives, and
// the slot's entry back afterwards.
class MadeUpReaderSlot {
public:
    explicit MadeUpReaderSlot(int format_id, ImportAsking asking = ImportAsking::UnlessOpen);
    ~MadeUpReaderSlot();
    MadeUpReaderSlot(const MadeUpReaderSlot&) = delete;
    MadeUpReaderSlot& operator=(const MadeUpReaderSlot&) = delete;

private:
    int format_id_;
    ImportReaderEntry saved_;
};
