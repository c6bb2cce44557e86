// The chart writer: what it refuses, writing over the chart's own file, the
// folio tag and the catalogue line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chartframework/MapolinChart.h"
#include "chartframework/tests/ChartTestSupport.h"

namespace fs = std::filesystem;

// A failed write has to return false and leave nothing at the target path, so a caller can treat
// an existing file as a finished chart.
TEST(MapolinChartWrite, ChartsWithoutAPaletteImageAreRefusedAndLeaveNoFile) {
  std::string dir = testenv::MakeDir("write");
  CMapolinChart empty;
  std::string error;
  EXPECT_FALSE(empty.WriteGTIFF(dir + "empty.GTX", 1, &error));
  EXPECT_FALSE(error.empty());
  // Checks the disk as well as the return value, since a writer that opened its output before
  // checking the chart would leave an empty file here.
  EXPECT_FALSE(fs::exists(dir + "empty.GTX"));
  // A folder that does not exist.
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(charttest::WriteTestChart("a.tif", charttest::MercatorChart(8, 8))), 1);
  // The error argument is omitted here, so a failure must also work without a place to put the
  // message.
  EXPECT_FALSE(chart.WriteGTIFF(dir + "none/x.GTX", 1));
  // The same chart then writes to an existing folder, which shows that the path caused the refusal
  // and that a failed write leaves the chart usable.
  EXPECT_TRUE(chart.WriteGTIFF(dir + "x.GTX", 1));
}

TEST(MapolinChartWrite, WritingOverTheChartFileWaitsForClose) {
  std::string path = charttest::WriteTestChart("self.tif", charttest::MercatorChart(20, 12));
  std::string before = testenv::ReadFileBytes(path);
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(path), 1);
  chart.SetName("Rewritten");
  chart.SetNumber("SELF");
  chart.SetFolioMembership("M33");
  ASSERT_TRUE(chart.WriteGTIFF(path, 1));  // not "GTX": PackBits, clears the modified flag
  EXPECT_FALSE(chart.IsChanged());
  // The chart is still open on this file, so its bytes must stay as they were; the new content
  // waits in the .tmp file beside it until CloseGTIFF puts it in place.
  EXPECT_EQ(testenv::ReadFileBytes(path), before);
  EXPECT_TRUE(fs::exists(path + ".tmp"));
  EXPECT_TRUE(chart.CloseGTIFF());
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // A second object reads the file afresh, so the values compared come from disk and not from the
  // first chart's memory.
  CMapolinChart back;
  ASSERT_EQ(back.LoadChart(path), 1);
  EXPECT_EQ(back.GetName(), "Rewritten");
  EXPECT_EQ(back.GetNumber(), "SELF");
  EXPECT_EQ(back.GetFolioMembership(), "M33");
  EXPECT_EQ(back.GetBoundingVertexes().size(), 4u);
}

TEST(MapolinChartWrite, FolioTagAndCatalogueLine) {
  // The explicit length 7 keeps the closing zero byte in the expected string; without it the
  // constructor would stop before that byte.
  EXPECT_EQ(CMapolinChart::ScrambleFolioTag("M33"), std::string("q\x0f\x0f<<<\0", 7));
  EXPECT_EQ(CMapolinChart::ScrambleFolioTag("ABCDEFGH").substr(0, 6),
            std::string("}~\x7fxyz", 6));  // cut to 6 characters
  CMapolinChart chart;
  chart.SetNumber("2182A 3");
  // One character more than the 128-wide name column, so an uncut name would push every later
  // field along by one.
  chart.SetName(std::string(129, 'T'));
  chart.SetFolioDate("01/04/2009");
  chart.SetEditionDate("");
  chart.SetPrintDate("15/07/2008");
  chart.SetDatum(-3);
  chart.SetDepthUnits(2);
  chart.SetScale(30000);
  chart.SetFolioMembership("M33");
  std::string line = chart.FormatCatalogueLine();
  // The columns have fixed widths, and the last one starts at 322 and takes 6, giving 328.
  ASSERT_EQ(line.size(), 328u);
  EXPECT_EQ(line.substr(0, 32), "2182A 3" + std::string(25, ' '));
  EXPECT_EQ(line.substr(32, 128), std::string(128, 'T'));
  // Dates lose their slashes to fit 8 columns, and an empty date becomes 8 blanks so that the
  // following fields keep their offsets.
  EXPECT_EQ(line.substr(288, 8), "01042009");
  EXPECT_EQ(line.substr(296, 8), std::string(8, ' '));
  EXPECT_EQ(line.substr(304, 8), "15072008");
  EXPECT_EQ(line.substr(312, 2), "02");
  EXPECT_EQ(line.substr(314, 8), "   30000");
  EXPECT_EQ(line.substr(322, 6), "M33   ");
}
