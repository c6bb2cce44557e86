// The chart's picture in screen colours is kept between paints: it is
// scaled and coloured again only when the part shown, the zoom, the palette,
// the window's size or the chart itself changes, and a paint from the kept
// picture draws exactly what the paint that made it drew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <functional>

#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "foundation/ColourPalette.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/qt/QtTestSupport.h"

TEST_F(ChartWindowFixture, TheChartPictureIsKeptUntilWhatItShowsChanges) {
  CZARNDoc* doc = Open("K1", 25000, 1, 2000, 1400);
  ASSERT_NE(doc, nullptr);
  AddChart("K2", 25000, 1, 2000, 1400);
  CZARNView* view = View(doc);
  view->setFixedSize(640, 400);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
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
  // (A pan of less than half the window at 1:1 moves the kept picture
  // instead: StillLayersPictureTest.)
  const Change changes[] = {
      {"pan",
       [&] {
         CPoint moved(1400, 911);
         doc->SetCentre(&moved);
       },
       true},
      {"zoom", [&] { doc->Zoom(ZOOM_LEVEL_10); }, true},
      {"night palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT)); }, true},
      {"day palette", [&] { ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY)); }, true},
      {"window size",
       [&] {
         view->setFixedSize(600, 380);
         ASSERT_TRUE(qttest::DeliverPostedEvents());
       },
       true},
      // The same picture, but another chart: made again all the same.
      {"another chart",
       [&] {
         ASSERT_EQ(doc->LoadChartByNumber("K2", 25000, false, true), 1);
         doc->Zoom(ZOOM_LEVEL_10);
         CPoint same(1400, 911);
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

namespace {
// The process's resident memory in bytes.
double ResidentBytes() {
  long size = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}
}  // namespace

// A window that grows and shrinks again (the scroll bars coming and going
// with Vessel Fixed and Chart Fixed) keeps no pictures of the sizes it left:
// after many such changes the memory is what one size's pictures take.
TEST_F(ChartWindowFixture, PicturesOfASizeLeftAreLetGo) {
  if (testenv::kAddressSanitizer || testenv::kThreadSanitizer)
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory resident by design";
  CZARNDoc* doc = Open("K1", 25000, 1, 3000, 2000);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  CPoint centre(1500, 1000);
  doc->SetCentre(&centre);
  const QSize sizes[] = {QSize(1358, 858), QSize(1372, 872)};
  const auto showAt = [&](const QSize& size) {
    view->setFixedSize(size);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    for (int paint = 0; paint < 3; ++paint) view->grab();
  };
  showAt(sizes[0]);
  showAt(sizes[1]);
  showAt(sizes[0]);
  const double settled = ResidentBytes();
  for (int round = 0; round < 10; ++round)
    for (const QSize& size : sizes) showAt(size);
  // (The larger size's three pictures, the window's, the chart's and the
  // layers' still one, would take 14 MB more if the smaller ones stayed.)
  const double picture = 1372.0 * 872.0 * 4.0;
  EXPECT_LT(ResidentBytes() - settled, picture);
}
