#pragma once
// The two own TIFF compression schemes: PackBits with every run-header byte
// stored exclusive-or-ed with the scheme's one-byte mask.
//
//   36869  "QuorvanePB"      mask 0x6D  charts
//   36870  "QuorvaneDemoPB"  mask 0x2B  demonstration charts
//
// libtiff does not let a program plug a codec in without its private header,
// so these schemes are coded here over libtiff's raw strip and tile calls.
// Every strip or tile is coded with the mask of the scheme named by its own
// file's Compression tag; there is no process-wide mask, so charts of both
// schemes can be open at the same time.
//
// Callers that read or write chart images use the OwnTIFF... functions: for
// the own schemes they code the data here, for every other scheme they pass
// straight on to libtiff's TIFFReadEncodedStrip and friends.
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t COMPRESSION_QUORVANE_PB = 36869;
constexpr uint16_t COMPRESSION_QUORVANE_DEMO_PB = 36870;
constexpr uint8_t QUORVANE_PB_MASK = 0x6D;
constexpr uint8_t QUORVANE_DEMO_PB_MASK = 0x2B;

// The coding state of one strip or tile: the scheme and its mask, the row
// size kept by the pre-encode step, the encoded bytes being read (position
// and remaining count) or written, and what messages name (file, row).
struct QuorvaneCodecState {
  uint16_t scheme = 0;
  uint8_t mask = 0;
  tmsize_t rowSize = 0;
  // Decoding: the encoded input still to be read.
  const uint8_t* rawcp = nullptr;
  tmsize_t rawcc = 0;
  // Encoding: the encoded output (grows as needed; nothing is flushed early).
  std::vector<uint8_t> out;
  // Messages: the libtiff handle (may be null), module name and current row.
  TIFF* tif = nullptr;
  std::string fileName;
  uint32_t row = 0;
};

// Codec initialisers: select the scheme's mask and return 1.
int QuorvanePB(QuorvaneCodecState& state, int scheme);
int QuorvaneDemoPB(QuorvaneCodecState& state, int scheme);

// Decodes from state.rawcp/rawcc into out (size bytes). Returns 1 when the
// output was filled, 0 when the encoded data ran out first (the error
// "QuorvanePackBitsDecode: Not enough data for scanline %ld" is reported and
// what could be decoded is in out). Reads never go past the encoded data.
// Runs or literals longer than the room left are cut with the warning
// "QuorvanePackBitsDecode: discarding %d bytes to avoid buffer overrun".
int QuorvanePackBitsDecode(QuorvaneCodecState& state, uint8_t* out, tmsize_t size, uint16_t sample);

// Keeps the row size of the file (tile row size when tiled, else scanline
// size); returns 1.
int QuorvanePackBitsPreEncode(QuorvaneCodecState& state, TIFF* tif, uint16_t sample);

// Appends the encoding of count bytes (one row) to state.out; 1 on success,
// -1 when the output cannot grow.
int QuorvanePackBitsEncode(QuorvaneCodecState& state, const uint8_t* data, tmsize_t count,
                           uint16_t sample);

// Encodes a strip or tile row by row (rows of state.rowSize bytes, or the
// whole input as one row when no row size is kept); 1, or -1 when a row fails.
int QuorvanePackBitsEncodeChunk(QuorvaneCodecState& state, const uint8_t* data, tmsize_t count,
                                uint16_t sample);

// Our codec table, keyed by the Compression tag.
struct OwnTIFFCodec {
  uint16_t scheme;
  const char* name;
  int (*init)(QuorvaneCodecState&, int);
};
// The codec of a scheme, or null for schemes that are not ours.
const OwnTIFFCodec* FindOwnTIFFCodec(uint16_t scheme);
// True when the current directory of tif uses one of the own schemes.
bool IsOwnTIFFScheme(TIFF* tif);
// Makes libtiff know the schemes' names and numbers (so its messages and
// TIFFIsCODECConfigured name them); safe to call more than once. The coding
// itself always goes through the functions below.
void RegisterOwnTIFFSchemes();

// Strip and tile I/O that understands the own schemes. Same arguments and
// results as libtiff's TIFFReadEncodedStrip, TIFFReadEncodedTile,
// TIFFWriteEncodedStrip and TIFFWriteEncodedTile (size -1 reads the whole
// strip or tile); other schemes go straight to libtiff.
tmsize_t OwnTIFFReadEncodedStrip(TIFF* tif, uint32_t strip, void* buf, tmsize_t size);
tmsize_t OwnTIFFReadEncodedTile(TIFF* tif, uint32_t tile, void* buf, tmsize_t size);
tmsize_t OwnTIFFWriteEncodedStrip(TIFF* tif, uint32_t strip, const void* data, tmsize_t count);
tmsize_t OwnTIFFWriteEncodedTile(TIFF* tif, uint32_t tile, const void* data, tmsize_t count);
// One row of a stripped image (like TIFFReadScanline): 1, or -1 on failure.
int OwnTIFFReadScanline(TIFF* tif, void* buf, uint32_t row, uint16_t sample = 0);
