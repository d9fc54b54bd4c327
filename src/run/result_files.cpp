// Result files: listing header and trailer, the binary modes file, and the
// opening lines of the spectrum-plot and motion files.
#include "run/result_files.h"

#include "base/program_identity.h"
#include "base/utilities.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

FILE* listing_file = nullptr;
FILE* modes_file = nullptr;
FILE* spectrum_plot_file = nullptr;
FILE* modes_text_file = nullptr;
// The writers need both this flag and a non-null modes_file; CloseModesFile clears the two
// together.
int modes_file_open = 0;
int modes_file_named_after_data = 0;
std::string modes_file_path;
// Copy of displacement_display taken by WriteResultHeaders; back to 0 when the modes file is
// closed.
int modes_displacement_display = 0;

namespace {

constexpr int kTitleBytes = 80;
// 8 bytes of species and parity, four doubles (32), and the record's own offset (8) make 48; the
// atoms' vectors follow.
constexpr int kRecordBytes = 48;
constexpr double kLowFrequency = 0.1;

// Little-endian packing, whatever the machine.
inline void StoreInt64(unsigned char* p, std::int64_t v)
{
    // Shifting the unsigned form is well defined for negative values too. Byte i takes bits 8i to
    // 8i + 7, so 258 is stored as 2, 1 and six zeros.
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
inline void StoreDouble(unsigned char* p, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    StoreInt64(p, static_cast<std::int64_t>(u));
}
void PutInt32(std::vector<unsigned char>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
void PutInt64(std::vector<unsigned char>& out, std::int64_t v)
{
    // The vector grows before data() is taken, since growing may move its storage.
    out.resize(out.size() + 8);
    StoreInt64(out.data() + out.size() - 8, v);
}
double GetDouble(const unsigned char* p)
{
    std::uint64_t u = 0;
    // Starts from the highest byte, the reverse of StoreInt64, so p[0] ends in the lowest bits.
    for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Writes at the stream's current position, so callers seek first. A short write counts as failure.
bool WriteBytes(const std::vector<unsigned char>& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), modes_file) == bytes.size();
}

// Zero when genat holds fewer atoms than primary_atom_count, so no loop or size here meets a
// negative count.
int SecondaryAtomCount() { return genat.count > primary_atom_count ? genat.count - primary_atom_count : 0; }

}  // namespace

std::string VersionDateLine()
{
    std::string time_text, date_text;
    GetDateTimeStrings(time_text, date_text);
    // snprintf cuts a longer line to 511 characters. The line carries no newline; the callers add
    // their own.
    char line[512];
    std::snprintf(line, sizeof line, "%s %s  Date: %9s  Time: %9s", version_text.c_str(), release_date_text.c_str(),
                  date_text.c_str(), time_text.c_str());
    return line;
}

void WriteListingHeader(FILE* file, const std::string& data_path)
{
    if (!file) return;
    std::fprintf(file, "%s", VersionDateLine().c_str());
    std::fprintf(file, "\nFile: %s\n", data_path.c_str());
    std::fprintf(file, "\nTitle: %-s\n", model_title.c_str());
}

void WriteListingTrailer(FILE* file)
{
    if (!file) return;
    std::fprintf(file, "\n%s", VersionDateLine().c_str());
}

void WriteSpectrumPlotOpening(FILE* file, const std::string& data_path)
{
    if (!file) return;
    std::fprintf(file, "%s  File: %s\n", VersionDateLine().c_str(), data_path.c_str());
    std::fprintf(file, "%-s\n", model_title.c_str());
}

void WriteMotionFileOpening(FILE* file, const std::string& data_path)
{
    if (!file) return;
    // An empty lattice letter becomes P in the global itself, so the change outlasts this call.
    if (lattice_letter[0] == '\0') {
        lattice_letter[0] = 'P';
        lattice_letter[1] = '\0';
    }
    std::fprintf(file, "QLTWIN1\n");
    std::fprintf(file, "%s\n", VersionDateLine().c_str());
    std::fprintf(file, "File: %s\n", data_path.c_str());
    std::fprintf(file, "%-s\n", model_title.c_str());
    // The cell angles are kept in radians; the file takes degrees.
    const double to_degrees = 180.0 / 3.14159265358979323846;
    std::fprintf(file, " %s %f %f %f %f %f %f\n", lattice_letter, cell_a, cell_b, cell_c, cell_alpha * to_degrees,
                 cell_beta * to_degrees, cell_gamma * to_degrees);
}

namespace {

// Prints count entries of value with format, per_first on the first line
// and per_line on the others, and ends the last line.
void PrintRun(FILE* f, const char* format, int value, int count, int per_first, int per_line)
{
    int on_line = 0, limit = per_first;
    for (int i = 0; i < count; ++i) {
        std::fprintf(f, format, value);
        if (++on_line == limit || i == count - 1) {
            std::fprintf(f, "\n");
            on_line = 0;
            limit = per_line;
        }
    }
}

}  // namespace

// Fills in unset settings first, whether or not a file is open, because zero stands for "not set"
// and the blocks below print some of these values. Each output block is then written only if its
// own switch and stream allow it.
void WriteResultHeaders(const std::vector<LocatedBondRow>& bonds, const double centroid[3])
{
    // The pair is replaced only when both factors are zero; a single zero is kept as a setting.
    if (SpectraPlotParams.raman_factor_a == 0.0 && SpectraPlotParams.raman_factor_b == 0.0) {
        SpectraPlotParams.raman_factor_a = 45.0;
        SpectraPlotParams.raman_factor_b = 0.3;
    }
    if (SpectraPlotParams.raman_line_width == 0.0) SpectraPlotParams.raman_line_width = 10.0;
    if (SpectraPlotParams.ir_line_width == 0.0) SpectraPlotParams.ir_line_width = 25.0;
    if (SpectraPlotParams.ir_min_transmission == 0.0) SpectraPlotParams.ir_min_transmission = 1.0;
    if (displacement_scale == 0.0) displacement_scale = 1.0;
    modes_displacement_display = displacement_display;
    // Clears the values but keeps the size of every list.
    for (auto& observed : mode_observed_frequencies) std::fill(observed.begin(), observed.end(), 0.0);

    const int n = primary_atom_count;
    const int secondary = SecondaryAtomCount();
    const int bond_count = static_cast<int>(bonds.size());
    // Three fewer than the 3n degrees of freedom: 5 primary atoms give 12.
    const int vibrations = 3 * n - 3;

    if (listing_file && !conversion_mode) {
        FILE* f = listing_file;
        std::fprintf(f, "\n------------------------------------ \n\n  Atomic Displacement Parameters\n\n");
        std::fprintf(f, energy_per_cell ? "  Normalize energy to molecule or unit cell \n"
                                        : "  Normalize energy to 100 atoms \n");
        std::fprintf(f, "  Atomic displacement factor: %7.2f \n", displacement_scale);
        static const char* const kDisplays[3] = {"  Displacements are actual atomic motions\n",
                                                 "  Displacements are mass-weighted normal coordinates\n",
                                                 "  Displacements are raw eigenvectors\n"};
        // A value outside 0..2 prints no line, which also keeps the index inside kDisplays.
        if (displacement_display >= 0 && displacement_display <= 2) std::fprintf(f, "%s", kDisplays[displacement_display]);
    }

    if (write_spectrum_plot && spectrum_plot_file) {
        FILE* f = spectrum_plot_file;
        std::fprintf(f, "%5d%5d%5d%5d%5d%5d%5d%5d\n", secondary, bond_count, vibrations, 0, 0, 0, 0, 0);
        // Each list gives its leading number and pair count, then its pairs on one line; an empty
        // list still leaves a blank line.
        for (const LegacyPairList& list : legacy_pair_lists) {
            std::fprintf(f, "%5d%5d\n", list.leading, static_cast<int>(list.pairs.size()));
            for (const auto& pair : list.pairs) std::fprintf(f, "%5d%5d", pair[0], pair[1]);
            std::fprintf(f, "\n");
        }
        const SpectraPlotSettings& p = SpectraPlotParams;
        std::fprintf(f, "%12.3e%12.3e%12.3e%12.3e%12.3e%12.3e\n", p.ir_line_width, p.raman_line_width,
                     p.ir_min_transmission, p.horizontal_scale, 0.0, 0.0);
        std::fprintf(f, "%12.3e%12.3e%12.3e%12.3e%12.3e%12.3e\n", p.min_wavenumber, p.max_wavenumber,
                     p.ir_max_intensity, p.raman_max_intensity, 0.0, 0.0);
    }

    if (write_modes_text && modes_text_file) {
        FILE* f = modes_text_file;
        std::fprintf(f, "%5d%5d%5d%5d%5d%5d%5d%5d%5d\n", n, secondary, bond_count, vibrations, 0, 0, 0, 0, 0);
        std::fprintf(f, "%8.3f%8.3f\n", 0.5, 100.0);
        PrintRun(f, "%3d", 1, vibrations, 24, 24);
        std::fprintf(f, "%4d", atom_type_count);
        // PrintRun ends the line only when it has entries, so a zero count needs its newline here.
        if (atom_type_count == 0) std::fprintf(f, "\n");
        PrintRun(f, "%3d", 4, atom_type_count, 23, 24);
        std::fprintf(f, "%4d", bond_spec_count);
        if (bond_spec_count == 0) std::fprintf(f, "\n");
        PrintRun(f, "%3d", 1, bond_spec_count, 23, 24);
        std::fprintf(f, "0\n");
        std::fprintf(f, "0    0.00 0    0.00 0    0.00 0    0.00 0    0.00 0    0.00\n");
        std::fprintf(f, "%5d %5d %5d\n", no_translation_a, no_translation_b, no_translation_c);
        // Written transposed: line j holds Cartesian component j of a, b and c.
        for (int j = 0; j < 3; ++j)
            std::fprintf(f, "%13.5e %13.5e %13.5e\n", lattice_orientation[0][j], lattice_orientation[1][j],
                         lattice_orientation[2][j]);
        for (int s = 0; s < secondary; ++s) {
            // Primary atom numbers, 12 to a line; an entry beyond the table's capacity is written
            // as 0.
            std::fprintf(f, "%5d", s < iprim.capacity() ? iprim[s] : 0);
            if ((s + 1) % 12 == 0 || s == secondary - 1) std::fprintf(f, "\n");
        }
        // Primary atoms come first, then the secondary ones, in genat order.
        for (int q = 0; q < n + secondary; ++q) {
            const GeneratedAtom& g = genat[q];
            double x[3];
            for (int j = 0; j < 3; ++j) {
                x[j] = 0.0;
                // Adds the centroid, if given, to the Cartesian coordinates and multiplies the row
                // vector by L^-1, which gives fractional coordinates.
                for (int k = 0; k < 3; ++k)
                    x[j] += (g.coordinates[k] + (centroid ? centroid[k] : 0.0)) * fractional_matrix[k][j];
            }
            std::fprintf(f, "%5d%5d%14.5f%14.5f%14.5f  %-6s\n", q + 1, g.type_number, x[0], x[1], x[2], g.label);
        }
        for (int q = 0; q < bond_count; ++q) {
            const LocatedBondRow& b = bonds[static_cast<size_t>(q)];
            std::fprintf(f, "%5d%5d%5d%5d%5d\n", q + 1, b.fcon, b.atoms[0], b.atoms[1], b.atoms[2]);
        }
    }
}

// A second call does nothing more, as the stream is closed only while modes_file_open is set. The
// record positions are left as they are.
void CloseModesFile()
{
    if (modes_file_open) {
        if (modes_file) std::fclose(modes_file);
        modes_file = nullptr;
        modes_file_open = 0;
    }
    modes_displacement_display = 0;
}

// Writes title, three counts, primary atoms of the secondary ones and record positions at
// mds_header_position. The size is 80 + 12 + 4 per secondary atom + 8 per mode: 2 secondary atoms
// and 12 modes take 196 bytes. A rewrite must keep both counts, or the header changes length
// against the records behind it.
bool WriteModesFileHeader(int mode_count)
{
    if (!modes_file_open || !modes_file) return false;
    std::vector<unsigned char> bytes;
    char title[kTitleBytes];
    std::memset(title, 0, sizeof title);
    // A longer title is cut at 80 bytes and then has no closing zero; a shorter one is padded with
    // zeros.
    std::memcpy(title, model_title.data(), std::min<size_t>(model_title.size(), kTitleBytes));
    bytes.insert(bytes.end(), title, title + kTitleBytes);
    const int secondary = SecondaryAtomCount();
    PutInt32(bytes, primary_atom_count);
    PutInt32(bytes, secondary);
    PutInt32(bytes, mode_count);
    for (int s = 0; s < secondary; ++s) PutInt32(bytes, s < iprim.capacity() ? iprim[s] : 0);
    // Modes whose position is not known yet get 0, which a later rewrite of the header can
    // replace.
    for (int m = 0; m < mode_count; ++m)
        PutInt64(bytes, m < static_cast<int>(mode_record_positions.size()) ? mode_record_positions[static_cast<size_t>(m)]
                                                                            : 0);
    if (std::fseek(modes_file, static_cast<long>(mds_header_position), SEEK_SET) != 0) return false;
    return WriteBytes(bytes) && std::fflush(modes_file) == 0;
}

// Appends one record of 48 + 32n bytes for n primary atoms. The position is added to
// mode_record_positions only after the whole record is written, so a failed write leaves no entry.
bool WriteModeRecord(const std::string& species, char parity, double frequency, double ir, double raman,
                     double depolarization, const double* displacements)
{
    if (!modes_file_open || !modes_file) return false;
    // Records go at the end. A seek empties the stream's buffer, so it is
    // made only when the stream is not where the last record ended.
    static FILE* appending_to = nullptr;
    static long end_of_records = -1;
    long offset = std::ftell(modes_file);
    if (appending_to != modes_file || offset != end_of_records) {
        if (std::fseek(modes_file, 0, SEEK_END) != 0) return false;
        offset = std::ftell(modes_file);
    }
    if (offset < 0) return false;
    // Kept between records: one is written for every mode.
    static std::vector<unsigned char> bytes;
    // The buffer may still hold the previous record; every byte of it is set again below.
    bytes.resize(static_cast<size_t>(kRecordBytes) + 32 * static_cast<size_t>(std::max(primary_atom_count, 0)));
    unsigned char* p = bytes.data();
    std::memset(p, 0, 8);
    // The species is cut or blank-padded to three characters; parity takes the fourth byte and the
    // next four stay zero.
    for (size_t i = 0; i < 3; ++i) p[i] = i < species.size() ? static_cast<unsigned char>(species[i]) : ' ';
    p[3] = static_cast<unsigned char>(parity);
    StoreDouble(p + 8, frequency);
    StoreDouble(p + 16, ir);
    StoreDouble(p + 24, raman);
    StoreDouble(p + 32, depolarization);
    StoreInt64(p + 40, offset);
    p += kRecordBytes;
    // A frequency of 0.1 or less, negative ones included, gets zero displacements, as does a null
    // pointer.
    const bool moving = frequency > kLowFrequency;
    for (int i = 0; i < primary_atom_count; ++i, p += 32) {
        double d[3] = {0.0, 0.0, 0.0};
        if (moving && displacements)
            for (int c = 0; c < 3; ++c) d[c] = displacements[3 * i + c];
        // The fourth value of each atom is the length of its displacement: (3, 4, 0) gives 5.
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        StoreDouble(p, d[0]);
        StoreDouble(p + 8, d[1]);
        StoreDouble(p + 16, d[2]);
        StoreDouble(p + 24, length);
    }
    // Cleared before writing, so that after a failed write the next call seeks to the end afresh
    // instead of trusting the old position.
    appending_to = nullptr;
    if (!WriteBytes(bytes)) return false;
    appending_to = modes_file;
    end_of_records = offset + static_cast<long>(bytes.size());
    mode_record_positions.push_back(offset);
    return true;
}

// Reads the record of a 0-based mode into four values per atom, x, y, z and length. On any failure
// vectors keeps its old contents, since the result is swapped in only at the end.
ModeLoad ReadModeVectors(int mode, std::vector<double>& vectors)
{
    if (!modes_file || mode < 0 || mode >= static_cast<int>(mode_record_positions.size())) return ModeLoad::kSeekFailed;
    const int n = primary_atom_count;
    const int secondary = SecondaryAtomCount();
    std::vector<unsigned char> block(static_cast<size_t>(32 * n));
    // Records follow the header: a mode without a record (one the solver
    // skipped) has no position beyond it.
    const std::int64_t position = mode_record_positions[static_cast<size_t>(mode)];
    // Skips the 48 leading bytes to reach the first atom. The seek is also what lets a stream last
    // used for writing be read.
    if (position <= mds_header_position ||
        std::fseek(modes_file, static_cast<long>(position + kRecordBytes), SEEK_SET) != 0)
        return ModeLoad::kSeekFailed;
    if (n > 0 && std::fread(block.data(), 1, block.size(), modes_file) != block.size()) return ModeLoad::kReadFailed;
    std::vector<double> read(static_cast<size_t>(4 * (n + secondary)), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            read[static_cast<size_t>(4 * i + k)] = GetDouble(&block[static_cast<size_t>(32 * i + 8 * k)]);
    // A secondary atom moves as its primary one. With n = 3, s = 0 and iprim[0] = 2, values 4..7
    // are copied to 12..15.
    for (int s = 0; s < secondary; ++s) {
        const int p = s < iprim.capacity() ? iprim[s] : 0;
        // An entry that names no primary atom leaves the secondary atom's vector at zero.
        if (p < 1 || p > n) continue;
        for (int k = 0; k < 4; ++k)
            read[static_cast<size_t>(4 * (n + s) + k)] = read[static_cast<size_t>(4 * (p - 1) + k)];
    }
    vectors.swap(read);
    return ModeLoad::kLoaded;
}

ModeLoad LoadModeVectors(int mode)
{
    return ReadModeVectors(mode, mode_vectors);
}

// To be called after the mode records are written: only then can the header carry their positions.
bool RewriteModesHeaderAndLoadFirstMode()
{
    if (!modes_file_open || !modes_file) return false;
    if (!WriteModesFileHeader(mode_counts[0])) return false;
    // Sized and zeroed beforehand, so the early return below, or a failed load, still leaves one
    // zero vector per atom.
    mode_vectors.assign(static_cast<size_t>(4 * (primary_atom_count + SecondaryAtomCount())), 0.0);
    // A first mode that the solver skipped (no frequency, as the
    // translations of a crystal without bonds) has no record: its vectors
    // stay zero. Only a record that cannot be read back is a failure.
    if (mode_record_positions.empty() || mode_record_positions[0] <= mds_header_position) return true;
    return LoadModeVectors(0) == ModeLoad::kLoaded;
}
