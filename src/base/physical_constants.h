// Physical constants and the program's own unit factors. Each value is
// written here and nowhere else, so that every window, listing and file
// converts with the same number.
//
// Source of the physical values: CODATA 2018 (Tiesinga et al., Rev. Mod.
// Phys. 93, 025010 (2021)). Since the 2019 SI, h, c, e and k are exact, so
// the relations below are exact too; the figures are rounded as given.
#pragma once

// Wavenumber of a photon of energy 1 eV, 1 eV / (h c): the CODATA 2018
// "electron volt-inverse meter relationship" 8.065543937... x 10^5 m-1.
constexpr double kCmPerEv = 8065.5439;   // cm-1 per eV
constexpr double kCmPerMev = kCmPerEv / 1000.0;   // cm-1 per meV (8.0655439)

// Second radiation constant c2 = h c / k: CODATA 2018 1.438776877... x
// 10^-2 m K. With wavenumbers in cm-1, c2 nu / T is the exponent of the
// Boltzmann factor of a mode at temperature T.
constexpr double kSecondRadiationConstant = 1.438776877;   // cm K

// Bohr radius a0: CODATA 2018 0.529177210903 x 10^-10 m. Wave vectors of
// programs that work in atomic units are in reciprocal bohr.
constexpr double kBohrRadius = 0.529177210903;   // A

// Force constants of programs that work in eV and A: 1 mdyn/A = 100 N/m
// and 1 eV/A^2 = e x 10^20 N/m with e = 1.602176634 x 10^-19 C (exact).
constexpr double kEvPerSquareAngstromPerMdynPerAngstrom = 100.0 / 16.02176634;

// Force constants of programs that work in atomic units: 1 hartree/bohr^2
// in mdyn/A. The program's figure (CODATA 2018 gives 15.56893, 1.3e-5
// relative below it); the .car files it writes carry it.
constexpr double kMdynPerAngstromPerHartreePerSquareBohr = 15.56914;

// Definitions of the program's own unit system (force constants in mdyn/A,
// masses in atomic mass units, energies in mdyn A). They keep the values
// the program has always used, so that results and stored files stay
// comparable.
//
// Wavenumber of a mode from an eigenvalue lambda of F G:
// nu = kWavenumberFactor sqrt(lambda), i.e. sqrt(mdyn/A/amu) / (2 pi c),
// 1302.79 by CODATA 2018 (with its atomic mass constant).
constexpr double kWavenumberFactor = 1302.8;   // cm-1 per sqrt(mdyn/A/amu)
// Energy of one vibrational quantum per cm-1, h c: 1.98644586e-5 by CODATA
// 2018; the program's figure lies 1.7e-5 (relative) above it.
constexpr double kQuantumEnergy = 1.98648e-5;   // mdyn A per cm-1
