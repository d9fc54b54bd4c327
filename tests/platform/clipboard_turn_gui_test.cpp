// The tests that put something on the X clipboard and read it back take
// the clipboard in turns (support/x_clipboard.h). A test program ends some
// time after its turn: as it ends, the toolkit gives up whatever clipboard
// it still believes it owns, clearing it under whichever test has the turn
// by then, unless the turn gave the clipboard up before it passed on.
#include "platform/clipboard.h"
#include "support/spawned_process.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char kFormat[] = "application/x-queltan-turn-test";

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A test program that has its turn, puts its bytes on the clipboard and
// ends once told to, without serving the toolkit in between (as a test
// program whose last test is over).
int TakeATurnThenEndWhenTold()
{
    {
        const ClipboardTurn turn;
        if (PutBytesOnClipboard(kFormat, Bytes("earlier")) != ClipboardResult::kDone)
            return 1;
    }
    const char* given = std::getenv("TURN_GIVEN");
    const char* end = std::getenv("TURN_END");
    if (!given || !end)
        return 2;
    std::ofstream(given).put('\n');
    while (!std::filesystem::exists(end))
        usleep(10000);
    return 0;
}
const bool registered = RegisterTestHelper("clipboard-turn-then-end", TakeATurnThenEndWhenTold);

} // namespace

TEST(ClipboardTurn, AProgramEndingAfterItsTurnLeavesTheClipboardOfTheNextTurnAlone)
{
    ASSERT_TRUE(registered);
    TempDir dir;
    SpawnedProcess earlier({TestProgramPath()},
                           {{"QUELTAN_TEST_HELPER", "clipboard-turn-then-end"},
                            {"TURN_GIVEN", dir.File("given")},
                            {"TURN_END", dir.File("end")}},
                           dir.File("earlier.txt"));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.File("given")) || earlier.Ended(); }, 60000, PumpEvents));
    ASSERT_TRUE(std::filesystem::exists(dir.File("given"))) << ReadWholeFile(dir.File("earlier.txt"));

    const ClipboardTurn turn;
    ASSERT_EQ(PutBytesOnClipboard(kFormat, Bytes("ours")), ClipboardResult::kDone);
    dir.Write("end", "\n");
    ASSERT_TRUE(earlier.WaitForEnd(60000));
    EXPECT_EQ(earlier.HowItEnded(), "exited with 0") << ReadWholeFile(dir.File("earlier.txt"));
    const std::string read = dir.File("read.bin");
    const ToolRun run = ReadClipboardTarget(kFormat, read);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(read), "ours");
}
