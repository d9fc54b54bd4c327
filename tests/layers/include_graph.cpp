/*
 * Finds the includes that break the order of floors in a source tree. ReadSourceTree collects the
 * files, with ReadIncludes picking the quoted includes out of each text. CheckFloors then gives
 * both ends of an include a floor and a half through UnitOf, turns them into one number with Rank,
 * and reports each include that goes to a higher number. The units and edges it gathers on the
 * way, keyed by that number, go to FindCycles at the end, so cycles come after the single
 * breaches.
 */
#include "include_graph.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A floor and one of its halves.
struct Unit {
    // -1 means that no declared folder holds the path. Rank and UnitName need a floor of 0 or
    // more, so CheckFloors tests for this first.
    int floor = -1;
    bool gui = false;
};

// The place of a unit in the one order of the rules: the core halves in
// floor order, then the GUI halves in floor order.
int Rank(const FloorRules& rules, const Unit& u)
{
    // With three floors, the core half of the second has rank 1 and the GUI half of the first has
    // rank 3.
    return u.floor + (u.gui ? static_cast<int>(rules.floors.size()) : 0);
}

std::string UnitName(const FloorRules& rules, const Unit& u)
{
    return rules.floors[static_cast<size_t>(u.floor)] + (u.gui ? " (GUI)" : " (core)");
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The unit of a path under src/: the floor of the longest declared folder
// that holds it, the half by the ending of the file's name.
Unit UnitOf(const FloorRules& rules, const std::string& path)
{
    const fs::path p(path);
    const std::string folder = p.parent_path().generic_string();
    Unit u;
    size_t best = 0;
    for (size_t i = 0; i < rules.floors.size(); ++i) {
        const std::string& f = rules.floors[i];
        // The "/" keeps a folder such as "model2" out of the floor "model". The longest match
        // wins, so a floor declared inside another takes its own files.
        if ((folder == f || folder.compare(0, f.size() + 1, f + "/") == 0) && f.size() > best) {
            best = f.size();
            u.floor = static_cast<int>(i);
        }
    }
    // The stem has no extension, so bonds_gui.h and bonds_gui.cpp fall into the same half.
    const std::string stem = p.stem().string();
    u.gui = std::any_of(rules.gui_suffixes.begin(), rules.gui_suffixes.end(),
                        [&](const std::string& s) { return EndsWith(stem, s); });
    return u;
}

// The path under src/ that an include names: from src/ when it names a
// folder, else beside the including file.
std::string Resolve(const std::string& from, const std::string& target)
{
    // "tables.h" in model/tables.cpp becomes model/tables.h. Dots such as "../" are worked out on
    // the text alone, and the generic form has forward slashes, as the paths from ReadSourceTree
    // do.
    fs::path p = target.find('/') != std::string::npos ? fs::path(target) : fs::path(from).parent_path() / target;
    return p.lexically_normal().generic_string();
}

struct Edge {
    std::string file;
    int line;
    std::string target;
};

// The cycles of the floor graph: each strongly connected set of more than
// one unit (Tarjan), shown as one way round it with the includes it takes.
std::vector<std::string> FindCycles(const FloorRules& rules, const std::map<int, Unit>& units,
                                    const std::map<std::pair<int, int>, Edge>& edges)
{
    std::map<int, std::vector<int>> next;
    for (const auto& e : edges) next[e.first.first].push_back(e.first.second);
    std::map<int, int> index, low;
    std::vector<int> stack;
    std::set<int> on_stack;
    int counter = 0;
    std::vector<std::vector<int>> components;
    std::function<void(int)> visit = [&](int v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack.insert(v);
        // next[v] adds an empty list for a unit without edges. The recursion may add more entries
        // during this loop, which is fine because a std::map keeps references to its elements
        // valid.
        for (int w : next[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (on_stack.count(w)) {
                // A unit that has left the stack belongs to a finished set and must not lower
                // low[v], or separate sets would run together.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // Only the first unit reached in a set keeps low equal to index; it takes the whole set
        // off the stack.
        if (low[v] != index[v]) return;
        std::vector<int> component;
        int w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) components.push_back(component);
    };
    for (const auto& u : units)
        if (!index.count(u.first)) visit(u.first);

    // One shortest way round each set, from its lowest unit back to it.
    std::vector<std::string> found;
    for (std::vector<int>& component : components) {
        const std::set<int> members(component.begin(), component.end());
        const int start = *members.begin();
        std::map<int, int> came_from;
        std::vector<int> queue = {start};
        // Breadth first, so the way found is a shortest one. The start is not entered in came_from
        // at the outset; its entry appears when an edge leads back to it, and that ends the
        // search.
        for (size_t q = 0; q < queue.size() && !came_from.count(start); ++q)
            for (int w : next[queue[q]])
                if (members.count(w) && !came_from.count(w)) {
                    came_from[w] = queue[q];
                    queue.push_back(w);
                }
        std::vector<int> way = {start};
        // at() finds every entry, because in a strongly connected set some way leads back to the
        // start. The walk goes backwards, so the units between the two ends are reversed below.
        for (int v = came_from.at(start); v != start; v = came_from.at(v)) way.push_back(v);
        way.push_back(start);
        std::reverse(way.begin() + 1, way.end() - 1);
        std::ostringstream text;
        text << "include cycle";
        for (size_t i = 0; i < way.size(); ++i) text << (i ? " -> " : ": ") << UnitName(rules, units.at(way[i]));
        text << ":";
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const Edge& e = edges.at({way[i], way[i + 1]});
            text << " src/" << e.file << ":" << e.line << " includes \"" << e.target << "\";";
        }
        found.push_back(text.str());
    }
    return found;
}

}  // namespace

std::vector<IncludeLine> ReadIncludes(const std::string& text)
{
    // Only blanks may stand before the "#", so an include behind "//" does not match.
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<IncludeLine> includes;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, include_line)) includes.push_back({number, m[1].str()});
    }
    return includes;
}

std::vector<SourceFile> ReadSourceTree(const std::string& root)
{
    std::vector<SourceFile> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.push_back({fs::relative(entry.path(), root).generic_string(), ReadIncludes(text.str())});
    }
    // The directory iterator promises no order. Sorting keeps the messages, and the include chosen
    // for each edge, the same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::vector<std::string> CheckFloors(const FloorRules& rules, const std::vector<SourceFile>& files)
{
    std::set<std::string> known;
    for (const SourceFile& f : files) known.insert(f.path);

    std::vector<std::string> breaches;
    std::map<int, Unit> units;                     // by rank
    std::map<std::pair<int, int>, Edge> edges;     // first include of each pair of ranks
    for (const SourceFile& f : files) {
        const Unit from = UnitOf(rules, f.path);
        if (from.floor < 0) {
            breaches.push_back("src/" + f.path + ": its folder has no place in the declared floors");
            continue;
        }
        units[Rank(rules, from)] = from;
        for (const IncludeLine& inc : f.includes) {
            const std::string path = Resolve(f.path, inc.target);
            if (!known.count(path)) continue;
            const Unit to = UnitOf(rules, path);
            if (to.floor < 0) continue;   // reported with the file itself
            units[Rank(rules, to)] = to;
            const int a = Rank(rules, from), b = Rank(rules, to);
            // emplace keeps the first include of a pair. Includes within one unit make no edge, so
            // a unit never forms a cycle with itself.
            if (a != b) edges.emplace(std::make_pair(a, b), Edge{f.path, inc.line, inc.target});
            // The edge is stored before this test because a cycle also needs its downward
            // includes.
            if (b <= a) continue;
            std::string where = "src/" + f.path + ":" + std::to_string(inc.line) + ": #include \"" + inc.target + "\": ";
            if (!from.gui && to.gui)
                breaches.push_back(where + "a core file (" + UnitName(rules, from) + ") includes a GUI file (" +
                                   UnitName(rules, to) + "); every GUI library sits above every core library");
            else
                breaches.push_back(where + UnitName(rules, from) + " includes " + UnitName(rules, to) +
                                   ", which the declared order puts above it");
        }
    }
    std::vector<std::string> cycles = FindCycles(rules, units, edges);
    breaches.insert(breaches.end(), cycles.begin(), cycles.end());
    return breaches;
}
