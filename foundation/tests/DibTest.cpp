// DIB blocks: TIFF-to-DIB conversion, brightness palettes, BMP files and
// painting through the drawing context.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Dib.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

struct TiffSpec {
  uint32_t width = 5, length = 4;
  uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_PALETTE, planar = PLANARCONFIG_CONTIG;
  uint32_t rowsPerStrip = 3;
  std::vector<uint16_t> red, green, blue;  // colour map (palette images)
};

// Writes an uncompressed TIFF whose packed rows are given, and opens it.
TIFF* MakeTiff(const std::string& name, const TiffSpec& s, const std::vector<Bytes>& rows) {
  const std::string folder = testenv::Folder("dib");
  std::string path = folder + name;
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
  if (s.photometric == PHOTOMETRIC_PALETTE)
    TIFFSetField(tif, TIFFTAG_COLORMAP, s.red.data(), s.green.data(), s.blue.data());
  const uint16_t planes = s.planar == PLANARCONFIG_SEPARATE ? s.samples : 1;
  for (uint16_t plane = 0; plane < planes; ++plane)
    for (uint32_t y = 0; y < rows.size(); ++y)
      TIFFWriteScanline(tif, const_cast<uint8_t*>(rows[y].data()), y, plane);
  TIFFClose(tif);
  return TIFFOpen(path.c_str(), "r");
}

TiffSpec Palette(uint16_t bits, uint32_t width, uint32_t length) {
  TiffSpec s;
  s.bits = bits;
  s.width = width;
  s.length = length;
  size_t n = size_t(1) << bits;
  s.red.assign(n, 0);
  s.green.assign(n, 0);
  s.blue.assign(n, 0);
  return s;
}

const uint8_t* DibRow(const DIBBlock& dib, int topRow) {
  return GetDIBPixelBits(dib.data()) +
         size_t(GetDIBHeight(dib.data()) - 1 - topRow) * GetDIBRowSize(dib.data());
}

}  // namespace

TEST(Dib, CreateDIBBlockRoundsBitsAndWritesHeader) {
  struct Case {
    int asked, bits;
    size_t tableBytes;
  };
  const Case cases[] = {{0, 1, 8},    {1, 1, 8},   {2, 4, 64},  {4, 4, 64},
                        {5, 8, 1024}, {16, 24, 0}, {24, 24, 0}, {32, 4, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    DIBBlock b = CreateDIBBlock(7, 3, c.asked);
    ASSERT_FALSE(b.empty());
    const uint8_t* h = b.data();
    EXPECT_EQ(Le32(h), 40u);
    EXPECT_EQ(GetDIBWidth(h), 7);
    EXPECT_EQ(GetDIBHeight(h), 3);
    EXPECT_EQ(GetDIBBitCount(h), c.bits);
    EXPECT_EQ(Le32(h + 20), uint32_t(c.bits * 7 * 3 / 8));  // not rounded to padded rows
    EXPECT_EQ(Le32(h + 24), 2834u);
    EXPECT_EQ(b.size(), 40 + c.tableBytes + 3 * size_t((7 * c.bits + 31) / 32 * 4));
    EXPECT_TRUE(IsDIBBlockComplete(b));
  }
  EXPECT_TRUE(CreateDIBBlock(0, 5, 8).empty());
  EXPECT_TRUE(
      CreateDIBBlock(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 24).empty());
}

TEST(Dib, ColourCountsFollowTheHeader) {
  DIBBlock b = CreateDIBBlock(4, 4, 8);
  EXPECT_EQ(GetDIBFullColourCount(b.data()), 256);
  EXPECT_EQ(GetDIBColourCount(b.data()), 256);
  b[32] = 20;  // colours used lowered: the full table still places the pixels
  EXPECT_EQ(GetDIBColourCount(b.data()), 20);
  EXPECT_EQ(GetDIBPixelBits(b.data()) - b.data(), 40 + 1024);
  EXPECT_EQ(GetDIBPixelBitsUsed(b.data()) - b.data(), 40 + 80);
  // A 12-byte core header: 16-bit fields and 3-byte entries.
  Bytes core{12, 0, 0, 0, 9, 0, 2, 0, 1, 0, 4, 0};
  EXPECT_EQ(GetDIBWidth(core.data()), 9);
  EXPECT_EQ(GetDIBHeight(core.data()), 2);
  EXPECT_EQ(GetDIBFullColourTableSize(core.data()), 48u);
}

TEST(Dib, EightBitPaletteImage) {
  TiffSpec s = Palette(8, 1001, 3);
  s.red[1] = 65535;  // 16-bit map: 65535 -> 255, 256 -> 0
  s.green[1] = 256;
  s.blue[1] = 32768;
  std::vector<Bytes> rows(3, Bytes(1001));
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 1001; ++x) rows[y][x] = uint8_t(x * 7 + y);
  TIFF* tif = MakeTiff("p8.tif", s, rows);
  DIBBlock dib = ConvertTIFFToDIB(tif);
  TIFFClose(tif);
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(GetDIBBitCount(dib.data()), 8);
  EXPECT_EQ(GetDIBRowSize(dib.data()), 1004u);
  const uint8_t* e1 = dib.data() + 40 + 4;
  EXPECT_EQ(e1[2], 255);  // red
  EXPECT_EQ(e1[1], 0);    // green
  EXPECT_EQ(e1[0], 127);  // blue: 32768 * 255 / 65535
  // The first TIFF row is the DIB's last stored row.
  const uint8_t* last = GetDIBPixelBits(dib.data()) + 2 * 1004;
  EXPECT_EQ(Bytes(last, last + 1001), rows[0]);
  EXPECT_EQ(Bytes(DibRow(dib, 2), DibRow(dib, 2) + 1001), rows[2]);
}

TEST(Dib, EightBitColourMapTakenAsItIs) {
  TiffSpec s = Palette(8, 2, 1);
  s.red[0] = 255;
  s.green[0] = 128;
  TIFF* tif = MakeTiff("p8small.tif", s, {Bytes{0, 1}});
  DIBBlock dib = ConvertTIFFToDIB(tif);
  TIFFClose(tif);
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(dib[40 + 2], 255);
  EXPECT_EQ(dib[40 + 1], 128);
}

TEST(Dib, RgbImageSwapsToBlueGreenRed) {
  TiffSpec s;
  s.width = 3;
  s.length = 2;
  s.samples = 3;
  s.photometric = PHOTOMETRIC_RGB;
  std::vector<Bytes> rows{{255, 0, 0, 1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12, 13, 14, 15}};
  TIFF* tif = MakeTiff("rgb.tif", s, rows);
  DIBBlock dib = ConvertTIFFToDIB(tif);
  TIFFClose(tif);
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(GetDIBBitCount(dib.data()), 24);
  EXPECT_EQ(GetDIBRowSize(dib.data()), 12u);
  EXPECT_EQ(Bytes(DibRow(dib, 0), DibRow(dib, 0) + 9), (Bytes{0, 0, 255, 3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(Bytes(DibRow(dib, 1), DibRow(dib, 1) + 9), (Bytes{9, 8, 7, 12, 11, 10, 15, 14, 13}));
}

TEST(Dib, OneAndFourBitImagesKeepTheirPackedRows) {
  for (uint16_t bits : {uint16_t(1), uint16_t(4)}) {
    SCOPED_TRACE(bits);
    TiffSpec s = Palette(bits, 13, 5);
    s.red.back() = 65535;
    std::vector<Bytes> rows;
    const size_t bytes = (13 * bits + 7) / 8;
    for (int y = 0; y < 5; ++y) {
      Bytes r(bytes);
      for (size_t i = 0; i < bytes; ++i) r[i] = uint8_t(0x5A + 17 * y + i);
      r.back() &= uint8_t(0xFF << (bytes * 8 - 13 * bits));  // unused bits clear
      rows.push_back(r);
    }
    TIFF* tif = MakeTiff("bits" + std::to_string(bits) + ".tif", s, rows);
    DIBBlock dib = ConvertTIFFToDIB(tif);
    TIFFClose(tif);
    ASSERT_FALSE(dib.empty());
    EXPECT_EQ(GetDIBBitCount(dib.data()), bits);
    EXPECT_EQ(GetDIBRowSize(dib.data()), 4u * ((13u * bits + 31) / 32));
    EXPECT_EQ(dib[40 + 4 * ((1 << bits) - 1) + 2], 255);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Bytes(DibRow(dib, y), DibRow(dib, y) + bytes), rows[y]);
  }
}

TEST(Dib, GreyImagesGetAGreyRamp) {
  TiffSpec s;
  s.width = 2;
  s.length = 1;
  s.photometric = PHOTOMETRIC_MINISBLACK;
  TIFF* tif = MakeTiff("grey.tif", s, {Bytes{0, 200}});
  DIBBlock dib = ConvertTIFFToDIB(tif);
  TIFFClose(tif);
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(dib[40 + 4 * 200], 200);
  EXPECT_EQ(dib[40 + 4 * 255 + 1], 255);
  s.photometric = PHOTOMETRIC_MINISWHITE;
  tif = MakeTiff("white.tif", s, {Bytes{0, 200}});
  dib = ConvertTIFFToDIB(tif);
  TIFFClose(tif);
  EXPECT_EQ(dib[40], 255);
}

// Bits per pixel a DIB of this conversion cannot hold give no block instead
// of rows written past its end.
TEST(Dib, UnrepresentableImagesAreRejected) {
  struct Case {
    const char* name;
    uint16_t bits, samples, photometric, planar;
    size_t rowBytes;
    const char* description;  // what the image is, in words
  };
  const Case cases[] = {
      {"16-bit grey", 16, 1, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 8,
       "a 16-bit greyscale image"},
      {"2-bit palette", 2, 1, PHOTOMETRIC_PALETTE, PLANARCONFIG_CONTIG, 1,
       "a 2-bit colour-mapped image"},
      {"RGBA", 8, 4, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 16,
       "an RGB image with an alpha channel"},
      {"16-bit RGB", 16, 3, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 24, "a 16-bit RGB image"},
      {"separate planes", 8, 3, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 4,
       "an RGB image stored in separate colour planes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec s = c.photometric == PHOTOMETRIC_PALETTE ? Palette(c.bits, 4, 2) : TiffSpec{};
    s.width = 4;
    s.length = 2;
    s.bits = c.bits;
    s.samples = c.samples;
    s.photometric = c.photometric;
    s.planar = c.planar;
    std::vector<Bytes> rows(2, Bytes(c.rowBytes, 0x33));
    TIFF* tif = MakeTiff(std::string(c.name) + ".tif", s, rows);
    ASSERT_NE(tif, nullptr);
    EXPECT_TRUE(ConvertTIFFToDIB(tif).empty());
    // Refused for what it is, which the caller can name.
    std::string description;
    EXPECT_EQ(GetTIFFDIBKind(tif, &description), TIFF_DIB_UNSUPPORTED);
    EXPECT_EQ(description, c.description);
    TIFFClose(tif);
  }
  EXPECT_TRUE(ConvertTIFFToDIB(nullptr).empty());
}

TEST(Dib, BrightnessPalette) {
  DIBBlock dib = CreateDIBBlock(2, 2, 8);
  dib[40 + 0] = 255;
  dib[40 + 1] = 128;
  dib[40 + 2] = 1;
  CPalette palette;
  EXPECT_EQ(CreateDIBPaletteWithBrightness(dib, &palette, 0.6), 1);
  EXPECT_EQ(palette.GetEntryCount(), 256);
  EXPECT_EQ(dib[40 + 0], 153);
  EXPECT_EQ(dib[40 + 1], 77);
  EXPECT_EQ(dib[40 + 2], 1);  // 0.6 rounds up
  EXPECT_EQ(palette.Entries()[0].peBlue, 153);
  EXPECT_EQ(palette.Entries()[0].peRed, 1);
  // Above 1 is clamped (unchanged); not a number counts as 0.
  EXPECT_EQ(CreateDIBPaletteWithBrightness(dib, &palette, 1.5), 1);
  EXPECT_EQ(dib[40 + 0], 153);
  EXPECT_EQ(CreateDIBPaletteWithBrightness(dib, &palette, std::nan("")), 1);
  EXPECT_EQ(dib[40 + 0], 0);

  // No colour table: a 24-bit DIB has its pixels dimmed, padding untouched.
  DIBBlock rgb = CreateDIBBlock(1, 1, 24);
  uint8_t* px = GetDIBPixelBits(rgb.data());
  px[0] = 255, px[1] = 100, px[2] = 5, px[3] = 99;
  EXPECT_EQ(CreateDIBPaletteWithBrightness(rgb, &palette, 0.3), 0);
  EXPECT_EQ(Bytes(px, px + 4), (Bytes{77, 30, 2, 99}));
}

namespace {

// A BMP file: 14-byte file header + the DIB.
std::string DibWriteBmp(const std::string& name, const Bytes& dib, size_t keep = SIZE_MAX) {
  const std::string folder = testenv::Folder("bmp");
  Bytes file{'B', 'M'};
  uint32_t size = uint32_t(14 + dib.size());
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(size >> (8 * i)));
  file.insert(file.end(), 8, 0);
  file.insert(file.end(), dib.begin(), dib.end());
  if (keep < file.size()) file.resize(keep);
  std::ofstream(folder + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), long(file.size()));
  return folder + name;
}

}  // namespace

TEST(Dib, LoadBMPFileResults) {
  DIBBlock dib = CreateDIBBlock(3, 2, 8);
  dib[40 + 4 * 7 + 2] = 200;
  GetDIBPixelBits(dib.data())[0] = 7;
  std::string good = DibWriteBmp("good.bmp", dib);
  std::string folder = good.substr(0, good.rfind('/') + 1);
  std::ofstream(folder + "ten.bmp", std::ios::binary) << "BM34567890";
  std::ofstream(folder + "notbmp.bmp", std::ios::binary) << "XX345678901234567890";
  struct Case {
    std::string path;
    int result;
  };
  const Case cases[] = {
      {folder + "missing.bmp", -11},
      {folder + "ten.bmp", -17},
      {folder + "notbmp.bmp", -21},
      {DibWriteBmp("short.bmp", dib, 14 + 40 + 1024 + 3), -21},  // rows cut off: refused
      {good, 1},
  };
  for (const Case& c : cases) {
    CDIBImage image;
    EXPECT_EQ(image.LoadBMPFile(c.path), c.result) << c.path;
    EXPECT_EQ(image.IsEmpty(), c.result != 1);
  }
  CDIBImage image;
  ASSERT_EQ(image.LoadBMPFile(good), 1);
  EXPECT_EQ(image.InitSizeAndPalette(), 1);
  EXPECT_EQ(image.GetSize(), std::make_pair(3, 2));
  ASSERT_NE(image.GetPalette(), nullptr);
  EXPECT_EQ(image.GetPalette()->Entries()[7].peRed, 200);
}

// A BMP whose stored colour table is shorter than full, stored top-down:
// loaded with a full table and bottom-up rows, so pixels are found right.
TEST(Dib, ShortTableAndTopDownBmpAreNormalised) {
  Bytes dib(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, uint32_t(-2));  // top-down
  dib[12] = 1;
  dib[14] = 8;
  put32(32, 2);                             // two colours stored
  Bytes table{0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  dib.insert(dib.end(), table.begin(), table.end());
  Bytes rows{1, 0, 0, 0, 0, 1, 0, 0};  // top row: blue red; bottom: red blue
  dib.insert(dib.end(), rows.begin(), rows.end());
  CDIBImage image;
  ASSERT_EQ(image.LoadBMPFile(DibWriteBmp("topdown.bmp", dib)), 1);
  const DIBBlock& d = image.GetDIB();
  EXPECT_EQ(GetDIBHeight(d.data()), 2);
  EXPECT_EQ(GetDIBPixelBits(d.data()) - d.data(), 40 + 1024);
  EXPECT_EQ(d[40 + 4 + 0], 255);  // entry 1 blue
  EXPECT_EQ(DibRow(d, 0)[0], 1);
  EXPECT_EQ(DibRow(d, 1)[0], 0);
}

TEST(Dib, PaintDrawsTheSourceRectangle) {
  DIBBlock dib = CreateDIBBlock(4, 3, 4);
  CDIBImage image;
  ASSERT_EQ(image.LoadBMPFile(DibWriteBmp("paint.bmp", dib)), 1);
  ASSERT_EQ(image.InitSizeAndPalette(), 1);
  RecordingDC dc;
  EXPECT_EQ(image.Paint(&dc, CRect(10, 10, 14, 13), CRect(0, 0, 4, 3)), 3);
  EXPECT_EQ(image.Paint(&dc, CRect(0, 0, 8, 6), CRect(1, 1, 3, 2)), 1);
  auto images = dc.Of(DCOp::Image);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].rect, CRect(10, 10, 14, 13));
  EXPECT_EQ(images[0].source, CRect(0, 0, 4, 3));
  EXPECT_EQ(images[0].imageFormat, CDCImage::Indexed8);  // 4-bit expanded
  EXPECT_EQ(images[1].source, CRect(1, 1, 3, 2));
  CDIBImage empty;
  EXPECT_EQ(empty.Paint(&dc, CRect(0, 0, 1, 1), CRect(0, 0, 1, 1)), 0);
}

// A tile is only a storage layout: a tiled image, with tiles cut off at the
// right and bottom edges and each compression libtiff writes, gives the DIB
// its striped twin gives, for 8-, 4- and 1-bit images and RGB.
TEST(Dib, TiledImagesGiveTheSameDIBAsStripedOnes) {
  struct Case {
    const char* name;
    uint16_t bits, samples, photometric, compression;
  };
  const Case cases[] = {
      {"8-bit palette deflate", 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_ADOBE_DEFLATE},
      {"8-bit grey lzw", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW},
      {"4-bit palette packbits", 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS},
      {"1-bit white is zero", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE},
      {"rgb deflate", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE},
  };
  const uint32_t width = 37, length = 21;  // three by two tiles of 16, cut at the edges
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rowBytes = (size_t(width) * c.bits * c.samples + 7) / 8;
    std::vector<Bytes> rows(length, Bytes(rowBytes));
    for (uint32_t y = 0; y < length; ++y)
      for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = uint8_t(i * 7 + y * 13 + i * y);
    const std::string folder = testenv::Folder("dib-tiles");
    auto write = [&](const std::string& name, bool tiled) {
      const std::string path = folder + name;
      TIFF* tif = TIFFOpen(path.c_str(), "w");
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, length);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
      std::vector<uint16_t> map(size_t(1) << c.bits);
      for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 257);
      if (c.photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
      if (tiled) {
        const uint32_t tile = 16;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        for (uint32_t ty = 0; ty < length; ty += tile)
          for (uint32_t tx = 0; tx < width; tx += tile) {
            Bytes buffer(size_t(tileRow) * tile, 0);
            const size_t x0 = size_t(tx) * c.bits * c.samples / 8;
            for (uint32_t r = 0; r < tile && ty + r < length; ++r)
              for (size_t b = 0; b < size_t(tileRow) && x0 + b < rowBytes; ++b)
                buffer[r * size_t(tileRow) + b] = rows[ty + r][x0 + b];
            TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), buffer.data(),
                                 tmsize_t(buffer.size()));
          }
      } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5u);
        for (uint32_t y = 0; y < length; ++y) TIFFWriteScanline(tif, rows[y].data(), y, 0);
      }
      TIFFClose(tif);
      return TIFFOpen(path.c_str(), "r");
    };
    TIFF* striped = write(std::string(c.name) + "-striped.tif", false);
    TIFF* tiled = write(std::string(c.name) + "-tiled.tif", true);
    ASSERT_NE(striped, nullptr);
    ASSERT_NE(tiled, nullptr);
    ASSERT_TRUE(TIFFIsTiled(tiled));
    const DIBBlock a = ConvertTIFFToDIB(striped);
    const DIBBlock b = ConvertTIFFToDIB(tiled);
    TIFFClose(striped);
    TIFFClose(tiled);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    // The striped one is right: the first row is the DIB's top row (RGB
    // stored as blue, green, red).
    if (c.samples == 1) {
      EXPECT_TRUE(std::equal(rows[0].begin(), rows[0].end(), DibRow(a, 0)));
      EXPECT_TRUE(
          std::equal(rows[length - 1].begin(), rows[length - 1].end(), DibRow(a, int(length) - 1)));
    } else {
      EXPECT_EQ(DibRow(a, 3)[0], rows[3][2]);
      EXPECT_EQ(DibRow(a, 3)[2], rows[3][0]);
    }
  }
}
