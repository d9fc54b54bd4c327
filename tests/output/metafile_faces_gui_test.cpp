// The faces a metafile names for its text: a WMF or EMF file of the
// structure (its atom labels and its caption) or of the spectra, in colour
// or in black and white, names for every text the face the settings ask
// for (Times New Roman), which this system lacks and draws in a stand-in.
// Read in the file's own records: the font each text is drawn in is the
// one selected last (object slots, handles, saved states) before it.
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "platform/installed_faces.h"
#include "small_picture_sample.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/test_paths.h"
#include "view/structure_plot.h"

#include <gtest/gtest.h>
#include <wx/fontenum.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A text of a metafile and the face of the font it is drawn in (empty when
// no font is selected).
struct DrawnText {
    std::string text;
    std::string face;
};

std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(k)));
    return v;
}

// The texts of a standard metafile (after its placeable header, if any):
// each record is its size in 16-bit words, its function and its
// parameters. An object made takes the lowest free slot of the object
// table; a font (CreateFontIndirect) holds an 18-byte head and its face.
std::vector<DrawnText> StandardMetafileTexts(const std::string& bytes)
{
    constexpr unsigned kSaveDc = 0x001E, kRestoreDc = 0x0127, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
                       kCreateFont = 0x02FB, kTextOut = 0x0521, kExtTextOut = 0x0A32;
    // The functions that make an object.
    const std::set<unsigned> kCreates = {0x00F7, 0x0142, 0x01F9, 0x02FA, 0x02FB, 0x02FC, 0x06FF};
    std::vector<DrawnText> texts;
    std::size_t at = Little(bytes, 0, 4) == 0x9AC6CDD7u ? 22 : 0;
    at += 2 * Little(bytes, at + 2, 2);   // the header's size in words
    struct Slot {
        bool used = false;
        bool font = false;
        std::string face;
    };
    std::vector<Slot> slots;
    std::string face;
    std::vector<std::string> saved;
    while (at + 6 <= bytes.size()) {
        const std::size_t words = Little(bytes, at, 4);
        const unsigned function = Little(bytes, at + 4, 2);
        if (words < 3 || at + 2 * words > bytes.size())
            break;
        const std::size_t p = at + 6;
        if (kCreates.count(function)) {
            Slot made{true, function == kCreateFont, {}};
            if (made.font)
                for (std::size_t k = p + 18; k < p + 18 + 32 && bytes[k] != 0; ++k)
                    made.face += bytes[k];
            std::size_t slot = 0;
            while (slot < slots.size() && slots[slot].used)
                ++slot;
            if (slot == slots.size())
                slots.emplace_back();
            slots[slot] = made;
        } else if (function == kSelectObject) {
            const std::size_t slot = Little(bytes, p, 2);
            if (slot < slots.size() && slots[slot].font)
                face = slots[slot].face;
        } else if (function == kDeleteObject) {
            const std::size_t slot = Little(bytes, p, 2);
            if (slot < slots.size())
                slots[slot] = Slot{};
        } else if (function == kSaveDc) {
            saved.push_back(face);
        } else if (function == kRestoreDc) {
            if (!saved.empty()) {
                face = saved.back();
                saved.pop_back();
            }
        } else if (function == kTextOut) {
            const std::size_t count = Little(bytes, p, 2);
            texts.push_back({bytes.substr(p + 2, count), face});
        } else if (function == kExtTextOut) {
            const std::size_t count = Little(bytes, p + 4, 2);
            const unsigned options = Little(bytes, p + 6, 2);
            const std::size_t string_at = p + 8 + ((options & 0x0006) ? 8 : 0);
            texts.push_back({bytes.substr(string_at, count), face});
        }
        at += 2 * words;
    }
    return texts;
}

// The texts of an enhanced metafile: each record is its type, its size in
// bytes and its parameters. A font (EXTCREATEFONTINDIRECTW) has its handle
// and a LOGFONTW, whose face (32 UTF-16 units) follows a 28-byte head.
std::vector<DrawnText> EnhancedMetafileTexts(const std::string& bytes)
{
    constexpr std::uint32_t kSaveDc = 33, kRestoreDc = 34, kSelectObject = 37, kDeleteObject = 40,
                            kCreateFont = 82, kExtTextOutA = 83, kExtTextOutW = 84;
    std::vector<DrawnText> texts;
    std::map<std::uint32_t, std::string> fonts;   // by handle
    std::string face;
    std::vector<std::string> saved;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t type = Little(bytes, at, 4), size = Little(bytes, at + 4, 4);
        if (size < 8 || at + size > bytes.size())
            break;
        if (type == kCreateFont) {
            std::string made;
            for (std::size_t k = at + 12 + 28; k < at + 12 + 28 + 64 && Little(bytes, k, 2) != 0; k += 2)
                made += static_cast<char>(Little(bytes, k, 2) < 0x100 ? Little(bytes, k, 2) : '?');
            fonts[Little(bytes, at + 8, 4)] = made;
        } else if (type == kSelectObject) {
            const auto font = fonts.find(Little(bytes, at + 8, 4));
            if (font != fonts.end())
                face = font->second;
        } else if (type == kDeleteObject) {
            fonts.erase(Little(bytes, at + 8, 4));
        } else if (type == kSaveDc) {
            saved.push_back(face);
        } else if (type == kRestoreDc) {
            if (!saved.empty()) {
                face = saved.back();
                saved.pop_back();
            }
        } else if (type == kExtTextOutA || type == kExtTextOutW) {
            // The text record follows the bounds, the graphics mode and the
            // scales: reference point, count, offset of the characters.
            const std::size_t count = Little(bytes, at + 44, 4), string_at = at + Little(bytes, at + 48, 4);
            std::string text;
            for (std::size_t k = 0; k < count; ++k)
                text += type == kExtTextOutA ? bytes.at(string_at + k)
                                             : static_cast<char>(Little(bytes, string_at + 2 * k, 2));
            texts.push_back({text, face});
        }
        at += size;
    }
    return texts;
}

struct FaceCase {
    const char* name;
    int type;       // the dialog's: 1 placeable WMF, 2 EMF
    bool colour;
    bool spectra;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

const FaceCase kFaceCases[] = {
    {"wmf_colour_structure", 1, true, false},     {"wmf_black_and_white_structure", 1, false, false},
    {"emf_colour_structure", 2, true, false},     {"emf_black_and_white_structure", 2, false, false},
    {"wmf_colour_spectra", 1, true, true},        {"wmf_black_and_white_spectra", 1, false, true},
    {"emf_colour_spectra", 2, true, true},        {"emf_black_and_white_spectra", 2, false, true},
};

class MetafileFaces : public SmallPictureSample, public ::testing::WithParamInterface<FaceCase> {
protected:
    // The picture written through the Metafile command as the case sets
    // it; the texts of the file.
    std::vector<DrawnText> Write()
    {
        const FaceCase& c = GetParam();
        const std::string path = dir_.File(std::string(c.name) + (c.type == 2 ? ".emf" : ".wmf"));
        graph_kind = c.spectra ? 3 : 0;
        const std::string window = c.spectra ? "Spectra Window" : "Atoms Window";
        ModalScript script(&rec_);
        script.On("Windows Metafile - " + window, [&](wxDialog& dialog) {
            SelectRadioItem(&dialog, Cmetafile::ID_TYPE, c.type);
            SelectRadioItem(&dialog, Cmetafile::ID_COLOR, c.colour ? 1 : 0);
            ClickButton(&dialog, wxID_OK);
        });
        script.Answer(c.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile", wxID_OK,
                      GivePath(path));
        Cmetafile dialog;
        EXPECT_TRUE(dialog.Run(c.spectra ? 1 : 0, nullptr, window));
        EXPECT_TRUE(script.Done());
        const std::string bytes = ReadWholeFile(path);
        return c.type == 2 ? EnhancedMetafileTexts(bytes) : StandardMetafileTexts(bytes);
    }
};

TEST_P(MetafileFaces, EveryTextNamesTheFaceTheSettingsAskFor)
{
    // Only a face the system lacks tells the name asked from the face drawn.
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename("Times New Roman"));
    ASSERT_NE(InstalledFaceName("Times New Roman"), "");
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    const std::vector<DrawnText> texts = Write();
    EXPECT_EQ(rec_.All(), "");
    std::set<std::string> labels;
    for (int j = 1; j <= PlottedAtomCount(); ++j)
        labels.insert(AtomLabelText(j));
    int labels_seen = 0, others_seen = 0;
    for (const DrawnText& t : texts) {
        const bool label = !GetParam().spectra && labels.count(t.text);
        (label ? labels_seen : others_seen) += 1;
        EXPECT_EQ(t.face, "Times New Roman") << (label ? "the label " : "the text ") << '"' << t.text << '"';
    }
    // The structure: its labels and its caption; the spectra: their
    // scales and titles.
    if (!GetParam().spectra) {
        EXPECT_GT(labels_seen, 0);
    }
    EXPECT_GT(others_seen, 0);
}

INSTANTIATE_TEST_SUITE_P(DevicesColoursAndPictures, MetafileFaces, ::testing::ValuesIn(kFaceCases),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

} // namespace
