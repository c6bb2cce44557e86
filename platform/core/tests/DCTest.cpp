/*
 * Exercises a drawing context that records calls, together with colour packing and the pixel
 * buffers it can draw from. The tests drive a RecordingDC through selections, drawing and
 * clipping, then read the records back and compare geometry and the attributes in force at each
 * call. Selections and mode changes add no record of their own but show up in later ones, while
 * saves, restores and clip changes are recorded. The image tests cover scaling against a cut
 * source, row layout in memory and ownership of copied pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/DC.h"
#include "platform/core/RecordingDC.h"

TEST(ColourRef, PacksBlueGreenRed) {
  EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
  // Red sits in the lowest byte: 0x12, 0x34, 0x56 become 0x563412, the reverse of the usual RRGGBB
  // notation.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  constexpr COLORREF c = RGB(1, 2, 3);
  EXPECT_EQ(GetRValue(c), 1);
  EXPECT_EQ(GetGValue(c), 2);
  EXPECT_EQ(GetBValue(c), 3);
}

TEST(RecordingDC, KeepsPrimitivesInOrderWithCoordinatesAndColours) {
  RecordingDC dc;
  CPen red(PS_SOLID, 2, RGB(255, 0, 0));
  CPen old = dc.SelectPen(red);
  EXPECT_EQ(old, CPen());  // a new context holds a black one-pixel solid pen
  dc.SelectBrush(CBrush(HS_CROSS, RGB(0, 0, 255)));
  dc.MoveTo(10, 20);
  dc.LineTo(30, 40);
  dc.LineTo(50, 40);  // continues from the last point
  CPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
  dc.SetPolyFillMode(WINDING);
  dc.Polygon(pts, 3);
  dc.SelectPen(CPen(PS_DOT, 1, RGB(0, 255, 0)));
  dc.Polyline(pts, 3);
  // The corners come in the wrong order, (100,100) before (50,60), and the record must hold
  // (50,60)-(100,100).
  dc.Rectangle(100, 100, 50, 60);  // normalised
  dc.Ellipse(CRect(-5, -5, 5, 5));
  dc.FillSolidRect(CRect(0, 0, 4, 4), RGB(1, 2, 3));
  dc.SetPixel(7, 8, RGB(9, 9, 9));
  dc.SetTextColor(RGB(255, 0, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.TextOut(3, 4, "Label");

  const auto& r = dc.Records();
  // Two lines, polygon, polyline, rectangle, ellipse, fill, pixel and text make nine; MoveTo and
  // the setters add nothing. The assertion stops the test here because the indexing below needs
  // all nine.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].op, DCOp::Line);
  EXPECT_EQ(r[0].points, (std::vector<CPoint>{{10, 20}, {30, 40}}));
  // A dotted pen was selected after this line was drawn, so the record must keep the pen of its
  // own moment.
  EXPECT_EQ(r[0].pen, red);
  EXPECT_EQ(r[1].points, (std::vector<CPoint>{{30, 40}, {50, 40}}));
  // Still the end of the second LineTo: the polygon, polyline and other shapes drawn since have
  // not moved the current position.
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(50, 40));
  EXPECT_EQ(r[2].op, DCOp::Polygon);
  EXPECT_EQ(r[2].points.size(), 3u);
  EXPECT_EQ(r[2].fillMode, WINDING);
  EXPECT_EQ(r[2].brush.style, BS_HATCHED);
  EXPECT_EQ(r[2].brush.hatch, HS_CROSS);
  EXPECT_EQ(r[2].brush.colour, RGB(0, 0, 255));
  EXPECT_EQ(r[3].op, DCOp::Polyline);
  EXPECT_EQ(r[3].pen.style, PS_DOT);
  EXPECT_EQ(r[3].pen.colour, RGB(0, 255, 0));
  EXPECT_EQ(r[4].op, DCOp::Rectangle);
  EXPECT_EQ(r[4].rect, CRect(50, 60, 100, 100));
  EXPECT_EQ(r[5].op, DCOp::Ellipse);
  EXPECT_EQ(r[5].rect, CRect(-5, -5, 5, 5));
  EXPECT_EQ(r[6].op, DCOp::FillRect);
  EXPECT_EQ(r[6].brush.colour, RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBrush().style, BS_HATCHED);  // FillRect leaves the selection
  EXPECT_EQ(r[7].op, DCOp::SetPixel);
  EXPECT_EQ(r[7].points[0], CPoint(7, 8));
  EXPECT_EQ(r[7].colour, RGB(9, 9, 9));
  EXPECT_EQ(r[8].op, DCOp::TextOut);
  EXPECT_EQ(r[8].text, "Label");
  EXPECT_EQ(r[8].points[0], CPoint(3, 4));
  EXPECT_EQ(r[8].textColour, RGB(255, 0, 255));
  EXPECT_EQ(r[8].bkMode, TRANSPARENT);
  EXPECT_EQ(r[8].textAlign, TA_CENTER | TA_BASELINE);
  EXPECT_EQ(dc.Texts(), (std::vector<std::string>{"Label"}));
}

// Covers a polyline with a single point, a null point array with a non-zero count, a rectangle of
// zero width and a fill with the null brush. Each must return without leaving a record.
TEST(RecordingDC, NothingRecordedForDegenerateCalls) {
  RecordingDC dc;
  CPoint one[] = {{1, 1}};
  dc.Polyline(one, 1);
  dc.Polygon(nullptr, 5);
  dc.FillRect(CRect(0, 0, 0, 10), CBrush(RGB(0, 0, 0)));
  dc.FillRect(CRect(0, 0, 10, 10), CBrush::Null());
  EXPECT_TRUE(dc.Records().empty());
  EXPECT_EQ(dc.SetBkMode(7), 0);  // unknown mode refused, state kept
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

// SaveDC returns the new depth, counted from 1. RestoreDC takes either such a level or a negative
// number counted back from the newest save, and drops the level it returns to.
TEST(RecordingDC, SaveAndRestoreState) {
  RecordingDC dc;
  dc.SetTextColor(RGB(1, 1, 1));
  dc.SelectPen(CPen(PS_SOLID, 1, RGB(10, 0, 0)));
  int level1 = dc.SaveDC();
  EXPECT_EQ(level1, 1);
  dc.SetTextColor(RGB(2, 2, 2));
  dc.SelectPen(CPen(PS_DASH, 3, RGB(20, 0, 0)));
  dc.SelectFont(CFont("DejaVu Sans", -20, FW_BOLD, 450));
  dc.IntersectClipRect(10, 10, 50, 50);
  int level2 = dc.SaveDC();
  EXPECT_EQ(level2, 2);
  dc.SetViewportOrg(100, 100);
  dc.SetBkColor(RGB(3, 3, 3));

  EXPECT_TRUE(dc.RestoreDC(-1));  // back to level 2
  // The viewport origin was changed after the second save and is undone; the text colour and clip
  // below were set before it and therefore survive this restore.
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetTextColor(), RGB(2, 2, 2));
  EXPECT_EQ(dc.GetClipBox(), CRect(10, 10, 50, 50));
  EXPECT_FALSE(dc.RestoreDC(2));  // already popped
  EXPECT_TRUE(dc.RestoreDC(level1));
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
  EXPECT_EQ(dc.GetPen(), CPen(PS_SOLID, 1, RGB(10, 0, 0)));
  EXPECT_EQ(dc.GetFont(), CFont());
  // The clip set between the two saves is gone too, which leaves the whole default surface of 800
  // by 600.
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 800, 600));
  EXPECT_FALSE(dc.RestoreDC(-1));  // nothing saved any more
  EXPECT_FALSE(dc.RestoreDC(0));

  // Save and restore are part of the record, with their levels.
  auto saves = dc.Of(DCOp::SaveDC);
  auto restores = dc.Of(DCOp::RestoreDC);
  ASSERT_EQ(saves.size(), 2u);
  // Five restores were tried but only the two that succeeded are recorded. The first was called
  // with -1 and is stored as the level it resolved to, 2.
  ASSERT_EQ(restores.size(), 2u);
  EXPECT_EQ(restores[0].level, 2);
  EXPECT_EQ(restores[1].level, 1);
}

// The clip is kept in device coordinates, while GetClipBox reports it relative to the current
// viewport origin. Moving the origin therefore changes the reported numbers and not the clipped
// area.
TEST(RecordingDC, ClippingIsRecordedAndBoundsLaterPrimitives) {
  RecordingDC dc(200, 100);
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 200, 100));
  dc.SetViewportOrg(10, 5);
  // Logical (0,0)-(50,50) is device (10,5)-(60,55).
  EXPECT_EQ(dc.IntersectClipRect(CRect(0, 0, 50, 50)), SIMPLEREGION);
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 50, 50));
  dc.SetViewportOrg(0, 0);
  // The clip stays where it was on the device.
  EXPECT_EQ(dc.GetClipBox(), CRect(10, 5, 60, 55));

  CPoint tri[] = {{20, 20}, {100, 20}, {20, 90}};
  EXPECT_EQ(dc.IntersectClipPolygon(tri, 3, WINDING), COMPLEXREGION);
  // The triangle's bounds, (20,20)-(100,90), cut with the earlier clip (10,5)-(60,55), give
  // (20,20)-(60,55).
  EXPECT_EQ(dc.GetClipBox(), CRect(20, 20, 60, 55));
  // The end point lies outside the clip box, yet the line is still recorded: clipping is noted on
  // the record and does not suppress it.
  dc.LineTo(5, 5);

  // x from 150 to 160 does not meet the current clip, which ends at 60, so the intersection is
  // empty. Selecting a null rectangle then lifts all clipping.
  EXPECT_EQ(dc.IntersectClipRect(CRect(150, 0, 160, 10)), NULLREGION);
  EXPECT_EQ(dc.SelectClipRect(nullptr), SIMPLEREGION);
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 200, 100));
  CRect only(1, 2, 3, 4);
  dc.SelectClipRect(&only);
  EXPECT_EQ(dc.GetClipBox(), only);

  const auto& r = dc.Records();
  // Three intersections, one line and two SelectClipRect calls; the viewport moves are not
  // recorded.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].op, DCOp::ClipRect);
  EXPECT_EQ(r[0].rect, CRect(10, 5, 60, 55));  // device coordinates
  EXPECT_EQ(r[1].op, DCOp::ClipPolygon);
  EXPECT_EQ(r[1].points.size(), 3u);
  EXPECT_EQ(r[1].fillMode, WINDING);
  EXPECT_EQ(r[2].op, DCOp::Line);
  EXPECT_TRUE(r[2].clipped);
  EXPECT_EQ(r[2].clipBox, CRect(20, 20, 60, 55));
  EXPECT_EQ(r[3].op, DCOp::ClipRect);
  EXPECT_EQ(r[4].op, DCOp::SelectClip);
  // Removing the clip is recorded as an empty rectangle, so the operation code is needed to tell
  // it from clipping everything away.
  EXPECT_EQ(r[4].rect, CRect());
  EXPECT_EQ(r[5].rect, only);
  // Drawing leaves out the clip records, so just the line remains.
  EXPECT_EQ(dc.Drawing().size(), 1u);
}

TEST(RecordingDC, TextMeasuring) {
  RecordingDC dc;
  dc.SelectFont(CFont("DejaVu Sans", -20));  // line 20, char width 10
  EXPECT_EQ(dc.GetTextMetrics().tmHeight, 20);
  EXPECT_EQ(dc.GetTextMetrics().tmAscent, 16);
  EXPECT_EQ(dc.GetTextExtent("abc"), CSize(30, 20));
  EXPECT_EQ(dc.GetTextExtent("\xC3\xA9t\xC3\xA9"), CSize(30, 20));  // code points, not bytes

  // Width is given to DrawText and matters for wrapping. At 50 pixels "aa bb" fits exactly, five
  // characters of 10, and "cc" moves to a second line, giving a height of 40. With DT_SINGLELINE
  // the newline takes no width: "a\nbcd" measures 40.
  struct Case {
    const char* text;
    unsigned format;
    int width;
    CRect expect;
  } cases[] = {
      {"one", DT_SINGLELINE, 0, {0, 0, 30, 20}},
      {"a\nbcd", 0, 0, {0, 0, 30, 40}},
      {"a\nbcd", DT_SINGLELINE, 0, {0, 0, 40, 20}},
      {"line\n", 0, 0, {0, 0, 40, 20}},  // no empty last line
      {"a\n\nb", 0, 0, {0, 0, 10, 60}},  // empty middle line kept
      {"aa bb cc", DT_WORDBREAK, 50, {0, 0, 50, 40}},
      {"aaaaaaa bb", DT_WORDBREAK, 50, {0, 0, 70, 40}},  // a long word stays whole
      {"", 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CRect r(0, 0, c.width, 0);
    // DT_CALCRECT makes DrawText write the measured size into r, so each case needs a fresh
    // rectangle.
    int h = dc.DrawText(c.text, r, c.format | DT_CALCRECT);
    EXPECT_EQ(r, c.expect) << c.text;
    EXPECT_EQ(h, c.expect.Height()) << c.text;
  }
  EXPECT_TRUE(dc.Records().empty());  // measuring draws nothing

  CRect box(5, 5, 100, 100);
  EXPECT_EQ(dc.DrawText("x\ny", box, DT_CENTER | DT_NOCLIP), 40);
  auto texts = dc.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rect, box);
  EXPECT_EQ(texts[0].format, DT_CENTER | DT_NOCLIP);
}

TEST(RecordingDC, DeviceCapsAndPointFonts) {
  RecordingDC screen(1000, 500, 96, 96);
  EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 1000);
  EXPECT_EQ(screen.GetDeviceCaps(VERTRES), 500);
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
  // 1000 / 96 * 25.4 is 264.58 mm, rounded to 265.
  EXPECT_EQ(screen.GetDeviceCaps(HORZSIZE), 265);  // 1000 / 96 inch
  EXPECT_FALSE(screen.IsPrinting());
  // Sizes are in tenths of a point, and the negative result means character height. 100 tenths
  // give 10 * 96 / 72 = 13.33, hence -13 below.
  EXPECT_EQ(screen.PointSizeToHeight(80), -11);  // 8 pt at 96 dpi = 10.67 px
  CFont f = screen.CreatePointFont(100, "Verdana", FW_HEAVY);
  EXPECT_EQ(f.height, -13);
  EXPECT_EQ(f.weight, FW_HEAVY);

  CDC::Device a4;
  a4.width = 4960;
  a4.height = 7016;
  a4.dpiX = a4.dpiY = 600;
  a4.widthMM = 210;
  a4.heightMM = 297;
  a4.printing = true;
  RecordingDC printer(a4);
  EXPECT_TRUE(printer.IsPrinting());
  EXPECT_EQ(printer.GetDeviceCaps(HORZSIZE), 210);
  EXPECT_EQ(printer.GetDeviceCaps(VERTSIZE), 297);
  // 12 pt at 600 dpi: 12 * 600 / 72 = 100 pixels.
  EXPECT_EQ(printer.PointSizeToHeight(120), -100);
}

TEST(RecordingDC, ImagesAreCutToTheirSource) {
  CDCImageData img(32, 16, CDCImage::Argb32);
  RecordingDC dc;
  // Whole image 1:1.
  dc.DrawImage(5, 6, img.Image());
  // A source reaching past the right edge keeps the part inside, scaled.
  dc.DrawImage(CRect(0, 0, 40, 20), img.Image(), CRect(16, 0, 36, 10));
  // Wholly outside: nothing.
  dc.DrawImage(CRect(0, 0, 40, 20), img.Image(), CRect(40, 0, 50, 10));
  auto r = dc.Of(DCOp::Image);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].rect, CRect(5, 6, 37, 22));
  EXPECT_EQ(r[0].source, CRect(0, 0, 32, 16));
  EXPECT_EQ(r[0].imageWidth, 32);
  EXPECT_EQ(r[1].source, CRect(16, 0, 32, 10));
  // The requested 20 source columns cover 40 target pixels, a scale of 2. Only columns 16 to 32
  // exist, so 16 * 2 = 32 pixels of the target remain; the height is untouched.
  EXPECT_EQ(r[1].rect, CRect(0, 0, 32, 20));
}

TEST(DCImageData, PixelsFormatsAndBottomUpRows) {
  CDCImageData argb(3, 2, CDCImage::Argb32);
  argb.SetPixel(2, 1, 0x80112233);
  EXPECT_EQ(argb.GetPixel(2, 1), 0x80112233u);
  EXPECT_EQ(argb.Image().stride, 12);
  // Four bytes per pixel put x = 2 at offset 8 of its row.
  const uint8_t* p = argb.Image().Row(1) + 8;
  EXPECT_EQ(p[0], 0x33);  // blue first in memory
  EXPECT_EQ(p[3], 0x80);

  CDCImageData idx(5, 2, CDCImage::Indexed8);
  EXPECT_EQ(idx.Image().stride, 8);  // padded to 4 bytes
  idx.SetColourTable({0xFF0000, 0x00FF00});
  idx.SetPixel(4, 0, 1);
  EXPECT_EQ(idx.GetPixel(4, 0), 1u);
  EXPECT_EQ(idx.Image().colourCount, 2);

  CDCImageData mono(10, 1, CDCImage::Mono);
  mono.SetPixel(9, 0, 1);
  // The leftmost pixel is the highest bit: pixel 9 is the second bit of byte 1, 0x80 >> 1 = 0x40.
  EXPECT_EQ(mono.Image().Row(0)[1], 0x40);

  // A bottom-up description of the same memory sees the rows reversed.
  CDCImage up = argb.Image();
  up.bottomUp = true;
  EXPECT_EQ(up.Row(0), argb.Image().Row(1));

  // Copies describe their own pixels and colours, and outlive the original.
  auto original = std::make_unique<CDCImageData>(5, 2, CDCImage::Indexed8);
  original->SetColourTable({0x112233, 0x445566});
  original->SetPixel(3, 1, 1);
  CDCImageData copy(*original);
  CDCImageData assigned;
  assigned = *original;
  // Destroying the original first exposes a copy whose bits or colours pointer still leads into
  // the original's memory.
  original.reset();
  for (const CDCImageData* c : {&copy, &assigned}) {
    EXPECT_EQ(c->GetPixel(3, 1), 1u);
    EXPECT_EQ(c->Image().Row(1)[3], 1);
    ASSERT_NE(c->Image().colours, nullptr);
    EXPECT_EQ(c->Image().colours[1], 0x445566u);
  }
  EXPECT_NE(copy.Image().bits, assigned.Image().bits);
}
