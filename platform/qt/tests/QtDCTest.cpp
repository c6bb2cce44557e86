#include <gtest/gtest.h>
#include <malloc.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/core/DC.h"
#include "platform/qt/QtDC.h"
#include "testsupport/Sanitizers.h"

namespace {

// A white canvas with a drawing context on it.
struct Canvas {
  QImage image;
  QPainter painter;
  std::unique_ptr<CQtDC> dc;
  explicit Canvas(int w = 100, int h = 100) : image(w, h, QImage::Format_ARGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
    dc = std::make_unique<CQtDC>(&painter);
  }
  // Finishes drawing and reads a pixel as COLORREF.
  COLORREF At(int x, int y) {
    if (painter.isActive()) {
      dc.reset();
      painter.end();
    }
    return CQtDC::FromQColor(image.pixelColor(x, y));
  }
  int CountColour(COLORREF c, const QRect& area) {
    At(0, 0);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (CQtDC::FromQColor(image.pixelColor(x, y)) == c) ++n;
    return n;
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// How many pixels of two pictures of one size differ (as QImage::pixel reads
// them, whatever their formats).
int DifferingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
  return differing;
}

}  // namespace

TEST(QtDC, ShapesUsePenBrushAndGdiRectangleEdges) {
  Canvas c;
  c.dc->SelectPen(CPen(PS_SOLID, 1, kBlue));
  c.dc->SelectBrush(CBrush(kRed));
  c.dc->Rectangle(10, 10, 20, 20);  // outline on 10 and 19, red inside
  c.dc->FillSolidRect(CRect(30, 30, 40, 35), kGreen);
  c.dc->SetPixel(50, 50, kBlue);
  c.dc->MoveTo(60, 5);
  c.dc->LineTo(90, 5);
  EXPECT_EQ(c.At(10, 10), kBlue);
  EXPECT_EQ(c.At(19, 19), kBlue);
  EXPECT_EQ(c.At(20, 20), kWhite);  // right/bottom are outside
  EXPECT_EQ(c.At(15, 15), kRed);
  EXPECT_EQ(c.At(30, 30), kGreen);
  EXPECT_EQ(c.At(39, 34), kGreen);
  EXPECT_EQ(c.At(40, 34), kWhite);
  EXPECT_EQ(c.At(50, 50), kBlue);
  EXPECT_EQ(c.At(75, 5), kBlue);
  EXPECT_EQ(c.At(75, 6), kWhite);
}

TEST(QtDC, PolygonFillModesAndNullObjects) {
  // A pentagram: the centre is outside with the alternate rule and inside
  // with the winding rule.
  CPoint star[] = {{50, 5}, {79, 95}, {3, 39}, {97, 39}, {21, 95}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c;
    c.dc->SelectPen(CPen::Null());
    c.dc->SelectBrush(CBrush(kRed));
    c.dc->SetPolyFillMode(mode);
    c.dc->Polygon(star, 5);
    EXPECT_EQ(c.At(50, 55), mode == WINDING ? kRed : kWhite) << mode;
    EXPECT_EQ(c.At(50, 20), kRed);
  }
  Canvas c;
  c.dc->SelectPen(CPen(PS_SOLID, 1, kBlue));
  c.dc->SelectBrush(CBrush::Null());
  c.dc->Ellipse(10, 10, 90, 90);
  EXPECT_EQ(c.At(50, 50), kWhite);  // hollow
  EXPECT_EQ(c.At(10, 50), kBlue);
}

TEST(QtDC, HatchBrushShowsBackgroundOnlyWhenOpaque) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas c;
    c.dc->SetBkMode(mode);
    c.dc->SetBkColor(kGreen);
    c.dc->SelectPen(CPen::Null());
    c.dc->SelectBrush(CBrush(HS_CROSS, kRed));
    c.dc->Rectangle(0, 0, 40, 40);
    QRect area(0, 0, 40, 40);
    int red = c.CountColour(kRed, area);
    int green = c.CountColour(kGreen, area);
    int white = c.CountColour(kWhite, area);
    EXPECT_GT(red, 100);
    EXPECT_LT(red, 1000);  // a pattern, not a fill
    if (mode == OPAQUE) {
      EXPECT_EQ(white, 0);
      EXPECT_GT(green, 0);
    } else {
      EXPECT_EQ(green, 0);
      EXPECT_GT(white, 0);
    }
  }
}

TEST(QtDC, ClippingRectanglePolygonAndRestore) {
  Canvas c;
  int saved = c.dc->SaveDC();
  c.dc->IntersectClipRect(10, 10, 50, 50);
  c.dc->FillSolidRect(CRect(0, 0, 100, 100), kRed);
  EXPECT_TRUE(c.dc->RestoreDC(saved));
  c.dc->FillSolidRect(CRect(60, 60, 70, 70), kBlue);  // no clip any more
  CPoint tri[] = {{0, 100}, {100, 100}, {100, 0}};
  c.dc->IntersectClipPolygon(tri, 3, WINDING);
  c.dc->FillSolidRect(CRect(80, 0, 100, 30), kGreen);
  EXPECT_EQ(c.At(9, 9), kWhite);
  EXPECT_EQ(c.At(10, 10), kRed);
  EXPECT_EQ(c.At(49, 49), kRed);
  EXPECT_EQ(c.At(50, 50), kWhite);
  EXPECT_EQ(c.At(65, 65), kBlue);
  EXPECT_EQ(c.At(95, 25), kGreen);  // below the diagonal
  EXPECT_EQ(c.At(82, 2), kWhite);   // above it
}

TEST(QtDC, ViewportOriginMovesDrawingNotClipping) {
  Canvas c;
  c.dc->IntersectClipRect(0, 0, 50, 100);
  c.dc->SetViewportOrg(40, 0);
  EXPECT_EQ(c.dc->GetClipBox(), CRect(-40, 0, 10, 100));
  c.dc->FillSolidRect(CRect(0, 0, 20, 10), kRed);  // device 40..59, clipped at 50
  EXPECT_EQ(c.At(45, 5), kRed);
  EXPECT_EQ(c.At(55, 5), kWhite);
  EXPECT_EQ(c.At(5, 5), kWhite);
}

TEST(QtDC, ImagesWithTransparencyPalettesAndBottomUpRows) {
  // 2x2 ARGB: one transparent pixel.
  CDCImageData argb(2, 2, CDCImage::Argb32);
  argb.SetPixel(0, 0, 0xFFFF0000);
  argb.SetPixel(1, 0, 0x00000000);
  argb.SetPixel(0, 1, 0xFF0000FF);
  argb.SetPixel(1, 1, 0xFF00FF00);
  // 2x2 indexed: index 0 and 1; the table decides the colours.
  CDCImageData indexed(2, 2, CDCImage::Indexed8);
  indexed.SetPixel(0, 0, 1);
  indexed.SetPixel(1, 1, 1);
  indexed.SetColourTable({0x0000FF, 0xFF0000});  // 0 blue, 1 red (0xRRGGBB)

  Canvas c;
  c.dc->FillSolidRect(CRect(0, 0, 100, 100), kGreen);
  c.dc->DrawImage(CRect(0, 0, 20, 20), argb.Image(), CRect(0, 0, 2, 2));  // 10x scale
  c.dc->DrawImage(CRect(30, 0, 50, 20), indexed.Image(), CRect(0, 0, 2, 2));
  // The same pixels with a swapped table.
  CDCImage night = indexed.Image();
  uint32_t swapped[] = {0xFFFFFF, 0x000000};
  night.colours = swapped;
  c.dc->DrawImage(CRect(60, 0, 80, 20), night, CRect(0, 0, 2, 2));
  // Bottom-up: memory row 0 is the bottom row of the picture.
  CDCImage up = argb.Image();
  up.bottomUp = true;
  c.dc->DrawImage(CRect(0, 40, 20, 60), up, CRect(0, 0, 2, 2));
  // Transparent index of an 8-bit image.
  CDCImage holes = indexed.Image();
  holes.transparentIndex = 0;
  c.dc->DrawImage(CRect(30, 40, 50, 60), holes, CRect(0, 0, 2, 2));

  EXPECT_EQ(c.At(5, 5), kRed);
  EXPECT_EQ(c.At(15, 5), kGreen);  // transparent: background stays
  EXPECT_EQ(c.At(5, 15), kBlue);
  EXPECT_EQ(c.At(35, 5), kRed);
  EXPECT_EQ(c.At(45, 5), kBlue);
  EXPECT_EQ(c.At(65, 5), RGB(0, 0, 0));
  EXPECT_EQ(c.At(75, 5), kWhite);
  EXPECT_EQ(c.At(5, 45), kBlue);  // upside down
  EXPECT_EQ(c.At(5, 55), kRed);
  EXPECT_EQ(c.At(45, 45), kGreen);  // index 0 transparent
  EXPECT_EQ(c.At(45, 55), kRed);
}

TEST(QtDC, TextPlacementColourAndMeasuring) {
  Canvas c(200, 100);
  c.dc->SelectFont(CFont("DejaVu Sans", -20, FW_BOLD));
  TEXTMETRIC tm = c.dc->GetTextMetrics();
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  CSize one = c.dc->GetTextExtent("W");
  CSize three = c.dc->GetTextExtent("WWW");
  EXPECT_GT(one.cx, 5);
  EXPECT_NEAR(three.cx, 3 * one.cx, 2);
  CRect calc(0, 0, 0, 0);
  c.dc->DrawText("WW\nW", calc, DT_CALCRECT);
  EXPECT_EQ(calc.Height(), 2 * tm.tmHeight);
  EXPECT_NEAR(calc.Width(), 2 * one.cx, 2);

  // Right/bottom alignment puts the text left of and above the point.
  c.dc->SetBkMode(TRANSPARENT);
  c.dc->SetTextColor(kRed);
  c.dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
  c.dc->TextOut(100, 50, "WWW");
  c.dc->SetTextAlign(TA_LEFT | TA_TOP);
  c.dc->SetBkMode(OPAQUE);
  c.dc->SetBkColor(kBlue);
  c.dc->SetTextColor(kWhite);
  c.dc->TextOut(120, 60, "W");
  int left = 0, right = 0;
  int redLeft = 1000, redRight = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      COLORREF p = c.At(x, y);
      bool reddish = GetRValue(p) > 150 && GetGValue(p) < 100 && GetBValue(p) < 100;
      if (!reddish) continue;
      (x < 100 ? left : right)++;
      redLeft = std::min(redLeft, x);
      redRight = std::max(redRight, x);
      EXPECT_LT(y, 50);
    }
  EXPECT_GT(left, 20);
  EXPECT_EQ(right, 0);
  EXPECT_GE(redLeft, 100 - three.cx - 2);
  EXPECT_EQ(c.At(120, 60), kBlue);  // opaque box starts at the point
}

// Texts are shaped once and kept between drawing contexts: what is drawn
// from a kept layout must be what QPainter::drawText draws, font by font
// (switching fonts must never reuse another font's layout or width), on the
// first draw and on a later one.
TEST(QtDC, KeptTextLayoutsDrawAndMeasureAsQPainterDoes) {
  struct Case {
    CFont font;
    std::string text;
  };
  CFont underlined("DejaVu Sans", -13);
  underlined.underline = true;
  CFont italic("Verdana", -16, FW_HEAVY);
  italic.italic = true;
  const Case cases[] = {
      {CFont("Verdana", -11, FW_NORMAL), "2.83 NM 331 \xC2\xB0T Rhumb Line"},
      {CFont("Verdana", -11, FW_BOLD), "2.83 NM 331 \xC2\xB0T Rhumb Line"},
      {CFont("DejaVu Sans", 20), "WP1000"},
      {CFont("DejaVu Sans", -12, FW_NORMAL, 450), "rotated 45"},
      {underlined, "under"},
      {italic, "Ship 232000001"},
      {CFont("DejaVu Sans", -12), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ab"},  // right to left
      {CFont("DejaVu Sans", -12), "tab\there"},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text + " round " + std::to_string(round));
      QImage drawn(160, 100, QImage::Format_RGB32);
      drawn.fill(Qt::white);
      QImage expected = drawn;
      int width = 0;
      {
        QPainter painter(&drawn);
        CQtDC dc(&painter);
        dc.SelectFont(c.font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 160));
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(20, 60, c.text);
        width = dc.GetTextExtent(c.text).cx;
      }
      const QFont font = CQtDC::ToQFont(c.font, &expected);
      const QString text = QString::fromStdString(c.text);
      {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(20, 60);
        painter.rotate(-c.font.escapement / 10.0);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 160));
        painter.drawText(QPoint(0, 0), text);
      }
      EXPECT_EQ(width, QFontMetrics(font, &expected).horizontalAdvance(text));
      EXPECT_TRUE(drawn == expected);
    }
}

// The kept texts of a font are found again by their text, among many: past
// the kept table's growing and past its clearing when too many are kept
// (each text's width is its own, and equal texts share one).
TEST(QtDC, ManyKeptTextsEachMeasureAsTheirOwn) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  CQtDC dc(&painter);
  const CFont font("DejaVu Sans", -12);
  dc.SelectFont(font);
  const QFontMetrics metrics(CQtDC::ToQFont(font, &image), &image);
  // Texts of very different widths, so that a wrong entry shows.
  auto text = [](int i) { return std::string(size_t(i % 23 + 1), 'W') + std::to_string(i); };
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 20000; i += round ? 7 : 1) {
      const std::string t = text(i);
      const int width = dc.GetTextExtent(t).cx;
      if (i % 97 == 0 || round) {
        ASSERT_EQ(width, metrics.horizontalAdvance(QString::fromStdString(t))) << t;
        ASSERT_EQ(dc.GetTextExtent(text(i / 2)).cx,
                  metrics.horizontalAdvance(QString::fromStdString(text(i / 2))))
            << text(i / 2);
      }
    }
}

// Ships come and go: the names a picture draws keep changing. Each round
// draws 600 names that were never drawn before, as labels are; after the
// first rounds the heap in use stays where it was, the names that are gone
// making room for the new ones.
TEST(QtDC, TextsThatAreGoneMakeRoomForNewOnes) {
  if (testenv::kAddressSanitizer || testenv::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not count the heap as malloc does";
  QImage image(200, 40, QImage::Format_RGB32);
  // A font of its own: the texts other tests kept in theirs stay there.
  const CFont font("DejaVu Sans", -17);
  const auto drawRound = [&](int round) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    dc.SelectFont(font);
    for (int i = 0; i < 600; ++i) dc.TextOut(2, 20, "VESSEL " + std::to_string(round * 1000 + i));
  };
  for (int round = 0; round < 4; ++round) drawRound(round);
  const size_t settled = mallinfo2().uordblks;
  for (int round = 4; round < 13; ++round) drawRound(round);
  EXPECT_LT(mallinfo2().uordblks, settled + (size_t(1) << 20));
}

// The ships have gone and no new name comes: the names kept for drawing
// give their memory back at the sweeps (the second after their last draw),
// while a label drawn between the sweeps stays.
TEST(QtDC, TextsNoLongerDrawnGiveTheirMemoryBackAtTheSweeps) {
  if (testenv::kAddressSanitizer || testenv::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not count the heap as malloc does";
  QImage image(200, 40, QImage::Format_RGB32);
  const CFont font("DejaVu Sans", -19);
  const auto draw = [&](const std::vector<std::string>& texts) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    dc.SelectFont(font);
    for (const std::string& text : texts) dc.TextOut(2, 20, text);
  };
  draw({"OWN VESSEL"});
  const size_t start = mallinfo2().uordblks;
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) names.push_back("VESSEL " + std::to_string(700000 + i));
  draw(names);
  const size_t shown = mallinfo2().uordblks;
  ASSERT_GT(shown, start + (size_t(1) << 20)) << "the names were not kept: nothing to give back";
  CQtDC::SweepKeptTexts();
  draw({"OWN VESSEL"});
  CQtDC::SweepKeptTexts();
  EXPECT_LT(mallinfo2().uordblks, start + (size_t(256) << 10));
  // The label drawn between the sweeps is still measured as drawn.
  QPainter painter(&image);
  CQtDC dc(&painter);
  dc.SelectFont(font);
  EXPECT_EQ(dc.GetTextExtent("OWN VESSEL").cx,
            QFontMetrics(CQtDC::ToQFont(font, &image)).horizontalAdvance("OWN VESSEL"));
}

// However many names were kept (the table that finds them grown for them
// all), two sweeps with one label drawn between them give back all but a
// little: the table of a font's texts shrinks with what it keeps.
TEST(QtDC, TheTableOfKeptTextsShrinksWithWhatItKeeps) {
  if (testenv::kAddressSanitizer || testenv::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not count the heap as malloc does";
  QImage image(200, 40, QImage::Format_RGB32);
  const auto draw = [&](const CFont& font, const std::vector<std::string>& texts) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    dc.SelectFont(font);
    // Measured only: the texts and their table are kept, not their pictures.
    for (const std::string& text : texts) dc.GetTextExtent(text);
  };
  for (const int count : {500, 5000}) {
    SCOPED_TRACE(std::to_string(count) + " names");
    // A font of its own for each: the texts other cases kept stay there.
    const CFont font("DejaVu Sans", -17 - count / 500);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("VESSEL " + std::to_string(600000 + i));
    // Every glyph of the names measured once, so that Qt's own caches hold
    // them.
    draw(font, {"VESSEL 0123456789", "OWN VESSEL"});
    CQtDC::SweepKeptTexts();
    draw(font, {"OWN VESSEL"});
    CQtDC::SweepKeptTexts();
    // The bytes handed out, large blocks (mapped apart) included.
    const auto heap = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t start = heap();
    draw(font, names);
    draw(font, {"OWN VESSEL"});
    CQtDC::SweepKeptTexts();
    draw(font, {"OWN VESSEL"});
    CQtDC::SweepKeptTexts();
    EXPECT_LT(heap(), start + (size_t(8) << 10)) << "start " << start;
  }
}

// A polygon clip that is a rectangle is drawn as a rectangle clip; the pixels
// kept must be those Qt keeps for the polygon itself, whatever the order of
// the corners, with the closing corner repeated, and beside other clips.
TEST(QtDC, RectangularPolygonClipsKeepThePolygonsPixels) {
  const std::vector<std::vector<CPoint>> polygons = {
      {{10, 20}, {70, 20}, {70, 55}, {10, 55}},
      {{70, 55}, {70, 20}, {10, 20}, {10, 55}},
      {{10, 20}, {10, 55}, {70, 55}, {70, 20}, {10, 20}},
      {{-30, -30}, {130, -30}, {130, 130}, {-30, 130}},
      {{40, 5}, {75, 50}, {40, 95}, {5, 50}},    // a diamond
      {{10, 20}, {70, 20}, {70, 20}, {10, 20}},  // no area
  };
  for (int fillMode : {ALTERNATE, WINDING})
    for (const auto& poly : polygons) {
      SCOPED_TRACE(std::to_string(poly[0].x) + "," + std::to_string(poly[1].x));
      QImage drawn(100, 100, QImage::Format_RGB32);
      drawn.fill(Qt::white);
      QImage expected = drawn;
      {
        QPainter painter(&drawn);
        CQtDC dc(&painter);
        dc.IntersectClipRect(0, 0, 100, 90);
        dc.IntersectClipPolygon(poly.data(), int(poly.size()), fillMode);
        dc.SelectPen(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
        for (int i = -100; i < 100; i += 7) dc.MoveTo(i, 0), dc.LineTo(i + 100, 100);
        dc.FillSolidRect(CRect(0, 0, 100, 100), RGB(0, 200, 0));
      }
      {
        QPainter painter(&expected);
        painter.setClipRect(QRect(0, 0, 100, 90));
        QPainterPath path;
        QPolygon q;
        for (const CPoint& p : poly) q << QPoint(p.x, p.y);
        path.addPolygon(QPolygonF(q));
        path.closeSubpath();
        path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        painter.setClipPath(path, Qt::IntersectClip);
        painter.fillRect(QRect(0, 0, 100, 100), QColor(0, 200, 0));
      }
      EXPECT_TRUE(drawn == expected);
    }
}

// Text and images wholly outside the clip box are skipped before any work;
// anything that reaches into it, if only by a glyph's overhang, is drawn as
// QPainter draws it.
TEST(QtDC, DrawingAtTheClipEdgeIsKeptAndOutsideItIsSkipped) {
  CFont italic("DejaVu Sans", -20, FW_BOLD);
  italic.italic = true;
  CDCImageData block(6, 6, CDCImage::Argb32);
  block.Fill(0xFF00A000u);
  for (int dx = -30; dx <= 6; dx += 2) {
    SCOPED_TRACE(dx);
    QImage drawn(200, 120, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QImage expected = drawn;
    const QFont font = CQtDC::ToQFont(italic, &expected);
    const QString text = QStringLiteral("fjW");
    const int advance = QFontMetrics(font, &expected).horizontalAdvance(text);
    // Text and image end dx pixels right of the clip's left edge (x 100).
    const int textX = 100 + dx - advance, imageX = 100 + dx - 6;
    {
      QPainter painter(&drawn);
      CQtDC dc(&painter);
      dc.IntersectClipRect(100, 10, 190, 110);
      dc.SelectFont(italic);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextAlign(TA_LEFT | TA_BASELINE);
      dc.TextOut(textX, 60, "fjW");
      CRect r(textX, 70, textX + advance, 100);
      dc.DrawText("fjW", r, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_TOP);
      dc.DrawImage(imageX, 40, block.Image());
      dc.DrawImage(CRect(imageX, 10, imageX + 6, 16), block.Image(), CRect(0, 0, 6, 6));
    }
    {
      QPainter painter(&expected);
      painter.setClipRect(QRect(100, 10, 90, 100));
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(QPoint(textX, 60), text);
      painter.drawText(QPoint(textX, 70 + QFontMetrics(font, &expected).ascent()), text);
      painter.fillRect(QRect(imageX, 40, 6, 6), QColor(0, 160, 0));
      painter.fillRect(QRect(imageX, 10, 6, 6), QColor(0, 160, 0));
    }
    EXPECT_TRUE(drawn == expected);
  }
}

// Lines of text are drawn from pictures kept per text and colour: over any
// background, in each colour, under a clip of any shape, partly outside the
// image and under a viewport origin, they must give the pixels of
// QPainter::drawText, on the first draw and from the kept pictures. Glyphs
// that touch the same pixel ("AV", italics) must blend as they do when drawn
// one after the other.
TEST(QtDC, KeptTextPicturesGivePaintersPixelsOnAnyBackground) {
  CFont italic("Verdana", -16, FW_HEAVY);
  italic.italic = true;
  const CFont fonts[] = {CFont("Verdana", -11), italic, CFont("DejaVu Sans", 20),
                         CFont("Arial", -13)};
  const std::string texts[] = {"2.83 NM 331 \xC2\xB0T Rhumb Line", "AVAWfiij//\\\\ V.A", "WP1000",
                               "   "};
  const COLORREF colours[] = {RGB(0, 0, 160), RGB(250, 250, 250), RGB(0, 0, 0)};
  struct Place {
    int x, y;
  };
  // Inside, across the clip's left edge, across the image's top-left corner.
  const Place places[] = {{30, 40}, {95, 70}, {-12, 6}};
  const CPoint diamond[] = {{100, 0}, {200, 60}, {100, 120}, {0, 60}};
  // Backgrounds: colours at random, and plain ones.
  const QRgb backgrounds[] = {0, 0xFFE0104Au, 0xFF808080u, 0xFF20C040u};
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (int clip = 0; clip < 2; ++clip)
      for (int round = 0; round < 2; ++round)
        for (QRgb background : backgrounds) {
          SCOPED_TRACE("format " + std::to_string(int(format)) + " clip " + std::to_string(clip) +
                       " round " + std::to_string(round) + " background " +
                       std::to_string(background));
          QImage drawn(200, 120, format);
          uint32_t v = 12345u;
          for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
              v = v * 1103515245u + 12345u;
              drawn.setPixel(x, y, background ? background : 0xFF000000u | (v >> 8));
            }
          QImage expected = drawn;
          {
            QPainter painter(&drawn);
            CQtDC dc(&painter);
            if (clip)
              dc.IntersectClipPolygon(diamond, 4, WINDING);
            else
              dc.IntersectClipRect(100, 0, 200, 120);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(TA_LEFT | TA_BASELINE);
            dc.SetViewportOrg(3, 2);
            for (const CFont& font : fonts)
              for (const std::string& text : texts)
                for (COLORREF colour : colours)
                  for (const Place& at : places) {
                    dc.SelectFont(font);
                    dc.SetTextColor(colour);
                    dc.TextOut(at.x, at.y, text);
                  }
            // A line cut by its own rectangle.
            dc.SetTextColor(colours[0]);
            dc.SelectFont(fonts[0]);
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.DrawText(texts[0], CRect(110, 90, 160, 97), DT_SINGLELINE | DT_LEFT | DT_TOP);
          }
          {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            if (clip) {
              QPainterPath path;
              path.addPolygon(QPolygonF(
                  QPolygon({QPoint(100, 0), QPoint(200, 60), QPoint(100, 120), QPoint(0, 60)})));
              path.closeSubpath();
              painter.setClipPath(path);
            } else {
              painter.setClipRect(QRect(100, 0, 100, 120));
            }
            painter.translate(3, 2);
            for (const CFont& font : fonts)
              for (const std::string& text : texts)
                for (COLORREF colour : colours)
                  for (const Place& at : places) {
                    painter.setFont(CQtDC::ToQFont(font, &expected));
                    painter.setPen(CQtDC::ToQColor(colour));
                    painter.drawText(QPoint(at.x, at.y), QString::fromStdString(text));
                  }
            const QFont font = CQtDC::ToQFont(fonts[0], &expected);
            painter.setFont(font);
            painter.setPen(CQtDC::ToQColor(colours[0]));
            painter.setClipRect(QRect(110, 90, 50, 7), Qt::IntersectClip);
            painter.drawText(QPoint(110, 90 + QFontMetrics(font, &expected).ascent()),
                             QString::fromStdString(texts[0]));
          }
          EXPECT_EQ(DifferingPixels(drawn, expected), 0);
        }
}

// A rectangle's outline drawn as a closed polyline (a label's frame) gives
// the pixels QPainter::drawPolyline gives: corners in either order of turn,
// thin and one-pixel-high rectangles, frames across the image's edges and
// across clips, under a viewport origin, and frames that are not rectangles.
TEST(QtDC, RectangleOutlinesKeepThePolylinesPixels) {
  uint32_t v = 7u;
  auto next = [&v](int n) {
    v = v * 1103515245u + 12345u;
    return int((v >> 8) % uint32_t(n));
  };
  for (int clip = 0; clip < 3; ++clip) {
    SCOPED_TRACE(clip);
    QImage drawn(120, 90, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QImage expected = drawn;
    std::vector<std::vector<CPoint>> outlines;
    for (int i = 0; i < 400; ++i) {
      const int l = next(150) - 20, t = next(120) - 20;
      const int w = i % 4 == 0 ? next(3) : next(60), h = i % 5 == 0 ? next(3) : next(30);
      const int r = l + w, b = t + h;
      if (i % 2)
        outlines.push_back({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
      else
        outlines.push_back({{l, t}, {l, b}, {r, b}, {r, t}, {l, t}});
      if (i % 50 == 0) outlines.push_back({{l, t}, {r, t}, {r, b}, {l + 1, b}, {l, t}});
    }
    const CPoint diamond[] = {{60, 0}, {120, 45}, {60, 90}, {0, 45}};
    {
      QPainter painter(&drawn);
      CQtDC dc(&painter);
      if (clip == 1) dc.IntersectClipRect(10, 15, 100, 70);
      if (clip == 2) dc.IntersectClipPolygon(diamond, 4, WINDING);
      dc.SetViewportOrg(2, 3);
      for (size_t i = 0; i < outlines.size(); ++i) {
        dc.SelectPen(CPen(PS_SOLID, 1, RGB(i % 200, 40, 255 - i % 200)));
        dc.Polyline(outlines[i].data(), 5);
      }
    }
    {
      QPainter painter(&expected);
      if (clip == 1) painter.setClipRect(QRect(10, 15, 90, 55));
      if (clip == 2) {
        QPainterPath path;
        path.addPolygon(
            QPolygonF(QPolygon({QPoint(60, 0), QPoint(120, 45), QPoint(60, 90), QPoint(0, 45)})));
        path.closeSubpath();
        painter.setClipPath(path);
      }
      painter.translate(2, 3);
      for (size_t i = 0; i < outlines.size(); ++i) {
        QPen pen(CQtDC::ToQColor(RGB(i % 200, 40, 255 - i % 200)));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        QPolygon poly;
        for (const CPoint& p : outlines[i]) poly << QPoint(p.x, p.y);
        painter.drawPolyline(poly);
      }
    }
    EXPECT_TRUE(drawn == expected);
  }
}

// Plain one-pixel lines, solid fills and masked images written straight
// into a 32-bit image's pixels must be Qt's own (as drawn through the
// context on an image whose pixels it leaves to Qt): lines of every slope
// and length (none too), ends on and off the image, images whole and in
// part, with and without partly transparent pixels, under a rectangle clip,
// a rectangle given as a polygon, a diamond, and none, under a viewport
// origin.
TEST(QtDC, LinesFillsAndMaskedImagesWrittenDirectlyKeepQtsPixels) {
  uint32_t v = 99u;
  auto next = [&v](int n) {
    v = v * 1103515245u + 12345u;
    return int((v >> 8) % uint32_t(n));
  };
  struct Line {
    CPoint a, b;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 3000; ++i) {
    const CPoint a(next(160) - 10, next(130) - 10);
    CPoint b;
    switch (i % 6) {
      case 0:  // short, every direction
        b = CPoint(a.x + next(9) - 4, a.y + next(9) - 4);
        break;
      case 1:  // nearly horizontal
        b = CPoint(next(160) - 10, a.y + next(5) - 2);
        break;
      case 2:  // nearly vertical
        b = CPoint(a.x + next(5) - 2, next(130) - 10);
        break;
      case 3:  // diagonal
        b = CPoint(a.x + (next(2) ? 37 : -37), a.y + (next(2) ? 37 : -37));
        break;
      default:
        b = CPoint(next(160) - 10, next(130) - 10);
    }
    lines.push_back({a, b});
  }
  const CPoint diamond[] = {{70, 0}, {140, 55}, {70, 110}, {0, 55}};
  const CPoint square[] = {{12, 9}, {120, 9}, {120, 100}, {12, 100}};
  // A masked symbol (opaque or transparent pixels) and one with a
  // half-transparent pixel.
  CDCImageData masked(16, 16, CDCImage::Argb32), blended(16, 16, CDCImage::Argb32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t pixel = (x + y) % 3 ? 0xFF000000u | uint32_t(x * 4000 + y * 90) : 0u;
      masked.SetPixel(x, y, pixel);
      blended.SetPixel(x, y, x == 5 && y == 5 ? 0x80FF0000u : pixel);
    }
  auto draw = [&](QImage& image, int clip) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    if (clip == 1) dc.IntersectClipRect(10, 15, 120, 95);
    if (clip == 2) dc.IntersectClipPolygon(square, 4, WINDING);
    if (clip == 3) dc.IntersectClipPolygon(diamond, 4, WINDING);
    dc.SetViewportOrg(-3, 4);
    for (size_t i = 0; i < lines.size(); ++i) {
      const COLORREF c = RGB(i % 251, (i * 7) % 253, 90);
      if (i % 50 == 7) {
        dc.FillSolidRect(CRect(lines[i].a.x, lines[i].a.y, lines[i].b.x, lines[i].b.y), c);
        continue;
      }
      if (i % 50 == 13) {
        const CDCImageData& symbol = i % 100 == 13 ? masked : blended;
        dc.DrawImage(lines[i].a.x, lines[i].a.y, symbol.Image());
        dc.DrawImage(CRect(lines[i].b.x, lines[i].b.y, lines[i].b.x + 7, lines[i].b.y + 9),
                     symbol.Image(), CRect(3, 2, 10, 11));
        continue;
      }
      dc.SelectPen(CPen(PS_SOLID, 1, c));
      dc.MoveTo(lines[i].a);
      dc.LineTo(lines[i].b);
    }
  };
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (int clip = 0; clip < 4; ++clip) {
      SCOPED_TRACE("format " + std::to_string(int(format)) + " clip " + std::to_string(clip));
      QImage drawn(140, 110, format);
      drawn.fill(QColor(250, 240, 230));
      QImage expected(140, 110, QImage::Format_ARGB32);  // drawn by Qt
      expected.fill(QColor(250, 240, 230));
      draw(drawn, clip);
      draw(expected, clip);
      EXPECT_EQ(DifferingPixels(drawn, expected), 0);
    }
}

// One text drawn in more colours in turn than its pictures are kept for,
// over the chart and on boxes, twice round: each drawing must give Qt's
// pixels (the picture drawn last is kept beside the text; it must follow
// the colour, and must not outlive the pictures it was taken from).
TEST(QtDC, OneTextInManyColoursInTurnKeepsQtsPixels) {
  const COLORREF colours[] = {RGB(0, 0, 0),    RGB(200, 0, 0),     RGB(0, 0, 0),
                              RGB(0, 90, 200), RGB(250, 250, 250), RGB(20, 160, 20),
                              RGB(120, 60, 0), RGB(0, 0, 0)};
  auto draw = [&](QImage& image) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    dc.SelectFont(CFont("DejaVu Sans", -12));
    dc.SetBkMode(TRANSPARENT);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 8; ++i) {
        const int left = 5 + 60 * i, top = 5 + 50 * round;
        dc.SetTextColor(colours[i]);
        dc.TextOut(left, top, "WP17");
        const CRect box(left, top + 20, left + 50, top + 40);
        dc.FillSolidRect(box, i % 3 ? RGB(255, 255, 255) : RGB(60, 60, 60));
        dc.DrawText("WP17", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
      }
  };
  QImage drawn(500, 110, QImage::Format_RGB32);
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      drawn.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
  QImage expected = drawn.convertToFormat(QImage::Format_ARGB32);  // drawn by Qt
  draw(drawn);
  draw(expected);
  EXPECT_EQ(DifferingPixels(drawn, expected), 0);
}

// Text written on the box filled just before it (a leg label) is copied from
// a picture blended onto the box's colour once: over boxes of several
// colours in turn, on boxes too small for the text, with a line drawn
// across the box between the fill and the text, with the text's own
// background, two lines in one box, and a box partly clipped, the pixels
// must be those Qt draws (through the context on an image whose pixels it
// leaves to Qt).
TEST(QtDC, TextOnTheBoxFilledJustBeforeKeepsQtsPixels) {
  const COLORREF fills[] = {RGB(255, 255, 255), RGB(40, 40, 60), RGB(255, 255, 255),
                            RGB(200, 180, 20)};
  const std::string label = "2.83 NM 331 \xC2\xB0T Rhumb Line";
  auto draw = [&](QImage& image) {
    QPainter painter(&image);
    CQtDC dc(&painter);
    dc.IntersectClipRect(0, 0, 390, 210);
    dc.SelectFont(CFont("Verdana", -11));
    dc.SetBkMode(TRANSPARENT);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 4; ++i) {
        const int top = 10 + 45 * i, left = 5 + 200 * round;
        dc.SetTextColor(i % 2 ? RGB(250, 250, 250) : RGB(0, 0, 0));
        // A box that holds the label, and one too small for it.
        CRect box(left, top, left + 180, top + 18);
        dc.FillSolidRect(box, fills[i]);
        dc.DrawText(label, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        CRect small(left + 20, top + 20, left + 60, top + 30);
        dc.FillSolidRect(small, fills[i]);
        dc.DrawText(label, small, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        // Something drawn between the fill and the text.
        CRect crossed(left + 70, top + 21, left + 150, top + 40);
        dc.FillSolidRect(crossed, fills[i]);
        dc.SelectPen(CPen(PS_SOLID, 1, RGB(255, 0, 0)));
        dc.MoveTo(left + 70, top + 30);
        dc.LineTo(left + 150, top + 30);
        dc.DrawText("AV 12", crossed, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
      }
    // The text's own opaque background, and two lines in one box.
    CRect box(10, 185, 150, 210);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 120, 0));
    dc.DrawText("WP1", box, DT_LEFT | DT_TOP | DT_NOCLIP);
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.DrawText("W\nAV", box, DT_CENTER | DT_NOCLIP);
  };
  QImage drawn(400, 220, QImage::Format_RGB32);
  drawn.fill(QColor(90, 160, 200));
  QImage expected(400, 220, QImage::Format_ARGB32);  // drawn by Qt
  expected.fill(QColor(90, 160, 200));
  draw(drawn);
  draw(expected);
  EXPECT_EQ(DifferingPixels(drawn, expected), 0);
}
