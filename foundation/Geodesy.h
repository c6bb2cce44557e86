#pragma once
// The earth model: ranges, bearings and positions on an ellipsoid.
//
// Conventions: latitude and longitude in radians (north and east positive); a
// position held as a tagXY has the longitude in x and the latitude in y;
// bearings in radians clockwise from true north; distances in metres.
// Nothing here throws or reports errors.
//
// Threads: a CGeodesy is only read by its const operations, so the library's
// const instance may be used from any thread; the process-wide nautical mile
// and g_pGeodesy belong to the window thread.
#include <string>

#include "foundation/Geometry.h"  // tagXY

// The two ways of sailing between two positions. Wherever an operation takes
// a rhumb flag, non-zero means rhumb line.
enum enumSailingMethod {
  GREAT_CIRCLE = 0,
  RHUMB_LINE = 1,
};

// The points of a great-circle leg, first the start, last the end. The array
// is allocated (new[]) by CGeodesy::GetGreatCirclePoints; the holder frees it
// with FreeGreatCirclePath when it discards the path.
struct tagGreatCirclePath {
  int count = 0;
  tagXY* points = nullptr;
};
void FreeGreatCirclePath(tagGreatCirclePath* path);

class CGeodesy {
 public:
  static constexpr int kEllipsoidCount = 35;

  CGeodesy();  // WGS 84

  // Selects a row of the ellipsoid table (0..34): 1, or 0 with the ellipsoid
  // unchanged for any other index.
  int SetEllipsoid(int index);
  void SetAxisAndFlattening(double a, double inverseFlattening);
  // A value below 290 or above 310 is replaced by 297.0.
  void SetInverseFlattening(double inverseFlattening);
  void SetAxes(double a, double b);
  void SetSemiMinorAxis(double b);
  void SetNames(const char* name, const char* subtitle);

  const std::string& GetName() const { return m_name; }
  const std::string& GetSubtitle() const { return m_subtitle; }
  double GetSemiMajorAxis() const { return m_a; }
  double GetSemiMinorAxis() const { return m_b; }
  double GetInverseFlattening() const { return m_invf; }
  double GetEccentricitySquared() const { return m_e2; }

  // Metres of arc along the meridian from the equator.
  double ArcFromEquator(double latitude) const;
  // The latitude whose arc from the equator is arc; initial is the first
  // guess. When the iteration does not settle, a bracketing search takes
  // over; an arc that no latitude within +-pi has (or that is not a number)
  // gives DBL_MAX (no value), never a plausible latitude.
  double LatitudeFromArc(double initialLatitude, double arc) const;
  double GetPrimeVerticalRadius(double sine) const;  // N
  double GetNorthSouthRadius(double sine) const;     // M
  // Minutes of arc.
  double MeridionalParts(double latitude) const;

  void RhumbRangeBearing(double lat1, double lon1, double lat2, double lon2, double* distance,
                         double* bearing) const;
  void RhumbPosition(double lat, double lon, double distance, double bearing, double* lat2,
                     double* lon2) const;
  void GreatCirclePosition(double lat, double lon, double distance, double bearing, double* lat2,
                           double* lon2) const;
  // Normal-section azimuths at both ends and Rudoe's length. Outputs may be
  // null. Returns 1.
  int GreatCircleRangeBearing(double lat1, double lon1, double lat2, double lon2, double* distance,
                              double* bearing, double* reverse) const;

  int GetRangeBearing(const tagXY* from, const tagXY* to, double* distance, double* bearing,
                      double* reverse, int rhumb) const;
  int GetGreatCirclePoints(const tagXY* from, const tagXY* to, tagGreatCirclePath* path) const;
  // The offsets of a position from the leg itself: the geodesic between its
  // ends, or with the rhumb flag the rhumb line (longitudes taken the short
  // way round). along and to go are measured on the same leg; the
  // cross-track offset is positive to the right of the direction followed.
  // 1 behind the start, 2 beyond the end, 3 on the leg (or no position).
  int GetCrossTrackError(const tagXY* position, const tagXY* legStart, const tagXY* legEnd,
                         int forward, double* along, double* crossTrack, double* toGo,
                         int rhumb) const;

  double GetLatitudeDegreeLength(double latitude) const;
  double GetLongitudeDegreeLength(double latitude) const;

 private:
  void Recalculate();
  // The latitude whose meridional parts (minutes) are parts.
  double LatitudeFromMeridionalParts(double parts) const;
  bool RhumbLegOffsets(const tagXY* position, const tagXY* start, const tagXY* end, double* length,
                       double* along, double* cross) const;
  bool GeodesicLegOffsets(const tagXY* position, const tagXY* start, const tagXY* end,
                          double* length, double* along, double* cross) const;
  double NormalSectionAzimuth(double sP, double cP, double tP, double nP, double tQ, double cQ,
                              double nQ, double dLon) const;

  std::string m_name;
  std::string m_subtitle;
  double m_a = 0.0;
  double m_b = 0.0;
  double m_invf = 0.0;
  double m_e2 = 0.0;
  double m_1me2 = 0.0;  // 1 - e^2
  double m_ep2 = 0.0;   // e'^2
  double m_A0 = 0.0, m_A2 = 0.0, m_A4 = 0.0, m_A6 = 0.0;
};

// "Great Circle", "Rhumb Line", or empty for any other value.
std::string GetSailingMethodName(int method);

// The process-wide nautical mile: one minute of latitude on WGS 84 at the
// latitude last given; 1852 m until a latitude has been given.
void SetNauticalMileLatitude(double latitude);
double GetNauticalMile(const double* latitude = nullptr);
double NauticalToStatuteMiles(double nauticalMiles, const double* latitude = nullptr);

// The library's own instance on WGS 84, constructed before the program's
// start-up code; target records and other library code use it. It is handed
// out const: nobody changes the ellipsoid under everyone else's feet (code
// that needs another ellipsoid keeps a CGeodesy of its own).
const CGeodesy* GetLibraryGeodesy();

// The application's instance (created by the application at start-up). Null
// until the application sets it.
extern CGeodesy* g_pGeodesy;

// The application's instance once it exists, else the library's.
const CGeodesy* GetProgramGeodesy();
