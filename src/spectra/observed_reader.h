// The reader of observed infrared, Raman and NRVS spectra from text files:
// a frequency in the first column and the intensity in the column that
// ObservedReadSettings names, with the units, the infrared resonance and
// the baseline of those settings. An NRVS curve read into a configuration
// that already has NRVS frequencies is merged with them (nrvs_merge.h).
// The file chooser and the merge question are the caller's: see
// ReadObservedSpectrum in spectra/read_observed_dialog.h.
#pragma once

#include "spectra/nrvs_merge.h"

#include <string>

enum ObservedKind { kObservedInfrared = 0, kObservedRaman = 1, kObservedNrvs = 2, kObservedIxs = 3 };

// What the file chooser shows for a kind (0-2), and the kind's name.
struct ObservedFileKind {
    const char* title;
    const char* extension;
    const char* description;
    const char* name;   // "Infrared", "Raman", "NRVS"
};
const ObservedFileKind& ObservedFileKindOf(int kind);

// The first step of a read: the curve that it fills (oriented:
// observed_read_orientation, else 0, the average). An oriented read of the
// average makes the main configuration current.
int BeginObservedRead(bool oriented);

// Reads the file at path into curve of kind (0-2) of the current isotope
// configuration. A line whose first word is no number is a title or a
// comment when some other word of it is no number either; every other
// non-blank line is a point, whose fields up to the chosen column are each
// one number (an exponent may be written with D). The file is read whole
// before anything is stored: a file that cannot be opened or read, a field
// of a point that is no number (told with the line, the path and the
// field), a line with fewer numbers than the chosen column, a value the
// data file cannot keep, or a file without points, is reported and leaves
// the store as it was, and so does
// anything that escaped the read ("Reading <path> failed: <reason>"). True
// when the store took the data.
bool ReadObservedSpectrumFile(int kind, int curve, const std::string& path, const InterpolationQuestion& ask);

// Deletes curve 0 of kind in config: count 0, file name "No data"; its
// arrays and the kind's frequencies stay.
void DeleteObservedCurve(int config, int kind);

// Frees NRVS curve (0 average, 1-3 x, y, z) of config: ordinates released,
// count and capacity 0; when no NRVS curve of config has points left, its
// NRVS frequencies are released too. The source name stays.
void FreeObservedNrvsCurve(int config, int curve);
