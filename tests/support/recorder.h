// Test stand-in for the user: records every message and question that core
// or GUI code reports, and answers questions from a script.
#pragma once

#include "base/report.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class ReportRecorder : public Reporter {
public:
    struct Entry {
        std::string text;
        std::string caption;
        long style;
        int answer;
    };

    // Installs itself; the destructor puts back what was there before.
    ReportRecorder();
    ~ReportRecorder() override;
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // Queues the answer to the next question (wxYES, wxNO, wxOK, wxCANCEL).
    ReportRecorder& Answer(int answer);
    // Answer given when the script is empty; by default an unscripted
    // question fails the test and gets the negative button.
    void SetDefaultAnswer(int answer) { default_answer_ = answer; }

    int Report(const std::string& text, const std::string& caption, long style) override;
    void Bell() override { ++bells; }

    bool Saw(const std::string& fragment) const;      // any text contains fragment
    int Count(const std::string& fragment) const;     // how many texts contain it
    std::string All() const;                          // every entry, one per line
    std::vector<std::string> Shown() const;           // every entry as "[caption] text"
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
    int bells = 0;

private:
    Reporter* previous_;
    std::deque<int> answers_;
    int default_answer_ = 0;
};

// A recorder for what a reader does when something escapes it half way:
// the first time the code under test shows a text containing `fragment`,
// memory runs out there (std::bad_alloc) instead of the message.
class OutOfMemoryAtMessage : public ReportRecorder {
public:
    explicit OutOfMemoryAtMessage(std::string fragment) : fragment_(std::move(fragment)) {}
    int Report(const std::string& text, const std::string& caption, long style) override;

private:
    std::string fragment_;
    bool thrown_ = false;
};
