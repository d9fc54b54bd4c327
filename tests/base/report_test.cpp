#include "base/report.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <string>

TEST(Reporter, RecorderKeepsMessagesAndAnswersFromScript)
{
    ReportRecorder rec;
    ShowMessage("Failed to open ELEMENTS file", "Error");
    rec.Answer(wxNO).Answer(wxCANCEL);
    EXPECT_EQ(AskQuestion("Delete old forces?", "", wxYES_NO | wxCANCEL), wxNO);
    EXPECT_EQ(AskQuestion("Delete old forces?", "", wxYES_NO | wxCANCEL), wxCANCEL);
    ASSERT_EQ(rec.entries.size(), 3u);
    EXPECT_EQ(rec.entries[0].caption, "Error");
    EXPECT_EQ(rec.Count("Delete old forces?"), 2);
}

TEST(Reporter, DefaultAnswersNegativelyAndRecorderRestoresPrevious)
{
    {
        ReportRecorder rec;
    }
    EXPECT_EQ(AskQuestion("q", "", wxOK | wxCANCEL), wxCANCEL);
    EXPECT_EQ(AskQuestion("q", "", wxYES_NO), wxNO);
}

// A text of a file quoted in a message may hold control characters: the
// reporter gets them by their names, the whole message with them, and line
// feeds and tabs as they are.
TEST(Reporter, ControlCharactersReachTheReporterByTheirNames)
{
    ReportRecorder rec;
    ShowMessage(std::string("Line \"C1\t0\0.5\x7f\x1b\" cannot be read\nsecond line", 43), "Error");
    rec.Answer(wxYES);
    EXPECT_EQ(AskQuestion(std::string("Add \"\f\0\"?", 9), "", wxYES_NO), wxYES);
    ASSERT_EQ(rec.entries.size(), 2u);
    EXPECT_EQ(rec.entries[0].text, "Line \"C1\t0<NUL>.5<DEL><ESC>\" cannot be read\nsecond line");
    EXPECT_EQ(rec.entries[1].text, "Add \"<FF><NUL>\"?");
}
