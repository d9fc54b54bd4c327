// The check of the fuzz targets that open or import a model: what the
// program saves it must open as the same model (every table and setting the
// file keeps, as precise as the file keeps it), so that the next save writes
// the same bytes (the saved file is a fixed point). The target stops when
// the model cannot be saved, when its saved file is refused, when the
// reopened model differs from the saved one, and when a second save differs
// from the first.
#pragma once

#include "base/report.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "support/model_dump.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Answers every question with its first button (OK / Yes), or with its
// last (Cancel / No) when it declines; shows nothing, but keeps the last
// message for the report of a refused file.
class QuietReporter : public Reporter {
public:
    explicit QuietReporter(bool declines = false) : declines_(declines) {}
    int Report(const std::string& text, const std::string&, long style) override
    {
        last = text;
        if (!declines_) return (style & wxYES_NO) ? wxYES : wxOK;
        if (style & wxCANCEL) return wxCANCEL;
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    std::string last;

private:
    bool declines_;
};

[[noreturn]] inline void StopTarget(const std::string& what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first line where two saved files differ, both ways.
inline std::string FirstDifference(const std::string& first, const std::string& second)
{
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    const std::size_t start = first.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
    return "first save: \"" + line(first) + "\", second save: \"" + line(second) + "\"";
}

// The model in memory (what = "opened", "imported") saved into folder,
// reopened over itself as Open does (Open frees the observed data and the
// force records, the rest is the reader's), compared with the model as
// saved (the save drops unused atom types), and saved a second time. The
// questions of the save and the reopen get the first button, or with
// declines the last: a model whose own questions (a setting rotation ...)
// were answered either way then keeps what the user chose.
inline void CheckSavedModelReopens(const std::string& what, const std::string& folder, bool declines = false)
{
    const std::string first = folder + "/first.qnr";
    const std::string second = folder + "/second.qnr";
    QuietReporter quiet(declines);
    Reporter* previous = SetReporter(&quiet);
    if (!WriteDataFile(first)) StopTarget("the " + what + " model is not saved", quiet.last);
    const auto saved = DumpModel();
    FreeObservedData();
    FreeForceConstantSpecs();
    quiet.last.clear();
    if (!ReadDataFile(first)) StopTarget("the saved file is refused", quiet.last);
    const std::vector<std::string> differences = ModelDifferences(saved, DumpModel());
    if (!differences.empty()) StopTarget("the saved file reopens as another model", differences.front());
    if (!WriteDataFile(second)) StopTarget("the reopened model is not saved", quiet.last);
    const std::string a = FileBytes(first), b = FileBytes(second);
    if (a != b) StopTarget("the second save differs from the first", FirstDifference(a, b));
    SetReporter(previous);
}
