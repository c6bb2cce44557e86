// The printed chart page: frame, title block and chart rectangles on
// printable areas of several sizes, resolutions and orientations, and the
// texts of the title block.
#include "app/ChartPageLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Page {
  const char* what;
  double widthMM, heightMM;
  int dpi;
  int orientation;
  double frameWidthMM, frameHeightMM;  // expected
};

int Pixels(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

}  // namespace

TEST(ChartPageLayout, FrameIsCentredOnTheAreaOrTakesAllOfIt) {
  const Page pages[] = {
      {"A4 portrait 300 dpi", 210, 297, 300, 1, 195, 282},
      {"A4 portrait 600 dpi", 210, 297, 600, 1, 195, 282},
      {"A4 landscape 300 dpi", 297, 210, 300, 2, 282, 195},
      {"A4 landscape 600 dpi", 297, 210, 600, 2, 282, 195},
      {"A4 less 5 mm margins", 200, 287, 300, 1, 195, 282},
      {"190 x 270 mm area", 190, 270, 300, 1, 190, 270},
      {"270 x 190 mm landscape area", 270, 190, 600, 2, 270, 190},
      // The orientation decides which way round the frame goes: a portrait
      // frame does not fit a landscape area.
      {"landscape area, portrait orientation", 297, 210, 300, 1, 297, 210},
      {"A3 portrait 300 dpi", 297, 420, 300, 1, 195, 282},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.what);
    const int w = Pixels(p.widthMM, p.dpi), h = Pixels(p.heightMM, p.dpi);
    tagChartPageLayout l;
    ASSERT_TRUE(ComputeChartPageLayout(w, h, p.widthMM, p.heightMM, p.orientation, &l));
    EXPECT_NEAR(l.px, p.dpi / 25.4, 0.01);
    EXPECT_NEAR(l.py, p.dpi / 25.4, 0.01);
    EXPECT_NEAR(l.frame.Width() / l.px, p.frameWidthMM, 0.1);
    EXPECT_NEAR(l.frame.Height() / l.py, p.frameHeightMM, 0.1);
    // Centred: the margins on either side differ by a pixel at most.
    EXPECT_LE(std::abs(l.frame.left - (w - l.frame.right)), 1);
    EXPECT_LE(std::abs(l.frame.top - (h - l.frame.bottom)), 1);
    EXPECT_GE(l.frame.left, 0);
    EXPECT_GE(l.frame.top, 0);
    EXPECT_LE(l.frame.right, w);
    EXPECT_LE(l.frame.bottom, h);

    // The title block: the frame's width, its top eighth.
    EXPECT_EQ(l.title.left, l.frame.left);
    EXPECT_EQ(l.title.right, l.frame.right);
    EXPECT_EQ(l.title.top, l.frame.top);
    EXPECT_EQ(l.title.Height(), l.frame.Height() / 8);
    // The chart: 2.5 mm in from the frame's sides and bottom and below the title.
    const int mx = int(std::lround(l.px * 2.5)), my = int(std::lround(l.py * 2.5));
    EXPECT_EQ(l.chart, CRect(l.frame.left + mx, l.title.bottom + my, l.frame.right - mx,
                             l.frame.bottom - my));
  }
}

TEST(ChartPageLayout, FramePixelsFollowTheRoundedHalfSizes) {
  // 300 dpi A4: 2480 x 3508 pixels. 11.8095 px/mm: half width 1151.4 -> 1151,
  // half height 141 x 11.8114 = 1665.4 -> 1665; centre (1240, 1754).
  tagChartPageLayout l;
  ASSERT_TRUE(ComputeChartPageLayout(2480, 3508, 210, 297, 1, &l));
  EXPECT_EQ(l.frame, CRect(89, 89, 2391, 3419));
  EXPECT_EQ(l.title, CRect(89, 89, 2391, 89 + 3330 / 8));
  // Pixels per millimetre are not truncated to whole numbers: 11 would
  // give a frame of 2145 pixels, 7 % too small.
  EXPECT_GT(l.frame.Width(), 2300);
}

TEST(ChartPageLayout, AnAreaWithoutSizeIsRefused) {
  tagChartPageLayout l;
  l.frame = CRect(1, 2, 3, 4);
  for (auto [w, h, wmm, hmm] : {std::tuple{2480, 3508, 0.0, 297.0},
                                {2480, 3508, 210.0, 0.0},
                                {0, 3508, 210.0, 297.0},
                                {2480, -1, 210.0, 297.0},
                                {2480, 3508, std::nan(""), 297.0}}) {
    EXPECT_FALSE(ComputeChartPageLayout(w, h, wmm, hmm, 1, &l));
  }
  EXPECT_EQ(l.frame, CRect(1, 2, 3, 4));
  EXPECT_FALSE(ComputeChartPageLayout(2480, 3508, 210, 297, 1, nullptr));
}

TEST(ChartPageLayout, TitleBlockSplitsIntoLogoTextAndNotice) {
  CRect logo, text, notice;
  SplitChartTitleBlock(CRect(100, 50, 1000, 150), &logo, &text, &notice);
  // Width 900: a third is 300, two thirds 600, two thirds of that 400.
  EXPECT_EQ(logo, CRect(100, 50, 300, 150));
  EXPECT_EQ(text, CRect(300, 50, 700, 150));
  EXPECT_EQ(notice, CRect(700, 50, 1000, 150));
}

TEST(ChartPageLayout, TitleTextNamesDatumAndScale) {
  EXPECT_EQ(FormatChartTitleText("9001", "Narragansett Bay", 1, 40000),
            "9001 Narragansett Bay\nDatum: WGS84 Scale: 1:40000");
  EXPECT_EQ(FormatChartTitleText("12 A", "Panel", 3, 7500),
            "12 A Panel\nDatum: Unknown Scale: 1:7500");
  // A chart without a known scale is not printed as "1:0".
  EXPECT_EQ(FormatChartTitleText("7", "Plan", 1, 0), "7 Plan\nDatum: WGS84 Scale: Unknown");
  // The datum the chart was placed by stands over the catalogue's code.
  EXPECT_EQ(FormatChartTitleText("8", "Plan", 1, 7500, "European Datum 1950, moved to WGS 84"),
            "8 Plan\nDatum: European Datum 1950, moved to WGS 84 Scale: 1:7500");
}

TEST(ChartPageLayout, NoticeTakesTheYearFromTheDate) {
  // Day 345 of 2026 is 11 December.
  const std::string notice = FormatChartPrintNotice(345, 2026);
  EXPECT_EQ(notice.rfind("Note:- This chart has been printed on the\n", 0), 0u);
  EXPECT_NE(notice.find("This chart was reproduced on the 11 Dec 2026.\n"), std::string::npos);
  EXPECT_NE(notice.find("Copyright (c) 2026."), std::string::npos);
  // A year of other than four digits is still the year, not the end of the text.
  EXPECT_NE(FormatChartPrintNotice(1, 10000).find("Copyright (c) 10000."), std::string::npos);
}
