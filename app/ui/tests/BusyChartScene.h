#pragma once
// The busy chart window of the redraw benchmark and the redraw pixel test:
// 1000 waypoints, 20 routes of 50 points, 200 AIS targets and the vessel,
// spread over the part of the chart a window at the chart's centre shows.
#include <string>

#include "app/ui/MainFrame.h"
#include "app/ui/tests/AisLines.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"

namespace busychart {

struct Size {
  int chartWidth;
  int chartHeight;
  int viewWidth;
  int viewHeight;
};

// Position i of n, spread over the view of a Mercator test chart.
inline tagXY Spread(const Size& s, int i, int n) {
  const double x =
      s.chartWidth / 2 - s.viewWidth / 2 + 20 + (i * 7919 % n) * (s.viewWidth - 40.0) / n;
  const double y =
      s.chartHeight / 2 - s.viewHeight / 2 + 20 + (i * 104729 % n) * (s.viewHeight - 40.0) / n;
  return charttest::MercatorGeoOfPixel(x, y);
}

// Adds the objects to the program's lists, the frame's AIS targets and vessel.
inline void AddObjects(CMainFrame* frame, const Size& s) {
  for (int i = 0; i < 1000; ++i) {
    CWaypoint wpt;
    wpt.m_sName = "WP" + std::to_string(i + 1);
    wpt.m_Position = Spread(s, i, 1000);
    ProgramLists().waypoints.Add(&wpt);
  }
  for (int r = 0; r < 20; ++r) {
    CRoute route;
    for (int k = 0; k < 50; ++k) {
      CWaypoint p;
      p.m_sName = "R" + std::to_string(r) + "-" + std::to_string(k);
      p.m_Position = Spread(s, r * 50 + k, 1000);
      route.AppendWaypoint(p);
    }
    ProgramLists().routes.AddRoute(&route);
  }
  for (int t = 0; t < 200; ++t) {
    const tagXY p = Spread(s, t * 5 + 3, 1000);
    frame->Model().Ais().Decode(
        aislines::PositionReport(232000000 + t, p.x, p.y, (t * 37) % 360, (t * 37) % 360, 9.5)
            .c_str(),
        1);
  }
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(Spread(s, 500, 1000));
}

}  // namespace busychart
