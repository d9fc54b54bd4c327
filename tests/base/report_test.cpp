#include "base/report.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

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
