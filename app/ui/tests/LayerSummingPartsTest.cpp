// The parts a summing context gives for what is drawn into it: every pixel
// the same drawing puts on a real picture lies within one of them, and a
// long thin line comes in small pieces, not as the box round it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/LayerSummingDC.h"
#include "platform/qt/QtDC.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

struct Case {
  const char* what;
  int penWidth;
  std::function<void(CDC*)> draw;
  int64_t mostArea;  // the parts together cover no more pixels than this
};

}  // namespace

TEST(LayerSummingParts, EveryPixelDrawnLiesInAPartAndLongLinesComeInPieces) {
  const std::vector<CPoint> zigzag = {{10, 10}, {300, 40}, {20, 190}, {310, 180}};
  const Case cases[] = {
      {"a short line", 1,
       [](CDC* dc) {
         dc->MoveTo(40, 50);
         dc->LineTo(60, 58);
       },
       40 * 20},
      {"a long diagonal", 1,
       [](CDC* dc) {
         dc->MoveTo(5, 5);
         dc->LineTo(315, 195);
       },
       16000},
      {"a wide pen, steep", 7,
       [](CDC* dc) {
         dc->MoveTo(100, 2);
         dc->LineTo(130, 198);
       },
       12000},
      {"a line leaving the picture far away", 1,
       [](CDC* dc) {
         dc->MoveTo(160, 100);
         dc->LineTo(90000, -70000);
       },
       12000},
      {"a line passing through from far outside", 2,
       [](CDC* dc) {
         dc->MoveTo(-50000, 120);
         dc->LineTo(50000, 80);
       },
       16000},
      {"a line wholly outside", 1,
       [](CDC* dc) {
         dc->MoveTo(-500, -40);
         dc->LineTo(900, -60);
       },
       0},
      {"a level line", 3,
       [](CDC* dc) {
         dc->MoveTo(0, 100);
         dc->LineTo(kWidth, 100);
       },
       12000},
      {"a polyline", 2, [&](CDC* dc) { dc->Polyline(zigzag.data(), int(zigzag.size())); }, 40000},
      {"a filled triangle and a line from it", 1,
       [](CDC* dc) {
         const CPoint t[3] = {{150, 90}, {170, 120}, {130, 120}};
         dc->Polygon(t, 3);
         dc->MoveTo(150, 90);
         dc->LineTo(10, 190);
       },
       20000},
      {"a line after an origin moved", 1,
       [](CDC* dc) {
         dc->SetViewportOrg(30, -20);
         dc->MoveTo(0, 40);
         dc->LineTo(250, 200);
       },
       16000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CQtDC real(&painter);
    const CPen pen(PS_SOLID, c.penWidth, RGB(0, 0, 0));
    real.SelectPen(pen);
    real.SelectBrush(CBrush(RGB(255, 0, 0)));
    CLayerSummingDC sum(real);
    sum.Take();
    {
      const int level = real.SaveDC();
      c.draw(&real);
      real.RestoreDC(level);
    }
    c.draw(&sum);
    painter.end();
    const std::vector<CRect> parts = sum.Parts();
    int64_t area = 0;
    for (const CRect& r : parts) {
      CRect inside;
      if (!inside.IntersectRect(r, CRect(0, 0, kWidth, kHeight))) continue;
      area += int64_t(inside.Width()) * inside.Height();
    }
    EXPECT_LE(area, c.mostArea);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (image.pixel(x, y) == 0xffffffffu) continue;
        bool in = false;
        for (const CRect& r : parts)
          in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        outside += !in;
      }
    EXPECT_EQ(outside, 0);
    // The parts lie within the box of everything drawn.
    const CRect bounds = sum.Bounds();
    for (const CRect& r : parts)
      EXPECT_TRUE(r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right &&
                  r.bottom <= bounds.bottom)
          << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  }
}
