#pragma once
// Astronomy for writing tide data files: the astronomical arguments (V) and
// node corrections (f, u) of the harmonic constituents, and the times of the
// moon's phases.
//
// Arguments: mean longitudes of the moon (s), sun (h), lunar perigee (p) and
// the moon's ascending node (N) from the polynomials of Meeus, Astronomical
// Algorithms (2nd ed.), ch. 22 and 47, with V built from each constituent's
// Doodson numbers (Schureman's convention, T the hour angle of the mean sun).
// Node corrections: the formulas of the IHO tidal constituent list (N only).
// Moon phases: Meeus ch. 49, with Delta T from Espenak and Meeus (2006).
#include <string>
#include <vector>

namespace tideastro {

// Julian day (UT) of a calendar moment.
double JulianDay(int year, int month, int day, double hours);
// Calendar moment of a Julian day; *hours may be null.
void CalendarFromJulianDay(double jd, int* year, int* month, int* day, double* hours);

enum Constituent { kM2, kS2, kN2, kK2, kK1, kO1, kP1, kQ1, kM4, kM6, kConstituentCount };
// Speed in degrees per hour.
double Speed(Constituent c);
const char* Name(Constituent c);
// Equilibrium amplitude ratio of a folded constituent to its parent
// (N2/M2, K2/S2, P1/K1, Q1/O1) from the tide-generating potential
// (Cartwright and Tayler 1971).
double EquilibriumRatio(Constituent c);

struct Argument {
  double v;  // astronomical argument, degrees in [0, 360)
  double f;  // node factor
  double u;  // node angle, degrees
};
Argument ArgumentAt(Constituent c, double julianDay);

// The four phases (0 New, 1 First Quarter, 2 Full, 3 Last Quarter) of
// lunation k (k = 0 the New Moon of 6 January 2000) as Julian days (UT).
double MoonPhaseJulianDay(int lunation, int phase);
double DeltaTSeconds(double decimalYear);

}  // namespace tideastro
