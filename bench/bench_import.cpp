// links: import_core platform_core
// Imports of large files through the whole import (the reader and the model
// builder with its duplicate removal), on one core:
//   BM_ImportMmcif   a 10 MB mmCIF file of 100 000 atom sites in Cartesian
//                    coordinates, written as the PDB's files are laid out
//   BM_ImportPdb     a PDB file of the same size (about 124 000 atoms)
//   BM_ImportP1Cif/N a small-molecule CIF of N atoms in P 1 (label, type
//                    symbol, fractional coordinates, occupancy, U), and
//   BM_ImportP1Pdb/N the same atoms as a PDB file, side by side: a CIF
//                    reads in time linear in its atoms, within twice the
//                    PDB's time
//   BM_ImportP1CifOneLine/N  the P 1 CIF with its atom loop written on one
//                    line: within twice BM_ImportP1Cif of as many atoms
//   BM_RemoveDuplicates  the duplicate removal alone on 100 000 atoms, one
//                    in ten of them a duplicate of another
//   BM_InputAtomTable    the floor under both imports: the model's table of
//                    100 000 input atoms freed, grown and filled (each
//                    record carries the atom generation's work arrays)
// Counters: atoms imported and MB read per second.
//
//   build/bin/bench_import
#include "base/app_globals.h"
#include "base/report.h"
#include "import/import_asker.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/tables.h"
#include "platform/program_path.h"
#include "symmetry/state.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// OK to the options, the benchmark's file, No to every question.
class Answers : public ImportAsker, public Reporter {
public:
    explicit Answers(std::string path) : path_(std::move(path)) {}
    bool AskImportOptions() override { return true; }
    bool ChooseImportFile(std::string& path) override
    {
        path = path_;
        return true;
    }
    int ChooseDataSet() override { return 1; }
    int Report(const std::string&, const std::string&, long style) override
    {
        return style & wxYES_NO ? wxNO : wxOK;
    }

private:
    std::string path_;
};

struct Setup {
    Setup()
    {
        program_folder = ExecutableFolder();
        symop_capacity = kMaxSymops;
        InitImportTablesAndConstants();
        LoadElementTable();
        ReadElementsFile();
    }
    wxInitializer wx;
};

// Atom positions on a jittered lattice 1.5 Angstrom apart: no duplicates.
struct Positions {
    explicit Positions(unsigned seed) : random(seed), jitter(-0.3, 0.3) {}
    void Next(int n, double xyz[3])
    {
        const int side = 50;
        xyz[0] = 1.5 * (n % side) + jitter(random);
        xyz[1] = 1.5 * ((n / side) % side) + jitter(random);
        xyz[2] = 1.5 * (n / (side * side)) + jitter(random);
    }
    std::mt19937 random;
    std::uniform_real_distribution<double> jitter;
};

const char* const kNames[] = {"N", "CA", "C", "O", "CB", "OG1", "CG2", "SD"};
const char* const kElements[] = {"N", "C", "C", "O", "C", "O", "C", "S"};

// A file of `atoms` records at the positions of seed: header, one record a
// atom (record(file, n, position)), footer. Named by the process and name.
template <class Record>
std::string WriteAtoms(const std::string& name, const char* header, unsigned seed, int atoms, Record record,
                       const char* footer = "")
{
    const std::string path = "/tmp/queltan-bench-" + std::to_string(getpid()) + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs(header, out);
    Positions positions(seed);
    for (int n = 0; n < atoms; ++n) {
        double r[3];
        positions.Next(n, r);
        record(out, n, r);
    }
    std::fputs(footer, out);
    std::fclose(out);
    return path;
}

std::string WriteMmcif(int atoms)
{
    return WriteAtoms(
        ".cif",
        "data_BENCH\n_cell.length_a 80.000\n_cell.length_b 80.000\n_cell.length_c 80.000\n"
        "_cell.angle_alpha 90.00\n_cell.angle_beta 90.00\n_cell.angle_gamma 90.00\n"
        "_symmetry.space_group_name_H-M 'P 1'\n"
        "_atom_sites.fract_transf_matrix[1][1] 0.012500\n_atom_sites.fract_transf_matrix[2][2] 0.012500\n"
        "_atom_sites.fract_transf_matrix[3][3] 0.012500\n#\nloop_\n_atom_site.group_PDB\n"
        "_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n_atom_site.label_alt_id\n"
        "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_entity_id\n"
        "_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n"
        "_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n"
        "_atom_site.auth_seq_id\n_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n"
        "_atom_site.auth_atom_id\n_atom_site.pdbx_PDB_model_num\n",
        1, atoms, [](FILE* out, int n, const double r[3]) {
            std::fprintf(out, "ATOM   %-6d %-2s %-4s . THR A 1 %-5d ? %8.3f %8.3f %8.3f 1.00 %6.2f %-5d THR A %-4s 1\n",
                         n + 1, kElements[n % 8], kNames[n % 8], n / 8 + 1, r[0], r[1], r[2], 20.0 + n % 50,
                         n / 8 + 1, kNames[n % 8]);
        });
}

std::string WritePdb(int atoms)
{
    return WriteAtoms(
        ".pdb",
        "HEADER    BENCHMARK                               01-JAN-20   1BEN              \n"
        "CRYST1   80.000   80.000   80.000  90.00  90.00  90.00 P 1           1          \n",
        2, atoms,
        [](FILE* out, int n, const double r[3]) {
            std::fprintf(out, "ATOM  %5d  %-3s THR A%4d    %8.3f%8.3f%8.3f  1.00%6.2f          %2s  \n", n % 100000,
                         kNames[n % 8], (n / 8) % 10000, r[0], r[1], r[2], 20.0 + n % 50, kElements[n % 8]);
        },
        "END\n");
}

// The same atoms as a P 1 crystal of an 80 A cubic cell (CIF) and as
// Cartesian coordinates in that cell (PDB).
constexpr double kCellEdge = 80.0;
constexpr unsigned kP1Seed = 4;

// The CIF's rows one a line, or all on one line (separator ' ').
std::string WriteP1Cif(int atoms, char separator = '\n')
{
    return WriteAtoms(separator == '\n' ? "-p1.cif" : "-p1-one-line.cif",
                      "data_P1\n_cell_length_a 80.000(2)\n_cell_length_b 80.000(2)\n_cell_length_c 80.000(2)\n"
                      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
                      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                      "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n",
                      kP1Seed, atoms,
                      [separator](FILE* out, int n, const double r[3]) {
                          std::fprintf(out, "%s%d %s %.6f %.6f %.6f 1.0 0.0%02d%c", kElements[n % 8], n + 1,
                                       kElements[n % 8], r[0] / kCellEdge, r[1] / kCellEdge, r[2] / kCellEdge, n % 50,
                                       separator);
                      },
                      "\n");
}

std::string WriteP1Pdb(int atoms)
{
    return WriteAtoms(
        "-p1.pdb", "CRYST1   80.000   80.000   80.000  90.00  90.00  90.00 P 1           1          \n", kP1Seed,
        atoms,
        [](FILE* out, int n, const double r[3]) {
            std::fprintf(out, "HETATM%5d %-4s UNL A   1    %8.3f%8.3f%8.3f  1.00%6.2f          %2s  \n", n % 100000,
                         (kElements[n % 8] + std::to_string(n % 1000)).c_str(), r[0], r[1], r[2], 1.0 + n % 50,
                         kElements[n % 8]);
        },
        "END\n");
}

long FileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

void Import(benchmark::State& state, int format, const std::string& path)
{
    static Setup setup;
    Answers answers(path);
    ImportAsker* previous_asker = SetImportAsker(&answers);
    Reporter* previous = SetReporter(&answers);
    for (auto _ : state) {
        if (!ImportStructureFile(format))
            state.SkipWithError("import failed");
    }
    SetReporter(previous);
    SetImportAsker(previous_asker);
    const double megabytes = FileSize(path) / 1e6;
    state.counters["atoms"] = input_atom_count;
    state.counters["MB"] = megabytes;
    state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
    std::remove(path.c_str());
}

void BM_ImportMmcif(benchmark::State& state) { Import(state, 3, WriteMmcif(100000)); }
BENCHMARK(BM_ImportMmcif)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportPdb(benchmark::State& state)
{
    // A PDB record is 81 bytes: as many as make the mmCIF file's size.
    Import(state, 15, WritePdb(124000));
}
BENCHMARK(BM_ImportPdb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportP1Cif(benchmark::State& state) { Import(state, 3, WriteP1Cif(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ImportP1Cif)->Arg(20000)->Arg(32000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportP1CifOneLine(benchmark::State& state)
{
    Import(state, 3, WriteP1Cif(static_cast<int>(state.range(0)), ' '));
}
BENCHMARK(BM_ImportP1CifOneLine)->Arg(32000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportP1Pdb(benchmark::State& state) { Import(state, 15, WriteP1Pdb(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ImportP1Pdb)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveDuplicates(benchmark::State& state)
{
    static Setup setup;
    Answers quiet("");
    Reporter* previous = SetReporter(&quiet);
    const int count = 100000;
    Positions positions(3);
    std::vector<InputAtom> atoms(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        double r[3];
        positions.Next(n % 10 == 9 ? n - 5 : n, r);
        if (n % 10 == 9) {
            const InputAtom& twin = atoms[static_cast<std::size_t>(n - 5)];
            r[0] = twin.x + 1e-8;
            r[1] = twin.y;
            r[2] = twin.z - 1e-8;
        }
        atoms[static_cast<std::size_t>(n)].x = r[0];
        atoms[static_cast<std::size_t>(n)].y = r[1];
        atoms[static_cast<std::size_t>(n)].z = r[2];
    }
    for (auto _ : state) {
        state.PauseTiming();
        input_atoms.Free();
        GrowArray(input_atoms, count);
        for (int n = 0; n < count; ++n)
            input_atoms[n] = atoms[static_cast<std::size_t>(n)];
        input_atom_count = count;
        state.ResumeTiming();
        RemoveDuplicateAtoms();
    }
    state.counters["atoms_left"] = input_atom_count;
    SetReporter(previous);
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond);

void BM_InputAtomTable(benchmark::State& state)
{
    const int count = 100000;
    for (auto _ : state) {
        input_atoms.Free();
        GrowArray(input_atoms, count);
        for (int n = 0; n < count; ++n)
            input_atoms[n].x = n;
        input_atom_count = count;
    }
    state.counters["MB"] = input_atoms.capacity() * sizeof(InputAtom) / 1e6;
}
BENCHMARK(BM_InputAtomTable)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
