// Entry point of the GUI tests: a plain application object, asserts and the
// toolkit's warnings turned into test failures (a headless assert dialog
// would hang), log to stderr.
#include "support/test_helpers.h"
#include "support/toolkit_log.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sysopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// The application object of the test program: a plain one, unless the
// program defines this function (the application shell's tests run under
// the program's own application class, to see what it does with an
// exception that escapes a command).
wxApp* CreateTestApplication() __attribute__((weak));

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assert " << file.utf8_string() << ":" << line << " " << func.utf8_string() << " "
                  << cond.utf8_string() << " " << msg.utf8_string();
}
} // namespace

int main(int argc, char** argv)
{
    // The whole command line, for a fresh start (the test framework takes
    // its own flags out of argv).
    std::vector<std::string> words(argv, argv + argc);
    // A helper part starts no test framework: registering the tests builds
    // their lists, which may read what the helper's user cannot.
    const bool helper = TestHelperRequested();
    if (!helper) ::testing::InitGoogleTest(&argc, argv);
    if (!helper && ::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    FailTestsOnToolkitWarnings();
    wxApp::SetInstance(CreateTestApplication ? CreateTestApplication() : new wxApp);
    if (!wxEntryStart(argc, argv)) {
        // A busy X server may refuse a connection for a moment while many
        // test programs start at once: start again a few times, then fail
        // with a reason.
        const char* tries = std::getenv("QUELTAN_GUI_TEST_STARTS");
        const int started = tries ? std::atoi(tries) : 1;
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "The display \"%s\" could not be opened (start %d)\n", display ? display : "", started);
        if (started < 5) {
            setenv("QUELTAN_GUI_TEST_STARTS", std::to_string(started + 1).c_str(), 1);
            sleep(1);
            std::vector<char*> again;
            for (std::string& w : words)
                again.push_back(w.data());
            again.push_back(nullptr);
            execv("/proc/self/exe", again.data());
        }
        return 2;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    wxInitAllImageHandlers();
    // A helper part of a test (QUELTAN_TEST_HELPER) runs with the toolkit
    // started and ends as the test program does.
    int rc = 0;
    if (!RunRequestedTestHelper(rc))
        rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
