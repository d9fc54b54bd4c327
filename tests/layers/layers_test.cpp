// The floors of the program: every #include under src/ points to the
// including file's own floor or one below it in the order that
// src/CMakeLists.txt declares, and the floor graph has no cycle. The checker
// itself is tried on small made-up trees first.
#include "include_graph.h"
#include "layers_declared.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Builds the rules from the arrays in layers_declared.h. Their order is the order of the floors,
// so the lowest has to come first there.
FloorRules DeclaredRules()
{
    return {{std::begin(kDeclaredFloors), std::end(kDeclaredFloors)},
            {std::begin(kGuiSuffixes), std::end(kGuiSuffixes)}};
}

// Three floors, lowest first, and the project's GUI endings.
FloorRules SmallRules() { return {{"base", "model", "editors/forces"}, {"_dialog", "_gui"}}; }

// One line for each breach, for the failure messages.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

}  // namespace

TEST(Layers, SourceTreeIncludesPointDownAndHaveNoCycle)
{
    const std::vector<SourceFile> files = ReadSourceTree(QUELTAN_SOURCE_TREE);
    // A tree with few or no files would have no breaches and pass, so a wrong path has to fail
    // here.
    ASSERT_GT(files.size(), 100u);
    const std::vector<std::string> breaches = CheckFloors(DeclaredRules(), files);
    EXPECT_TRUE(breaches.empty()) << Joined(breaches);
}

TEST(Layers, IncludeLinesAreReadWithTheirNumbers)
{
    const std::vector<IncludeLine> includes =
        ReadIncludes("// #include \"not/this.h\" in a comment\n#include \"model/tables.h\"\n#include <vector>\n"
                     "  #  include  \"base/report.h\"  // spaced\n");
    ASSERT_EQ(includes.size(), 2u);
    EXPECT_EQ(includes[0].line, 2);
    EXPECT_EQ(includes[0].target, "model/tables.h");
    EXPECT_EQ(includes[1].line, 4);
    EXPECT_EQ(includes[1].target, "base/report.h");
}

TEST(Layers, IncludesOfTheOwnFloorAndBelowPass)
{
    // "tables.h" without a folder is looked for beside model/tables.cpp. "vector" becomes
    // model/vector, which is not among these files, and makes no edge.
    const std::vector<SourceFile> files = {
        {"base/report.h", {}},
        {"model/tables.h", {{3, "base/report.h"}}},
        {"model/tables.cpp", {{1, "model/tables.h"}, {2, "tables.h"}, {3, "vector"}}},
        {"editors/forces/bonds_dialog.cpp", {{1, "model/tables.h"}, {2, "editors/forces/bonds_gui.h"}}},
        {"editors/forces/bonds_gui.h", {{1, "base/report.h"}}},
        {"editors/forces/bonds.cpp", {{1, "editors/forces/bonds.h"}}},
        {"editors/forces/bonds.h", {}},
        {"base/message_box_gui.cpp", {{1, "editors/forces/bonds.h"}}},   // any core is below any GUI half
    };
    EXPECT_TRUE(CheckFloors(SmallRules(), files).empty()) << Joined(CheckFloors(SmallRules(), files));
}

TEST(Layers, AnUpwardIncludeIsNamedWithItsFileAndLine)
{
    const std::vector<SourceFile> files = {
        {"base/utilities.cpp", {{1, "base/report.h"}, {7, "model/tables.h"}}},
        {"base/report.h", {}},
        {"model/tables.h", {}},
    };
    const std::vector<std::string> breaches = CheckFloors(SmallRules(), files);
    ASSERT_EQ(breaches.size(), 1u) << Joined(breaches);
    EXPECT_EQ(breaches[0], "src/base/utilities.cpp:7: #include \"model/tables.h\": base (core) includes model (core), "
                           "which the declared order puts above it");
}

TEST(Layers, ACoreFileIncludingAGuiFileIsNamed)
{
    // Even a GUI file of a lower floor is above every core file.
    const std::vector<SourceFile> files = {
        {"editors/forces/bonds.cpp", {{4, "base/validialog_gui.h"}}},
        {"base/validialog_gui.h", {}},
    };
    // With three floors, base (GUI) has rank 3 and editors/forces (core) rank 2, although base is
    // the lowest floor.
    const std::vector<std::string> breaches = CheckFloors(SmallRules(), files);
    ASSERT_EQ(breaches.size(), 1u) << Joined(breaches);
    EXPECT_EQ(breaches[0], "src/editors/forces/bonds.cpp:4: #include \"base/validialog_gui.h\": a core file "
                           "(editors/forces (core)) includes a GUI file (base (GUI)); every GUI library sits above "
                           "every core library");
}

TEST(Layers, ACycleIsNamedWithTheIncludesThatCloseIt)
{
    // The cycle runs between floors, not files: base/report.cpp and base/report.h are both base
    // (core), so the two includes close a ring although no file includes itself through another.
    const std::vector<SourceFile> files = {
        {"base/report.cpp", {{2, "model/tables.h"}}},
        {"model/tables.h", {{5, "base/report.h"}}},
        {"base/report.h", {}},
    };
    const std::vector<std::string> breaches = CheckFloors(SmallRules(), files);
    // The upward include is reported by itself first, and the cycle follows as the second entry.
    // The include in model/tables.h points down and is no breach of its own; it shows up only as a
    // step of the cycle.
    ASSERT_EQ(breaches.size(), 2u) << Joined(breaches);
    EXPECT_EQ(breaches[1], "include cycle: base (core) -> model (core) -> base (core): src/base/report.cpp:2 "
                           "includes \"model/tables.h\"; src/model/tables.h:5 includes \"base/report.h\";");
}

TEST(Layers, AFolderOutsideTheDeclaredFloorsIsNamed)
{
    // The declared floor is editors/forces, so editors/other is outside although it shares the
    // parent folder. Both files are reported even though they include nothing.
    const std::vector<SourceFile> files = {{"plotting/axes.cpp", {}}, {"editors/other/list.cpp", {}}};
    const std::vector<std::string> breaches = CheckFloors(SmallRules(), files);
    ASSERT_EQ(breaches.size(), 2u) << Joined(breaches);
    EXPECT_EQ(breaches[0], "src/plotting/axes.cpp: its folder has no place in the declared floors");
    EXPECT_EQ(breaches[1], "src/editors/other/list.cpp: its folder has no place in the declared floors");
}
