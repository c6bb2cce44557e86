// The symbol strips and image lists: sizes and counts, transparency, the
// families outside the tables, and the program's own bitmap taking the place
// of the library's.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "foundation/ColourPalette.h"
#include "symbols/ui/ChartIcon.h"
#include "symbols/ui/SymbolImageLists.h"
#include "symbols/ui/SymbolPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

TEST(ChartIcon, StripsHoldOneCellPerIcon) {
  CChartIcon icons;
  const int counts[] = {33, 3, 4, 9, 10, 5, 9, 2};
  for (int f = 1; f <= 8; ++f) {
    const QImage* strip = icons.GetBitmap(ICON_FAMILY(f));
    ASSERT_NE(strip, nullptr) << f;
    EXPECT_EQ(strip->width(), 32 * counts[f - 1]) << f;
    EXPECT_EQ(strip->height(), 32) << f;
    EXPECT_TRUE(strip->hasAlphaChannel()) << f;
    EXPECT_EQ(qAlpha(strip->pixel(0, 0)), 0) << f;  // the corner is see-through
  }
  EXPECT_EQ(icons.GetBitmap(ICON_FAMILY(0)), nullptr);
  EXPECT_EQ(icons.GetBitmap(ICON_FAMILY(9)), nullptr);
  EXPECT_EQ(CChartIcon::GetPrompt(ICON_FAMILY_CHARTING, 6), "Tide Diamond");
  for (int f = 3; f <= 8; ++f) EXPECT_EQ(CChartIcon::GetPrompt(ICON_FAMILY(f), 0), "");
  EXPECT_EQ(CChartIcon::m_Offset, CPoint(16, 16));
  EXPECT_EQ(CChartIcon::m_FlagOffset, CPoint(3, 30));
  EXPECT_EQ(CChartIcon::m_Size, CSize(32, 32));
}

TEST(ChartSymbol, StripsCountsAndPrompts) {
  CChartSymbol marks;
  const int counts[] = {47, 47, 47, 47, 47, 47, 14, 10, 23, 16};
  for (int f = 1; f <= 10; ++f) {
    EXPECT_EQ(CChartSymbol::GetNoSymbols(MARK_FAMILY(f)), counts[f - 1]) << f;
    const QImage* strip = marks.GetBitmap(MARK_FAMILY(f));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width(), 32 * counts[f - 1]) << f;
    EXPECT_EQ(strip->height(), 96) << f;
  }
  EXPECT_EQ(CChartSymbol::GetNoSymbols(MARK_FAMILY(0)), 0);
  EXPECT_EQ(CChartSymbol::GetNoSymbols(MARK_FAMILY(11)), 0);
  EXPECT_EQ(marks.GetBitmap(MARK_FAMILY(11)), nullptr);
  EXPECT_EQ(CChartSymbol::GetNoLights(), 11);
  EXPECT_EQ(marks.GetLightsBitmap()->width(), 32 * 11);
  EXPECT_EQ(CChartSymbol::GetPrompt(MARK_FAMILY_CARDINALS, 3), "West Pillar");
  EXPECT_EQ(CChartSymbol::GetPrompt(MARK_FAMILY_CARDINALS, 9), "West Spar");
  EXPECT_EQ(CChartSymbol::GetPrompt(MARK_FAMILY_CARDINALS, 10), "");
  EXPECT_EQ(CChartSymbol::GetLightsPrompt(3), "North Facing Light");
  EXPECT_EQ(CChartSymbol::m_LightsStr, "Lights");
  EXPECT_EQ(std::string(CChartSymbol::m_FamilyStr[9]), "Beacons");
  // A look at every strip for people reviewing the pictures.
  QImage sheet(32 * 47, 96 * 11 + 32 * 8, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  for (int f = 1; f <= 10; ++f) p.drawImage(0, 96 * (f - 1), *marks.GetBitmap(MARK_FAMILY(f)));
  p.drawImage(0, 96 * 10, *marks.GetLightsBitmap());
  CChartIcon icons;
  for (int f = 1; f <= 8; ++f)
    p.drawImage(0, 96 * 11 + 32 * (f - 1), *icons.GetBitmap(ICON_FAMILY(f)));
  p.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(qttest::OutputDir() + "zarn-symbol-strips.png")));
}

TEST(SymbolImageLists, SizesOfTheSixLists) {
  EXPECT_EQ(CFlagImageList().GetImageCount(), 9);
  EXPECT_EQ(CStatusImageList().GetImageCount(), 4);
  EXPECT_EQ(CTideImageList().GetImageCount(), 2);
  EXPECT_EQ(CWreckObstructionImageList().GetImageCount(), 10);
  EXPECT_EQ(CWreckStatusImageList().GetImageCount(), 5);
  EXPECT_EQ(CWreckSubmergedImageList().GetImageCount(), 9);
  CFlagImageList flags;
  EXPECT_EQ(flags.Width(), 32);
  EXPECT_EQ(flags.GetImage(0).height(), 32);
}

TEST(SymbolPictures, TheProgramsOwnBitmapWins) {
  // A program bitmap 2028 of one red 32 x 32 cell on white.
  QImage own(64, 32, QImage::Format_RGB32);
  own.fill(Qt::white);
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) own.setPixel(x, y, qRgb(255, 0, 0));
  const std::string path = testenv::MakeDir("own") + "tide.bmp";
  ASSERT_TRUE(own.save(QString::fromStdString(path), "BMP"));
  SetPaletteBitmapResolver([path](const std::string& resource, const char*) {
    return resource == "#2028" ? path : std::string();
  });
  const QImage loaded = LoadSymbolBitmap(2028);
  SetPaletteBitmapResolver({});
  ASSERT_EQ(loaded.width(), 64);
  EXPECT_EQ(qAlpha(loaded.pixel(0, 0)), 0);  // white became transparent
  EXPECT_EQ(loaded.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(LoadSymbolBitmap(12345).isNull(), true);
  EXPECT_EQ(CTideImageList().GetImageCount(), 2);
}
