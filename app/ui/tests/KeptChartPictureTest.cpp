// The chart's picture in screen colours is kept between paints: it is
// scaled and coloured again only when the part shown, the zoom, the palette,
// the window's size or the chart itself changes, and a paint from the kept
// picture draws exactly what the paint that made it drew.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "foundation/ColourPalette.h"
#include "testsupport/qt/QtTestSupport.h"

TEST_F(ChartWindowFixture, TheChartPictureIsKeptUntilWhatItShowsChanges) {
  CZARNDoc* doc = Open("K1", 25000, 1, 2000, 1400);
  ASSERT_NE(doc, nullptr);
  AddChart("K2", 25000, 1, 2000, 1400);
  CZARNView* view = View(doc);
  view->setFixedSize(640, 400);
  qttest::ProcessEvents(20);
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  const auto paint = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  CPoint centre(1000, 700);
  doc->SetCentre(&centre);
  QImage previous = paint();

  struct Change {
    const char* what;
    std::function<void()> make;
    bool looksDifferent;
  };
  const Change changes[] = {
      {"pan",
       [&] {
         CPoint moved(1037, 711);
         doc->SetCentre(&moved);
       },
       true},
      {"zoom", [&] { doc->Zoom(ZOOM_LEVEL_10); }, true},
      {"night palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT)); }, true},
      {"day palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY)); }, true},
      {"window size",
       [&] {
         view->setFixedSize(600, 380);
         qttest::ProcessEvents(20);
       },
       true},
      // The same picture, but another chart: made again all the same.
      {"another chart",
       [&] {
         ASSERT_EQ(doc->LoadChartByNumber("K2", 25000, false, true), 1);
         doc->Zoom(ZOOM_LEVEL_10);
         CPoint same(1037, 711);
         doc->SetCentre(&same);
       },
       false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const int builds = view->GetChartPictureBuilds();
    c.make();
    const QImage made = paint();
    EXPECT_EQ(view->GetChartPictureBuilds(), builds + 1);
    if (c.looksDifferent) {
      EXPECT_NE(made, previous);
    }
    // Nothing changed: the kept picture, drawn as it was made.
    const QImage kept = paint();
    EXPECT_EQ(view->GetChartPictureBuilds(), builds + 1);
    EXPECT_EQ(kept, made);
    previous = made;
  }
  EXPECT_EQ(GetColourPalette(), 0);
}
