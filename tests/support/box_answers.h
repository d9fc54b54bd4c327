// How the user answers a question box: one of its buttons, or Esc or the
// close box, each answered as the program's message boxes answer it.
//
//   BoxAnswers answers(BoxWay::Esc);   // every question of the test
//   ... the code under test asks ...
//   EXPECT_EQ(answers.entries[0].style, wxYES_NO | wxCANCEL);
#pragma once

#include "base/message_box_gui.h"
#include "support/recorder.h"

#include <wx/defs.h>

#include <string>

enum class BoxWay { Yes, No, Cancel, Esc, CloseBox };

// The toolkit's id of a way out of a box (the close box has none).
inline int BoxId(BoxWay answer)
{
    switch (answer) {
    case BoxWay::Yes: return wxID_YES;
    case BoxWay::No: return wxID_NO;
    case BoxWay::Cancel:
    case BoxWay::Esc: return wxID_CANCEL;
    case BoxWay::CloseBox: break;
    }
    return wxID_NONE;
}

inline const char* BoxWayName(BoxWay answer)
{
    switch (answer) {
    case BoxWay::Yes: return "Yes";
    case BoxWay::No: return "No";
    case BoxWay::Cancel: return "Cancel";
    case BoxWay::Esc: return "Esc";
    case BoxWay::CloseBox: return "CloseBox";
    }
    return "";
}

// Answers every question as the message box does for the way out given.
class BoxAnswers : public ReportRecorder {
public:
    explicit BoxAnswers(BoxWay answer) : answer_(answer) {}
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        if (style & (wxYES_NO | wxCANCEL))
            ReportRecorder::Answer(MessageBoxAnswer(BoxId(answer_), style));
        return ReportRecorder::Report(text, caption, style);
    }

private:
    BoxWay answer_;
};
