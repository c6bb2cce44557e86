// The waypoint sheet with scripted edits: nothing written without a change,
// the position flag, the active waypoint's fixed position, and edits whose
// byte checksums would collide.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <thread>

#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "navigation/objects/Waypoint.h"
#include "properties/ui/WaypointProperties.h"
#include "properties/ui/tests/SheetTestSupport.h"

using namespace sheettest;

namespace {

// Builds equal values on each call, so a test can compare an edited waypoint with a fresh one
// instead of keeping a copy.
CWaypoint MakeWaypoint() {
  CWaypoint w;
  w.m_sName = "WP01";
  w.m_sDescription = "Fairway buoy";
  w.m_nLabelMode = 1;
  w.m_nSymbol = 26;
  // Positions are in radians, x longitude and y latitude: here 1.5 degrees west and 50.75 degrees
  // north.
  w.m_Position = {-1.5 * M_PI / 180.0, 50.75 * M_PI / 180.0};
  w.m_dArrivalRadius = 0.1;
  w.m_bShowArrivalCircle = 0;
  return w;
}

// Doubles are compared exactly, so a position that came back through the sheet's rounded text
// would fail. The active flag is not compared.
bool Same(const CWaypoint& a, const CWaypoint& b) {
  return a.m_sName == b.m_sName && a.m_sDescription == b.m_sDescription &&
         a.m_nLabelMode == b.m_nLabelMode && a.m_nSymbol == b.m_nSymbol &&
         a.m_Position.x == b.m_Position.x && a.m_Position.y == b.m_Position.y &&
         a.m_dArrivalRadius == b.m_dArrivalRadius &&
         a.m_bShowArrivalCircle == b.m_bShowArrivalCircle;
}

}  // namespace

TEST(WaypointSheet, OkWithoutEditsWritesNothing) {
  CWaypoint w = MakeWaypoint();
  const CWaypoint before = w;
  // The script has to be handed over before the sheet is opened, because DisplayWaypointProperties
  // returns only with the button that the script presses.
  OnSheet([](CPropertySheet* sheet) {
    qttest::SaveScreenshot(sheet, "WaypointSheet_General");
    ASSERT_TRUE(sheet->SetActivePage(1));
    qttest::SaveScreenshot(sheet, "WaypointSheet_Description");
    Press(sheet, IDOK);
  });
  // The start value 9 is neither result, so reading 0 afterwards proves that the call stored both
  // flags itself.
  uint8_t changed = 9, moved = 9;
  EXPECT_EQ(DisplayWaypointProperties(&w, &changed, &moved), IDOK);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(moved, 0);
  EXPECT_TRUE(Same(w, before));
}

TEST(WaypointSheet, LatitudeChangedAndSetBack) {
  CWaypoint w = MakeWaypoint();
  OnSheet([](CPropertySheet* sheet) {
    auto* general = PageOf<CWptGeneralPP>(sheet, 0);
    auto* lat = general->Item<CEditLat>(IDC_WPT_LATITUDE);
    lat->SetAngle(51.0 * M_PI / 180.0);
    // Setting the angle from code moves no focus, so the script calls the handler for leaving the
    // field itself.
    general->OnKillFocusLatitude();
    lat->SetAngle(MakeWaypoint().m_Position.y);
    general->OnKillFocusLatitude();
    Press(sheet, IDOK);
  });
  uint8_t changed = 9, moved = 9;
  EXPECT_EQ(DisplayWaypointProperties(&w, &changed, &moved), IDOK);
  // The position flag records that an edit took place, even though the latitude ends at its
  // opening value and the changed flag stays 0.
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Same(w, MakeWaypoint()));
}

TEST(WaypointSheet, ActiveWaypointPositionIsReadOnly) {
  CWaypoint w = MakeWaypoint();
  w.SetActive(true);
  std::mutex lock;
  OnSheet([](CPropertySheet* sheet) {
    auto* general = PageOf<CWptGeneralPP>(sheet, 0);
    auto* lat = general->Item<CEditLat>(IDC_WPT_LATITUDE);
    EXPECT_TRUE(lat->isReadOnly());
    EXPECT_TRUE(general->Item<CEditLon>(IDC_WPT_LONGITUDE)->isReadOnly());
    // A read-only field refuses typing but still accepts setText, so this puts a foreign latitude
    // into it and checks that the handler does not carry it into the waypoint.
    lat->setText("10 00.000 N");
    general->OnKillFocusLatitude();
    general->Item<QLineEdit>(IDC_WPT_NAME)->setText("Active one");
    general->OnKillFocusName();
    Press(sheet, IDOK);
  });
  uint8_t changed = 0, moved = 0;
  EXPECT_EQ(DisplayWaypointProperties(&w, &changed, &moved, &lock), IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(w.m_sName, "Active one");
  EXPECT_EQ(w.m_Position.y, MakeWaypoint().m_Position.y);
  EXPECT_TRUE(w.IsActive());
  // The mutex must be free again once the call is back. A successful try_lock takes it, so it is
  // unlocked before it is destroyed.
  EXPECT_TRUE(lock.try_lock());
  lock.unlock();
}

// Name and radius edits whose byte checksums equal the opening one (see the
// core test) are changes, written back after OK; a description edit alone
// also counts; Cancel writes nothing.
TEST(WaypointSheet, CollidingEditsAreWrittenBack) {
  // A null member leaves that field alone; each row edits exactly one field, so a missed change
  // cannot hide behind another.
  struct Edit {
    const char* name;
    const char* radius;
    const char* description;
  } edits[] = {{"WPG1", nullptr, nullptr},
               {nullptr, "39.49", nullptr},
               {nullptr, "132.39", nullptr},
               {nullptr, nullptr, "Fairway buoy "}};
  for (const Edit& e : edits) {
    CWaypoint w = MakeWaypoint();
    // The row is captured by value, which copies only three pointers to string literals.
    OnSheet([e](CPropertySheet* sheet) {
      auto* general = PageOf<CWptGeneralPP>(sheet, 0);
      if (e.name) {
        general->Item<QLineEdit>(IDC_WPT_NAME)->setText(e.name);
        general->OnKillFocusName();
      }
      if (e.radius) {
        general->Item<CEditReal>(IDC_WPT_RADIUS)->setText(e.radius);
        general->OnKillFocusRadius();
      }
      // The second page is opened for all rows, after the edits on the first page and before the
      // description control is used.
      ASSERT_TRUE(sheet->SetActivePage(1));
      if (e.description) {
        auto* d = PageOf<CWptDescriptionPP>(sheet, 1);
        d->Item<QPlainTextEdit>(IDC_WPT_DESCRIPTION)->setPlainText(e.description);
        d->OnKillFocusEdit();
      }
      Press(sheet, IDOK);
    });
    uint8_t changed = 0, moved = 0;
    EXPECT_EQ(DisplayWaypointProperties(&w, &changed, &moved), IDOK);
    EXPECT_EQ(changed, 1) << (e.name ? e.name : e.radius ? e.radius : e.description);
    if (e.name) {
      EXPECT_EQ(w.m_sName, e.name);
    }
    if (e.radius) {
      // The same text goes through atof here, so exact equality holds only if the sheet stores the
      // unrounded parsed value, 39.49 for example.
      EXPECT_EQ(w.m_dArrivalRadius, std::atof(e.radius));
    }
    if (e.description) {
      // The edit adds just a trailing space, so a sheet that trimmed the text would fail.
      EXPECT_EQ(w.m_sDescription, e.description);
    }
  }
  CWaypoint w = MakeWaypoint();
  OnSheet([](CPropertySheet* sheet) {
    auto* general = PageOf<CWptGeneralPP>(sheet, 0);
    general->Item<QLineEdit>(IDC_WPT_NAME)->setText("");
    general->OnKillFocusName();
    // The name handler has already run with an empty name when Cancel is pressed, and the waypoint
    // must still read WP01.
    Press(sheet, IDCANCEL);
  });
  uint8_t changed = 0, moved = 0;
  EXPECT_EQ(DisplayWaypointProperties(&w, &changed, &moved), IDCANCEL);
  EXPECT_EQ(w.m_sName, "WP01");
}
