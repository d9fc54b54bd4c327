#include "spectra/nrvs_scaling.h"

#include "base/app_globals.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <cmath>

void UpdateOrientationFactors()
{
    static const double axes[4][2] = {{0.0, 0.0}, {90.0, 0.0}, {90.0, 90.0}, {0.0, 90.0}};
    int config = current_isotope_config;
    if (config < 0 || config > 2) config = 0;
    nrvs_nonstandard_orientation = 0;
    for (int row = 1; row < 4; ++row) {
        NrvsOrientation& o = nrvs_orientations[config][row];
        if (std::fabs(o.theta - axes[row][0]) > 0.002 || std::fabs(o.phi - axes[row][1]) > 0.002)
            nrvs_nonstandard_orientation = 1;
        const double s_theta = std::sin(o.theta * deg_to_rad), c_theta = std::cos(o.theta * deg_to_rad);
        const double s_phi = std::sin(o.phi * deg_to_rad), c_phi = std::cos(o.phi * deg_to_rad);
        o.sin2_theta = s_theta * s_theta;
        o.cos2_theta = c_theta * c_theta;
        o.sin2_phi = s_phi * s_phi;
        o.cos2_phi = c_phi * c_phi;
    }
}
