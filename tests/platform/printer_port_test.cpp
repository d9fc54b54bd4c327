// The printer port: which spooler arguments a port name gives, and a
// device or named pipe that is written, never a plain file, and never
// created.
#include "platform/printer_port.h"

#include "support/printer_device.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using Words = std::vector<std::string>;

TEST(PrinterPort, SpoolerArgumentsOfAPortName)
{
    struct Case {
        const char* port;
        Words arguments;
    } cases[] = {
        {"LPT1", {"lp"}},
        {"lpt1", {"lp"}},
        {"", {"lp"}},
        {"LPT2", {"lp", "-d", "LPT2"}},
        {"HP_LaserJet_4250_in_room_2.17", {"lp", "-d", "HP_LaserJet_4250_in_room_2.17"}},
        {"-x", {"lp", "-d", "-x"}},
        {"/dev/usb/lp0", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpoolerArguments(c.port), c.arguments) << "port '" << c.port << "'";
}

// A port named by a file name is a device or a named pipe that is there:
// the page goes to it. A plain file there (a user's, 100 kB) is refused and
// left whole, bytes and time; so is a folder; a name that is not there is
// not made.
TEST(PrinterPort, APortIsADeviceOrANamedPipeThatIsThere)
{
    TempDir dir;
    // A named pipe that a printing program reads.
    PrinterDevice printer(dir.File("printer"));
    ASSERT_TRUE(printer.Made());
    PrinterPort port;
    ASSERT_TRUE(port.Open(printer.Path())) << port.Failure();
    std::fputs("page", port.Stream());
    EXPECT_EQ(port.Close(), 0);
    EXPECT_EQ(printer.Printed(), "page");

    ASSERT_TRUE(port.Open("/dev/null")) << port.Failure();
    std::fputs("page", port.Stream());
    EXPECT_EQ(port.Close(), 0);

    std::string bytes(100 * 1024, ' ');
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>('a' + k % 26);
    const std::string file = dir.Write("report.txt", bytes);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_FALSE(port.Open(file));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Failure(), file + " is not a printer: a printer port names a device or a named pipe");
    EXPECT_EQ(ReadWholeFile(file), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    EXPECT_FALSE(port.Open(dir.path()));
    EXPECT_FALSE(port.IsOpen());

    EXPECT_FALSE(port.Open(dir.File("missing")));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}
