// Pictures: a synthesized chart drawn through the Qt drawing context into
// an image (probed at its corners and edges in every palette), and the MDI
// frame with a chart window, its tool bar and status bar.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "chartframework/ui/MapolinResources.h"
#include "chartframework/ui/tests/ChartUiSupport.h"
#include "platform/qt/QtDC.h"

using namespace chartui;
using namespace chartwriter;

namespace {

// The ramp colour of chart pixel (x, y) dimmed by a palette's brightness
// factor, as 0xRRGGBB.
uint32_t Expected(int x, int y, double f) {
  static const std::vector<RGB8> ramp = RampPalette();
  RGB8 c = ramp[size_t((x + 3 * y) % 256)];
  auto scale = [f](int v) {
    if (f >= 1.0) return v;
    double p = v * f;
    int w = int(p);
    return p - w >= 0.5 ? w + 1 : w;
  };
  return uint32_t(scale(c.r)) << 16 | uint32_t(scale(c.g)) << 8 | uint32_t(scale(c.b));
}

uint32_t Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

}  // namespace

TEST(ChartThroughQtDC, PixelProbesAtCornersAndEdgesInEveryPalette) {
  struct Probe {
    int x, y;
  };
  const Probe probes[] = {{0, 0},   {399, 0},   {0, 299},   {399, 299}, {200, 0},
                          {0, 150}, {399, 150}, {200, 299}, {123, 45}};
  const std::string path = WriteNumberedChart(testenv::MakeDir("probe") + "P.tif", 400, 300, "P1");
  for (auto [mode, factor] :
       {std::pair{PALETTE_DAY, 1.0}, {PALETTE_TWILIGHT, 0.6}, {PALETTE_NIGHT, 0.3}}) {
    SCOPED_TRACE(mode);
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(path), 1);
    chart.SetPaletteMode(mode);
    chart.SetClientRect(CRect(0, 0, 400, 300));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
      QPainter painter(&image);
      CQtDC dc(&painter);
      ASSERT_EQ(chart.Draw(&dc), 1);
    }
    for (const Probe& p : probes)
      EXPECT_EQ(Pixel(image, p.x, p.y), Expected(p.x, p.y, factor)) << p.x << "," << p.y;

    // Ten times magnified around chart pixel (200, 150): window pixel (w, h)
    // shows chart pixel (C - H + w) / 10.
    chart.Zoom(ZOOM_LEVEL_0);
    chart.SetClientRect(CRect(0, 0, 120, 80));
    CPoint d(2000, 1500);
    chart.SetCentre(&d);
    QImage zoomed(120, 80, QImage::Format_RGB32);
    {
      QPainter painter(&zoomed);
      CQtDC dc(&painter);
      ASSERT_EQ(chart.Draw(&dc), 1);
    }
    for (const Probe& w : {Probe{0, 0}, Probe{119, 0}, Probe{0, 79}, Probe{119, 79}, Probe{65, 33}})
      EXPECT_EQ(Pixel(zoomed, w.x, w.y), Expected((1940 + w.x) / 10, (1460 + w.y) / 10, factor))
          << w.x << "," << w.y;

    // A chart smaller than the window: white beside it by day, black at night.
    chart.Zoom(ZOOM_LEVEL_18);
    chart.SetClientRect(CRect(0, 0, 100, 80));
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::green);
    {
      QPainter painter(&small);
      CQtDC dc(&painter);
      ASSERT_EQ(chart.Draw(&dc), 1);
    }
    uint32_t outside = mode == PALETTE_DAY ? 0xFFFFFFu : 0x000000u;
    EXPECT_EQ(Pixel(small, 99, 79), outside);
    EXPECT_EQ(Pixel(small, 99, 0), outside);
    EXPECT_EQ(Pixel(small, 0, 79), outside);
  }
}

TEST(ChartThroughQtDC, MdiFrameWithChartWindowScreenshot) {
  ChartWindow win(1000, 700);
  win.Load(2000, 1500, {1000, 700});
  // A chart window among the MDI frame's children, not maximised.
  win.child->showNormal();
  win.child->setGeometry(24, 16, 860, 560);
  win.child->SetWindowText("NZ 5321 Synthetic approaches");
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  win.CentreOn({1000, 700});
  win.Mouse(QEvent::MouseMove, {200, 150}, Qt::NoButton);
  win.main->UpdateCommandUI();
  win.Settle();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // The view shows the chart: window pixel p is chart pixel C - H + p.
  const int W = win.view->width(), H = win.view->height();
  QImage shown = win.view->grab().toImage();
  for (CPoint p : {CPoint(0, 0), CPoint(W - 1, H - 1), CPoint(W / 2, H / 3)})
    EXPECT_EQ(Pixel(shown, p.x, p.y), Expected(1000 - W / 2 + p.x, 700 - H / 2 + p.y, 1.0))
        << p.x << "," << p.y;
  EXPECT_TRUE(win.child->GetMapolinToolBar()->isVisible());
  EXPECT_TRUE(win.child->GetMapolinStatusBar()->isVisible());
  EXPECT_FALSE(win.child->GetMapolinStatusBar()->GetPaneText(1).empty());
  std::string shot = qttest::SaveScreenshot(win.main.get(), "mdi_chart_window");
  EXPECT_FALSE(shot.empty());
  std::printf("screenshot: %s\n", shot.c_str());
}
