// The picture of a busy chart window, pixel for pixel: 1000 waypoints, 20
// routes of 50 points, 200 AIS targets and the vessel over a chart (the scene
// of the redraw benchmark, in a smaller window), drawn in the day palette,
// then the night palette, then the day palette again. Each picture must equal
// the one recorded in tests/data before the drawing was made faster, so that
// cached labels, symbols, pens and brushes, and culling of objects outside the
// window, change nothing that is drawn - and a palette change reaches all of
// them. On a difference the picture drawn and a map of the differing pixels
// are saved beside the tests' screenshots (kept when ZARN_TEST_OUTPUT_DIR
// names a folder). The pictures were recorded from the drawing as it stood
// before it was made faster; after an intended change of the drawing they are
// recorded again from the drawn-*.png this test leaves there.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/BusyChartScene.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "foundation/ColourPalette.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr int kChartRedrawPixelsChartWidth = 2000;
constexpr int kChartRedrawPixelsChartHeight = 1400;
constexpr int kChartRedrawPixelsViewWidth = 960;
constexpr int kChartRedrawPixelsViewHeight = 540;

void AddObjects(CMainFrame* frame) {
  busychart::AddObjects(frame, {kChartRedrawPixelsChartWidth, kChartRedrawPixelsChartHeight,
                                kChartRedrawPixelsViewWidth, kChartRedrawPixelsViewHeight});
}

QImage Draw(CZARNView* view) {
  view->repaint();
  return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when the picture equals the recorded one, else what differs (the
// picture and a map of the differences are saved beside the screenshots).
std::string CompareWithRecorded(const QImage& drawn, const std::string& name) {
  const std::string recordedPath = std::string(ZARN_SOURCE_DIR "/app/ui/tests/data/") + name;
  QImage recorded(QString::fromStdString(recordedPath));
  // Kept, on a difference, where the tests keep their screenshots.
  const std::string dir = qttest::OutputDir();
  const std::string drawnPath = dir + "drawn-" + name;
  if (recorded.isNull() || recorded.size() != drawn.size() ||
      recorded.convertToFormat(QImage::Format_RGB32) != drawn)
    drawn.save(QString::fromStdString(drawnPath));
  if (recorded.isNull()) return "no recorded picture " + recordedPath + "; drawn: " + drawnPath;
  recorded = recorded.convertToFormat(QImage::Format_RGB32);
  if (recorded.size() != drawn.size())
    return "size " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
           " drawn, " + std::to_string(recorded.width()) + "x" + std::to_string(recorded.height()) +
           " recorded; drawn: " + drawnPath;
  QImage map(drawn.size(), QImage::Format_RGB32);
  map.fill(Qt::white);
  int differing = 0;
  int left = drawn.width(), top = drawn.height(), right = -1, bottom = -1;
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(recorded.constScanLine(y));
    for (int x = 0; x < drawn.width(); ++x) {
      if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF)) continue;
      ++differing;
      map.setPixel(x, y, qRgb(255, 0, 0));
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (differing == 0) return "";
  const std::string mapPath = dir + "diff-" + name;
  map.save(QString::fromStdString(mapPath));
  return std::to_string(differing) + " pixels differ within (" + std::to_string(left) + "," +
         std::to_string(top) + ")-(" + std::to_string(right) + "," + std::to_string(bottom) +
         "); drawn: " + drawnPath + ", differences: " + mapPath;
}

}  // namespace

TEST_F(ChartWindowFixture, BusyChartDrawsAsRecordedInDayAndNightPalettes) {
  CZARNDoc* doc = OpenBusyChart(kChartRedrawPixelsChartWidth, kChartRedrawPixelsChartHeight,
                                kChartRedrawPixelsViewWidth, kChartRedrawPixelsViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  CPoint centre(kChartRedrawPixelsChartWidth / 2, kChartRedrawPixelsChartHeight / 2);
  AddObjects(frame);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(ProgramLists().waypoints.GetCount(), 1000);
  ASSERT_EQ(ProgramLists().routes.GetCount(), 20);
  ASSERT_EQ(frame->Model().Ais().GetNoTargets(), 200);

  const QImage day = Draw(view);
  ASSERT_EQ(day.size(), QSize(kChartRedrawPixelsViewWidth, kChartRedrawPixelsViewHeight));
  EXPECT_EQ(CompareWithRecorded(day, "busy-chart-day.png"), "");
  // A second redraw with nothing changed draws the same, from the chart's
  // kept picture.
  const int builds = view->GetChartPictureBuilds();
  EXPECT_EQ(CompareWithRecorded(Draw(view), "busy-chart-day.png"), "");
  EXPECT_EQ(view->GetChartPictureBuilds(), builds);
  // Away and back (further than the kept picture is moved at 1:1): the
  // picture made again draws the same.
  CPoint away(kChartRedrawPixelsChartWidth / 2 + 511, kChartRedrawPixelsChartHeight / 2 - 297);
  doc->SetCentre(&away);
  Draw(view);
  doc->SetCentre(&centre);
  EXPECT_EQ(CompareWithRecorded(Draw(view), "busy-chart-day.png"), "");
  EXPECT_EQ(view->GetChartPictureBuilds(), builds + 2);

  // The palette commands as the program makes them.
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(GetColourPalette(), 2);
  EXPECT_EQ(CompareWithRecorded(Draw(view), "busy-chart-night.png"), "");

  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(GetColourPalette(), 0);
  EXPECT_EQ(CompareWithRecorded(Draw(view), "busy-chart-day.png"), "");
}
