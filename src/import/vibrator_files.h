// Exchange files with the outside lattice-dynamics program VIBRATOR: the
// SIESTA-style .fdf input and the supercell force-constant file (.FC) that
// it reads, and the eigenvector file that it writes. The IXS calculation
// writes its work files IXSwork.fdf and IXSwork.FC in the run's private folder
// (kinds 2 and 3) and reads IXSwork.vectors.
#pragma once

#include <functional>
#include <string>

struct IxsOutsideMode;

// The kind of .fdf file (and of supercell force file) written.
enum FdfKind {
    kFdfSiesta = 0,       // SIESTA input, file chosen by the user
    kFdfVibrator = 1,     // VIBRATOR input, files chosen by the user
    kFdfIxsFresh = 2,     // IXS work files from a fresh supercell run
    kFdfIxsValid = 3,     // IXS .fdf only: the supercell force file is still valid
};

// The IXS work files in the run's private folder.
constexpr const char* kIxsFdfName = "IXSwork.fdf";
constexpr const char* kIxsForceFileName = "IXSwork.FC";
constexpr const char* kIxsVectorsName = "IXSwork.vectors";
// Where the outside program's own output goes.
constexpr const char* kIxsOutputName = "IXSwork.out";

// Writes the .fdf file of fdf_kind. Kind 0 (SIESTA input) lists the
// supercell of the counts supercell_added around the primitive cell of the
// last calculation with the parameters of a SIESTA force-constant run; it
// needs the calculation results of the current model and says so
// otherwise. Kind 1 (VIBRATOR input) lists the central cell of the
// supercell run with the counts and the band path; kinds 2 and 3 write
// IXSwork.fdf in the run's private folder with the single band point of the IXS
// indices (kind 2 the central cell of the supercell run, kind 3 the
// unit-cell atoms). Kinds 1 and 2 need a complete supercell run of
// WriteSupercellForceFile before them (false otherwise, without a message,
// since the run has told the user). Kinds 0 and 1 ask for their file (choose_exchange_file;
// Cancel writes nothing, without a message). Shows "File open failed"
// (caption "Error") when the file cannot be written; true when it was.
bool WriteSiestaFdf(int fdf_kind);

// Runs the supercell calculation (listing_path receives its listing) and
// writes the supercell's Cartesian force constants in eV/A^2: for kind 1 to
// the file the user chooses after the run (Cancel skips it), for kind 2
// IXSwork.FC in the run's private folder. Without valence force constants it
// shows "No primary forces (bonds and angles) - cannot export supercell data"
// (caption "Warning") and runs nothing. end_of_job_sound (when set) is
// called after the run. Every run setting, listing option and translation
// flag is put back after the run. supercell_force_file_valid is set, and
// true returned, only when the file was written completely; results_valid
// is cleared whenever the run took place.
bool WriteSupercellForceFile(std::string& listing_path, int fdf_kind,
                             const std::function<void()>& end_of_job_sound = {});

// Reads the eigenvector file of the outside program at path: the k line,
// whose components (reciprocal bohr, 2 pi included) must agree with
// k_vector (1/A) within 0.0001, then mode_count modes, each with its
// frequency (converted to the program's cm-1) and the real and imaginary
// components of atom_count atoms; take receives each mode (1-based) as it
// is read. False with "Eigenvector file open failed" (caption "Message") or
// the message of the first faulty or missing line (caption "Error").
bool ReadVibratorVectors(const std::string& path, int atom_count, int mode_count, const double k_vector[3],
                         const std::function<void(int mode, const IxsOutsideMode& values)>& take);
