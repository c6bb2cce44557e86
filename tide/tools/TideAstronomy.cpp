/*
 * Computes the astronomical inputs of tide prediction from closed formulas and constant tables; no
 * function keeps results between calls. Calendar moments enter through JulianDay, and ArgumentAt
 * turns a Julian day into mean longitudes, then into one constituent's argument and node
 * corrections. Angles pass between functions in degrees, except that the Nodal helpers take the
 * node's longitude in radians. MoonPhaseJulianDay takes a separate path: it works in dynamical
 * time, then uses CalendarFromJulianDay and DeltaTSeconds to bring its result back to UT.
 */
#include "tide/tools/TideAstronomy.h"

#include <cmath>

namespace tideastro {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn: -30
// becomes 330, and 750 becomes 30.
double Norm(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

struct Mean {
  double t;  // hour angle of the mean sun, degrees
  double s, h, p, n;
};

// T counts Julian centuries from noon of 1 January 2000. The longitudes are left unreduced and may
// be negative or many turns; ArgumentAt reduces what it derives from them.
Mean MeanLongitudes(double jd) {
  const double T = (jd - 2451545.0) / 36525.0;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  Mean m;
  m.s = 218.3164591 + 481267.88134236 * T - 0.0013268 * T2 + T3 / 538841.0 - T4 / 65194000.0;
  m.h = 280.46645 + 36000.76983 * T + 0.0003032 * T2;
  m.p = 83.353243 + 4069.0137111 * T - 0.0103238 * T2 - T3 / 80053.0 + T4 / 18999000.0;
  m.n = 125.044555 - 1934.1361849 * T + 0.0020762 * T2 + T3 / 467410.0 - T4 / 60616000.0;
  // A Julian day begins at noon, so midnight has the fraction 0.5 and the hour angle 180; S2 then
  // gets 2 * 180 = 360, which Norm turns into 0.
  const double dayFraction = jd - std::floor(jd);  // 0 at 12:00 UT
  m.t = dayFraction * 360.0;                       // 180 at 00:00 UT
  return m;
}

struct Nodal {
  double f, u;
};

// N is in radians while the returned u is in degrees. N = 0 gives f = 1.0007 - 0.0373 + 0.0002 =
// 0.9636, and N = pi gives 1.0382.
Nodal NodalM2(double N) {
  return {1.0007 - 0.0373 * std::cos(N) + 0.0002 * std::cos(2 * N), -2.14 * std::sin(N)};
}
Nodal NodalK2(double N) {
  return {1.0246 + 0.2863 * std::cos(N) + 0.0083 * std::cos(2 * N) - 0.0015 * std::cos(3 * N),
          -17.74 * std::sin(N) + 0.68 * std::sin(2 * N) - 0.04 * std::sin(3 * N)};
}
Nodal NodalK1(double N) {
  return {1.006 + 0.115 * std::cos(N) - 0.0088 * std::cos(2 * N) + 0.0006 * std::cos(3 * N),
          -8.86 * std::sin(N) + 0.68 * std::sin(2 * N) - 0.07 * std::sin(3 * N)};
}
Nodal NodalO1(double N) {
  return {1.0176 + 0.1871 * std::cos(N) - 0.0147 * std::cos(2 * N),
          10.8 * std::sin(N) - 1.34 * std::sin(2 * N) + 0.19 * std::sin(3 * N)};
}

}  // namespace

double JulianDay(int year, int month, int day, double hours) {
  int y = year, m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int a = static_cast<int>(std::floor(y / 100.0));
  // The Gregorian century correction is applied to every date, so the input must be a Gregorian
  // date. Noon of 1 January 2000 has y = 1999, m = 13 and b = 2 - 19 + 4 = -13, giving 2452653 +
  // 428 + 1 + 0.5 - 13 - 1524.5 = 2451545.0.
  const int b = 2 - a + static_cast<int>(std::floor(a / 4.0));
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + day + hours / 24.0 + b -
         1524.5;
}

void CalendarFromJulianDay(double jd, int* year, int* month, int* day, double* hours) {
  // Adding half a day moves the day boundary from noon to midnight, so z names the civil day and f
  // is the part of it that has passed.
  const double z = std::floor(jd + 0.5);
  const double f = jd + 0.5 - z;
  double a = z;
  // Days from 15 October 1582 on are read as Gregorian, earlier ones as Julian calendar dates.
  // JulianDay makes no such switch, so the two are inverses only from that day on.
  if (z >= 2299161) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  const double b = a + 1524;
  const double c = std::floor((b - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  const int dd = static_cast<int>(b - d - std::floor(30.6001 * e));
  // Values 14 and 15 of e are January and February, which belong to the year after the counted
  // one. For 2451545.0, c = 6715 and e = 14 give month 1 and year 6715 - 4715 = 2000.
  const int mm = static_cast<int>(e < 14 ? e - 1 : e - 13);
  const int yy = static_cast<int>(mm > 2 ? c - 4716 : c - 4715);
  if (year) *year = yy;
  if (month) *month = mm;
  if (day) *day = dd;
  if (hours) *hours = f * 24.0;
}

double Speed(Constituent c) {
  // Indexed by the enum value, so the order must match Constituent, as must that of kNames. M4 and
  // M6 run at two and three times the speed of M2.
  static const double kSpeeds[kConstituentCount] = {28.9841042, 30.0,       28.4397295, 30.0821373,
                                                    15.0410686, 13.9430356, 14.9589314, 13.3986609,
                                                    57.9682084, 86.9523127};
  return kSpeeds[c];
}

const char* Name(Constituent c) {
  static const char* const kNames[kConstituentCount] = {"M2", "S2", "N2", "K2", "K1",
                                                        "O1", "P1", "Q1", "M4", "M6"};
  return kNames[c];
}

double EquilibriumRatio(Constituent c) {
  // Only the four folded constituents have a ratio, for instance about 0.1915 for N2; the others
  // return 1.0.
  switch (c) {
    case kN2:
      return 0.12099 / 0.63192;
    case kK2:
      return 0.07996 / 0.29400;
    case kP1:
      return 0.12203 / 0.36878;
    case kQ1:
      return 0.05020 / 0.26221;
    default:
      return 1.0;
  }
}

Argument ArgumentAt(Constituent c, double jd) {
  const Mean m = MeanLongitudes(jd);
  const double N = Norm(m.n) * kRad;
  double v = 0;
  // S2 and P1 keep these neutral corrections, as purely solar constituents do not depend on the
  // moon's node.
  Nodal nd{1.0, 0.0};
  switch (c) {
    case kM2:
      v = 2 * m.t - 2 * m.s + 2 * m.h;
      nd = NodalM2(N);
      break;
    case kS2:
      v = 2 * m.t;
      break;
    case kN2:
      v = 2 * m.t - 3 * m.s + 2 * m.h + m.p;
      // N2 shares the node corrections of M2, as Q1 below shares those of O1.
      nd = NodalM2(N);
      break;
    case kK2:
      v = 2 * m.t + 2 * m.h;
      nd = NodalK2(N);
      break;
    case kK1:
      v = m.t + m.h - 90;
      nd = NodalK1(N);
      break;
    case kO1:
      v = m.t - 2 * m.s + m.h + 90;
      nd = NodalO1(N);
      break;
    case kP1:
      v = m.t - m.h + 90;
      break;
    case kQ1:
      v = m.t - 3 * m.s + m.h + m.p + 90;
      nd = NodalO1(N);
      break;
    case kM4: {
      v = 2 * (2 * m.t - 2 * m.s + 2 * m.h);
      Nodal m2 = NodalM2(N);
      // An overtide is a product of M2 with itself, so factors multiply and angles add: an M2
      // factor of 1.0382 gives 1.0779 here and 1.1190 for M6.
      nd = {m2.f * m2.f, 2 * m2.u};
      break;
    }
    case kM6: {
      v = 3 * (2 * m.t - 2 * m.s + 2 * m.h);
      Nodal m2 = NodalM2(N);
      nd = {m2.f * m2.f * m2.f, 3 * m2.u};
      break;
    }
    default:
      break;
  }
  // Only the argument is reduced to one turn; u stays a small signed angle.
  return {Norm(v), nd.f, nd.u};
}

double DeltaTSeconds(double decimalYear) {
  // Years are counted from 2000, so 2000 gives 63.86 s, and 2005, the first year of the other
  // polynomial, gives 62.92 + 1.61 + 0.14 = 64.67 s.
  const double t = decimalYear - 2000.0;
  if (decimalYear >= 2005 && decimalYear < 2050) return 62.92 + 0.32217 * t + 0.005589 * t * t;
  if (decimalYear >= 1986 && decimalYear < 2005)
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
           0.000651814 * t * t * t * t + 0.00002373599 * t * t * t * t * t;
  const double u = (decimalYear - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - decimalYear);
}

double MoonPhaseJulianDay(int lunation, int phase) {
  // Quarter phases are quarter steps of k: the full moon of lunation 0 has k = 0.5, about 14.77
  // days after its new moon before the periodic terms.
  const double k = lunation + phase * 0.25;
  const double T = k / 1236.85;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  double jde =
      2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
  // E allows for the changing eccentricity of the earth's orbit. A term takes one factor of E for
  // each multiple of the sun's anomaly M in its argument, hence E * E with 2 * M in the larger
  // terms.
  const double E = 1 - 0.002516 * T - 0.0000074 * T2;
  const double M = (2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3) * kRad;
  const double Mp =
      (201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4) * kRad;
  const double F =
      (160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4) * kRad;
  const double Om = (124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3) * kRad;
  using std::cos;
  using std::sin;
  double c = 0;
  if (phase == 0 || phase == 2) {
    const bool isNew = phase == 0;
    c = (isNew ? -0.40720 : -0.40614) * sin(Mp) + (isNew ? 0.17241 : 0.17302) * E * sin(M) +
        (isNew ? 0.01608 : 0.01614) * sin(2 * Mp) + (isNew ? 0.01039 : 0.01043) * sin(2 * F) +
        (isNew ? 0.00739 : 0.00734) * E * sin(Mp - M) +
        (isNew ? -0.00514 : -0.00515) * E * sin(Mp + M) +
        (isNew ? 0.00208 : 0.00209) * E * E * sin(2 * M) - 0.00111 * sin(Mp - 2 * F) -
        0.00057 * sin(Mp + 2 * F) + 0.00056 * E * sin(2 * Mp + M) - 0.00042 * sin(3 * Mp) +
        0.00042 * E * sin(M + 2 * F) + 0.00038 * E * sin(M - 2 * F) -
        0.00024 * E * sin(2 * Mp - M) - 0.00017 * sin(Om) - 0.00007 * sin(Mp + 2 * M) +
        0.00004 * sin(2 * Mp - 2 * F) + 0.00004 * sin(3 * M) + 0.00003 * sin(Mp + M - 2 * F) +
        0.00003 * sin(2 * Mp + 2 * F) - 0.00003 * sin(Mp + M + 2 * F) +
        0.00003 * sin(Mp - M + 2 * F) - 0.00002 * sin(Mp - M - 2 * F) - 0.00002 * sin(3 * Mp + M) +
        0.00002 * sin(4 * Mp);
  } else {
    c = -0.62801 * sin(Mp) + 0.17172 * E * sin(M) - 0.01183 * E * sin(Mp + M) +
        0.00862 * sin(2 * Mp) + 0.00804 * sin(2 * F) + 0.00454 * E * sin(Mp - M) +
        0.00204 * E * E * sin(2 * M) - 0.00180 * sin(Mp - 2 * F) - 0.00070 * sin(Mp + 2 * F) -
        0.00040 * sin(3 * Mp) - 0.00034 * E * sin(2 * Mp - M) + 0.00032 * E * sin(M + 2 * F) +
        0.00032 * E * sin(M - 2 * F) - 0.00028 * E * E * sin(Mp + 2 * M) +
        0.00027 * E * sin(2 * Mp + M) - 0.00017 * sin(Om) - 0.00005 * sin(Mp - M - 2 * F) +
        0.00004 * sin(2 * Mp + 2 * F) - 0.00004 * sin(Mp + M + 2 * F) + 0.00004 * sin(Mp - 2 * M) +
        0.00003 * sin(Mp + M - 2 * F) + 0.00003 * sin(3 * M) + 0.00002 * sin(2 * Mp - 2 * F) +
        0.00002 * sin(Mp - M + 2 * F) - 0.00002 * sin(3 * Mp + M);
    const double W = 0.00306 - 0.00038 * E * cos(M) + 0.00026 * cos(Mp) - 0.00002 * cos(Mp - M) +
                     0.00002 * cos(Mp + M) + 0.00002 * cos(2 * F);
    // W moves the two quarters in opposite directions: later for the first, earlier for the last
    // when it is positive.
    c += phase == 1 ? W : -W;
  }
  // Each row holds an angle in degrees at k = 0 and its change per lunation; kAC holds the
  // matching amplitudes in days, so both tables must keep the same order.
  static const double kA[14][2] = {{299.77, 0.107408},  {251.88, 0.016321}, {251.83, 26.651886},
                                   {349.42, 36.412478}, {84.66, 18.206239}, {141.74, 53.303771},
                                   {207.14, 2.453732},  {154.84, 7.306860}, {34.52, 27.261239},
                                   {207.19, 0.121824},  {291.34, 1.844379}, {161.72, 24.198154},
                                   {239.56, 25.513099}, {331.55, 3.592518}};
  static const double kAC[14] = {0.000325, 0.000165, 0.000164, 0.000126, 0.000110,
                                 0.000062, 0.000060, 0.000056, 0.000047, 0.000042,
                                 0.000040, 0.000037, 0.000035, 0.000023};
  double extra = 0;
  for (int i = 0; i < 14; ++i) {
    double a = kA[i][0] + kA[i][1] * k;
    if (i == 0) a -= 0.009173 * T2;
    extra += kAC[i] * sin(a * kRad);
  }
  jde += c + extra;
  int y = 0, mo = 0, d = 0;
  CalendarFromJulianDay(jde, &y, &mo, &d, nullptr);
  // The middle of the month is close enough here, because Delta T changes very little within a
  // month. Dynamical time is ahead of UT by Delta T, so it is subtracted: 64 s is about 0.0007
  // day.
  const double decimalYear = y + (mo - 0.5) / 12.0;
  return jde - DeltaTSeconds(decimalYear) / 86400.0;
}

}  // namespace tideastro
