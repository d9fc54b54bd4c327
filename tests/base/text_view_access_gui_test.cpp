// The text window's field read as an assistive tool reads it: a text window
// on a listing runs in a program of its own with the accessibility bridge
// on, beside a private session bus and accessibility bus, and a pyatspi
// script finds the field by its role and reads its text, character count,
// caret and selection, and where characters are drawn. Everything the test starts ends with it: the buses,
// the services the accessibility bus starts, the program.
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "support/gui_harness.h"
#include "support/spawned_process.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A line of the listing: its bytes (a Latin-1 byte among UTF-8 of two and
// four bytes, CR LF at the end), what a tool reads of it, and its
// characters (as a text field counts them: CR and LF one each).
std::string LineBytes(int k)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", k);
    return std::string("Mode ") + digits + " fr\xC3\xA9q \xF0\x9F\x98\x80 Latin\xE9\r\n";
}
std::string LineRead(int k)
{
    std::string line = LineBytes(k);
    line.replace(line.size() - 3, 1, "\xC3\xA9");
    return line;
}
constexpr long kLineCharacters = 26;
constexpr int kLines = 10000; // some 300 KB
// The last line: a letter with a combining accent, an emoji with its skin
// tone (each drawn as one), and a word.
const char kLastLine[] = "cafe\xCC\x81 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD end";
constexpr long kLastLineStart = kLines * kLineCharacters;
constexpr long kCharacters = kLastLineStart + 12;

// The selection the window is given: from a digit of line 2500 to the "q"
// after the two-byte character of line 7000, with the caret there.
constexpr long kSelectFrom = 2500 * kLineCharacters + 7;
constexpr long kSelectTo = 7000 * kLineCharacters + 14;

// Where the tool puts the caret, and where it inserts "xyz".
constexpr long kToolCaret = 8888 * kLineCharacters + 5;
constexpr long kToolInsertAt = 4321 * kLineCharacters + 10;

// A text window on the listing with the selection set; it tells the test
// it is ready and ends when told (or after two minutes), writing down what
// its field holds then.
int TextWindowOnTheBus()
{
    const char* listing = std::getenv("LISTING");
    const char* ready = std::getenv("READY");
    const char* end = std::getenv("END");
    const char* state = std::getenv("STATE");
    if (!listing || !ready || !end || !state)
        return 2;
    int geometry[5] = {10, 10, 600, 400, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, listing, nullptr, wxID_ANY, "Text file [listing.qnd]");
    frame->TextField()->SetSelection(kSelectFrom, kSelectTo);
    frame->TextField()->ShowPosition(kSelectTo);
    PumpEvents();
    std::ofstream(ready).put('\n');
    WaitFor([&] { return std::filesystem::exists(end); }, 120000, PumpEvents);
    const TextView* field = frame->TextField();
    std::ofstream(state) << "last=" << field->GetLastPosition() << "\ncaret=" << field->GetInsertionPoint()
                         << "\ninserted=" << field->GetValue().Mid(kToolInsertAt, 3).utf8_string() << "\n";
    // The typing goes with the window, unasked.
    frame->TextField()->DiscardEdits();
    frame->Destroy();
    PumpEvents();
    return 0;
}
const bool registered = RegisterTestHelper("text-window-on-bus", TextWindowOnTheBus);

// The whole numbers of a list "a,b,c".
std::vector<int> Numbers(const std::string& list)
{
    std::vector<int> numbers;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::atoi(item.c_str()));
    return numbers;
}

// The processes of this machine whose environment holds marker.
std::vector<pid_t> ProcessesMarked(const std::string& marker)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (environment.find(marker) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// While it lives, the processes that the test's children leave behind
// (the services a bus starts) become children of the test, so that they
// can be ended and collected; at its end every process marked with the
// test's folder is ended.
class Household {
public:
    explicit Household(std::string marker) : marker_(std::move(marker)) { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Household()
    {
        EndAll();
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    // Ends and collects what is left; the processes that were left.
    std::vector<pid_t> EndAll()
    {
        std::vector<pid_t> left = ProcessesMarked(marker_);
        for (pid_t pid : left)
            kill(pid, SIGKILL);
        WaitFor([&] { return ProcessesMarked(marker_).empty(); }, 10000);
        // Collect the children among them (others were not the test's).
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        return left;
    }

private:
    std::string marker_;
};

std::map<std::string, std::string> ReadKeys(const std::string& output)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Offsets the tool reads the character, line and word of, with what it
// must find there.
struct Probe {
    const char* what;
    long offset;
    long character;
    long line_start;
    long line_end;
    std::string line;
};

} // namespace

TEST(TextViewAccess, AToolReadsTheListingsTextCountCaretAndSelectionThroughTheAccessibilityBus)
{
    ASSERT_TRUE(registered);
    TempDir dir;
    const std::string run = dir.File("run");
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    std::string listing_bytes;
    std::string read;
    for (int k = 0; k < kLines; ++k) {
        listing_bytes += LineBytes(k);
        read += LineRead(k);
    }
    listing_bytes += kLastLine;
    read += kLastLine;
    const std::string listing = dir.Write("listing.qnd", listing_bytes);

    Household household(dir.path());
    const std::string session_bus = "unix:path=" + dir.File("session-bus");
    const std::string a11y_bus = "unix:path=" + dir.File("a11y-bus");
    // No display for the buses and the services they start: nothing of
    // them is left on the X server.
    const std::map<std::string, std::string> buses = {
        {"XDG_RUNTIME_DIR", run},
        {"DBUS_SESSION_BUS_ADDRESS", session_bus},
        {"AT_SPI_BUS_ADDRESS", a11y_bus},
        {"NO_AT_BRIDGE", ""},
    };
    std::map<std::string, std::string> services = buses;
    services["DISPLAY"] = "";
    {
        SpawnedProcess session({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + session_bus}, services,
                               dir.File("session-bus.log"));
        SpawnedProcess a11y({"/usr/bin/dbus-daemon", "--config-file=/usr/share/defaults/at-spi2/accessibility.conf",
                             "--nofork", "--address=" + a11y_bus},
                            services, dir.File("a11y-bus.log"));
        ASSERT_TRUE(WaitFor([&] {
            return std::filesystem::exists(dir.File("session-bus")) && std::filesystem::exists(dir.File("a11y-bus"));
        }, 20000)) << ReadWholeFile(dir.File("session-bus.log")) << ReadWholeFile(dir.File("a11y-bus.log"));

        std::map<std::string, std::string> window = buses;
        window["QUELTAN_TEST_HELPER"] = "text-window-on-bus";
        window["LISTING"] = listing;
        window["READY"] = dir.File("ready");
        window["END"] = dir.File("end");
        window["STATE"] = dir.File("state");
        SpawnedProcess program({TestProgramPath()}, window, dir.File("program.log"));
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.File("ready")) || program.Ended(); }, 60000));
        ASSERT_TRUE(std::filesystem::exists(dir.File("ready"))) << ReadWholeFile(dir.File("program.log"));

        const std::vector<Probe> probes = {
            {"a letter after a two-byte character", 5000 * kLineCharacters + 14, 'q', 5000 * kLineCharacters,
             5001 * kLineCharacters, LineRead(5000)},
            {"a four-byte character", 9999 * kLineCharacters + 16, 0x1F600, 9999 * kLineCharacters,
             10000 * kLineCharacters, LineRead(9999)},
            {"a Latin-1 byte", 123 * kLineCharacters + 23, 0xE9, 123 * kLineCharacters, 124 * kLineCharacters,
             LineRead(123)},
            {"the LF of a CR LF", 77 * kLineCharacters + 25, '\n', 77 * kLineCharacters, 78 * kLineCharacters,
             LineRead(77)},
            {"the last character", kCharacters - 1, 'd', kLastLineStart, kCharacters, kLastLine},
            {"a combining accent", kLastLineStart + 4, 0x301, kLastLineStart, kCharacters, kLastLine},
            {"a letter under an accent", kLastLineStart + 3, 'e', kLastLineStart, kCharacters, kLastLine},
        };
        std::vector<std::string> tool = {"/usr/bin/python3", SourcePath("tests/base/read_text_field.py"),
                                         std::to_string(program.pid()), "30", std::to_string(kToolCaret),
                                         std::to_string(kToolInsertAt)};
        for (const Probe& p : probes)
            tool.push_back(std::to_string(p.offset));
        SpawnedProcess reader(tool, buses, dir.File("reader.log"));
        const bool read_in_time = reader.WaitForEnd(90000);
        std::ofstream(dir.File("end")).put('\n');
        EXPECT_TRUE(program.WaitForEnd(30000));
        EXPECT_EQ(program.HowItEnded(), "exited with 0") << ReadWholeFile(dir.File("program.log"));
        ASSERT_TRUE(read_in_time);
        const std::string output = ReadWholeFile(dir.File("reader.log"));
        std::map<std::string, std::string> keys = ReadKeys(output);
        ASSERT_EQ(keys["found"], "yes") << output << ReadWholeFile(dir.File("program.log"));
        EXPECT_EQ(keys["role"], "text");
        EXPECT_NE(keys["interfaces"].find("EditableText"), std::string::npos) << keys["interfaces"];
        EXPECT_NE(("," + keys["interfaces"] + ",").find(",Text,"), std::string::npos) << keys["interfaces"];
        EXPECT_EQ(keys["name"], Hex("Text file [listing.qnd]"));
        EXPECT_EQ(keys["count"], std::to_string(kCharacters));
        EXPECT_EQ(keys["caret"], std::to_string(kSelectTo));
        EXPECT_EQ(keys["selections"], std::to_string(kSelectFrom) + "," + std::to_string(kSelectTo));
        EXPECT_TRUE(keys["text"] == Hex(read)) << "the text read differs (" << keys["text"].size() / 2 << " bytes, "
                                               << read.size() << " expected)";
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            const std::string at = "@" + std::to_string(p.offset);
            EXPECT_EQ(keys["character" + at], std::to_string(p.character));
            EXPECT_EQ(keys["line" + at],
                      std::to_string(p.line_start) + "," + std::to_string(p.line_end) + "," + Hex(p.line));
        }
        // Words as the desktop's field gives them: from a word's start to
        // the next word's ("fréq", its blank, the emoji and the next blank),
        // from a word's end to the next word's end. A combining accent is
        // inside its word.
        const long word = 5000 * kLineCharacters + 11;
        EXPECT_EQ(keys["word@" + std::to_string(probes[0].offset)],
                  std::to_string(word) + "," + std::to_string(word + 7) + "," + Hex("fr\xC3\xA9q \xF0\x9F\x98\x80 "));
        EXPECT_EQ(keys["wordend@" + std::to_string(probes[0].offset)],
                  std::to_string(word - 1) + "," + std::to_string(word + 4) + "," + Hex(" fr\xC3\xA9q"));
        const std::string accent = std::to_string(kLastLineStart + 4);
        EXPECT_EQ(keys["word@" + accent], std::to_string(kLastLineStart) + "," + std::to_string(kLastLineStart + 9) + "," +
                                              Hex("cafe\xCC\x81 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "));
        EXPECT_EQ(keys["wordend@" + std::to_string(kCharacters - 1)],
                  std::to_string(kLastLineStart + 5) + "," + std::to_string(kCharacters) + "," +
                      Hex(" \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD end"));
        // A line from the line break before it to its end.
        EXPECT_EQ(keys["lineend@" + std::to_string(kCharacters - 1)], std::to_string(kLastLineStart - 2) + "," +
                                                                           std::to_string(kCharacters) + "," +
                                                                           Hex("\r\n" + std::string(kLastLine)));
        EXPECT_EQ(keys["lineend@" + std::to_string(probes[0].offset)],
                  std::to_string(4999 * kLineCharacters + 24) + "," + std::to_string(5000 * kLineCharacters + 24) + "," +
                      Hex("\r\n" + LineRead(5000).substr(0, LineRead(5000).size() - 2)));
        // The accent has the box of its letter: the two are drawn as one.
        const std::vector<int> letter = Numbers(keys["box@" + std::to_string(kLastLineStart + 3)]);
        ASSERT_EQ(letter.size(), 4u);
        EXPECT_GT(letter[2], 0) << "width";
        EXPECT_EQ(keys["box@" + accent], keys["box@" + std::to_string(kLastLineStart + 3)]);


        // Where the caret's character ("q") and the next are drawn: in the
        // field, side by side, and a point inside the box is that character,
        // on the screen and in the window's coordinates alike.
        const std::vector<int> box = Numbers(keys["box@" + std::to_string(kSelectTo)]);
        const std::vector<int> next = Numbers(keys["box@" + std::to_string(kSelectTo + 1)]);
        const std::vector<int> field = Numbers(keys["field"]);
        const std::vector<int> origin = Numbers(keys["window"]);
        ASSERT_EQ(box.size(), 4u) << output;
        ASSERT_EQ(next.size(), 4u) << output;
        ASSERT_EQ(field.size(), 4u) << output;
        ASSERT_EQ(origin.size(), 2u) << output;
        EXPECT_GT(box[2], 0) << "width";
        EXPECT_GT(box[3], 0) << "height";
        EXPECT_GE(box[0], field[0]);
        EXPECT_GE(box[1], field[1]);
        EXPECT_LE(box[0] + box[2], field[0] + field[2]);
        EXPECT_LE(box[1] + box[3], field[1] + field[3]);
        EXPECT_EQ(next[0], box[0] + box[2]) << "the next character follows";
        EXPECT_EQ(next[1], box[1]);
        EXPECT_EQ(keys["at_box"], std::to_string(kSelectTo));
        EXPECT_EQ(keys["window_box"], std::to_string(box[0] - origin[0]) + "," + std::to_string(box[1] - origin[1]) +
                                          "," + std::to_string(box[2]) + "," + std::to_string(box[3]));
        EXPECT_EQ(keys["at_window_box"], std::to_string(kSelectTo));
        EXPECT_EQ(keys["at_outside"], "-1");
        // Right of a line's last character: the line's end (its CR).
        EXPECT_EQ(keys["right_of_line"], std::to_string(7000 * kLineCharacters + 24));

        // What the tool did reached the field, and the field told it.
        const std::string caret_set = keys["caret_set"];
        EXPECT_TRUE(caret_set == std::to_string(kToolCaret) || caret_set == std::to_string(kToolCaret + 1)) << caret_set;
        EXPECT_EQ(keys["caret_event"], caret_set);
        EXPECT_EQ(keys["caret_after"], caret_set);
        EXPECT_EQ(keys["insert_event"], std::to_string(kToolInsertAt) + ",3");
        EXPECT_EQ(keys["count_after"], std::to_string(kCharacters + 3));
        EXPECT_EQ(keys["inserted"], Hex("xyz"));
        std::map<std::string, std::string> state = ReadKeys(ReadWholeFile(dir.File("state")));
        EXPECT_EQ(state["last"], std::to_string(kCharacters + 3));
        // The user's caret stays on its text, moved on by what the tool
        // inserted before it.
        EXPECT_EQ(state["caret"], std::to_string(std::stol(caret_set) + 3));
        EXPECT_EQ(state["inserted"], "xyz");

        session.Signal(SIGTERM);
        a11y.Signal(SIGTERM);
        EXPECT_TRUE(session.WaitForEnd(10000));
        EXPECT_TRUE(a11y.WaitForEnd(10000));
    }
    // The services the accessibility bus started end with it.
    EXPECT_TRUE(WaitFor([&] { return ProcessesMarked(dir.path()).empty(); }, 10000));
    EXPECT_TRUE(household.EndAll().empty());
}
