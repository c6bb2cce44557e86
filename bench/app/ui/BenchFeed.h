#pragma once
// What the benchmarks that feed the program's window sentences share: the
// window made once and following the vessel, a count of its paints, a route
// made active as Activate Route leaves it, and sentences as a receiver sends
// them.
#include <QEvent>
#include <QObject>
#include <cmath>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "bench/app/ui/BenchChartWindow.h"
#include "navigation/objects/RouteList.h"
#include "platform/core/Text.h"

namespace benchfeed {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The chart window the program shows, opened once: the frame's own
// followers installed (the window follows the vessel), the vessel active
// and valid, its paints counted by `paints`.
inline benchwindow::Window* OpenFollowingWindow(const std::string& chartPath, int chartWidth,
                                                int chartHeight, int viewWidth, int viewHeight,
                                                PaintCounter* paints) {
  benchwindow::Window* win =
      benchwindow::OpenChartWindow(chartPath, chartWidth, chartHeight, viewWidth, viewHeight);
  win->frame->InstallFrameHooks();
  CVessel* vessel = &win->frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  win->view->installEventFilter(paints);
  return win;
}

// A route of the points given (added to the program's list once), its first
// point active, as Activate Route leaves it.
inline void ActivateRoute(CMainFrame* frame, const std::vector<tagXY>& points) {
  CRouteList* routes = &ProgramLists().routes;
  if (routes->GetCount() == 0) {
    CRoute route;
    for (size_t k = 0; k < points.size(); ++k) {
      CWaypoint p;
      p.m_sName = "AHEAD" + std::to_string(k + 1);
      p.m_Position = points[k];
      route.AppendWaypoint(p);
    }
    routes->AddRoute(&route);
  }
  const int number = routes->GetCount();
  const CRouteRunState route = routes->RunStateOf(number);
  CVessel* vessel = &frame->Model().Vessel();
  routes->SetActiveRoute(number);
  route.SetActive(true);
  if (route->GetCount() >= 1) vessel->SetActiveWaypoint(route.Activate(1));
  vessel->SetActiveRoute(route);
}

// "ddmm.mmmmm,N" or "dddmm.mmmmm,E" of an angle in radians.
inline std::string NmeaAngle(double radians, bool latitude) {
  constexpr double kPi = 3.14159265358979323846;
  double degrees = std::fabs(radians * 180.0 / kPi);
  const int whole = int(degrees);
  const double minutes = (degrees - whole) * 60.0;
  const char* hemisphere = latitude ? (radians < 0 ? "S" : "N") : (radians < 0 ? "W" : "E");
  return Format(latitude ? "%02d%08.5f,%s" : "%03d%08.5f,%s", whole, minutes, hemisphere);
}

// The report interval of target i (seconds): a tenth at 2 s, three tenths
// at 6 s, half at 10 s, a tenth at anchor (3 min).
inline double ReportInterval(int i) {
  const int k = i % 10;
  return k == 0 ? 2.0 : k <= 3 ? 6.0 : k <= 8 ? 10.0 : 180.0;
}

// A sentence with its checksum and line end.
inline std::string Nmea(const std::string& body) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X\r\n", x);
}

}  // namespace benchfeed
