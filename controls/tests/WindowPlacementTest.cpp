// Window placements stored as text and brought back onto the screen.
#include "controls/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <climits>
#include <string>

#include "foundation/SettingsStore.h"
#include "platform/core/ShowCodes.h"
#include "testsupport/qt/QtTestSupport.h"

// The text holds flags, show command, minimised x and y, maximised x and y, then left, top, right
// and bottom, joined by commas without spaces. The parsed copy is compared by formatting it again,
// which covers all ten fields in one check.
TEST(WindowPlacement, TextRoundTripNeedsAllTenNumbers) {
  WindowPlacementDef p;
  p.flags = 2;
  p.showCmd = 3;
  p.minX = -32000;
  p.minY = -32000;
  p.maxX = -8;
  p.maxY = -8;
  p.left = 10;
  p.top = -20;
  p.right = 610;
  p.bottom = 420;
  const std::string text = FormatWindowPlacement(p);
  EXPECT_EQ(text, "2,3,-32000,-32000,-8,-8,10,-20,610,420");
  WindowPlacementDef back;
  ASSERT_TRUE(ParseWindowPlacement(text, &back));
  EXPECT_EQ(FormatWindowPlacement(back), text);

  // An empty text, nine numbers and a first field that is no number must all fail. The 77 shows
  // that a failed parse leaves the caller's placement as it was, so defaults set beforehand
  // survive.
  for (const char* bad : {"", "2,3,-1,-1,-1,-1,10,20,610", "x,3,-1,-1,-1,-1,10,20,610,420"}) {
    WindowPlacementDef untouched;
    untouched.left = 77;
    EXPECT_FALSE(ParseWindowPlacement(bad, &untouched)) << bad;
    EXPECT_EQ(untouched.left, 77);
  }
}

TEST(WindowPlacement, ClampMovesTheRectangleBackOntoTheScreen) {
  // Each case gives the stored rectangle and the expected one on a 1280 by 1024 screen. Moving
  // keeps the size: 1500 to 1900 is 400 wide, so its right edge goes to 1280 and its left to 880.
  // A width of 2100 cannot fit and is cut to 1280.
  struct Case {
    int left, top, right, bottom;
    int eLeft, eTop, eRight, eBottom;
  } cases[] = {
      {100, 100, 500, 400, 100, 100, 500, 400},     // inside: unchanged
      {1500, 100, 1900, 400, 880, 100, 1280, 400},  // beyond a smaller screen: keeps width
      {100, 900, 500, 1200, 100, 724, 500, 1024},   // below: keeps height
      {-300, -50, 100, 250, 0, 0, 400, 300},        // left of and above
      {-100, 0, 2000, 500, 0, 0, 1280, 500},        // wider than the screen
  };
  for (const Case& c : cases) {
    WindowPlacementDef p;
    p.left = c.left;
    p.top = c.top;
    p.right = c.right;
    p.bottom = c.bottom;
    ClampWindowPlacement(&p, 0, 0, 1280, 1024);
    EXPECT_EQ(p.left, c.eLeft) << c.left;
    EXPECT_EQ(p.top, c.eTop) << c.left;
    EXPECT_EQ(p.right, c.eRight) << c.left;
    EXPECT_EQ(p.bottom, c.eBottom) << c.left;
  }
  // A virtual screen that does not start at 0 (a screen left of the primary).
  WindowPlacementDef p;
  // The last four arguments are origin and size, not two corners: -1280 with a width of 2560 ends
  // at 1280. The 500 wide rectangle moves to the left edge, -1280, and so ends at -780.
  p.left = -2000;
  p.right = -1500;
  p.top = 0;
  p.bottom = 100;
  ClampWindowPlacement(&p, -1280, 0, 2560, 1024);
  EXPECT_EQ(p.left, -1280);
  EXPECT_EQ(p.right, -780);
}

// Every stored number: a field's whole type reads back, a number beyond it
// is no placement; any stored rectangle, the widest included, is brought onto
// the screen no larger than it.
TEST(WindowPlacement, EveryStoredNumberIsReadOrRefusedAndEveryRectangleFits) {
  // The values go just past 16 bits as well as to both ends of int. A left of INT_MAX stands
  // beside a right of 100 here, so parsing must accept a reversed rectangle and leave its repair
  // to the clamp.
  const long long edges[] = {INT_MIN, INT_MIN + 1LL, -32769,        -1,     0, 1,
                             640,     32768,         INT_MAX - 1LL, INT_MAX};
  for (long long v : edges) {
    const std::string text = "0,1,-1,-1,-1,-1," + std::to_string(v) + ",0,100,100";
    WindowPlacementDef p;
    ASSERT_TRUE(ParseWindowPlacement(text, &p)) << text;
    EXPECT_EQ(p.left, v) << text;
  }
  // One past either end of int, a number too long for 64 bits, one past the unsigned 32-bit flags,
  // and a negative show command. The last must be refused rather than wrapped to 4294967295.
  for (const char* beyond :
       {"0,1,-1,-1,-1,-1,2147483648,0,100,100", "0,1,-1,-1,-1,-1,-2147483649,0,100,100",
        "0,1,-1,-1,-1,-1,0,0,100,99999999999999999999", "4294967296,1,-1,-1,-1,-1,0,0,100,100",
        "0,-1,-1,-1,-1,-1,0,0,100,100"}) {
    WindowPlacementDef untouched;
    untouched.left = 77;
    EXPECT_FALSE(ParseWindowPlacement(beyond, &untouched)) << beyond;
    EXPECT_EQ(untouched.left, 77) << beyond;
  }
  // Flags and show command reach the full unsigned range. A null target is allowed, so the call
  // can serve as a plain validity check.
  EXPECT_TRUE(ParseWindowPlacement("4294967295,4294967295,-1,-1,-1,-1,0,0,1,1", nullptr));
  // Seven values in four places give 2401 rectangles, among them reversed ones and widths such as
  // INT_MIN to INT_MAX, which do not fit in an int. The result must come out ordered as well as
  // inside the screen.
  const int ends[] = {INT_MIN, -70000, -1, 0, 500, 70000, INT_MAX};
  for (int a : ends)
    for (int b : ends)
      for (int c : ends)
        for (int d : ends) {
          WindowPlacementDef p;
          p.left = a;
          p.right = b;
          p.top = c;
          p.bottom = d;
          ClampWindowPlacement(&p, -1280, 0, 2560, 1024);
          const std::string what = std::to_string(a) + "," + std::to_string(c) + "," +
                                   std::to_string(b) + "," + std::to_string(d);
          EXPECT_TRUE(p.left >= -1280 && p.left <= p.right && p.right <= 1280) << what;
          EXPECT_TRUE(p.top >= 0 && p.top <= p.bottom && p.bottom <= 1024) << what;
        }
}

TEST(WindowPlacement, SaveAndRestoreKeepSizeAndState) {
  CSettingsStore store;
  QWidget window;
  window.setWindowTitle("Port Monitor");
  window.resize(320, 200);
  window.hide();
  // The slash and the backslash in the name each become an underscore in the section that is read
  // back below.
  SaveWindowPlacement(&window, "Mon/itor\\A");
  WindowPlacementDef hidden;
  ASSERT_TRUE(ParseWindowPlacement(CSettingsStore::GetString("Mon_itor_A", "Window Position", ""),
                                   &hidden));
  EXPECT_EQ(hidden.showCmd, 0u);
  EXPECT_EQ(hidden.flags, 0u);
  EXPECT_EQ(hidden.right - hidden.left, 320);
  EXPECT_EQ(hidden.bottom - hidden.top, 200);

  // The posted events are delivered before saving so that the window has taken on its maximised
  // state. A null name stores under the "Settings" section.
  window.showMaximized();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  SaveWindowPlacement(&window, nullptr);
  WindowPlacementDef maximised;
  ASSERT_TRUE(ParseWindowPlacement(CSettingsStore::GetString("Settings", "Window Position", ""),
                                   &maximised));
  EXPECT_EQ(maximised.flags, 2u);
  EXPECT_EQ(maximised.showCmd, 3u);

  // Restoring with show command 1 uses the stored one (maximised).
  QWidget again;
  RestoreWindowPlacement(&again, nullptr, SW_SHOWNORMAL);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_TRUE(again.isMaximized());
  // Any other command replaces it: hidden, with the stored size.
  QWidget third;
  RestoreWindowPlacement(&third, "Mon/itor\\A", SW_HIDE);
  EXPECT_TRUE(third.isHidden());
  EXPECT_EQ(third.size(), QSize(320, 200));
}

TEST(WindowPlacement, NineNumbersAreIgnoredAndTheGivenCommandShows) {
  CSettingsStore store;
  // With one number short the stored placement is dropped whole, so the window keeps its 111 by 99
  // size, yet the show command passed in still takes effect.
  CSettingsStore::WriteString("Short", "Window Position", "0,1,-1,-1,-1,-1,10,10,300");
  QWidget window;
  window.resize(111, 99);
  RestoreWindowPlacement(&window, "Short", SW_SHOW);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.size(), QSize(111, 99));
}
