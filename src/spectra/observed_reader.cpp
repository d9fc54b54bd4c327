#include "spectra/observed_reader.h"

#include "base/app_globals.h"
#include "base/exception_report.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/observed_spectra.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kNoMinimum = 9e19;
// Largest abscissa taken, in cm-1 (about 12.4 eV, 12400 meV). Vibrational
// bands end near 4200 cm-1 (the H2 stretch); anything far beyond is a
// damaged file or a wrong column, and merging a grid that reaches it would
// resample millions of points.
constexpr double kMaxAbscissa = 100000.0;

const ObservedFileKind kFileKinds[3] = {
    {"Read an Infrared Data File", "txt", "Infrared Data files", "Infrared"},
    {"Read a Raman Data File", "txt", "Raman Data files", "Raman"},
    {"Read an NRVS Data File", "dos", "NRVS Data files", "NRVS"},
};

// The points of one file as read (units converted).
struct ReadPoints {
    std::vector<double> x, y;
    std::vector<int> line_numbers;   // of each point
    double maximum = 0.0;
    double minimum = kNoMinimum;
    int lines = 0;
};

bool IsNumberWord(const std::string& word)
{
    double ignored = 0.0;
    return RealFieldProblem(word, 1, ignored).empty();
}

// A word that starts as a number does: a digit, or a sign or a point
// before one.
bool StartsAsNumber(const std::string& word)
{
    std::size_t at = word[0] == '+' || word[0] == '-' ? 1 : 0;
    if (at < word.size() && word[at] == '.') ++at;
    return at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]));
}

// A title or comment line: its first word neither is nor starts as a
// number, and some other word of it is no number either ("Wavenumber
// Intensity", "# sample 3"). A line whose first word starts as a number
// ("1,5", "0x10") or whose other words are all numbers ("abc 5.5") is a
// point whose first field does not read.
bool IsCommentLine(const std::vector<std::string>& words)
{
    if (IsNumberWord(words[0]) || StartsAsNumber(words[0])) return false;
    if (words.size() == 1) return true;
    for (std::size_t k = 1; k < words.size(); ++k)
        if (!IsNumberWord(words[k])) return true;
    return false;
}

// Reads every line of the file; false (reported) when a field of a point
// is no number, a line has too few numbers or the file cannot be read.
bool ReadPointsOf(FILE* file, const std::string& path, int kind, ReadPoints& points)
{
    const ObservedReadOptions& o = ObservedReadSettings;
    const int column = o.column >= 3 && o.column <= 6 ? o.column : 2;
    std::string line;
    int line_number = 0;
    // Whole lines, however long: a long word is read whole, never cut into
    // pieces read as other numbers.
    while (ReadTextLine(line, file)) {
        ++points.lines;
        ++line_number;
        const std::string as_read = line;   // for a message
        // Exponents written with D are read; a tab separates like a blank.
        for (char& ch : line) {
            if (ch == 'D' || ch == 'd')
                ch = 'E';
            else if (ch == '\t')
                ch = ' ';
        }
        const std::vector<std::string> words = FieldWords(line);
        if (words.empty() || IsCommentLine(words))
            continue;   // a title, a comment or an empty line
        // The fields up to the chosen column are numbers the data file keeps;
        // those after it are not looked at.
        double v[6] = {};
        const int wanted = std::max(2, std::min(o.column, 6));
        int got = 0;
        for (; got < wanted && got < static_cast<int>(words.size()); ++got) {
            const std::string problem = RealFieldProblem(words[static_cast<std::size_t>(got)], got + 1, v[got]);
            if (!problem.empty()) {
                ShowError(ReadErrorText(as_read, line_number, path, problem));
                return false;
            }
        }
        if (got < o.column) {
            ShowError(FormatString("Too few columns of data - reading aborted at line %d of ", line_number) + path);
            return false;
        }
        double frequency = v[0];
        double value = v[column - 1];
        if (o.units == 0) {
            // "meV": energies in meV; NRVS intensities per eV.
            frequency *= cm_per_mev;
            if (kind == kObservedNrvs)
                value /= cm_per_ev;
        }
        if (!(std::fabs(frequency) <= kMaxAbscissa)) {
            ShowError(FormatString("Frequency %.10g %s out of range - reading aborted at line %d of ", v[0],
                                   o.units == 0 ? "meV" : "cm-1", line_number) +
                      path);
            return false;
        }
        points.maximum = std::max(points.maximum, value);
        points.minimum = std::min(points.minimum, value);
        points.x.push_back(frequency);
        points.y.push_back(value);
        points.line_numbers.push_back(line_number);
    }
    if (std::ferror(file)) {
        ShowError("File read error - reading aborted at line " + std::to_string(line_number + 1) + " of " + path);
        return false;
    }
    return true;
}

} // namespace

const ObservedFileKind& ObservedFileKindOf(int kind) { return kFileKinds[std::clamp(kind, 0, 2)]; }

int BeginObservedRead(bool oriented)
{
    if (!oriented)
        return 0;
    const int curve = std::clamp(observed_read_orientation, 0, kSpectrumCurves - 1);
    if (curve == 0)
        current_isotope_config = 0;
    return curve;
}

namespace {

// The read itself (ReadObservedSpectrumFile).
bool ReadObservedSpectrumFileWhole(int kind, int curve, const std::string& path, const InterpolationQuestion& ask)
{
    if (kind < kObservedInfrared || kind > kObservedNrvs || curve < 0 || curve >= kSpectrumCurves)
        return false;
    const int c = std::clamp(current_isotope_config, 0, kSpectrumConfigs - 1);
    const bool merge = kind == kObservedNrvs && observed_abscissa_counts[c][kind] > 0;
    const std::string name = FileNamePart(path);

    ReadPoints points;
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            ShowError(WithSystemReason("File open failed: " + path, errno));
            return false;
        }
        FileCloser closer(file);
        if (!ReadPointsOf(file, path, kind, points))
            return false;
    }
    const int n = static_cast<int>(points.x.size());
    // A curve without points keeps no name in the data file.
    if (n == 0) {
        ShowError("No data points in " + path + " - reading aborted");
        return false;
    }
    // Turned over and with its baseline taken off (below), each point is
    // still one the data file keeps.
    const ObservedReadOptions& o = ObservedReadSettings;
    const bool down = kind == kObservedInfrared && o.ir_resonance_down;
    const double baseline = o.baseline == 1 ? points.minimum : o.baseline == 2 ? o.baseline_value : 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = points.y[static_cast<std::size_t>(i)];
        const std::string problem =
            FileNumberProblem({(down ? points.maximum - v : v) - baseline, points.maximum - baseline}, "the point");
        if (!problem.empty()) {
            ShowError(ReadErrorText(std::string(), points.line_numbers[static_cast<std::size_t>(i)], path, problem));
            return false;
        }
    }

    if (merge) {
        if (MergeNrvsCurve(c, curve, points.x, points.y, name, ask) != MergeOutcome::Stored)
            return false;
    } else {
        if (!AllocObservedSpectrum(c, kind, curve, points.lines + 20, true)) {
            ShowError("New allocation for observed spectrum failed");
            return false;
        }
        std::copy(points.x.begin(), points.x.end(), observed_abscissae[c][kind].begin());
        std::copy(points.y.begin(), points.y.end(), observed_ordinates[c][kind][curve].begin());
        observed_abscissa_counts[c][kind] = n;
        observed_ordinate_counts[c][kind][curve] = n;
        CoverObservedFrequencies(c, kind);
    }
    double& maximum = observed_maxima[c][kind][curve];
    maximum = points.maximum;

    // Turning over and baseline, on the curve as stored.
    std::vector<double>& y = observed_ordinates[c][kind][curve];
    const int count = std::min(observed_ordinate_counts[c][kind][curve], static_cast<int>(y.size()));
    if (down) {
        for (int i = 0; i < count; ++i)
            y[static_cast<std::size_t>(i)] = points.maximum - y[static_cast<std::size_t>(i)];
    }
    if (o.baseline == 1 || o.baseline == 2) {
        for (int i = 0; i < count; ++i)
            y[static_cast<std::size_t>(i)] -= baseline;
        maximum -= baseline;
    }
    observed_file_names[c][kind][curve] = name;
    data_modified = true;
    return true;
}

}  // namespace

bool ReadObservedSpectrumFile(int kind, int curve, const std::string& path, const InterpolationQuestion& ask)
{
    // The file is read whole before the store changes: whatever escapes the
    // read leaves the store as it was.
    return RunReportingExceptions("Reading " + path + " failed",
                                  [&] { return ReadObservedSpectrumFileWhole(kind, curve, path, ask); });
}

void DeleteObservedCurve(int config, int kind)
{
    if (config < 0 || config >= kSpectrumConfigs || kind < 0 || kind >= kSpectrumKinds)
        return;
    observed_ordinate_counts[config][kind][0] = 0;
    observed_file_names[config][kind][0] = "No data";
    data_modified = true;
}

void FreeObservedNrvsCurve(int config, int curve)
{
    constexpr int kNrvs = 2;
    if (config < 0 || config >= kSpectrumConfigs || curve < 0 || curve >= kSpectrumCurves)
        return;
    std::vector<double>().swap(observed_ordinates[config][kNrvs][curve]);
    observed_ordinate_counts[config][kNrvs][curve] = 0;
    observed_spectrum_capacities[config][kNrvs][curve] = 0;
    data_modified = true;
    for (int c = 0; c < kSpectrumCurves; ++c)
        if (observed_ordinate_counts[config][kNrvs][c] > 0)
            return;
    std::vector<double>().swap(observed_abscissae[config][kNrvs]);
    observed_abscissa_counts[config][kNrvs] = 0;
    observed_abscissa_capacities[config][kNrvs] = 0;
}
