// The console's Steer: which way to steer follows the cross-track error, so
// without one there is no direction to show.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "console/ConsoleFormat.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/AppServices.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/Waypoint.h"
#include "platform/qt/MDIFrameWnd.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {
constexpr double kConsoleSteerRad = 3.14159265358979323846 / 180.0;
}  // namespace

TEST(ConsoleSteer, ShowsNoValueWithoutACrossTrackError) {
  g_ProgramOptions = tagProgramOptions{};
  auto frame = std::make_unique<CMDIFrameWnd>();
  frame->resize(900, 1400);
  frame->show();
  auto bar = std::make_unique<CConsoleDlgBar>();
  ASSERT_EQ(bar->Create(frame.get(), nullptr), 1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  // Off the track to starboard of a leg due north: steer to port.
  CVessel vessel;
  CWaypoint waypoint;
  CGPS gps;
  waypoint.m_sName = "Fairway";
  waypoint.m_Position = {-1.5 * kConsoleSteerRad, 50.2 * kConsoleSteerRad};
  vessel.SetPosition({-1.5 * kConsoleSteerRad, 50.0 * kConsoleSteerRad});
  ASSERT_NE(vessel.SetActiveWaypoint(&waypoint), 0);
  vessel.SetPosition({-1.45 * kConsoleSteerRad, 50.1 * kConsoleSteerRad});
  vessel.ComputeNavigation(3600.0);
  ASSERT_NE(vessel.GetXTE(), DBL_MAX);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 8), SteerGlyph(vessel.GetSteerDirection()));
  EXPECT_NE(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 8), GetNoValueText());

  // The position lost: no cross-track error, so no direction either (not the
  // last one, nor a default one).
  vessel.SetPosition({DBL_MAX, DBL_MAX});
  vessel.ComputeNavigation(3700.0);
  ASSERT_EQ(vessel.GetXTE(), DBL_MAX);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 8), GetNoValueText());
  bar.reset();
}
