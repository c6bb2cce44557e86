#include "navigation/objects/Vessel.h"

#include <algorithm>
#include <cmath>

#include "foundation/ColourPalette.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/Route.h"
#include "platform/core/Resources.h"

namespace {

constexpr double kVesselRadToDeg = 57.2957795131;
constexpr unsigned IDS_MOB = 63841;

std::string StringOr(unsigned id, const char* fallback) {
  std::string text;
  if (LoadResString(id, &text) && !text.empty()) return text;
  return fallback;
}

}  // namespace

CVessel::CVessel() {
  m_ManOverboard.m_nLabelMode = WPT_LABEL_NAME_POSITION;
  m_ManOverboard.m_nSymbol = 24;
  Reset(1);
}

CVessel::CVessel(const CVessel& other) : CVessel() { Copy(other); }

CVessel& CVessel::operator=(const CVessel& other) {
  if (this != &other) Copy(other);
  return *this;
}

CVessel::~CVessel() = default;

int CVessel::Reset(uint8_t resetSetDrift) {
  // What the receiver gave goes; what the user gave the vessel (its name,
  // outline and colours, the anchor alarm) stays. The target record's
  // reset would set the name to the no-value text.
  const std::string name = GetName();
  CTarget::Reset(300);
  SetName(name);
  m_bActive = 0;
  m_bNoHeading = 1;
  m_bDRClockRunning = 1;
  m_bDRMode = 0;
  m_bAutoDRMode = 0;
  m_dCourse = DBL_MAX;
  m_dSpeed = DBL_MAX;
  m_dDRCourse = m_dDRSpeed = DBL_MAX;
  m_bXTEAlarm = 0;
  m_bProjectedXTEAlarm = 0;
  m_bPerpendicularPassed = 0;
  m_bInArrivalCircle = 0;
  m_cSteerDirection = 'S';
  if (resetSetDrift == 1) m_dSetDrift[0] = m_dSetDrift[1] = 0.0;
  m_dBearingToDest = m_dVMG = m_dTimeToGo = m_dETA = DBL_MAX;
  m_dXTE = m_dProjectedXTE = DBL_MAX;
  m_dLastUpdate = m_dDRStartTime = m_dBearingOriginToDest = DBL_MAX;
  m_NavigationOrigin = m_DRPosition = {DBL_MAX, DBL_MAX};
  m_ManOverboard.m_Position = {DBL_MAX, DBL_MAX};
  m_sOriginID.clear();
  m_nDestinationKind = VESSEL_DEST_NONE;
  m_pActiveWaypoint = m_pSavedWaypoint = nullptr;
  m_pActiveRoute = nullptr;
  return CreateGdiObjects(1, m_symbolPen.width);
}

int CVessel::CreateGdiObjects(int anchorPenWidth, int outlinePenWidth) {
  m_AnchorPen = CPen(PS_SOLID, anchorPenWidth, MapPaletteColour(0));
  m_AnchorBrush = CBrush(HS_CROSS, MapPaletteColour(0));
  const COLORREF fill = (m_bDRMode || m_bAutoDRMode) ? m_DRColour : m_colour;
  m_symbolPen.colour = fill == 0 ? 0xFFFFFF : 0;
  m_OutlinePen = CPen(m_symbolPen.penStyle, outlinePenWidth, MapPaletteColour(m_symbolPen.colour));
  m_FillBrush = CBrush(MapPaletteColour(fill));
  m_2ndGpsPen = CPen(m_symbolPen.penStyle, outlinePenWidth, MapPaletteColour(m_symbolPen.colour));
  m_2ndGpsBrush = CBrush(MapPaletteColour(m_2ndGpsColour));
  return 1;
}

void CVessel::Copy(const CVessel& other) {
  CZARNTarget::Copy(other);
  m_bActive = other.m_bActive;
  m_bShowAnchorAlarm = other.m_bShowAnchorAlarm;
  m_bShowRangeRings = other.m_bShowRangeRings;
  m_bShowRingLabels = other.m_bShowRingLabels;
  m_bRingGradient = other.m_bRingGradient;
  m_bLightToDark = other.m_bLightToDark;
  m_bNoHeading = other.m_bNoHeading;
  m_bDRClockRunning = other.m_bDRClockRunning;
  m_bDRMode = other.m_bDRMode;
  m_bAutoDRMode = other.m_bAutoDRMode;
  m_bXTEAlarm = other.m_bXTEAlarm;
  m_bProjectedXTEAlarm = other.m_bProjectedXTEAlarm;
  m_bPerpendicularPassed = other.m_bPerpendicularPassed;
  m_bInArrivalCircle = other.m_bInArrivalCircle;
  m_nRingLabelOrientation = other.m_nRingLabelOrientation;
  m_nShape[0] = other.m_nShape[0];
  m_nShape[1] = other.m_nShape[1];
  m_nDRSize = other.m_nDRSize;
  m_DRColour = other.m_DRColour;
  m_2ndGpsColour = other.m_2ndGpsColour;
  m_n2ndGpsShape = other.m_n2ndGpsShape;
  m_n2ndGpsSize = other.m_n2ndGpsSize;
  m_cSteerDirection = other.m_cSteerDirection;
  m_dBearingToDest = other.m_dBearingToDest;
  m_dVMG = other.m_dVMG;
  m_dTimeToGo = other.m_dTimeToGo;
  m_dETA = other.m_dETA;
  m_dXTE = other.m_dXTE;
  m_dProjectedXTE = other.m_dProjectedXTE;
  m_dAnchorRadius = other.m_dAnchorRadius;
  m_dLastUpdate = other.m_dLastUpdate;
  m_dDRStartTime = other.m_dDRStartTime;
  m_dBearingOriginToDest = other.m_dBearingOriginToDest;
  m_dCourse = other.m_dCourse;
  m_dSpeed = other.m_dSpeed;
  m_dDRCourse = other.m_dDRCourse;
  m_dDRSpeed = other.m_dDRSpeed;
  m_dRingMax = other.m_dRingMax;
  m_dRingInterval = other.m_dRingInterval;
  m_RingPen = other.m_RingPen;
  m_dSetDrift[0] = other.m_dSetDrift[0];
  m_dSetDrift[1] = other.m_dSetDrift[1];
  m_AnchorPosition = other.m_AnchorPosition;
  m_NavigationOrigin = other.m_NavigationOrigin;
  m_DRPosition = other.m_DRPosition;
  m_ManOverboard.Copy(&other.m_ManOverboard);
  m_sOriginID = other.m_sOriginID;
  m_nDestinationKind = other.m_nDestinationKind;
  m_pActiveWaypoint = other.m_pActiveWaypoint;
  m_pSavedWaypoint = other.m_pSavedWaypoint;
  m_pActiveRoute = other.m_pActiveRoute;
  // A copy whose destination is its original's man-overboard mark points
  // at its own mark.
  if (m_pActiveWaypoint == &other.m_ManOverboard) m_pActiveWaypoint = &m_ManOverboard;
  CreateGdiObjects(1, m_symbolPen.width);
}

void CVessel::SetDRMode(uint8_t on) {
  m_bDRMode = on;
  m_DRPosition = on == 1 ? m_position : tagXY{DBL_MAX, DBL_MAX};
  CreateGdiObjects(1, m_symbolPen.width);
}

void CVessel::SetAutoDRMode(uint8_t on) {
  m_bAutoDRMode = on;
  m_DRPosition = on == 1 ? m_position : tagXY{DBL_MAX, DBL_MAX};
  CreateGdiObjects(1, m_symbolPen.width);
}

void CVessel::SetModeColour(COLORREF colour, int gps) {
  (gps ? m_colour : m_DRColour) = colour;
  CreateGdiObjects(1, m_symbolPen.width);
}

void CVessel::Set2ndGpsColour(COLORREF c) { m_2ndGpsColour = c; }

void CVessel::SetDRPosition(const tagXY* position) {
  m_DRPosition = *position;
  ComputeRangeRings();
}

void CVessel::SetAnchorAlarm(double radius) {
  m_dAnchorRadius = radius;
  if (radius != DBL_MAX) m_AnchorPosition = m_position;
}

bool CVessel::IsInsideAnchorArea() const {
  if (!HasValue(m_AnchorPosition)) return false;
  if (m_dAnchorRadius == DBL_MAX) return true;
  // Without a position of its own the vessel cannot be shown to have left.
  if (!HasValue(m_position)) return true;
  double distance = 0.0;
  GetProgramGeodesy()->GetRangeBearing(&m_position, &m_AnchorPosition, &distance, nullptr, nullptr,
                                       RHUMB_LINE);
  return distance < m_dAnchorRadius;
}

void CVessel::SetManOverboard(uint8_t on) {
  m_ManOverboard.m_sName = StringOr(IDS_MOB, "MOB");
  m_ManOverboard.SetActive(on != 0);
  m_ManOverboard.m_bShown = on;
  if (on == 1) {
    m_NavigationOrigin = m_position;
    m_ManOverboard.m_Position = m_position;
    if (m_pActiveRoute) m_pActiveRoute->SetActive(false);
    if (m_pActiveWaypoint && m_pActiveWaypoint != &m_ManOverboard) {
      m_pActiveWaypoint->SetActive(false);
      m_pSavedWaypoint = m_pActiveWaypoint;
    } else if (!m_pActiveWaypoint) {
      m_pSavedWaypoint = nullptr;
    }
    m_pActiveWaypoint = &m_ManOverboard;
  } else {
    m_ManOverboard.m_Position = {DBL_MAX, DBL_MAX};
    m_pActiveWaypoint = m_pSavedWaypoint;
    if (m_pActiveWaypoint) m_pActiveWaypoint->SetActive(true);
    if (m_pActiveRoute) m_pActiveRoute->SetActive(true);
  }
}

int CVessel::SetActiveWaypoint(const CWaypoint* waypoint) {
  const bool refused = waypoint && !waypoint->HasPosition();
  m_pActiveWaypoint = refused ? nullptr : waypoint;
  if (!m_pActiveWaypoint) {
    m_NavigationOrigin = {DBL_MAX, DBL_MAX};
    m_dBearingOriginToDest = DBL_MAX;
    return refused ? 0 : 1;
  }
  m_NavigationOrigin = m_position;
  m_dBearingOriginToDest = DBL_MAX;
  if (!HasValue(m_NavigationOrigin)) return 0;
  double bearing = DBL_MAX;
  const int result = GetProgramGeodesy()->GetRangeBearing(
      &m_NavigationOrigin, &waypoint->m_Position, nullptr, &bearing, nullptr,
      g_ProgramOptions.nVesselToActiveWaypointCmpMode);
  if (bearing != DBL_MAX) m_dBearingOriginToDest = bearing * kVesselRadToDeg;
  return result;
}

int CVessel::ComputeRangeRings() {
  m_RingMarkers.clear();
  if (!m_bShowRangeRings || !(m_dRingMax > 0.0) || !std::isfinite(m_dRingMax) ||
      !HasValue(m_position))
    return 1;
  int count = 1;
  double interval = m_dRingInterval;
  if (interval > 0.0 && interval < m_dRingMax) {
    interval = std::max(interval, m_dRingMax / kMostRangeRings);
    count += std::min(kMostRangeRings, int(m_dRingMax / interval));
  }
  try {
    m_RingMarkers.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    m_RingMarkers.clear();
    return -1;
  }
  const double latitude = m_position.y;
  const double mile = GetNauticalMile(&latitude);
  for (int i = 0; i < count; ++i) {
    const double nm = i + 1 < count ? (i + 1) * interval : m_dRingMax;
    double lat = 0.0, lon = 0.0;
    GetProgramGeodesy()->RhumbPosition(m_position.y, m_position.x, nm * mile, 0.0, &lat, &lon);
    m_RingMarkers[size_t(i)] = {lon, lat};
  }
  return 1;
}

COLORREF CVessel::GetRangeRingColour(int index) const {
  const COLORREF c = m_RingPen.colour;
  const int count = GetRangeRingCount();
  if (!m_bRingGradient || count <= 0) return c;
  auto scale = [&](int shift) {
    const double v = double((c >> shift) & 0xFF) * index / count;
    return COLORREF(std::lround(v)) & 0xFF;
  };
  return scale(0) | (scale(8) << 8) | (scale(16) << 16);
}
