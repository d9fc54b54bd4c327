/*
 * Computes the height of a spectral line at one abscissa and the area under it, as pure functions
 * of their arguments that need a width other than 0 for the heights.
 */
#include "spectra/line_shapes.h"

#include <cmath>

double GaussianLine(double x, double f, double w)
{
    const double sigma = w / kGaussianSigmaRatio;
    const double r = (x - f) / sigma;
    const double u = r * r;
    // At x - f = w, u is 1.1774 squared, about 1.386, which gives the half height 0.5.
    return u <= kGaussianCutoffSigmas * kGaussianCutoffSigmas ? std::exp(-u / 2.0) : 0.0;
}

double LorentzianLine(double x, double f, double w)
{
    const double r = (x - f) / w;
    return 1.0 / (1.0 + r * r);
}

double VoigtLine(double x, double f, double w, double gaussian_fraction)
{
    return gaussian_fraction * GaussianLine(x, f, w) + (1.0 - gaussian_fraction) * LorentzianLine(x, f, w);
}

double LineArea(int shape, double w, double gaussian_fraction)
{
    switch (shape) {
    case kGaussianLine: return w * kGaussianLineArea;
    case kLorentzianLine: return w * kLorentzianLineArea;
    case kVoigtLine:
        return gaussian_fraction * w * kGaussianLineArea + (1.0 - gaussian_fraction) * w * kLorentzianLineArea;
    default: return 0.0;
    }
}
