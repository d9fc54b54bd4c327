// The line shapes of every simulated spectrum: Gaussian, Lorentzian and
// their Voigt mixture, each of unit height at the line's frequency. w is
// the half width at half height, f the line's frequency and x the abscissa,
// all in cm-1.
#pragma once

enum LineShape { kGaussianLine = 0, kLorentzianLine = 1, kVoigtLine = 2 };

// sigma of the Gaussian of half width w is w / kGaussianSigmaRatio.
constexpr double kGaussianSigmaRatio = 1.1774;
// A Gaussian is cut off beyond this many sigma.
constexpr double kGaussianCutoffSigmas = 5.0;
// Areas of lines of unit height and half width 1: sqrt(2 pi) / 1.1774 for
// the Gaussian, pi for the Lorentzian.
constexpr double kGaussianLineArea = 2.1289522;
constexpr double kLorentzianLineArea = 3.1415927;

// exp(-u / 2) with u = ((x - f) / sigma)^2 while u <= 25, else 0.
double GaussianLine(double x, double f, double w);
// 1 / (1 + ((x - f) / w)^2).
double LorentzianLine(double x, double f, double w);
// gaussian_fraction * Gaussian + (1 - gaussian_fraction) * Lorentzian.
double VoigtLine(double x, double f, double w, double gaussian_fraction);

// Half the width of the frequency range in which a Gaussian of half width w
// is not 0 (5 sigma).
inline double GaussianReach(double w) { return kGaussianCutoffSigmas * w / kGaussianSigmaRatio; }

// Area of a line of unit height of the shape (LineShape) and half width w;
// 0 for an unknown shape.
double LineArea(int shape, double w, double gaussian_fraction);
