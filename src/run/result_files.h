// The result files of a calculation, named after the data file: the listing
// (.qnd, text), the binary modes file (.mds), the spectrum-plot file (.spc,
// text) and the motion file (.mot, text).
//
// Modes file (little-endian, no padding): header at offset 0 = 80 bytes of
// the title, int32 N (primary atoms), int32 S (secondary atoms), int32 M
// (modes), int32 primary atom of each secondary atom, int64 file offset of
// each mode record; then per mode a 48-byte record (8-byte species label,
// double frequency, IR intensity, Raman intensity, depolarisation ratio,
// int64 offset of the record itself) followed by N blocks of four doubles
// (dx, dy, dz, length).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern FILE* listing_file;
extern FILE* modes_file;
extern FILE* spectrum_plot_file;
extern FILE* modes_text_file;
extern int modes_file_open;
extern int modes_file_named_after_data;
extern std::string modes_file_path;
// The displacement choice (displacement_display) that the vectors of the
// modes file are divided by (DisplacementDivisor): the choice of the run
// that wrote them, whatever Basic Parameters chose since; 0, the actual
// motions, while no run has written the open file.
extern int modes_displacement_display;
constexpr std::int64_t mds_header_position = 0;

// "%s %s  Date: %9s  Time: %9s" with the version, release date, date, time.
std::string VersionDateLine();

// The listing header (version line, file, title) and the trailer.
void WriteListingHeader(FILE* file, const std::string& data_path);
void WriteListingTrailer(FILE* file);

// Opening lines of the spectrum-plot and motion files.
void WriteSpectrumPlotOpening(FILE* file, const std::string& data_path);
void WriteMotionFileOpening(FILE* file, const std::string& data_path);

// One located bond coordinate as the motion file lists it.
struct LocatedBondRow {
    int fcon;
    int atoms[3];   // its first three atom numbers
};

// Once per run, after the internal coordinates are located and before the
// first solution: sets the plot and displacement defaults, notes the
// displacement choice of the modes file, clears the
// observed wavenumbers of the modes, and writes the displacement block of
// the listing and the header blocks of the spectrum-plot and motion files
// (those that are open). bonds are the located bond coordinates; centroid
// is the shift that took the atoms to their centre of mass (null: none).
void WriteResultHeaders(const std::vector<LocatedBondRow>& bonds, const double centroid[3]);

// Closes the modes file when it is open.
void CloseModesFile();

// Writes the modes-file header at its position with mode_count modes: the
// record offsets are mode_record_positions, padded with zeros to mode_count.
// False on a write error or without an open modes file.
bool WriteModesFileHeader(int mode_count);

// Appends one mode record at the end of the modes file and registers its
// offset in mode_record_positions. species is the species name (its first
// three characters are kept), parity 'g', 'u' or ' '. displacements holds
// dx, dy, dz of each primary atom; all four values of an atom are written as
// 0 when frequency is not above 0.1.
bool WriteModeRecord(const std::string& species, char parity, double frequency, double ir, double raman,
                     double depolarization, const double* displacements);

// Reads the displacements of mode (0-based, in the order of
// mode_record_positions) from the modes file: dx, dy, dz and length of every
// primary atom, a secondary atom copying its primary atom. vectors is
// replaced only when the whole record was read; on a failed seek (no open
// file, no record of that mode) or read it keeps what it had.
enum class ModeLoad { kLoaded, kSeekFailed, kReadFailed };
ModeLoad ReadModeVectors(int mode, std::vector<double>& vectors);

// The same into mode_vectors, sized for the primary and secondary atoms by a
// good read; a failure leaves the mode shown as it was.
ModeLoad LoadModeVectors(int mode);

// The end of a run: rewrites the header with the final mode count (mode
// counts of the main configuration) and reads the first mode into
// mode_vectors (secondary atoms copy their primary atom; a first mode the
// solver skipped leaves them zero). False when the file could not be read
// back.
bool RewriteModesHeaderAndLoadFirstMode();
