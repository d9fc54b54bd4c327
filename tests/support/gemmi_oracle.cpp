/*
 * Hands Python scripts to a child process and turns the text they print back into numbers and
 * names. Both readers build a script, pass it through RunGemmi to RunPython and parse the result
 * in the exact order in which the script prints, so a print and the code that reads it must change
 * together. ReadCifWithGemmi goes by a keyword at the start of each line, FractionalizeWithGemmi
 * by position alone.
 */
#include "support/gemmi_oracle.h"

#include "support/test_paths.h"

#include <cstdio>
#include <sstream>

std::string RunGemmi(const std::string& script) { return RunPython("import gemmi\n" + script); }

std::string RunPython(const std::string& script)
{
    TempDir dir;
    const std::string path = dir.Write("oracle.py", script);
    FILE* pipe = popen(("/usr/bin/python3 '" + path + "' 2>&1").c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buffer[4096];
    std::size_t n;
    // Reads to the end of the output before pclose, so the child is not cut off while it still
    // prints.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // A script that raises exits with 1, so its traceback and whatever it printed before are
    // dropped.
    return pclose(pipe) == 0 ? out : std::string();
}

GemmiStructure ReadCifWithGemmi(const std::string& path)
{
    // repr prints enough digits to give back the same double. The Hall symbol has its spaces
    // replaced because the parser reads it as one word.
    const std::string script = "path = r'''" + path + R"('''
st = gemmi.read_small_structure(path)
c = st.cell
print('cell', repr(c.a), repr(c.b), repr(c.c), repr(c.alpha), repr(c.beta), repr(c.gamma))
sg = st.find_spacegroup()
if sg is None:
    # A block that gives its group by the Hall symbol alone.
    block = gemmi.cif.read(path).sole_block()
    hall = block.find_value('_space_group_name_Hall') or block.find_value('_symmetry_space_group_name_Hall')
    sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(gemmi.cif.as_string(hall)))
    st.spacegroup_hm = sg.xhm()
    st.setup_cell_images()
print('group', sg.number, sg.hall.replace(' ', '_'))
for s in st.sites:
    print('site', s.label, s.element.atomic_number, repr(s.fract.x), repr(s.fract.y), repr(s.fract.z))
print('cellatoms', len(st.get_all_unit_cell_sites()))
)";
    GemmiStructure out;
    std::istringstream lines(RunGemmi(script));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "cell") {
            for (double& v : out.cell)
                in >> v;
            // One cell line is enough: a script that failed at a later step would have returned no
            // text at all.
            out.ok = true;
        } else if (key == "group") {
            in >> out.sg_number >> out.hall;
            // Undoes the script's replacement: "-P_2ybc" becomes "-P 2ybc" again.
            for (char& c : out.hall)
                if (c == '_')
                    c = ' ';
        } else if (key == "site") {
            GemmiSite site;
            in >> site.label >> site.atomic_number >> site.fract[0] >> site.fract[1] >> site.fract[2];
            out.sites.push_back(site);
        } else if (key == "cellatoms") {
            in >> out.atoms_in_cell;
        }
    }
    return out;
}

GemmiFractions FractionalizeWithGemmi(const double cell[6], const std::vector<Xyz>& positions)
{
    std::ostringstream script;
    // 17 significant digits carry a double unchanged; the default of 6 would send 10.123456789 as
    // 10.1235.
    script.precision(17);
    script << "cell = gemmi.UnitCell(" << cell[0] << ", " << cell[1] << ", " << cell[2] << ", " << cell[3] << ", "
           << cell[4] << ", " << cell[5] << ")\n"
           << "m = cell.fractionalization_matrix.tolist()\n"
           << "print(' '.join(repr(m[i][j]) for i in range(3) for j in range(3)))\n";
    for (const Xyz& p : positions)
        script << "f = cell.fractionalize(gemmi.Position(" << p[0] << ", " << p[1] << ", " << p[2] << "))\n"
               << "print(repr(f.x), repr(f.y), repr(f.z))\n";
    GemmiFractions out;
    std::istringstream in(RunGemmi(script.str()));
    // The matrix comes first, nine numbers row by row; the triples after it follow the order of
    // positions.
    for (auto& row : out.matrix)
        for (double& v : row)
            in >> v;
    Xyz f;
    while (in >> f[0] >> f[1] >> f[2])
        out.fractions.push_back(f);
    // Running out of text ends the loop without setting bad(), so the count decides: two triples
    // for three positions is a failure.
    out.ok = !in.bad() && out.fractions.size() == positions.size();
    return out;
}
