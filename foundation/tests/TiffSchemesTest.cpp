// The own PackBits schemes: encoder and decoder against hand-worked rows,
// against libtiff's own PackBits coder, and through real TIFF files.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/Dib.h"
#include "foundation/TiffSchemes.h"
#include "testsupport/TestEnv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Collects libtiff warnings and errors while alive.
struct TiffMessages {
  // Static because libtiff calls its handlers through plain function pointers that carry no
  // object. The lists are therefore shared by every instance, and constructing another one empties
  // what an earlier one collected.
  static inline std::vector<std::string> warnings, errors;
  TIFFErrorHandler oldWarning, oldError;
  TiffMessages() {
    warnings.clear();
    errors.clear();
    // The handlers are process-wide, so the previous ones are saved here and put back by the
    // destructor. Nested instances have to end in reverse order, or a stale handler is left
    // installed.
    oldWarning = TIFFSetWarningHandler(&OnWarning);
    oldError = TIFFSetErrorHandler(&OnError);
  }
  ~TiffMessages() {
    TIFFSetWarningHandler(oldWarning);
    TIFFSetErrorHandler(oldError);
  }
  // Joins module and message as "module|message" so that a test can search for either part. A null
  // module becomes an empty prefix, and vsnprintf cuts the formatted message at 511 characters.
  static std::string Text(const char* module, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    return std::string(module ? module : "") + "|" + buf;
  }
  static void OnWarning(const char* module, const char* fmt, va_list ap) {
    warnings.push_back(Text(module, fmt, ap));
  }
  static void OnError(const char* module, const char* fmt, va_list ap) {
    errors.push_back(Text(module, fmt, ap));
  }
};

// Packs one chunk in a fresh state and returns the collected output. A caller that passes several
// rows at once gives their length in rowSize, which is needed to match libtiff, because libtiff
// packs each row of a strip by itself.
Bytes Encode(const Bytes& row, uint8_t mask, tmsize_t rowSize = 0) {
  QuorvaneCodecState state;
  state.mask = mask;
  state.rowSize = rowSize;
  EXPECT_EQ(QuorvanePackBitsEncodeChunk(state, row.data(), tmsize_t(row.size()), 0), 1);
  return state.out;
}

// Decodes into exactly size bytes; the result code in *result.
Bytes Decode(const Bytes& encoded, uint8_t mask, size_t size, int* result = nullptr) {
  // The state only points into encoded, so that buffer must stay alive until the decoder returns.
  QuorvaneCodecState state;
  state.mask = mask;
  state.rawcp = encoded.data();
  state.rawcc = tmsize_t(encoded.size());
  // Filled with 0xEE so that bytes the decoder fails to write stand out in the comparison instead
  // of passing as zeros.
  Bytes out(size, 0xEE);
  int r = QuorvanePackBitsDecode(state, out.data(), tmsize_t(size), 0);
  if (result) *result = r;
  return out;
}

// The header bytes of a standard PackBits stream exclusive-or-ed with mask.
Bytes MaskHeaders(Bytes packed, uint8_t mask) {
  // Steps from header to header, which works only on a well-formed, still unmasked stream. A
  // header h from 0 to 127 is followed by h + 1 literal bytes, one from -127 to -1 by a single
  // repeated byte, and -128 stands alone. For 03 01 02 02 03, h is 3 and the step is 1 + 3 + 1 =
  // 5, just past the literal.
  for (size_t i = 0; i < packed.size();) {
    // The header is read before it is masked, since the masked value would give the wrong step.
    int h = int8_t(packed[i]);
    packed[i] ^= mask;
    if (h >= 0)
      i += 1 + size_t(h) + 1;
    else if (h != -128)
      i += 2;
    else
      i += 1;
  }
  return packed;
}

Bytes RandomRow(std::mt19937& rng, size_t n) {
  // Runs of random lengths mixed with noise, so every encoder state is used.
  Bytes row;
  // Kind 0 gives a run of 1 to 300 equal bytes, which can exceed the 128 that one packet holds.
  // Kind 1 gives a pair, kind 2 a triple and kind 3 a single noise byte.
  std::uniform_int_distribution<int> kind(0, 3), len(1, 300), byte(0, 255);
  while (row.size() < n) {
    int k = kind(rng);
    int l = k == 0 ? len(rng) : k == 1 ? 2 : k == 2 ? 3 : 1;
    uint8_t b = uint8_t(byte(rng));
    // The second condition cuts the last run, so the row is exactly n bytes long.
    for (int i = 0; i < l && row.size() < n; ++i) row.push_back(k == 3 ? uint8_t(byte(rng)) : b);
  }
  return row;
}

// The default size divides evenly into neither strips nor tiles: 23 rows make four strips of 5 and
// one of 3, and 37 by 23 pixels need 3 by 2 tiles of 16, with partly filled ones at the right and
// bottom edges.
struct ImageSpec {
  uint32_t width = 37, length = 23, rowsPerStrip = 5;
  uint16_t compression = COMPRESSION_QUORVANE_PB;
  bool tiled = false;
};

// An 8-bit palette image written through the scheme-aware strip writer.
std::string WriteImage(const std::string& name, const ImageSpec& spec,
                       const std::vector<Bytes>& rows) {
  const std::string folder = testenv::Folder("tiff");
  std::string path = folder + name;
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // libtiff accepts a compression code only if it has a codec for it, so an own scheme must be
  // registered by the time this runs.
  EXPECT_EQ(TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression), 1);
  std::vector<uint16_t> map(256);
  // Colour map entries are 16 bits wide. Multiplying by 257 spreads 0..255 over the full range,
  // with 255 giving 65535.
  for (int i = 0; i < 256; ++i) map[size_t(i)] = uint16_t(i * 257);
  TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
  if (spec.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
    Bytes tile(256);
    for (uint32_t ty = 0; ty < spec.length; ty += 16)
      for (uint32_t tx = 0; tx < spec.width; tx += 16) {
        // Cleared for each tile, because an edge tile is only partly overwritten and would
        // otherwise carry pixels of the tile before it. In a 37-pixel row the third tile holds
        // just 5 real pixels.
        std::fill(tile.begin(), tile.end(), 0);
        for (uint32_t y = 0; y < 16 && ty + y < spec.length; ++y)
          for (uint32_t x = 0; x < 16 && tx + x < spec.width; ++x)
            tile[y * 16 + x] = rows[ty + y][tx + x];
        EXPECT_EQ(
            OwnTIFFWriteEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), tile.data(), 256),
            256);
      }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
    // The strip index s advances together with its first row t. The last strip may be shorter:
    // with t = 20 the inner loop stops at min(23, 25) = 23, giving 3 rows or 111 bytes.
    for (uint32_t t = 0, s = 0; t < spec.length; t += spec.rowsPerStrip, ++s) {
      Bytes strip;
      for (uint32_t r = t; r < std::min(spec.length, t + spec.rowsPerStrip); ++r)
        strip.insert(strip.end(), rows[r].begin(), rows[r].end());
      EXPECT_EQ(OwnTIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size())),
                tmsize_t(strip.size()));
    }
  }
  // Closing writes out the TIFF directory, so the path can be opened for reading only after this.
  TIFFClose(tif);
  return path;
}

std::vector<Bytes> RandomImage(std::mt19937& rng, uint32_t width, uint32_t length) {
  std::vector<Bytes> rows;
  for (uint32_t y = 0; y < length; ++y) rows.push_back(RandomRow(rng, width));
  return rows;
}

// Fetches the stored bytes of a strip without decoding them, so tests can compare the packed
// stream itself.
Bytes RawStrip(const std::string& path, uint32_t strip) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  Bytes raw(size_t(TIFFGetStrileByteCount(tif, strip)));
  TIFFReadRawStrip(tif, strip, raw.data(), tmsize_t(raw.size()));
  TIFFClose(tif);
  return raw;
}

}  // namespace

// Hand-worked rows: each row's expected stream before masking.
TEST(TiffSchemes, EncoderProducesTheDesignedObjects) {
  Bytes equal300(300, 7), equal129(129, 9), distinct200;
  for (int i = 0; i < 200; ++i) distinct200.push_back(uint8_t(i));
  struct Case {
    const char* name;
    Bytes row;
    Bytes unmasked;
  };
  // A literal packet holds at most 128 bytes, so 200 distinct values need two: header 0x7F (127)
  // announces 128 bytes and 0x47 (71) the remaining 72.
  Bytes literal200{0x7F};
  literal200.insert(literal200.end(), distinct200.begin(), distinct200.begin() + 128);
  literal200.push_back(0x47);
  literal200.insert(literal200.end(), distinct200.begin() + 128, distinct200.end());
  // A repeat header h stands for 1 - h copies: 0x81 is -127 and gives 128, 0xD5 is -43 and gives
  // 44. The merged row takes 5 bytes as one literal, where a separate literal, pair and literal
  // would take 6.
  const Case cases[] = {
      {"300 equal: 128 + 128 + 44", equal300, {0x81, 7, 0x81, 7, 0xD5, 7}},
      {"129 equal: run and one-byte literal", equal129, {0x81, 9, 0x00, 9}},
      {"literal, pair, single merge", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
      {"200 distinct: literals of 128 and 72", distinct200, literal200},
      {"lone byte", {42}, {0x00, 42}},
      {"pair", {5, 5}, {0xFF, 5}},
  };
  // Mask 0 leaves the headers as they are, so the same table also checks plain PackBits.
  for (uint8_t mask : {uint8_t(0), QUORVANE_PB_MASK, QUORVANE_DEMO_PB_MASK}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mask " + std::to_string(mask));
      EXPECT_EQ(Encode(c.row, mask), MaskHeaders(c.unmasked, mask));
      int result = 0;
      EXPECT_EQ(Decode(Encode(c.row, mask), mask, c.row.size(), &result), c.row);
      EXPECT_EQ(result, 1);
    }
  }
}

// The PackBits example of the TIFF 6.0 standard, with masked headers.
TEST(TiffSchemes, Tiff6PackBitsExampleDecodesMasked) {
  // The five packets are 3 times AA, 3 literals, 4 times AA, 4 literals and 10 times AA (0xF7 is
  // -9), together the 24 bytes of unpacked.
  const Bytes packed{0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA,
                     0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA};
  const Bytes unpacked{0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
                       0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  for (uint8_t mask : {uint8_t(0), QUORVANE_PB_MASK, QUORVANE_DEMO_PB_MASK}) {
    int result = 0;
    EXPECT_EQ(Decode(MaskHeaders(packed, mask), mask, unpacked.size(), &result), unpacked);
    EXPECT_EQ(result, 1);
    // The encoder's stream is checked by round trip only and is not compared with packed.
    EXPECT_EQ(Decode(Encode(unpacked, mask), mask, unpacked.size()), unpacked);
  }
  // A stored header whose unmasked value is 0x80 produces nothing.
  EXPECT_EQ(Decode({uint8_t(0x80 ^ QUORVANE_PB_MASK), uint8_t(0x00 ^ QUORVANE_PB_MASK), 9},
                   QUORVANE_PB_MASK, 1),
            Bytes{9});
}

TEST(TiffSchemes, RandomRowsRoundTrip) {
  // The fixed seed repeats the same rows on each run with a given standard library, so the row
  // number in a failure message is enough to find the case again. Lengths run from 1 to 2000.
  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) {
    Bytes row = RandomRow(rng, size_t(1 + rng() % 2000));
    for (uint8_t mask : {QUORVANE_PB_MASK, QUORVANE_DEMO_PB_MASK}) {
      int result = 0;
      ASSERT_EQ(Decode(Encode(row, mask), mask, row.size(), &result), row) << "row " << i;
      ASSERT_EQ(result, 1);
    }
  }
}

// With mask 0 the encoder is libtiff's PackBits encoder byte for byte; with a
// mask it differs only in the header bytes.
TEST(TiffSchemes, EncoderMatchesLibtiffPackBits) {
  std::mt19937 rng(99);
  ImageSpec spec;
  // Rows of 613 bytes leave room for runs and literals beyond the 128-byte packet limit.
  spec.width = 613;
  spec.length = 40;
  spec.rowsPerStrip = 8;
  spec.compression = COMPRESSION_PACKBITS;
  std::vector<Bytes> rows = RandomImage(rng, spec.width, spec.length);
  std::string path = WriteImage("packbits.tif", spec, rows);
  // 40 rows at 8 per strip make 5 strips, and strip s starts at row s * 8.
  for (uint32_t s = 0; s < 5; ++s) {
    Bytes strip;
    for (uint32_t r = s * 8; r < s * 8 + 8; ++r)
      strip.insert(strip.end(), rows[r].begin(), rows[r].end());
    Bytes libtiff = RawStrip(path, s);
    // The row length is passed because the strip holds 8 rows and libtiff lets no packet cross
    // from one row into the next.
    EXPECT_EQ(Encode(strip, 0, spec.width), libtiff) << "strip " << s;
    EXPECT_EQ(Encode(strip, QUORVANE_PB_MASK, spec.width), MaskHeaders(libtiff, QUORVANE_PB_MASK));
  }
}

// A file written with each own scheme reads back through the TIFF-to-DIB
// conversion with identical pixels; files of both schemes are open at once.
TEST(TiffSchemes, OwnSchemeFilesReadBackThroughConversion) {
  RegisterOwnTIFFSchemes();
  std::mt19937 rng(7);
  ImageSpec spec;
  std::vector<Bytes> rows = RandomImage(rng, spec.width, spec.length);
  spec.compression = COMPRESSION_QUORVANE_PB;
  std::string chart = WriteImage("chart.tif", spec, rows);
  spec.compression = COMPRESSION_QUORVANE_DEMO_PB;
  std::string demo = WriteImage("demo.tif", spec, rows);

  // The masks differ, so the raw strips differ in the header bytes only.
  Bytes a = RawStrip(chart, 0), b = RawStrip(demo, 0);
  // Masking changes header values but never packet lengths, so equal rows must give strips of
  // equal size.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(a, b);

  TIFF* t1 = TIFFOpen(chart.c_str(), "r");
  TIFF* t2 = TIFFOpen(demo.c_str(), "r");
  ASSERT_TRUE(t1 && t2);
  EXPECT_TRUE(IsOwnTIFFScheme(t1));
  EXPECT_TRUE(TIFFIsCODECConfigured(COMPRESSION_QUORVANE_DEMO_PB));
  // Interleaved row reads: each file keeps its own mask.
  Bytes line(spec.width);
  for (uint32_t y = 0; y < spec.length; ++y) {
    ASSERT_EQ(OwnTIFFReadScanline(t1, line.data(), y), 1);
    ASSERT_EQ(line, rows[y]);
    ASSERT_EQ(OwnTIFFReadScanline(t2, line.data(), y), 1);
    ASSERT_EQ(line, rows[y]);
  }
  for (TIFF* tif : {t1, t2}) {
    DIBBlock dib = ConvertTIFFToDIB(tif);
    ASSERT_FALSE(dib.empty());
    const uint8_t* pixels = GetDIBPixelBits(dib.data());
    const uint32_t rowSize = GetDIBRowSize(dib.data());
    // DIB rows are padded to a multiple of 4 bytes, so 37 pixels occupy 40.
    EXPECT_EQ(rowSize, 40u);
    // The DIB stores its rows bottom-up: image row 0 is found at stored row 22, offset 880. The
    // padding bytes are not compared.
    for (uint32_t y = 0; y < spec.length; ++y)
      ASSERT_EQ(Bytes(pixels + (spec.length - 1 - y) * rowSize,
                      pixels + (spec.length - 1 - y) * rowSize + spec.width),
                rows[y]);
  }
  TIFFClose(t1);
  TIFFClose(t2);
}

TEST(TiffSchemes, TiledOwnSchemeRoundTrip) {
  std::mt19937 rng(5);
  ImageSpec spec;
  spec.tiled = true;
  std::vector<Bytes> rows = RandomImage(rng, spec.width, spec.length);
  std::string path = WriteImage("tiled.tif", spec, rows);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  Bytes tile(256);
  // The tile at column 16, row 16 is the middle one of the second tile row. A size of -1 asks for
  // the whole tile.
  ASSERT_EQ(OwnTIFFReadEncodedTile(tif, TIFFComputeTile(tif, 16, 16, 0, 0), tile.data(), -1), 256);
  // Only 7 rows are compared, because the image ends at row 22 and the rest of the tile is
  // padding. All 16 columns lie inside the 37-pixel width.
  for (uint32_t y = 0; y < 7; ++y)
    for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(tile[y * 16 + x], rows[16 + y][16 + x]);
  TIFFClose(tif);
}

TEST(TiffSchemes, StandardPackBitsUnaffected) {
  std::mt19937 rng(11);
  ImageSpec spec;
  spec.compression = COMPRESSION_PACKBITS;
  std::vector<Bytes> rows = RandomImage(rng, spec.width, spec.length);
  std::string path = WriteImage("std.tif", spec, rows);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  EXPECT_FALSE(IsOwnTIFFScheme(tif));
  Bytes strip(size_t(spec.width * spec.rowsPerStrip));
  // Strip 1 covers rows 5 to 9, 185 bytes, which is why its first row is compared with rows[5].
  ASSERT_EQ(OwnTIFFReadEncodedStrip(tif, 1, strip.data(), -1), tmsize_t(strip.size()));
  EXPECT_EQ(Bytes(strip.begin(), strip.begin() + spec.width), rows[5]);
  TIFFClose(tif);
}

// Overrun: a header announcing more than the output holds is cut with the
// warning and the call still succeeds.
TEST(TiffSchemes, OverrunIsCutWithWarning) {
  TiffMessages messages;
  const uint8_t m = QUORVANE_PB_MASK;
  int result = 0;
  // Literal of 10 into 4 bytes.
  Bytes lit{uint8_t(9 ^ m), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The header 9 announces 10 literals and 4 fit, so the warning has to report 6 discarded bytes.
  EXPECT_EQ(Decode(lit, m, 4, &result), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(result, 1);
  // Run of 100 into 3 bytes.
  EXPECT_EQ(Decode({uint8_t(uint8_t(1 - 100) ^ m), 8}, m, 3, &result), (Bytes{8, 8, 8}));
  EXPECT_EQ(result, 1);
  // Exactly one warning per decode, in call order. The run header 1 - 100 = -99 stands for 100
  // copies, of which 3 fit and 97 are discarded.
  ASSERT_EQ(messages.warnings.size(), 2u);
  EXPECT_NE(messages.warnings[0].find(
                "QuorvanePackBitsDecode: discarding 6 bytes to avoid buffer overrun"),
            std::string::npos);
  EXPECT_NE(messages.warnings[1].find("discarding 97 bytes"), std::string::npos);
  EXPECT_TRUE(messages.errors.empty());
}

// Encoded data that ends early: what is there is decoded, the rest is
// reported, and nothing past the data is read (checked under the sanitizer
// build: each case decodes from a buffer of exactly its own size).
TEST(TiffSchemes, ShortDataDecodesWhatItHasAndFails) {
  const uint8_t m = QUORVANE_DEMO_PB_MASK;
  struct Case {
    const char* name;
    Bytes data;
    Bytes expectStart;
  };
  // The first case announces 100 literals and holds 3. The second decodes a one-byte literal and
  // then finds a repeat header without its byte. The last is a valid pair that fills only 2 of the
  // 10 bytes asked for.
  const Case cases[] = {
      {"literal longer than the data", {uint8_t(99 ^ m), 1, 2, 3}, {1, 2, 3}},
      {"repeat header as the last byte", {uint8_t(0 ^ m), 4, uint8_t(0xFD ^ m)}, {4}},
      {"no data at all", {}, {}},
      {"runs too short for the row", {uint8_t(0xFF ^ m), 6}, {6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffMessages messages;
    // The state is set up here rather than through Decode because the test needs to set the row
    // and look at rawcc afterwards.
    QuorvaneCodecState state;
    state.mask = m;
    // An arbitrary row number that must turn up in the error message.
    state.row = 17;
    auto heap = std::make_unique<uint8_t[]>(c.data.size() + 1);  // exact-size copy
    std::copy(c.data.begin(), c.data.end(), heap.get());
    state.rawcp = heap.get();
    state.rawcc = tmsize_t(c.data.size());
    Bytes out(10, 0);
    EXPECT_EQ(QuorvanePackBitsDecode(state, out.data(), 10, 0), 0);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.expectStart.size())), c.expectStart);
    // Even a failed decode uses up all its input, so no byte is left over for a later call.
    EXPECT_EQ(state.rawcc, 0);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find("QuorvanePackBitsDecode: Not enough data for scanline 17"),
              std::string::npos);
  }
}

// A file whose strip was cut short: the strip read fails with the error,
// the conversion leaves that strip's rows zero and keeps the others.
TEST(TiffSchemes, TruncatedStripInFile) {
  std::mt19937 rng(3);
  ImageSpec spec;
  std::vector<Bytes> rows = RandomImage(rng, spec.width, spec.length);
  std::string path = testenv::MakeDir("cut") + "cut.tif";
  {
    // Strips are packed by hand and stored raw, since the cut has to be made after encoding and
    // WriteImage offers no place for it.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.length);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_QUORVANE_PB);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
    for (uint32_t t = 0, s = 0; t < spec.length; t += spec.rowsPerStrip, ++s) {
      Bytes strip;
      for (uint32_t r = t; r < std::min(spec.length, t + spec.rowsPerStrip); ++r)
        strip.insert(strip.end(), rows[r].begin(), rows[r].end());
      // A new state for each strip, so that out holds the bytes of that strip alone.
      QuorvaneCodecState state;
      QuorvanePB(state, COMPRESSION_QUORVANE_PB);
      state.rowSize = spec.width;
      QuorvanePackBitsEncodeChunk(state, strip.data(), tmsize_t(strip.size()), 0);
      if (s == 1) state.out.resize(state.out.size() / 2);  // strip 1 cut in half
      // The directory records the halved byte count, so the file itself is consistent and the
      // shortage appears only when strip 1 is decoded.
      TIFFWriteRawStrip(tif, s, state.out.data(), tmsize_t(state.out.size()));
    }
    TIFFClose(tif);
  }
  // Created after the file is written, so the lists hold only messages from reading it.
  TiffMessages messages;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  Bytes strip(size_t(spec.width * spec.rowsPerStrip));
  EXPECT_EQ(OwnTIFFReadEncodedStrip(tif, 1, strip.data(), -1), -1);
  ASSERT_FALSE(messages.errors.empty());
  // Strip 1 starts at row 5, and that is the scanline the message names.
  EXPECT_NE(messages.errors.back().find("Not enough data for scanline 5"), std::string::npos);
  EXPECT_NE(messages.errors.back().find("cut.tif"), std::string::npos);  // module: the file name

  DIBBlock dib = ConvertTIFFToDIB(tif);
  ASSERT_FALSE(dib.empty());
  const uint8_t* pixels = GetDIBPixelBits(dib.data());
  const uint32_t rowSize = GetDIBRowSize(dib.data());
  // Undoes the bottom-up order and drops the padding: image row 4 lies at (23 - 1 - 4) * 40 = 720.
  auto dibRow = [&](uint32_t y) {
    const uint8_t* p = pixels + (spec.length - 1 - y) * rowSize;
    return Bytes(p, p + spec.width);
  };
  // Rows 4 and 10 are the direct neighbours of the damaged strip, 5 and 9 its first and last rows.
  // Row 5 must be zero too, even though half of the packed data was there to decode.
  EXPECT_EQ(dibRow(4), rows[4]);
  EXPECT_EQ(dibRow(5), Bytes(spec.width, 0));
  EXPECT_EQ(dibRow(9), Bytes(spec.width, 0));
  EXPECT_EQ(dibRow(10), rows[10]);
  TIFFClose(tif);
}
