// A damaged ELEMENTS.DAT: every field of the first elements replaced in turn
// by a hostile value, and every line cut short. Both readers keep the 102
// default atom types and a usable element table, whatever the file holds.
#include "support/model_fixture.h"

#include "model/elements.h"
#include "support/damaged_variants.h"
#include "support/test_paths.h"

#include <sstream>

namespace {

class DamagedElementsTest : public ModelTest {
protected:
    TempDir folder_;
};

TEST_F(DamagedElementsTest, ReadersKeepTheirTables)
{
    // The first twelve elements of the shipped file are enough to damage
    // every kind of field.
    std::istringstream shipped(ReadWholeFile(SourcePath("data/ELEMENTS.DAT")));
    std::string head, line;
    for (int k = 0; k < 12 && std::getline(shipped, line); ++k) head += line + "\n";
    const std::vector<std::string> variants =
        DamagedVariants(head, {"0", "-1", "-2147483648", "2147483647", "1e308", "Xx"}, false);
    ASSERT_GT(variants.size(), 500u);
    program_folder = folder_.path();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        SCOPED_TRACE("variant " + std::to_string(v) + ":\n" + variants[v]);
        folder_.Write("ELEMENTS.DAT", variants[v]);
        recorder.Clear();
        ReadElementsFile();
        ASSERT_EQ(atom_type_count, 102);
        for (int z = 1; z <= 102; ++z) ASSERT_EQ(atom_types[z - 1].type_number, z);
        LoadElementTable();
        ASSERT_GE(element_count, 1);
        ASSERT_LE(element_count, 150);
        // Any label finds an atomic number of the table.
        for (const char* label : {"C1", "N", "XX", ""}) {
            const int z = LookupElement(label);
            bool listed = false;
            for (int e = 1; e <= element_count; ++e) listed = listed || element_numbers[e] == z;
            ASSERT_TRUE(listed || z == element_numbers[1]) << label << " gives " << z;
        }
    }
}

} // namespace
