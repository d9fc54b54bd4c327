// The printer port: which spooler arguments a port name gives, and a
// device file that is written but never created.
#include "platform/printer_port.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

TEST(PrinterPort, ADeviceFileMustExist)
{
    TempDir dir;
    const std::string device = dir.Write("device", "old");
    PrinterPort port;
    ASSERT_TRUE(port.Open(device));
    ASSERT_TRUE(port.IsOpen());
    std::fputs("page", port.Stream());
    EXPECT_EQ(port.Close(), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(ReadWholeFile(device), "page");

    EXPECT_FALSE(port.Open(dir.File("missing")));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}
