// Spectral text files: one simulated spectrum of the current isotope
// configuration as a tab-separated table that any plotting program reads
// (infrared, Raman or NRVS as a broadened curve beside the observed one, or
// as a stick outline; the four PED curves), and the IXS series, one column
// per multiple of the zone. The tables follow SpectralTextSettings
// (spectra/settings/spectra_params.h): frequencies there are always cm-1.
// The file chooser belongs to the commands (spectra/spectral_text_dialog.h).
#pragma once

#include <string>

// The table kinds of SpectralTextSettings.kind, and the IXS series.
enum SpectralTextKind {
    kSpectralInfrared = 0,
    kSpectralRaman = 1,
    kSpectralNrvs = 2,
    kSpectralPed = 3,
    kSpectralIxsSeries = 4
};

// Whether a table of kind (or the IXS series) can be written as the
// settings stand; when not, the user is told why (PED lists changed since
// the calculation, no NRVS curve chosen, a grid interval of 0 or less, a
// high limit not above the low one) and nothing should be asked or written.
bool SpectralTableAllowed(int kind);

// The whole table of kind (0-3) as the settings ask, header line first.
// On the frequency grid, a band whose peak no grid row comes near (within
// a tenth of its half width) gets a row of its own at its peak, so that
// every band's height is written. The caller has checked
// SpectralTableAllowed.
std::string FormatSpectralTable(int kind);

// The first and last multiples of the IXS series corrected as the series
// takes them (first at least 1, last above first) and stored back.
void CorrectIxsMultiples();

// What the IXS series would change or refuse in a range of multiples of a
// zone for a wavelength (A), as the message that names the field ("First
// multiple", "Last multiple"): a first multiple below 1, a last multiple
// not above the first (both changed by CorrectIxsMultiples), or a last
// multiple whose Q = last x zone the wavelength cannot reach in the
// model's cell. Empty when the series takes the range as it stands; the
// reach is not looked at without a model, with a cell that gives no
// lattice, a zone of 0 0 0 or a wavelength not above 0 (the IXS
// calculation names those).
std::string IxsMultiplesProblem(int first, int last, int zone_h, int zone_k, int zone_l, double wavelength);

// The IXS series table (after CorrectIxsMultiples and SpectralTableAllowed):
// configuration 0 made current, the IXS intensities computed for
// Q = n x zone of each multiple n, the Q indices and use_indices restored
// afterwards; configuration 0 stays current. False, text empty, when the
// intensities of a multiple cannot be computed (its message shown): no
// series is made then.
bool FormatIxsSeriesTable(std::string& text);

// Writes text to path; "File open failed" (caption "Error") when it cannot.
bool WriteSpectralText(const std::string& path, const std::string& text);

// Whether the average observed curve of the kind's observed slot (infrared,
// Raman; PED the IXS slot) has any point in the current configuration.
bool HasObservedCurveFor(int kind);
