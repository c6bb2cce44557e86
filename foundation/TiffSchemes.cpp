#include "foundation/TiffSchemes.h"
#include "platform/core/Allocate.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

const OwnTIFFCodec kCodecs[] = {
    {COMPRESSION_QUORVANE_PB, "QuorvanePB", &QuorvanePB},
    {COMPRESSION_QUORVANE_DEMO_PB, "QuorvaneDemoPB", &QuorvaneDemoPB},
};

const char* ModuleName(const QuorvaneCodecState& state) {
  return state.fileName.empty() ? "QuorvanePackBits" : state.fileName.c_str();
}

// Warnings and errors go to the handle's handlers when there is a handle,
// else to libtiff's process-wide ones.
void Warn(const QuorvaneCodecState& state, const char* fmt, long value) {
  if (state.tif)
    TIFFWarningExtR(state.tif, ModuleName(state), fmt, value);
  else
    TIFFWarning(ModuleName(state), fmt, value);
}
void Error(const QuorvaneCodecState& state, const char* fmt, long value) {
  if (state.tif)
    TIFFErrorExtR(state.tif, ModuleName(state), fmt, value);
  else
    TIFFError(ModuleName(state), fmt, value);
}

uint16_t CompressionOf(TIFF* tif) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  return compression;
}

bool InitState(TIFF* tif, QuorvaneCodecState& state) {
  const OwnTIFFCodec* codec = FindOwnTIFFCodec(CompressionOf(tif));
  if (!codec) return false;
  codec->init(state, codec->scheme);
  state.tif = tif;
  const char* name = TIFFFileName(tif);
  state.fileName = name ? name : "";
  return true;
}

// 16-bit samples of a file in the other byte order are swapped after
// decoding, as libtiff does for its own codecs.
void PostDecode(TIFF* tif, void* buf, tmsize_t size) {
  uint16_t bits = 8;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  if (!TIFFIsByteSwapped(tif)) return;
  if (bits == 16)
    TIFFSwabArrayOfShort(static_cast<uint16_t*>(buf), size / 2);
  else if (bits == 32)
    TIFFSwabArrayOfLong(static_cast<uint32_t*>(buf), size / 4);
}

// Reads the encoded bytes of strip or tile `index`, never more than the file
// holds behind its offset (a damaged byte count cannot make us allocate or
// read past the end of the file).
bool ReadRaw(TIFF* tif, uint32_t index, bool tile, std::vector<uint8_t>& raw) {
  int err = 0;
  uint64_t count = TIFFGetStrileByteCountWithErr(tif, index, &err);
  if (err) return false;
  uint64_t offset = TIFFGetStrileOffsetWithErr(tif, index, &err);
  if (err) return false;
  uint64_t fileSize = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
  uint64_t available = fileSize > offset ? fileSize - offset : 0;
  count = std::min(count, available);
  if (count == 0) {
    raw.clear();
    return true;
  }
  if (!TryAllocate([&] { raw.resize(static_cast<size_t>(count)); })) return false;
  tmsize_t got = tile ? TIFFReadRawTile(tif, index, raw.data(), tmsize_t(count))
                      : TIFFReadRawStrip(tif, index, raw.data(), tmsize_t(count));
  if (got < 0) return false;
  raw.resize(static_cast<size_t>(got));
  return true;
}

// Appends a run of n copies of b (2 <= n <= 128).
inline void EmitRun(std::vector<uint8_t>& out, uint8_t mask, int n, uint8_t b) {
  out.push_back(uint8_t(uint8_t(1 - n) ^ mask));
  out.push_back(b);
}

}  // namespace

int QuorvanePB(QuorvaneCodecState& state, int scheme) {
  state.scheme = uint16_t(scheme);
  state.mask = QUORVANE_PB_MASK;
  return 1;
}

int QuorvaneDemoPB(QuorvaneCodecState& state, int scheme) {
  state.scheme = uint16_t(scheme);
  state.mask = QUORVANE_DEMO_PB_MASK;
  return 1;
}

int QuorvanePackBitsDecode(QuorvaneCodecState& state, uint8_t* op, tmsize_t occ,
                           uint16_t /*sample*/) {
  const uint8_t* bp = state.rawcp;
  tmsize_t cc = state.rawcc;
  const uint8_t mask = state.mask;
  while (cc > 0 && occ > 0) {
    int h = int8_t(uint8_t(*bp++ ^ mask));
    cc--;
    if (h >= 0) {
      // Literal of h + 1 bytes.
      tmsize_t n = h + 1;
      if (occ < n) {
        Warn(state, "QuorvanePackBitsDecode: discarding %ld bytes to avoid buffer overrun",
             long(n - occ));
        n = occ;
      }
      // Never read past the encoded data: a literal cut short by the end of
      // the strip gives what is there, and the missing rest is reported below.
      n = std::min(n, cc);
      std::memcpy(op, bp, size_t(n));
      op += n;
      occ -= n;
      bp += n;
      cc -= n;
    } else if (h != -128) {
      // Repeat run of 1 - h copies of the next byte.
      tmsize_t n = 1 - h;
      if (cc < 1) break;  // the header was the last byte
      if (occ < n) {
        Warn(state, "QuorvanePackBitsDecode: discarding %ld bytes to avoid buffer overrun",
             long(n - occ));
        n = occ;
      }
      uint8_t b = *bp++;
      cc--;
      std::memset(op, b, size_t(n));
      op += n;
      occ -= n;
    }
  }
  state.rawcp = bp;
  state.rawcc = cc;
  if (occ > 0) {
    Error(state, "QuorvanePackBitsDecode: Not enough data for scanline %ld", long(state.row));
    return 0;
  }
  return 1;
}

int QuorvanePackBitsPreEncode(QuorvaneCodecState& state, TIFF* tif, uint16_t /*sample*/) {
  state.rowSize = TIFFIsTiled(tif) ? TIFFTileRowSize(tif) : TIFFScanlineSize(tif);
  return 1;
}

// The PackBits state machine, run-header bytes masked. The output grows as
// needed, so it is what a flushing encoder writes in total.
int QuorvanePackBitsEncode(QuorvaneCodecState& state, const uint8_t* bp, tmsize_t cc,
                           uint16_t /*sample*/) {
  enum { BASE, LITERAL, RUN, LITERAL_RUN } st = BASE;
  std::vector<uint8_t>& out = state.out;
  const uint8_t mask = state.mask;
  const uint8_t run2Header = uint8_t(0xFF ^ mask);
  size_t lastLiteral = 0;  // index of the open literal's header
  const bool encoded = TryAllocate([&] {
    out.reserve(out.size() + size_t(cc) + size_t(cc) / 128 + 2);
    while (cc > 0) {
      uint8_t b = *bp++;
      cc--;
      int n = 1;
      for (; cc > 0 && b == *bp; cc--, bp++) n++;
    again:
      switch (st) {
        case BASE:
        case RUN:
          if (n > 1) {
            st = RUN;
            if (n > 128) {
              EmitRun(out, mask, 128, b);
              n -= 128;
              goto again;
            }
            EmitRun(out, mask, n, b);
          } else {
            lastLiteral = out.size();
            out.push_back(uint8_t(0 ^ mask));
            out.push_back(b);
            st = LITERAL;
          }
          break;
        case LITERAL:
          if (n > 1) {
            st = LITERAL_RUN;
            if (n > 128) {
              EmitRun(out, mask, 128, b);
              n -= 128;
              goto again;
            }
            EmitRun(out, mask, n, b);
          } else {
            uint8_t h = uint8_t((out[lastLiteral] ^ mask) + 1);
            out[lastLiteral] = uint8_t(h ^ mask);
            out.push_back(b);
            if (h == 127) st = BASE;
          }
          break;
        case LITERAL_RUN: {
          uint8_t h = uint8_t(out[lastLiteral] ^ mask);
          if (n == 1 && out.size() >= 2 && out[out.size() - 2] == run2Header && h < 126) {
            // Merge the run of 2 into the literal before it.
            h = uint8_t(h + 2);
            out[lastLiteral] = uint8_t(h ^ mask);
            out[out.size() - 2] = out[out.size() - 1];
            st = (h == 127) ? BASE : LITERAL;
          } else {
            st = RUN;
          }
          goto again;
        }
      }
    }
  });
  return encoded ? 1 : -1;
}

int QuorvanePackBitsEncodeChunk(QuorvaneCodecState& state, const uint8_t* bp, tmsize_t cc,
                                uint16_t sample) {
  const tmsize_t rowSize = state.rowSize > 0 ? state.rowSize : cc;
  while (cc > 0) {
    tmsize_t chunk = std::min(rowSize, cc);
    if (QuorvanePackBitsEncode(state, bp, chunk, sample) < 0) return -1;
    bp += chunk;
    cc -= chunk;
  }
  return 1;
}

const OwnTIFFCodec* FindOwnTIFFCodec(uint16_t scheme) {
  for (const OwnTIFFCodec& codec : kCodecs)
    if (codec.scheme == scheme) return &codec;
  return nullptr;
}

bool IsOwnTIFFScheme(TIFF* tif) { return tif && FindOwnTIFFCodec(CompressionOf(tif)) != nullptr; }

namespace {
// libtiff runs this when a directory names one of our schemes; the coding
// itself is done by the OwnTIFF... functions, so nothing is installed.
int NameOnlyInit(TIFF*, int) { return 1; }
}  // namespace

void RegisterOwnTIFFSchemes() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const OwnTIFFCodec& codec : kCodecs)
      if (!TIFFFindCODEC(codec.scheme)) TIFFRegisterCODEC(codec.scheme, codec.name, &NameOnlyInit);
  });
}

namespace {

// Decodes one strip or tile of an own scheme into buf; the byte count that
// libtiff's own calls would return, or -1.
tmsize_t DecodeChunk(TIFF* tif, uint32_t index, bool tile, void* buf, tmsize_t size,
                     tmsize_t chunkSize, uint32_t firstRow) {
  if (size < 0 || size > chunkSize) size = chunkSize;
  QuorvaneCodecState state;
  InitState(tif, state);
  // One buffer per thread, kept between calls: strips are read one after
  // another and mostly of similar size.
  thread_local std::vector<uint8_t> raw;
  if (!ReadRaw(tif, index, tile, raw)) {
    TIFFErrorExtR(tif, ModuleName(state), "Read error on %s %lu", tile ? "tile" : "strip",
                  static_cast<unsigned long>(index));
    return -1;
  }
  state.rawcp = raw.data();
  state.rawcc = tmsize_t(raw.size());
  state.row = firstRow;
  if (!QuorvanePackBitsDecode(state, static_cast<uint8_t*>(buf), size, 0)) return -1;
  PostDecode(tif, buf, size);
  return size;
}

tmsize_t EncodeChunk(TIFF* tif, uint32_t index, bool tile, const void* data, tmsize_t count) {
  QuorvaneCodecState state;
  InitState(tif, state);
  QuorvanePackBitsPreEncode(state, tif, 0);
  if (QuorvanePackBitsEncodeChunk(state, static_cast<const uint8_t*>(data), count, 0) < 0)
    return -1;
  tmsize_t written =
      tile ? TIFFWriteRawTile(tif, index, state.out.data(), tmsize_t(state.out.size()))
           : TIFFWriteRawStrip(tif, index, state.out.data(), tmsize_t(state.out.size()));
  return written < 0 ? -1 : count;
}

}  // namespace

tmsize_t OwnTIFFReadEncodedStrip(TIFF* tif, uint32_t strip, void* buf, tmsize_t size) {
  if (!IsOwnTIFFScheme(tif)) return TIFFReadEncodedStrip(tif, strip, buf, size);
  if (TIFFIsTiled(tif) || strip >= TIFFNumberOfStrips(tif)) {
    TIFFErrorExtR(tif, TIFFFileName(tif), "%lu: Strip out of range",
                  static_cast<unsigned long>(strip));
    return -1;
  }
  uint32_t length = 0, rowsPerStrip = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  if (rowsPerStrip == 0 || rowsPerStrip > length) rowsPerStrip = length;
  uint32_t stripsPerPlane = rowsPerStrip ? (length + rowsPerStrip - 1) / rowsPerStrip : 0;
  uint32_t stripInPlane = stripsPerPlane ? strip % stripsPerPlane : 0;
  uint32_t firstRow = stripInPlane * rowsPerStrip;
  uint32_t rows = std::min(rowsPerStrip, length - std::min(length, firstRow));
  tmsize_t chunkSize = TIFFVStripSize(tif, rows);
  if (chunkSize <= 0) return -1;
  return DecodeChunk(tif, strip, false, buf, size, chunkSize, firstRow);
}

tmsize_t OwnTIFFReadEncodedTile(TIFF* tif, uint32_t tile, void* buf, tmsize_t size) {
  if (!IsOwnTIFFScheme(tif)) return TIFFReadEncodedTile(tif, tile, buf, size);
  if (!TIFFIsTiled(tif) || tile >= TIFFNumberOfTiles(tif)) {
    TIFFErrorExtR(tif, TIFFFileName(tif), "%lu: Tile out of range",
                  static_cast<unsigned long>(tile));
    return -1;
  }
  tmsize_t chunkSize = TIFFTileSize(tif);
  if (chunkSize <= 0) return -1;
  return DecodeChunk(tif, tile, true, buf, size, chunkSize, 0);
}

tmsize_t OwnTIFFWriteEncodedStrip(TIFF* tif, uint32_t strip, const void* data, tmsize_t count) {
  if (!IsOwnTIFFScheme(tif))
    return TIFFWriteEncodedStrip(tif, strip, const_cast<void*>(data), count);
  return EncodeChunk(tif, strip, false, data, count);
}

tmsize_t OwnTIFFWriteEncodedTile(TIFF* tif, uint32_t tile, const void* data, tmsize_t count) {
  if (!IsOwnTIFFScheme(tif)) return TIFFWriteEncodedTile(tif, tile, const_cast<void*>(data), count);
  // A tile is always written whole, as libtiff does.
  tmsize_t tileSize = TIFFTileSize(tif);
  if (count < 0 || count > tileSize) count = tileSize;
  return EncodeChunk(tif, tile, true, data, count);
}

int OwnTIFFReadScanline(TIFF* tif, void* buf, uint32_t row, uint16_t sample) {
  if (!IsOwnTIFFScheme(tif)) return TIFFReadScanline(tif, buf, row, sample);
  uint32_t length = 0, rowsPerStrip = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  if (TIFFIsTiled(tif) || row >= length) {
    TIFFErrorExtR(tif, TIFFFileName(tif), "%lu: Row out of range", static_cast<unsigned long>(row));
    return -1;
  }
  if (rowsPerStrip == 0 || rowsPerStrip > length) rowsPerStrip = length;
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  uint32_t strip = row / rowsPerStrip;
  if (planar == PLANARCONFIG_SEPARATE)
    strip += uint32_t(sample) * ((length + rowsPerStrip - 1) / rowsPerStrip);
  QuorvaneCodecState state;
  InitState(tif, state);
  std::vector<uint8_t> raw;
  if (!ReadRaw(tif, strip, false, raw)) return -1;
  state.rawcp = raw.data();
  state.rawcc = tmsize_t(raw.size());
  // Rows are decoded one after another from the start of the strip, each
  // carrying on where the previous one stopped.
  tmsize_t scanline = TIFFScanlineSize(tif);
  std::vector<uint8_t> skip(size_t(std::max<tmsize_t>(scanline, 0)));
  for (uint32_t r = (row / rowsPerStrip) * rowsPerStrip; r < row; ++r) {
    state.row = r;
    if (!QuorvanePackBitsDecode(state, skip.data(), scanline, sample)) return -1;
  }
  state.row = row;
  if (!QuorvanePackBitsDecode(state, static_cast<uint8_t*>(buf), scanline, sample)) return -1;
  PostDecode(tif, buf, scanline);
  return 1;
}
