// A text field in a frame of its own, in a fixed-pitch font, for the tests
// of the field's drawing, keys and habits.
#pragma once

#include "base/text_view_gui.h"

#include "support/gui_harness.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>

class TextViewFixture : public ::testing::Test {
public:
    using Offset = TextDocument::Offset;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "text view", wxPoint(40, 40), wxSize(520, 360));
        view_ = new TextView(frame_, wxID_ANY, wxDefaultPosition, wxSize(504, 300), "text");
        view_->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
        frame_->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        PumpEvents();
    }
    // The field shows bytes, read from a file.
    void Show(const std::string& bytes) { ASSERT_TRUE(view_->LoadFile(dir_.Write("shown.txt", bytes))); }
    std::string Text() const { return view_->Document().Bytes(0, view_->Document().Size()); }
    // Where the byte at is drawn: the middle of the left half of its cell.
    wxPoint At(Offset at) { return view_->PointOf(at) + wxPoint(1, view_->LineHeight() / 2); }

    TempDir dir_;
    wxFrame* frame_ = nullptr;
    TextView* view_ = nullptr;
};
