// The alarm rules: which box each check raises, refreshes or closes, with
// which texts, and how the acknowledgements hold a closed box back.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/NavigationAlarms.h"
#include "platform/core/Resources.h"

namespace {

// Stand-in texts, one per id, so that each case shows which text it took.
const bool kTexts = resources::RegisterStringTable("navigation alarms test",
                                                   {{21633, "XTE"},
                                                    {63856, "+P"},
                                                    {63855, "off %s"},
                                                    {63871, "projected off %s in %s"},
                                                    {63857, "Arrival"},
                                                    {64196, "route circle %s %s"},
                                                    {64197, "waypoint circle %s %s"},
                                                    {63858, "route perpendicular %s"},
                                                    {64200, "waypoint perpendicular %s"},
                                                    {63827, "Anchor"},
                                                    {63869, "dragging"}},
                                                   true);

constexpr AlarmBoxState kClosed{false, false};
constexpr AlarmBoxState kShown{true, true};
constexpr AlarmBoxState kHidden{true, false};

AlarmBoxStates Boxes(int alarm, AlarmBoxState state) {
  AlarmBoxStates boxes{};
  boxes[size_t(alarm)] = state;
  return boxes;
}

// One answer as "alarm action caption|text", for comparing whole answers.
std::string Describe(const AlarmAnswers& answers) {
  std::string out;
  for (const AlarmBoxAnswer& a : answers) {
    if (!out.empty()) out += "; ";
    out += std::to_string(a.alarm);
    out += a.action == AlarmBoxAction::Raise     ? " raise"
           : a.action == AlarmBoxAction::Refresh ? " refresh"
                                                 : " close";
    if (!a.caption.empty() || !a.text.empty()) out += " " + a.caption + "|" + a.text;
  }
  return out;
}

std::string Distance(double metres, double latitude) {
  std::string text = FormatDistance(metres, 1, &latitude);
  return text.substr(text.find_first_not_of(' '));
}

// The rule every acknowledged alarm follows, shown on the anchor watch.
TEST(NavigationAlarmsTest, AcknowledgedAlarmRule) {
  ASSERT_TRUE(kTexts);
  struct Case {
    bool holds;
    AlarmBoxState box;
    bool acknowledged;
    const char* answer;
    bool acknowledgedAfter;
  };
  const Case cases[] = {
      {true, kClosed, false, "5 raise Anchor|dragging", false},
      {true, kClosed, true, "", true},  // closed by the user: stays closed
      {true, kShown, false, "5 refresh |dragging", false},
      {true, kShown, true, "5 refresh |dragging", true},
      {true, kHidden, false, "", false},  // open but hidden: left alone
      {false, kShown, true, "5 close", false},
      {false, kHidden, true, "", false},  // the condition ended: acknowledgement cleared
      {false, kClosed, false, "", false},
  };
  for (const Case& c : cases) {
    CNavigationAlarms alarms;
    alarms.SetAcknowledged(NAV_ALARM_ANCHOR, c.acknowledged);
    AnchorConditions anchor{true, true, !c.holds};
    EXPECT_EQ(Describe(alarms.Anchor(anchor, Boxes(NAV_ALARM_ANCHOR, c.box))), c.answer)
        << c.holds << c.box.open << c.box.visible << c.acknowledged;
    EXPECT_EQ(alarms.IsAcknowledged(NAV_ALARM_ANCHOR), c.acknowledgedAfter);
  }
}

TEST(NavigationAlarmsTest, AnchorBoxGoesWhenTheWatchEnds) {
  CNavigationAlarms alarms;
  alarms.SetAcknowledged(NAV_ALARM_ANCHOR, true);
  for (const AnchorConditions c :
       {AnchorConditions{false, true, false}, AnchorConditions{true, false, false}}) {
    EXPECT_EQ(Describe(alarms.Anchor(c, Boxes(NAV_ALARM_ANCHOR, kHidden))), "5 close");
    EXPECT_EQ(Describe(alarms.Anchor(c, Boxes(NAV_ALARM_ANCHOR, kClosed))), "");
  }
  // Not an end of the condition: the acknowledgement stays.
  EXPECT_TRUE(alarms.IsAcknowledged(NAV_ALARM_ANCHOR));
}

TEST(NavigationAlarmsTest, ProjectedXteWaitsWhileThePlainAlarmHolds) {
  const double lat = 0.87;
  // The cross-track errors as they are shown: unsigned, without padding.
  const std::string xte = "0 raise XTE|off " + Distance(120, lat);
  const std::string projected = "1 raise XTE+P|projected off " + Distance(300, lat) + " in 10 min";
  const AlarmBoxStates projectedShown = Boxes(NAV_ALARM_PROJECTED_XTE, kShown);
  struct Case {
    bool alarm, projectedAlarm;
    AlarmBoxStates boxes;
    std::string answer;
  };
  const Case cases[] = {
      {true, false, {}, xte},
      {false, true, {}, projected},
      {true, true, {}, xte},              // only the plain box
      {true, true, projectedShown, xte},  // the projected box left as it is
      {true, false, projectedShown, xte + "; 1 close"},
      {false, false, projectedShown, "1 close"},
  };
  for (const Case& c : cases) {
    CNavigationAlarms alarms;
    EXPECT_EQ(Describe(alarms.Xte({c.alarm, -120, c.projectedAlarm, 300, lat, 10}, c.boxes)),
              c.answer)
        << c.alarm << c.projectedAlarm;
  }
}

TEST(NavigationAlarmsTest, ArrivalAsksForTheNextWaypointOrToDeactivate) {
  const double lat = 0.87;
  const std::string radius = Distance(0.1 * 1852.0, lat);
  struct Case {
    bool route, autoAdvance, routeEnded, circle, perpendicular;
    const char* text;  // null: no answer
    bool cancelTool;
  };
  const std::string routeCircle = "route circle " + radius + " WP1";
  const std::string waypointCircle = "waypoint circle " + radius + " WP1";
  const Case cases[] = {
      {true, false, false, true, false, routeCircle.c_str(), true},
      {true, false, false, false, true, "route perpendicular WP1", true},
      {true, false, true, true, false, waypointCircle.c_str(), false},  // past the route's end
      {false, false, false, true, false, waypointCircle.c_str(), false},
      {false, false, false, false, true, "waypoint perpendicular WP1", false},
      {true, true, false, true, false, nullptr, false},  // the route advances by itself
      {false, false, false, false, false, nullptr, false},
  };
  for (const Case& c : cases) {
    CNavigationAlarms alarms;
    ArrivalConditions a;
    a.route = c.route;
    a.autoAdvance = c.autoAdvance;
    a.routeEnded = c.routeEnded;
    a.waypoint = true;
    a.name = "WP1";
    a.radius = 0.1;
    a.latitude = lat;
    a.inArrivalCircle = c.circle;
    a.perpendicularPassed = c.perpendicular;
    const AlarmAnswers answers = alarms.Arrival(a, {});
    if (!c.text) {
      EXPECT_TRUE(answers.empty());
      continue;
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].action, AlarmBoxAction::Raise);
    EXPECT_EQ(answers[0].caption, "Arrival");
    EXPECT_EQ(answers[0].text, c.text);
    EXPECT_EQ(answers[0].perpendicular, !c.circle);
    EXPECT_EQ(answers[0].cancelTool, c.cancelTool);
  }
  // No waypoint: nothing, not even the end of an acknowledgement.
  CNavigationAlarms alarms;
  alarms.SetAcknowledged(NAV_ALARM_ARRIVAL, true);
  EXPECT_TRUE(alarms.Arrival(ArrivalConditions{}, Boxes(NAV_ALARM_ARRIVAL, kShown)).empty());
  EXPECT_TRUE(alarms.IsAcknowledged(NAV_ALARM_ARRIVAL));
}

TEST(NavigationAlarmsTest, BoundaryAnswers) {
  const auto result = [](int kind, bool closeBox = false) {
    BoundaryAlarmResult r;
    r.kind = kind;
    r.closeBox = closeBox;
    r.caption = "C";
    r.message = "M";
    return r;
  };
  AlarmBoxStates both{};
  both[NAV_ALARM_VESSEL_BOUNDARY] = kHidden;
  both[NAV_ALARM_PROJECTED_BOUNDARY] = kShown;
  AlarmBoxStates vesselShown = Boxes(NAV_ALARM_VESSEL_BOUNDARY, kShown);
  struct Case {
    BoundaryAlarmResult r;
    AlarmBoxStates boxes;
    const char* answer;
  };
  const Case cases[] = {
      {result(BOUNDARY_ALARM_VESSEL_ENTRY), {}, "3 raise C|M"},
      {result(BOUNDARY_ALARM_VESSEL_EXIT), both, "4 close; 3 refresh C|M"},
      {result(BOUNDARY_ALARM_PROJECTED_ENTRY), {}, "4 raise C|M"},
      {result(BOUNDARY_ALARM_PROJECTED_EXIT), both, "4 refresh C|M"},
      {result(BOUNDARY_ALARM_NONE, true), both, "4 close"},  // a hidden vessel box stays
      {result(BOUNDARY_ALARM_NONE, true), vesselShown, "3 close"},
      {result(BOUNDARY_ALARM_NONE), both, ""},
  };
  CNavigationAlarms alarms;
  for (const Case& c : cases) EXPECT_EQ(Describe(alarms.Boundary(c.r, c.boxes)), c.answer);
  // A refreshed vessel box is shown again.
  EXPECT_TRUE(alarms.Boundary(result(BOUNDARY_ALARM_VESSEL_ENTRY), both).back().showAgain);
}

// A box the user closed: the acknowledged alarms only when the frame still
// had the box open, the boundary alarms on their boundary's own mark (and
// only the one of that box), the arrival not at all (its answer decides).
TEST(NavigationAlarmsTest, ClosingABoxAcknowledgesItsAlarm) {
  struct Case {
    int alarm;
    bool wasOpen;
    bool acknowledged;
  };
  const Case cases[] = {
      {NAV_ALARM_XTE, true, true},           {NAV_ALARM_XTE, false, false},
      {NAV_ALARM_PROJECTED_XTE, true, true}, {NAV_ALARM_ANCHOR, true, true},
      {NAV_ALARM_ANCHOR, false, false},      {NAV_ALARM_ARRIVAL, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm);
    CNavigationAlarms alarms;
    alarms.BoxClosed(c.alarm, c.wasOpen, nullptr);
    for (int alarm = 0; alarm < NAV_ALARM_COUNT; ++alarm)
      EXPECT_EQ(alarms.IsAcknowledged(alarm), c.acknowledged && alarm == c.alarm) << alarm;
  }

  for (const int alarm : {NAV_ALARM_VESSEL_BOUNDARY, NAV_ALARM_PROJECTED_BOUNDARY}) {
    SCOPED_TRACE(alarm);
    CBoundaryList list;
    ASSERT_EQ(list.AddBoundary(CBoundary()), 1);
    const CBoundary* boundary = list.GetBoundary(1);
    boundary->m_bVesselAlarmRaised = 1;
    boundary->m_bPredictorAlarmRaised = 1;
    CNavigationAlarms alarms;
    alarms.BoxClosed(alarm, false, &list);
    const bool vessel = alarm == NAV_ALARM_VESSEL_BOUNDARY;
    EXPECT_EQ(boundary->m_bVesselAlarmRaised, vessel ? 0 : 1);
    EXPECT_EQ(boundary->m_bPredictorAlarmRaised, vessel ? 1 : 0);
    EXPECT_FALSE(alarms.IsAcknowledged(alarm));
  }
}

}  // namespace
