// Ranges, bearings and positions on the ellipsoid, checked against GeographicLib
// (values recorded in data/geodesic_pairs.txt), against the exact normal-section
// azimuth computed from earth-centred coordinates, and against published figures.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Geodesy.h"

namespace {

constexpr double kGeodesyPi = 3.14159265358979323846;
constexpr double kGeodesyD2R = kGeodesyPi / 180.0;

struct RefPair {
  double lat1, lon1, lat2, lon2;  // degrees
  double geoS12, geoAzi1, geoAzi2;
  double rhumbS12, rhumbAzi;
};

std::vector<RefPair> LoadPairs() {
  std::vector<RefPair> pairs;
  std::ifstream in(ZARN_TEST_DATA_DIR "/geodesic_pairs.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    is.imbue(std::locale::classic());
    RefPair p{};
    is >> p.lat1 >> p.lon1 >> p.lat2 >> p.lon2 >> p.geoS12 >> p.geoAzi1 >> p.geoAzi2 >>
        p.rhumbS12 >> p.rhumbAzi;
    if (is) pairs.push_back(p);
  }
  return pairs;
}

// Difference of two angles in degrees, folded into -180..180.
double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The exact normal-section azimuth from P to Q (radians in, degrees out): the
// direction of Q seen in P's local east-north-up frame.
double NormalSectionAzimuthDeg(double lat1, double lon1, double lat2, double lon2) {
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  auto ecef = [&](double lat, double lon, double out[3]) {
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    out[0] = n * std::cos(lat) * std::cos(lon);
    out[1] = n * std::cos(lat) * std::sin(lon);
    out[2] = n * (1 - e2) * std::sin(lat);
  };
  double p[3], q[3];
  ecef(lat1, lon1, p);
  ecef(lat2, lon2, q);
  const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
  const double east = -std::sin(lon1) * dx + std::cos(lon1) * dy;
  const double north = -std::sin(lat1) * std::cos(lon1) * dx -
                       std::sin(lat1) * std::sin(lon1) * dy + std::cos(lat1) * dz;
  double az = std::atan2(east, north) / kGeodesyD2R;
  return az < 0 ? az + 360 : az;
}

// Distance in metres between two nearby positions (radians), good enough for
// judging errors of a few metres.
double SmallDistance(const CGeodesy& g, double lat1, double lon1, double lat2, double lon2) {
  double dLon = lon2 - lon1;
  if (dLon > kGeodesyPi) dLon -= 2 * kGeodesyPi;
  if (dLon < -kGeodesyPi) dLon += 2 * kGeodesyPi;
  const double s = std::sin(0.5 * (lat1 + lat2));
  const double dn = (lat2 - lat1) * g.GetNorthSouthRadius(s);
  const double de = dLon * g.GetPrimeVerticalRadius(s) * std::cos(0.5 * (lat1 + lat2));
  return std::hypot(dn, de);
}

TEST(Geodesy, ReferenceTableHasEnoughPairs) {
  // The comparisons below are only as good as the table behind them.
  EXPECT_GE(LoadPairs().size(), 50u);
}

// Rhumb line: exact method, so range within 1 mm per 100 km and bearing within
// 1e-6 degrees of RhumbSolve; the forward position lands on the reference end.
TEST(Geodesy, RhumbLineAgreesWithRhumbSolve) {
  CGeodesy g;
  for (const RefPair& p : LoadPairs()) {
    SCOPED_TRACE(::testing::Message()
                 << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2);
    double d = 0, b = 0;
    g.RhumbRangeBearing(p.lat1 * kGeodesyD2R, p.lon1 * kGeodesyD2R, p.lat2 * kGeodesyD2R,
                        p.lon2 * kGeodesyD2R, &d, &b);
    EXPECT_NEAR(d, p.rhumbS12, 1e-3 * std::max(1.0, p.rhumbS12 / 1e5));
    EXPECT_NEAR(AngleDiff(b / kGeodesyD2R, p.rhumbAzi), 0.0, 1e-6);
    EXPECT_GE(b, 0.0);
    EXPECT_LT(b, 2 * kGeodesyPi);

    double lat2 = 0, lon2 = 0;
    g.RhumbPosition(p.lat1 * kGeodesyD2R, p.lon1 * kGeodesyD2R, p.rhumbS12,
                    p.rhumbAzi * kGeodesyD2R, &lat2, &lon2);
    EXPECT_LT(SmallDistance(g, lat2, lon2, p.lat2 * kGeodesyD2R, p.lon2 * kGeodesyD2R),
              1e-3 * std::max(1.0, p.rhumbS12 / 1e5));
    EXPECT_LE(std::fabs(lon2), kGeodesyPi);
  }
}

// Great circle: normal-section azimuths are exact (1e-6 degrees against the
// azimuth computed from earth-centred coordinates) and lie within the known
// normal-section/geodesic separation (0.045 sigma^2 degrees) of GeodSolve's
// geodesic azimuths. Rudoe's length agrees with the geodesic to 2 mm up to
// 2000 km and to 5e-7 of the length beyond.
TEST(Geodesy, GreatCircleAgreesWithGeodSolve) {
  CGeodesy g;
  for (const RefPair& p : LoadPairs()) {
    SCOPED_TRACE(::testing::Message()
                 << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2);
    const double lat1 = p.lat1 * kGeodesyD2R, lon1 = p.lon1 * kGeodesyD2R;
    const double lat2 = p.lat2 * kGeodesyD2R, lon2 = p.lon2 * kGeodesyD2R;
    double d = 0, b = 0, r = 0;
    EXPECT_EQ(g.GreatCircleRangeBearing(lat1, lon1, lat2, lon2, &d, &b, &r), 1);

    EXPECT_NEAR(AngleDiff(b / kGeodesyD2R, NormalSectionAzimuthDeg(lat1, lon1, lat2, lon2)), 0.0,
                1e-6);
    EXPECT_NEAR(AngleDiff(r / kGeodesyD2R, NormalSectionAzimuthDeg(lat2, lon2, lat1, lon1)), 0.0,
                1e-6);

    const double sigma = p.geoS12 / 6371000.0;
    const double azTol = 1e-6 + 0.045 * sigma * sigma;
    EXPECT_NEAR(AngleDiff(b / kGeodesyD2R, p.geoAzi1), 0.0, azTol);
    EXPECT_NEAR(AngleDiff(r / kGeodesyD2R, p.geoAzi2 + 180.0), 0.0, azTol);

    const double dTol = p.geoS12 <= 2e6 ? 2e-3 : 5e-7 * p.geoS12;
    EXPECT_NEAR(d, p.geoS12, dTol);

    // The forward series is a short-range method: within 1 cm plus
    // 2.5 m x (s / 600 km)^3 of the geodesic end point up to 1000 km.
    if (p.geoS12 <= 1e6) {
      double la = 0, lo = 0;
      g.GreatCirclePosition(lat1, lon1, p.geoS12, p.geoAzi1 * kGeodesyD2R, &la, &lo);
      EXPECT_LT(SmallDistance(g, la, lo, lat2, lon2), 0.01 + 2.5 * std::pow(p.geoS12 / 6e5, 3));
      EXPECT_LE(std::fabs(lo), kGeodesyPi);
    }
  }
}

// The published Flinders Peak - Buninyong example (GRS80): 54972.271 m,
// 306 52 05.37 and reverse 127 10 25.07 (geodesic values; normal sections of
// this length differ by less than 0.01").
TEST(Geodesy, FlindersPeakToBuninyong) {
  CGeodesy g;
  ASSERT_EQ(g.SetEllipsoid(1), 1);
  const double lat1 = -(37 + 57 / 60.0 + 3.72030 / 3600) * kGeodesyD2R;
  const double lon1 = (144 + 25 / 60.0 + 29.52440 / 3600) * kGeodesyD2R;
  const double lat2 = -(37 + 39 / 60.0 + 10.15610 / 3600) * kGeodesyD2R;
  const double lon2 = (143 + 55 / 60.0 + 35.38390 / 3600) * kGeodesyD2R;
  double d = 0, b = 0, r = 0;
  g.GreatCircleRangeBearing(lat1, lon1, lat2, lon2, &d, &b, &r);
  EXPECT_NEAR(d, 54972.271, 1e-3);
  EXPECT_NEAR(b / kGeodesyD2R, 306 + 52 / 60.0 + 5.37 / 3600, 0.01 / 3600);
  EXPECT_NEAR(r / kGeodesyD2R, 127 + 10 / 60.0 + 25.07 / 3600, 0.01 / 3600);

  double la = 0, lo = 0;
  g.GreatCirclePosition(lat1, lon1, d, b, &la, &lo);
  EXPECT_NEAR(la, lat2, 1e-9);
  EXPECT_NEAR(lo, lon2, 1e-9);
}

TEST(Geodesy, MeridionalPartsAndArcs) {
  CGeodesy g;
  EXPECT_NEAR(g.MeridionalParts(45 * kGeodesyD2R), 3013.648, 5e-4);
  EXPECT_NEAR(g.MeridionalParts(0), 0.0, 1e-9);
  EXPECT_EQ(g.ArcFromEquator(0.0), 0.0);
  // Quarter meridian of WGS 84: 10001965.729 m.
  EXPECT_NEAR(g.ArcFromEquator(kGeodesyPi / 2), 10001965.729, 0.05);

  for (double deg : {-89.9, -60.0, -1e-6, 0.5, 30.0, 51.2, 75.0, 89.9}) {
    const double phi = deg * kGeodesyD2R;
    EXPECT_NEAR(g.LatitudeFromArc(0, g.ArcFromEquator(phi)), phi, 4.848e-9) << deg;
    EXPECT_NEAR(g.LatitudeFromArc(phi + 0.1, g.ArcFromEquator(phi)), phi, 4.848e-9) << deg;
  }
  EXPECT_EQ(g.LatitudeFromArc(0.3, 0.0), 0.0);
}

// An arc that has no latitude must not come back as the plausible latitude 0.
TEST(Geodesy, LatitudeFromArcThatDoesNotSettleHasNoValue) {
  CGeodesy g;
  EXPECT_EQ(g.LatitudeFromArc(0, std::nan("")), DBL_MAX);
  EXPECT_EQ(g.LatitudeFromArc(0, HUGE_VAL), DBL_MAX);
  // A semi-minor axis above the semi-major one leaves no arc coefficients.
  g.SetAxes(6378137.0, 6400000.0);
  EXPECT_EQ(g.LatitudeFromArc(0, 1000.0), DBL_MAX);
  double lat2 = 0, lon2 = 0;
  g.RhumbPosition(0.5, 0.1, 1000.0, 0.3, &lat2, &lon2);
  EXPECT_EQ(lat2, DBL_MAX);
  EXPECT_EQ(lon2, DBL_MAX);
}

TEST(Geodesy, EllipsoidTable) {
  CGeodesy g;
  EXPECT_EQ(g.GetName(), "WGS 84");
  EXPECT_EQ(g.GetSubtitle(), "");
  EXPECT_DOUBLE_EQ(g.GetSemiMajorAxis(), 6378137.0);
  EXPECT_NEAR(g.GetSemiMinorAxis(), 6356752.314245, 1e-6);
  EXPECT_NEAR(g.GetEccentricitySquared(), 0.0066943799901413165, 1e-17);

  EXPECT_EQ(g.SetEllipsoid(3), 1);  // given by a and b
  EXPECT_EQ(g.GetName(), "Airy 1830");
  EXPECT_NEAR(g.GetInverseFlattening(), 6377563.39635 / (6377563.39635 - 6356256.91), 1e-9);

  EXPECT_EQ(g.SetEllipsoid(2), 1);
  EXPECT_EQ(g.GetSubtitle(), "(Hayford 1910)");
  EXPECT_EQ(g.SetEllipsoid(35), 0);
  EXPECT_EQ(g.SetEllipsoid(-1), 0);
  EXPECT_EQ(g.GetName(), "International");

  struct {
    double in, stored;
  } flattenings[] = {{289.9, 297.0}, {310.1, 297.0}, {290.0, 290.0}, {310.0, 310.0}};
  for (const auto& c : flattenings) {
    g.SetInverseFlattening(c.in);
    EXPECT_EQ(g.GetInverseFlattening(), c.stored) << c.in;
  }
  g.SetNames(nullptr, "x");
  EXPECT_EQ(g.GetName(), "");
}

TEST(Geodesy, SphereRow) {
  CGeodesy g;
  ASSERT_EQ(g.SetEllipsoid(34), 1);
  EXPECT_EQ(g.GetName(), "Authalic");
  EXPECT_EQ(g.GetEccentricitySquared(), 0.0);
  double d = 1, b = 1, r = 1;
  EXPECT_EQ(g.GreatCircleRangeBearing(0.1, 0.2, 0.3, 0.4, &d, &b, &r), 1);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(r, 0.0);
  double la = 1, lo = 1;
  g.GreatCirclePosition(0.1, 0.2, 1000, 1.0, &la, &lo);
  EXPECT_EQ(la, 0.0);
  EXPECT_EQ(lo, 0.0);
  // Rhumb lines on the sphere: due north is a meridian arc.
  g.RhumbRangeBearing(0.0, 0.0, 0.1, 0.0, &d, &b);
  EXPECT_NEAR(d, 6371000.0 * 0.1, 1e-6);
  EXPECT_EQ(b, 0.0);
}

TEST(Geodesy, RhumbLineSpecialCourses) {
  CGeodesy g;
  const tagXY a{0.1, 0.5};
  double d = 1, b = 0, r = 0;
  EXPECT_EQ(g.GetRangeBearing(&a, &a, &d, &b, &r, 1), 1);
  EXPECT_EQ(d, 0.0);
  EXPECT_DOUBLE_EQ(b, kGeodesyPi / 2);
  EXPECT_DOUBLE_EQ(r, 1.5 * kGeodesyPi);

  const tagXY south{0.1, 0.2};
  g.GetRangeBearing(&a, &south, &d, &b, &r, 1);
  EXPECT_DOUBLE_EQ(b, kGeodesyPi);
  EXPECT_GT(d, 0.0);
  EXPECT_NEAR(r, 0.0, 1e-15);

  // Parallel sailing westward across the date line.
  g.RhumbRangeBearing(0.5, -3.1, 0.5, 3.1, &d, &b);
  EXPECT_DOUBLE_EQ(b, 1.5 * kGeodesyPi);
  EXPECT_NEAR(d, (2 * kGeodesyPi - 6.2) * std::cos(0.5) * g.GetPrimeVerticalRadius(std::sin(0.5)),
              1e-6);

  // Nearly parallel sailing (latitudes a rounding apart) gives the
  // parallel's length, not the quotient of two vanishing numbers.
  const double lat = 0.8815, lat1 = std::nextafter(lat, 1.0);
  g.RhumbRangeBearing(lat, -0.0218, lat1, -0.0189, &d, &b);
  EXPECT_NEAR(d, 0.0029 * std::cos(lat) * g.GetPrimeVerticalRadius(std::sin(lat)), 1e-3);
  g.RhumbRangeBearing(lat, -0.0218, lat + 1e-9, -0.0189, &d, &b);
  EXPECT_NEAR(d, 0.0029 * std::cos(lat) * g.GetPrimeVerticalRadius(std::sin(lat)), 1e-3);

  // An east-west course keeps the latitude exactly, also 4e-9 off 090.
  double lat2 = 0, lon2 = 0;
  g.RhumbPosition(0.7, 3.14, 50000, kGeodesyPi / 2 + 4e-9, &lat2, &lon2);
  EXPECT_EQ(lat2, 0.7);
  EXPECT_LT(lon2, 0.0);  // came round through +-pi
  EXPECT_GE(lon2, -kGeodesyPi);
}

TEST(Geodesy, GreatCircleSpecialCases) {
  CGeodesy g;
  double d = 0, b = 0, r = 0;
  // Westward along the equator.
  g.GreatCircleRangeBearing(0.0, 0.2, 0.0, 0.1, &d, &b, &r);
  EXPECT_DOUBLE_EQ(b, 1.5 * kGeodesyPi);
  EXPECT_DOUBLE_EQ(r, kGeodesyPi / 2);
  EXPECT_NEAR(d, 0.1 * 6378137.0, 1e-6);

  // Equal longitudes: due north or due south.
  g.GreatCircleRangeBearing(0.2, 0.3, 0.5, 0.3, &d, &b, &r);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(r, kGeodesyPi);
  g.GreatCircleRangeBearing(0.5, 0.3, 0.2, 0.3, &d, &b, &r);
  EXPECT_EQ(b, kGeodesyPi);
  EXPECT_EQ(r, 0.0);

  // Coincident points.
  EXPECT_EQ(g.GreatCircleRangeBearing(0.5, 0.3, 0.5, 0.3, &d, &b, &r), 1);
  EXPECT_EQ(d, 0.0);

  // Outputs may be null.
  EXPECT_EQ(g.GreatCircleRangeBearing(0.1, 0.3, 0.5, 0.4, nullptr, nullptr, nullptr), 1);
}

// From a start exactly on the equator the bearing is the true normal-section
// azimuth, not a collapse to 000 or 180; the same holds for the reverse
// bearing from an end on the equator.
TEST(Geodesy, GreatCircleFromTheEquator) {
  CGeodesy g;
  struct {
    double lat1, lon1, lat2, lon2;  // degrees
  } cases[] = {{0, 10, 5, 12},    {0, 10, -5, 8},  {0, 0, 40, -70},
               {0, 170, 3, -175}, {20, 30, 0, 35}, {-10, -40, 0, -60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2);
    const double lat1 = c.lat1 * kGeodesyD2R, lon1 = c.lon1 * kGeodesyD2R;
    const double lat2 = c.lat2 * kGeodesyD2R, lon2 = c.lon2 * kGeodesyD2R;
    double d = 0, b = 0, r = 0;
    g.GreatCircleRangeBearing(lat1, lon1, lat2, lon2, &d, &b, &r);
    EXPECT_NEAR(AngleDiff(b / kGeodesyD2R, NormalSectionAzimuthDeg(lat1, lon1, lat2, lon2)), 0,
                1e-6);
    EXPECT_NEAR(AngleDiff(r / kGeodesyD2R, NormalSectionAzimuthDeg(lat2, lon2, lat1, lon1)), 0,
                1e-6);
    // The length does not depend on which end it is computed from.
    double d2 = 0;
    g.GreatCircleRangeBearing(lat2, lon2, lat1, lon1, &d2, nullptr, nullptr);
    EXPECT_NEAR(d, d2, 1e-3);
  }
}

TEST(Geodesy, GreatCirclePathPoints) {
  CGeodesy g;
  tagGreatCirclePath path;
  // 10 NM: 21 points, evenly spaced.
  const tagXY a{-5.0 * kGeodesyD2R, 50.0 * kGeodesyD2R};
  double lat2 = 0, lon2 = 0;
  g.GreatCirclePosition(a.y, a.x, 18520.0, 1.0, &lat2, &lon2);
  const tagXY b{lon2, lat2};
  ASSERT_EQ(g.GetGreatCirclePoints(&a, &b, &path), 1);
  ASSERT_EQ(path.count, 21);
  EXPECT_EQ(path.points[0].x, a.x);
  EXPECT_EQ(path.points[20].y, b.y);
  for (int i = 1; i < path.count; ++i) {
    double d = 0;
    g.GreatCircleRangeBearing(path.points[i - 1].y, path.points[i - 1].x, path.points[i].y,
                              path.points[i].x, &d, nullptr, nullptr);
    EXPECT_NEAR(d, 18520.0 / 20, 1e-3) << i;
  }

  // About 3000 NM (50 degrees of arc): 52 points. A path that crosses its
  // vertex and the date line: longitudes keep running eastwards without a
  // jump, all within -pi..pi.
  const tagXY c{150.0 * kGeodesyD2R, 40.0 * kGeodesyD2R};
  g.GreatCirclePosition(c.y, c.x, 3000 * 1852.0 + 200, 60 * kGeodesyD2R, &lat2, &lon2);
  const tagXY e{lon2, lat2};
  ASSERT_EQ(g.GetGreatCirclePoints(&c, &e, &path), 1);
  EXPECT_EQ(path.count, 52);
  double prev = c.x;
  for (int i = 1; i < path.count; ++i) {
    double step = path.points[i].x - prev;
    if (step < -kGeodesyPi) step += 2 * kGeodesyPi;
    EXPECT_GT(step, 0.0) << i;
    EXPECT_LT(step, 3.0 * kGeodesyD2R) << i;
    EXPECT_LE(std::fabs(path.points[i].x), kGeodesyPi);
    prev = path.points[i].x;
  }
  // A path that passes its vertex (50N 0E to 20N 100E): the points beyond
  // the vertex keep going east.
  const tagXY s{0.0, 50.0 * kGeodesyD2R};
  const tagXY t{100.0 * kGeodesyD2R, 20.0 * kGeodesyD2R};
  ASSERT_EQ(g.GetGreatCirclePoints(&s, &t, &path), 1);
  prev = s.x;
  double maxLat = -1;
  for (int i = 1; i < path.count; ++i) {
    EXPECT_GT(path.points[i].x, prev) << i;
    prev = path.points[i].x;
    maxLat = std::max(maxLat, path.points[i].y);
  }
  EXPECT_GT(maxLat, s.y);  // the vertex lies north of the start
  EXPECT_NEAR(path.points[path.count - 2].x, t.x, 3 * kGeodesyD2R);

  // Coincident ends: no points, and a previous array is freed.
  EXPECT_EQ(g.GetGreatCirclePoints(&a, &a, &path), 1);
  EXPECT_EQ(path.count, 0);
  EXPECT_EQ(path.points, nullptr);
  FreeGreatCirclePath(&path);
}

TEST(Geodesy, CrossTrackError) {
  CGeodesy g;
  const tagXY start{0.0, 50.0 * kGeodesyD2R};
  const tagXY end{0.0, 51.0 * kGeodesyD2R};  // due north, about 111 km
  double legLength = 0, bearing = 0;
  g.RhumbRangeBearing(start.y, start.x, end.y, end.x, &legLength, &bearing);

  struct Case {
    tagXY pos;
    int forward;
    int result;
    double along, cross, toGo;  // toGo < -1e9: "negative"
  };
  // Along a meridian the perpendicular is the parallel through the position,
  // and the along-track distance is the meridian arc to it.
  const double east = 0.01 * kGeodesyD2R;
  const double dE = 0.01 * kGeodesyD2R * g.GetPrimeVerticalRadius(std::sin(50.5 * kGeodesyD2R)) *
                    std::cos(50.5 * kGeodesyD2R);
  const double mid = g.ArcFromEquator(50.5 * kGeodesyD2R) - g.ArcFromEquator(50.0 * kGeodesyD2R);
  Case cases[] = {
      {start, 1, 3, 0.0, 0.0, legLength},
      {{east, 50.5 * kGeodesyD2R}, 1, 3, mid, dE, legLength - mid},
      {{east, 50.5 * kGeodesyD2R}, 0, 3, legLength - mid, -dE, mid},
  };
  for (const Case& c : cases) {
    double along = 0, cross = 0, toGo = 0;
    EXPECT_EQ(g.GetCrossTrackError(&c.pos, &start, &end, c.forward, &along, &cross, &toGo, 1),
              c.result);
    EXPECT_NEAR(along, c.along, 0.01);
    EXPECT_NEAR(cross, c.cross, 0.01);
    EXPECT_NEAR(toGo, c.toGo, 0.01);
  }
  double along = 0, cross = 0, toGo = 0;
  const tagXY beyond{0.0, 51.5 * kGeodesyD2R};
  EXPECT_EQ(g.GetCrossTrackError(&beyond, &start, &end, 1, &along, &cross, &toGo, 0), 2);
  EXPECT_LT(toGo, 0.0);
  const tagXY behind{0.0, 49.5 * kGeodesyD2R};
  EXPECT_EQ(g.GetCrossTrackError(&behind, &start, &end, 1, &along, &cross, &toGo, 0), 1);
  EXPECT_EQ(toGo, 0.0);
  EXPECT_LT(along, 0.0);
  const tagXY none{0.0, 0.0};
  EXPECT_EQ(g.GetCrossTrackError(&none, &start, &end, 1, &along, &cross, &toGo, 1), 3);
  EXPECT_EQ(along, 0.0);
  EXPECT_EQ(toGo, 0.0);
  EXPECT_EQ(g.GetCrossTrackError(&beyond, &start, &end, 1, nullptr, nullptr, nullptr, 1), 2);
}

// Points on and 1 NM either side of great-circle and rhumb-line legs of up to
// 900 km, up to 75 degrees of latitude and across the 180th meridian, placed
// by GeographicLib (data/cross_track_legs.txt). The leg itself is measured:
// on the leg the offset vanishes, 1 NM off it reads 1 NM with the side's
// sign, and along-track and to-go add up to the peer's leg length.
TEST(Geodesy, CrossTrackAgainstGeographicLib) {
  struct Point {
    char mode;
    double lat1, lon1, lat2, lon2, length, lat, lon, along, cross;
  };
  std::vector<Point> points;
  std::ifstream in(ZARN_TEST_DATA_DIR "/cross_track_legs.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    is.imbue(std::locale::classic());
    Point p{};
    is >> p.mode >> p.lat1 >> p.lon1 >> p.lat2 >> p.lon2 >> p.length >> p.lat >> p.lon >> p.along >>
        p.cross;
    if (is) points.push_back(p);
  }
  ASSERT_GE(points.size(), 200u);

  CGeodesy g;
  for (const Point& p : points) {
    SCOPED_TRACE(line = std::string(1, p.mode) + " " + std::to_string(p.lat1) + " " +
                        std::to_string(p.lon1) + " -> " + std::to_string(p.lat2) + " " +
                        std::to_string(p.lon2) + " at " + std::to_string(p.along) + " m, " +
                        std::to_string(p.cross) + " m off");
    const int rhumb = p.mode == 'R' ? 1 : 0;
    const tagXY start{p.lon1 * kGeodesyD2R, p.lat1 * kGeodesyD2R};
    const tagXY end{p.lon2 * kGeodesyD2R, p.lat2 * kGeodesyD2R};
    const tagXY pos{p.lon * kGeodesyD2R, p.lat * kGeodesyD2R};
    double along = 0, cross = 0, toGo = 0;
    EXPECT_EQ(g.GetCrossTrackError(&pos, &start, &end, 1, &along, &cross, &toGo, rhumb), 3);
    EXPECT_NEAR(cross, p.cross, 0.01);
    EXPECT_NEAR(along, p.along, 0.01);
    EXPECT_NEAR(toGo, p.length - p.along, 0.01);
    // Followed from its end: the sides and the distances swap.
    EXPECT_EQ(g.GetCrossTrackError(&pos, &start, &end, 0, &along, &cross, &toGo, rhumb), 3);
    EXPECT_NEAR(cross, -p.cross, 0.01);
    EXPECT_NEAR(along, p.length - p.along, 0.01);
    EXPECT_NEAR(toGo, p.along, 0.01);
  }
}

TEST(Geodesy, DegreeLengthsAndNames) {
  CGeodesy g;
  EXPECT_NEAR(g.GetLatitudeDegreeLength(0.0), 110574.3, 0.1);
  EXPECT_NEAR(g.GetLongitudeDegreeLength(0.0), 111319.5, 0.1);
  EXPECT_NEAR(g.GetLongitudeDegreeLength(60 * kGeodesyD2R), 55800.0, 0.1);
  EXPECT_EQ(GetSailingMethodName(GREAT_CIRCLE), "Great Circle");
  EXPECT_EQ(GetSailingMethodName(RHUMB_LINE), "Rhumb Line");
  EXPECT_EQ(GetSailingMethodName(2), "");
  EXPECT_EQ(GetLibraryGeodesy()->GetName(), "WGS 84");
}

TEST(Geodesy, NauticalMileBeforeAnyLatitude) {
  // Runs in a fresh copy of the program, so no other test has set a latitude.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool ok = GetNauticalMile(nullptr) == 1852.0 &&
                        std::fabs(NauticalToStatuteMiles(1.0) - 1852.0 / 1609.344) < 1e-12;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Geodesy, NauticalMileAtLatitude) {
  const double zero = 0.0, pole = kGeodesyPi / 2;
  EXPECT_NEAR(GetNauticalMile(&zero), 1842.9, 0.05);
  EXPECT_NEAR(GetNauticalMile(nullptr), 1842.9, 0.05);  // the last latitude given
  EXPECT_NEAR(GetNauticalMile(&pole), 1861.6, 0.05);
  const double lat = 48.0 * kGeodesyD2R;
  SetNauticalMileLatitude(lat);
  const double nm = GetNauticalMile(nullptr);
  EXPECT_NEAR(nm, 1853.2, 0.05);
  CGeodesy g;
  EXPECT_NEAR(nm, g.GetLatitudeDegreeLength(lat) / 60.0, 1e-6);
  EXPECT_NEAR(NauticalToStatuteMiles(10.0, &lat), 10 * nm / 1609.344, 1e-9);
}

}  // namespace

// Long great-circle legs, one or more in each quadrant of bearing and of
// longitude change (also beyond 90 degrees of longitude), against the same
// leg on a sphere of the start's prime-vertical radius, solved with vectors.
TEST(Geodesy, GreatCirclePositionOfLongLegsInEveryQuadrant) {
  CGeodesy g;
  struct Leg {
    double lat, lon, bearing, km;  // degrees, kilometres
  } legs[] = {
      {60, 0, 60, 9000},      {60, 0, 120, 9000},      {60, 0, 240, 9000},
      {60, 0, 300, 9000},     {-40, -100, 30, 12000},  {-40, -100, 150, 7000},
      {-40, -100, 210, 7000}, {-40, -100, 330, 12000}, {10, 170, 80, 15000},
      {10, 170, 280, 15000},  {-70, 45, 95, 5000},     {-70, 45, 265, 5000},
      {0.5, 10, 45, 18000},   {35, -20, 10, 8000},
  };
  for (const Leg& leg : legs) {
    SCOPED_TRACE(::testing::Message()
                 << leg.lat << " " << leg.lon << " az " << leg.bearing << " " << leg.km << " km");
    const double phi = leg.lat * kGeodesyD2R, lam = leg.lon * kGeodesyD2R,
                 az = leg.bearing * kGeodesyD2R;
    const double sigma = leg.km * 1000.0 / g.GetPrimeVerticalRadius(std::sin(phi));
    // Start point, local north and east as unit vectors; the end point is the
    // start turned by sigma towards the bearing.
    const double p[3] = {std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam),
                         std::sin(phi)};
    const double north[3] = {-std::sin(phi) * std::cos(lam), -std::sin(phi) * std::sin(lam),
                             std::cos(phi)};
    const double east[3] = {-std::sin(lam), std::cos(lam), 0};
    double q[3];
    for (int i = 0; i < 3; ++i)
      q[i] = p[i] * std::cos(sigma) +
             (north[i] * std::cos(az) + east[i] * std::sin(az)) * std::sin(sigma);
    const double sphereLat = std::atan2(q[2], std::hypot(q[0], q[1]));
    const double sphereLon = std::atan2(q[1], q[0]);
    double lat2 = 0, lon2 = 0;
    g.GreatCirclePosition(phi, lam, leg.km * 1000.0, az, &lat2, &lon2);
    // The ellipsoid's series and the sphere differ by under a degree even on
    // legs of half the globe; a mirrored longitude is tens of degrees off.
    EXPECT_NEAR(lat2 / kGeodesyD2R, sphereLat / kGeodesyD2R, 1.0);
    EXPECT_NEAR(AngleDiff(lon2 / kGeodesyD2R, sphereLon / kGeodesyD2R), 0.0, 1.0);
    EXPECT_LE(std::fabs(lon2), kGeodesyPi);
  }
  // The example of the fault: 60N 0E, bearing 060, 9000 km ends near 112E,
  // not at its mirror image 68E.
  double lat2 = 0, lon2 = 0;
  g.GreatCirclePosition(60 * kGeodesyD2R, 0, 9e6, 60 * kGeodesyD2R, &lat2, &lon2);
  EXPECT_GT(lon2 / kGeodesyD2R, 100.0);
}

// A rhumb line only spirals towards a pole: a leg long enough to reach one
// has no end position, never a latitude beyond 90 degrees.
TEST(Geodesy, RhumbPositionPastAPoleHasNoValue) {
  CGeodesy g;
  const struct {
    double lat, bearing, km;
    bool reaches;
  } cases[] = {
      {80, 10, 2000, true},   {80, 0, 1200, true},   {-75, 170, 2500, true},
      {-75, 200, 3000, true}, {80, 10, 1000, false}, {-75, 180, 1500, false},
      {0, 45, 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << " az " << c.bearing << " " << c.km << " km");
    double lat2 = 0, lon2 = 0;
    g.RhumbPosition(c.lat * kGeodesyD2R, 0.3, c.km * 1000.0, c.bearing * kGeodesyD2R, &lat2, &lon2);
    if (c.reaches) {
      EXPECT_EQ(lat2, DBL_MAX);
      EXPECT_EQ(lon2, DBL_MAX);
    } else {
      EXPECT_LT(std::fabs(lat2), kGeodesyPi / 2);
      EXPECT_TRUE(std::isfinite(lon2));
      EXPECT_LE(std::fabs(lon2), kGeodesyPi);
    }
  }
}
