/*
 * Stands in for the user's message boxes: while a recorder is installed, each report becomes an
 * entry, and a question takes its answer from the queue, else from the default. The searches and
 * listings read those entries. Nested recorders must end in reverse order, since each puts back
 * the reporter it found.
 */
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <new>

ReportRecorder::ReportRecorder() : previous_(SetReporter(this)) {}

ReportRecorder::~ReportRecorder() { SetReporter(previous_); }

ReportRecorder& ReportRecorder::Answer(int answer)
{
    answers_.push_back(answer);
    return *this;
}

int ReportRecorder::Report(const std::string& text, const std::string& caption, long style)
{
    int answer = wxOK;
    // A plain wxOK message uses up no queued answer.
    const bool question = (style & (wxYES_NO | wxCANCEL)) != 0;
    if (question) {
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else if (default_answer_) {
            answer = default_answer_;
        } else {
            ADD_FAILURE() << "Unscripted question [" << caption << "] " << text;
            // A question with both wxYES_NO and wxCANCEL gets wxCANCEL.
            answer = (style & wxCANCEL) ? wxCANCEL : wxNO;
        }
    }
    entries.push_back({text, caption, style, answer});
    return answer;
}

bool ReportRecorder::Saw(const std::string& fragment) const { return Count(fragment) > 0; }

int ReportRecorder::Count(const std::string& fragment) const
{
    int n = 0;
    // Counts entries, not occurrences: a text holding the fragment twice adds one.
    for (const auto& e : entries)
        if (e.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

std::string ReportRecorder::All() const
{
    std::string s;
    for (const std::string& line : Shown())
        s += line + "\n";
    return s;
}

std::vector<std::string> ReportRecorder::Shown() const
{
    std::vector<std::string> lines;
    for (const auto& e : entries)
        lines.push_back("[" + e.caption + "] " + e.text);
    return lines;
}

int OutOfMemoryAtMessage::Report(const std::string& text, const std::string& caption, long style)
{
    if (!thrown_ && text.find(fragment_) != std::string::npos) {
        // Set before the throw, so a repeat of the message is recorded normally; the throwing call
        // leaves no entry and takes no answer.
        thrown_ = true;
        throw std::bad_alloc();
    }
    return ReportRecorder::Report(text, caption, style);
}
