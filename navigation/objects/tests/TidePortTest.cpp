// Tidal port markers: the hit box, the icon and labels as drawn, and the
// shared icon living from the first marker to the last.
#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "foundation/ColourPalette.h"
#include "navigation/objects/TidePort.h"
#include "platform/core/RecordingDC.h"

using namespace navtest;

namespace {

// Each test runs with the symbol strip registered as the only bitmap source and the label mode at
// 1. TearDown puts back an empty resolver so that the path does not carry over into later tests.
class TidePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string icon = WriteSymbolStrip();
    // The path is captured by value because the resolver is called after SetUp has returned and
    // its local string is gone.
    SetPaletteBitmapResolver([icon](const std::string& resource, const char*) {
      return resource == "#316" ? icon : std::string();
    });
    g_ProgramOptions.nTidalPortLabelMode = 1;
  }
  void TearDown() override { SetPaletteBitmapResolver({}); }
  TestChart chart;
};

// Offsets are pixels from the marker's screen point. 7 on both axes hits and 8 on either axis
// misses, so (-8, 3) fails on x alone. With printing set, even the exact centre misses.
TEST_F(TidePortTest, HitBoxIsOpenAtEightPixels) {
  CTidePort port;
  port.m_Position = Geo(50, -3);
  const CPoint c = chart.Client(50, -3);
  struct Case {
    int dx, dy, printing;
    bool hit;
  } cases[] = {{0, 0, 0, true},   {7, 7, 0, true},   {-7, -7, 0, true}, {8, 0, 0, false},
               {0, -8, 0, false}, {-8, 3, 0, false}, {0, 0, 1, false}};
  for (const Case& k : cases)
    EXPECT_EQ(port.HitTest(CPoint(c.x + k.dx, c.y + k.dy), &chart, k.printing), k.hit)
        << k.dx << "," << k.dy;
  port.m_Position = Geo(60, -3);  // off the chart
  EXPECT_FALSE(port.HitTest(chart.Client(60, -3), &chart, 0));
}

TEST_F(TidePortTest, IconAndLabelsByMode) {
  CTidePort port;
  EXPECT_EQ(port.m_nLabelMode, 1);  // from the program option
  port.m_Position = Geo(50, -3);
  port.m_Name = "PORTSMOUTH";
  const CPoint c = chart.Client(50, -3);

  port.m_nLabelMode = TIDE_PORT_LABEL_NONE;
  RecordingDC plain;
  ASSERT_EQ(port.Draw(&plain, &chart, 0), 1);
  const auto images = plain.Of(DCOp::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect, CRect(c.x - 8, c.y - 8, c.x + 8, c.y + 8));
  EXPECT_TRUE(plain.Of(DCOp::DrawText).empty());

  port.m_nLabelMode = TIDE_PORT_LABEL_BOTH;
  RecordingDC both;
  ASSERT_EQ(port.Draw(&both, &chart, 0), 1);
  const auto texts = both.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "PORTSMOUTH");
  EXPECT_EQ(texts[0].rect.top, c.y + 16);  // below the icon
  EXPECT_NE(texts[1].text.find('\n'), std::string::npos);
  EXPECT_EQ(texts[1].rect.bottom, c.y - 16);  // the two-line position above it
  EXPECT_EQ(texts[0].bkMode, TRANSPARENT);

  RecordingDC printed;  // the marks are not printed
  EXPECT_EQ(port.Draw(&printed, &chart, 1), 1);
  EXPECT_TRUE(printed.Records().empty());
  port.m_bShown = 0;
  RecordingDC hidden;
  EXPECT_EQ(port.Draw(&hidden, &chart, 0), 1);
  EXPECT_TRUE(hidden.Records().empty());
}

TEST_F(TidePortTest, SharedIconFromFirstMarkerToLast) {
  const int before = CTidePort::GetInstanceCount();
  // The count is shared by all markers, so one left alive by an earlier test would upset the
  // checks below.
  ASSERT_EQ(before, 0);
  {
    CTidePort a;
    // A copy has to count as a marker too, since both are destroyed at the end of the block and
    // the count must come back to 0.
    CTidePort b(a);
    EXPECT_EQ(CTidePort::GetInstanceCount(), 2);
    EXPECT_TRUE(CTidePort::IsIconLoaded());
  }
  EXPECT_EQ(CTidePort::GetInstanceCount(), 0);
  EXPECT_FALSE(CTidePort::IsIconLoaded());
  // Without the icon the marker reports the failure.
  SetPaletteBitmapResolver({});
  // Constructed only after the count fell to 0 and the resolver was emptied: a marker still alive
  // would have kept the icon loaded.
  CTidePort lost;
  lost.m_Position = Geo(50, -3);
  RecordingDC dc;
  // Hidden and printed markers also draw nothing but return 1; -1 is kept apart for the missing
  // icon.
  EXPECT_EQ(lost.Draw(&dc, &chart, 0), -1);
}

}  // namespace
