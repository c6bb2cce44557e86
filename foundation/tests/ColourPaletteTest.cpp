// Palette mapping for daylight, twilight and night; window colours; palette
// bitmaps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/ColourPalette.h"
#include "foundation/Dib.h"
#include "foundation/SettingsStore.h"
#include "platform/core/DC.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"

namespace {

class ColourPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    double* f = GetPaletteBrightnessFactors();
    f[0] = 1.0, f[1] = 0.6, f[2] = 0.3;
    SetProgramSysColoursListener({});
    SaveSystemColours();
    ResetColourPalette();
  }
  void TearDown() override {
    // The tests' listeners count into their own locals, gone by now.
    SetProgramSysColoursListener({});
    ResetColourPalette();
    SetPaletteBitmapResolver({});
  }
};

}  // namespace

TEST_F(ColourPalette, MappingTable) {
  struct Case {
    int palette;
    COLORREF in, out;
  };
  const Case cases[] = {
      {0, 0x01FF8001, 0x01FF8001},                  // daylight: unchanged, top byte kept
      {2, RGB(255, 128, 1), RGB(77, 38, 0)},        // night 0.3
      {2, 0x02FFFFFF, RGB(77, 77, 77)},             // top byte cleared
      {1, RGB(255, 255, 255), RGB(153, 153, 153)},  // twilight 0.6
      {1, RGB(5, 1, 0), RGB(3, 1, 0)},              // 5 x 0.6 = 3.0; 0.6 rounds up
  };
  for (const Case& c : cases) {
    if (c.palette == 0)
      ResetColourPalette();
    else
      SetColourPalette(c.palette);
    EXPECT_EQ(MapPaletteColour(c.in), c.out)
        << "palette " << c.palette << " colour " << std::hex << c.in;
  }
  // A factor of 1 or more leaves colours alone, top byte included.
  GetPaletteBrightnessFactors()[2] = 1.0;
  SetColourPalette(2);
  EXPECT_EQ(MapPaletteColour(0x01123456), 0x01123456u);
  EXPECT_EQ(ScalePaletteColour(0x01123456, 1.2), 0x01123456u);
}

// Labels on a chart dimmed below half its brightness stay lighter than the
// chart's own white under them (77 at night): dark ones go white.
TEST_F(ColourPalette, LabelColoursStayLighterThanADarkChart) {
  struct Case {
    int palette;
    double factor;
    COLORREF in, out;
  };
  const Case cases[] = {
      {0, 1.0, 0x01000000, 0x01000000},               // daylight: as MapPaletteColour
      {1, 0.6, RGB(0, 0, 0), RGB(0, 0, 0)},           // twilight: black on a light chart
      {1, 0.6, RGB(255, 255, 0), RGB(153, 153, 0)},   // twilight: dimmed with the chart
      {2, 0.3, RGB(0, 0, 0), RGB(166, 166, 166)},     // night: black is written white, at 0.65
      {2, 0.3, 0x02000000, RGB(166, 166, 166)},       // top byte cleared
      {2, 0.3, RGB(0, 0, 200), RGB(166, 166, 166)},   // dark blue is dark
      {2, 0.3, RGB(128, 128, 128), RGB(83, 83, 83)},  // mid-grey is not
      {2, 0.3, RGB(255, 255, 0), RGB(166, 166, 0)},   // light colours keep their hue
      {1, 0.4, RGB(0, 0, 0), RGB(179, 179, 179)},     // a dark twilight is dark too
      {2, 0.5, RGB(0, 0, 0), RGB(0, 0, 0)},           // half brightness is light enough
      {2, 0.0, RGB(0, 0, 0), RGB(128, 128, 128)},     // a black chart: labels at half
  };
  for (const Case& c : cases) {
    GetPaletteBrightnessFactors()[c.palette] = c.factor;
    if (c.palette == 0)
      ResetColourPalette();
    else
      SetColourPalette(c.palette);
    const RecordingDC screen, paper(800, 600, 600, 600, true);
    EXPECT_EQ(MapPaletteLabelColour(&screen, c.in), c.out)
        << "palette " << c.palette << " factor " << c.factor << " colour " << std::hex << c.in;
    // Paper stays white at night: printed labels are as the rest of the print.
    EXPECT_EQ(MapPaletteLabelColour(&paper, c.in), MapPaletteColour(c.in));
  }
}

TEST_F(ColourPalette, SetColourPaletteIgnoresOtherValues) {
  SetColourPalette(2);
  int calls = 0;
  SetProgramSysColoursListener([&] { ++calls; });
  SetColourPalette(0);
  SetColourPalette(3);
  EXPECT_EQ(GetColourPalette(), 2);
  EXPECT_EQ(calls, 0);  // not even a reset
}

TEST_F(ColourPalette, WindowColoursScaledAndRestored) {
  const COLORREF window = GetProgramSysColor(5);
  ASSERT_EQ(window, RGB(255, 255, 255));
  int calls = 0;
  SetProgramSysColoursListener([&] { ++calls; });
  SetColourPalette(2);
  EXPECT_EQ(GetProgramSysColor(5), RGB(77, 77, 77));
  EXPECT_GE(calls, 1);
  SetColourPalette(1);  // resets first, so the saved colours are scaled, not the night ones
  EXPECT_EQ(GetProgramSysColor(5), RGB(153, 153, 153));
  ResetColourPalette();
  EXPECT_EQ(GetColourPalette(), 0);
  EXPECT_EQ(GetProgramSysColor(5), window);
  EXPECT_EQ(GetProgramSysColor(28), 0u);
}

TEST_F(ColourPalette, StoredPalette) {
  CSettingsStore
      store;  // as the program does at start: the store's files go to this test's folders
  // Empty store: mode 0, colours unchanged.
  EXPECT_EQ(MapColourByStoredPalette(0x00FF8040), 0x00FF8040u);
  EXPECT_DOUBLE_EQ(GetStoredPaletteBrightness(1), 0.6);
  EXPECT_DOUBLE_EQ(GetStoredPaletteBrightness(2), 0.3);
  EXPECT_DOUBLE_EQ(GetStoredPaletteBrightness(0), 1.0);
  CSettingsStore::WriteInt("Colour Palette", "Mode", 2);
  CSettingsStore::WriteDouble("Colour Palette", "Night", 0.5);
  EXPECT_EQ(MapColourByStoredPalette(RGB(255, 100, 3)), RGB(128, 50, 2));
  CBrush brush;
  EXPECT_EQ(CreatePaletteBrush(&brush, RGB(200, 0, 0), -1), 1);
  EXPECT_EQ(brush.style, BS_SOLID);
  EXPECT_EQ(brush.colour, RGB(100, 0, 0));
  EXPECT_EQ(CreatePaletteBrush(&brush, RGB(200, 0, 0), HS_CROSS), 1);
  EXPECT_EQ(brush.style, BS_HATCHED);
  EXPECT_EQ(brush.hatch, HS_CROSS);
  EXPECT_EQ(CreatePaletteBrush(&brush, RGB(200, 0, 0), -2), 1);
  EXPECT_EQ(brush.style, BS_NULL);
}

namespace {

std::string WriteBmp(const std::string& name, const DIBBlock& dib) {
  const std::string folder = testenv::Folder("palbmp");
  std::string file{'B', 'M'};
  file.append(12, '\0');
  file.append(reinterpret_cast<const char*>(dib.data()), dib.size());
  std::ofstream(folder + name, std::ios::binary) << file;
  return folder + name;
}

}  // namespace

TEST_F(ColourPalette, PaletteBitmap16CountsUsedColoursAndFollowsThePalette) {
  DIBBlock dib = CreateDIBBlock(4, 4, 4);
  for (int i = 0; i < 9; ++i) dib[40 + 4 * i + 2] = uint8_t(200 + i);  // entries 9..15 black
  std::string path = WriteBmp("tools.bmp", dib);
  SetPaletteBitmapResolver([&](const std::string& resource, const char* module) {
    return resource == "#130" && module == nullptr ? path : std::string();
  });
  tagPaletteBitmap16 bitmap;
  ASSERT_EQ(LoadPaletteBitmap16(&bitmap, 130, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS), 1);
  EXPECT_EQ(bitmap.header.biClrUsed, 9u);
  EXPECT_EQ(bitmap.header.biClrImportant, 9u);
  EXPECT_EQ(bitmap.base[8].rgbRed, 208);
  EXPECT_EQ(LoadPaletteBitmap16(&bitmap, 131, 0), 0);  // unknown resource

  ASSERT_EQ(LoadPaletteBitmap16(&bitmap, 130, 0), 1);
  bitmap.bitmap[40 + 4 * 10 + 1] = 77;  // marks an entry beyond the used ones
  SetColourPalette(2);
  EXPECT_EQ(ApplyPaletteToBitmap16(&bitmap), 1);
  EXPECT_EQ(bitmap.colours[0].rgbRed, 60);        // 200 x 0.3
  EXPECT_EQ(bitmap.bitmap[40 + 2], 60);           // written into the bitmap
  EXPECT_EQ(bitmap.bitmap[40 + 4 * 10 + 1], 77);  // never rewritten
  ResetColourPalette();
  EXPECT_EQ(ApplyPaletteToBitmap16(&bitmap), 1);
  EXPECT_EQ(bitmap.bitmap[40 + 2], 200);
  tagPaletteBitmap16 none;
  EXPECT_EQ(ApplyPaletteToBitmap16(&none), -1);
}

TEST_F(ColourPalette, LoadersRefuseOtherBitDepths) {
  std::string rgb = WriteBmp("rgb.bmp", CreateDIBBlock(2, 2, 24));
  std::string eight = WriteBmp("eight.bmp", CreateDIBBlock(2, 2, 8));
  SetPaletteBitmapResolver(
      [&](const std::string& resource, const char*) { return resource == "#1" ? rgb : eight; });
  tagPaletteBitmap16 b16;
  tagPaletteBitmap256 b256;
  EXPECT_EQ(LoadPaletteBitmap16(&b16, 1, 0), 0);
  EXPECT_EQ(LoadPaletteBitmap256(&b256, 1, 0), 0);
  EXPECT_EQ(LoadPaletteBitmap16(&b16, 2, 0), 0);  // 8-bit into a 16-colour record
  EXPECT_EQ(LoadPaletteBitmap256(&b256, 2, 0), 1);
  EXPECT_EQ(LoadPaletteBitmap256ByName(&b256, eight.c_str(), LR_LOADFROMFILE), 1);
  EXPECT_EQ(LoadPaletteBitmap256ByName(&b256, rgb.c_str(), LR_LOADFROMFILE), 0);
}
