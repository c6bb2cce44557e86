// The chart object's GeoTIFF writer, used by the chart installation to write
// working and published charts.
#include <geo_normalize.h>
#include <geotiffio.h>
#include <unistd.h>
#include <xtiffio.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "chartframework/MapolinChart.h"
#include "foundation/Dib.h"
#include "foundation/TextHelpers.h"
#include "foundation/TiffSchemes.h"
#include "platform/core/Text.h"

namespace {

// Writes the loaded 8-bit palette image, its colours, georeferencing and catalogue facts to a
// GeoTIFF. WriteGTIFF drives the work in a fixed order: image tags, strips, the georeferencing
// copied from the source key handle, then the chart's own keys built with ScrambleFolioTag and
// FormatCatalogueLine. The two write handles are members, so a later call or the failure path can
// close what an earlier step left open. When the target is the chart file still open for reading,
// the output goes to a ".tmp" file whose path stays in m_tempPath.
constexpr int kFolioTagGeoKey = 36864;
constexpr uint8_t kFolioTagMask = 0x3C;
constexpr uint16_t kPlanes = 1;

// Whether two paths name the same file (also when the second does not exist
// yet: then by their normalised texts).
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Compares the files themselves, so two spellings or links to one file match; the error_code
  // overload reports a missing file as false instead of throwing.
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Copies one standard GeoKey of the chart file into the key handle being
// written: SHORT and DOUBLE keys as one value, ASCII keys whole.
void CopyGeoKey(const ChartKeyHandle* source, GTIF* target, int key) {
  auto it = source->keys.find(key);
  if (it == source->keys.end() || it->second.Count() <= 0) return;
  const ChartGeoKey& k = it->second;
  // A key of another type is left out of the written file.
  switch (k.type) {
    case ChartGeoKey::Short:
      GTIFKeySet(target, geokey_t(key), TYPE_SHORT, 1, k.shorts.front());
      break;
    case ChartGeoKey::Double:
      // GTIFKeySet is variadic: a count of 1 takes the value itself, a larger count takes a
      // pointer, so the two cases cannot share a call.
      if (k.doubles.size() == 1)
        GTIFKeySet(target, geokey_t(key), TYPE_DOUBLE, 1, k.doubles.front());
      else  // all of them (a shift to WGS 84 has 3 or 7)
        GTIFKeySet(target, geokey_t(key), TYPE_DOUBLE, int(k.doubles.size()), k.doubles.data());
      break;
    case ChartGeoKey::Ascii: {
      std::string text(k.ascii.c_str());  // up to its terminator
      GTIFKeySet(target, geokey_t(key), TYPE_ASCII, 0, text.c_str());
      break;
    }
  }
}

// The georeferencing tags and the standard GeoKeys of the chart file.
void CopyGeoreferencing(const ChartKeyHandle* source, TIFF* target, GTIF* targetKeys) {
  if (source == nullptr || target == nullptr || targetKeys == nullptr) return;
  if (!source->tiepoints.empty())
    TIFFSetField(target, 33922, uint32_t(source->tiepoints.size()), source->tiepoints.data());
  if (!source->pixelScale.empty())
    TIFFSetField(target, 33550, uint32_t(source->pixelScale.size()), source->pixelScale.data());
  if (!source->matrix.empty())
    TIFFSetField(target, 34264, uint32_t(source->matrix.size()), source->matrix.data());
  for (int key : {1024, 1025, 1026}) CopyGeoKey(source, targetKeys, key);
  // The geographic system whole: its prime meridian (2061) and shift to WGS 84
  // (2062) included.
  for (int key = 2048; key <= 2062; ++key) CopyGeoKey(source, targetKeys, key);
  // Keys the source lacks are skipped in CopyGeoKey, so whole ranges can be walked.
  for (int key = 3072; key <= 3095; ++key) CopyGeoKey(source, targetKeys, key);
  for (int key = 4096; key <= 4099; ++key) CopyGeoKey(source, targetKeys, key);
}

}  // namespace

// XORs the first six bytes with a fixed mask, so applying the mask again restores them. 'A' (0x41)
// becomes 0x7D, and the zero padding of a shorter folio becomes 0x3C. The seventh byte stays zero
// as terminator.
std::string CMapolinChart::ScrambleFolioTag(const std::string& folio) {
  std::string tag(7, '\0');
  std::memcpy(tag.data(), folio.data(), std::min<size_t>(folio.size(), 6));
  for (size_t i = 0; i < 6; ++i) tag[i] = char(uint8_t(tag[i]) ^ kFolioTagMask);
  return tag;
}

std::string CMapolinChart::FormatCatalogueLine() const {
  CGTIFFChartCatalogueEntry entry;
  entry.m_number = m_number;
  entry.m_name = m_title;
  entry.m_area = m_area;
  entry.m_folioDate = m_folioDate;
  entry.m_editionDate = m_editionDate;
  entry.m_printDate = m_printDate;
  // The not-given marker passes unchanged; other negative codes become 0.
  entry.m_datum = m_datum == kChartCodeNotGiven ? m_datum : std::max(m_datum, 0);
  entry.m_depthUnit = m_depthUnit == kChartCodeNotGiven ? m_depthUnit : std::max(m_depthUnit, 0);
  // Clamped before the cast, since -1 would turn into 4294967295.
  entry.m_scale = unsigned(std::max(m_scale, 0));
  entry.m_folioMembership = m_membership;
  return entry.FormatLine();
}

bool CMapolinChart::WriteGTIFF(const std::string& target, int flags, std::string* error) {
  // Common failure exit. The key handle is freed before the TIFF it refers to, and both are closed
  // before the partial file is removed. An empty partial means there is no file to delete.
  auto fail = [&](const std::string& why, const std::string& partial) {
    if (m_pWriteGTIF != nullptr) {
      GTIFFree(m_pWriteGTIF);
      m_pWriteGTIF = nullptr;
    }
    if (m_pWriteTIFF != nullptr) {
      XTIFFClose(m_pWriteTIFF);
      m_pWriteTIFF = nullptr;
    }
    if (!partial.empty()) {
      ::unlink(partial.c_str());
      if (partial == m_tempPath) m_tempPath.clear();
    }
    if (error) *error = why;
    return false;
  };

  // Decided from the target as given, because a ".tmp" suffix added below would hide the
  // extension.
  const bool own = (flags & 1) && text::EqualsNoCase(GetPathExtension(target), "GTX");
  if (m_pWriteGTIF != nullptr) {
    GTIFFree(m_pWriteGTIF);
    m_pWriteGTIF = nullptr;
  }
  if (m_pWriteTIFF != nullptr) {
    XTIFFClose(m_pWriteTIFF);
    m_pWriteTIFF = nullptr;
  }
  if (m_dib.empty() || GetDIBBitCount(m_dib.data()) != 8 || kPlanes != 1)
    return fail("The chart image is not an 8-bit palette image", "");
  std::string path = text::NormalizeSeparators(target);
  // Opening with "w" truncates, which would destroy the file m_pTIFF is still reading.
  if (m_pTIFF != nullptr && SameFile(path, TIFFFileName(m_pTIFF))) {
    path += ".tmp";
    m_tempPath = path;
  }

  const int width = GetDIBWidth(m_dib.data());
  const int storedHeight = GetDIBHeight(m_dib.data());
  const int height = std::abs(storedHeight);
  // A DIB with positive height stores its bottom row first; a negative height means top row first.
  const bool bottomUp = storedHeight > 0;

  RegisterOwnTIFFSchemes();
  // The libtiff handler is global, so it is silenced only around the open and then restored.
  TIFFErrorHandler previous = TIFFSetErrorHandler(nullptr);
  m_pWriteTIFF = XTIFFOpen(path.c_str(), "w");
  TIFFSetErrorHandler(previous);
  if (m_pWriteTIFF == nullptr) {
    if (path == m_tempPath) m_tempPath.clear();  // nothing to move over the chart file
    return fail("Unable to create " + path, "");
  }
  TIFF* tif = m_pWriteTIFF;

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, kPlanes);
  // libtiff derives the strip height from the scanline size, so width, bit depth and samples must
  // be set before this.
  const uint32_t rowsPerStrip = TIFFDefaultStripSize(tif, 0);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, own ? COMPRESSION_QUORVANE_PB : COMPRESSION_PACKBITS);
  // The colours as loaded (the display palette may be dimmed), unscaled.
  uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
  for (int i = 0; i < 256; ++i) {
    // Saved entries are in blue, green, red order.
    blue[i] = m_savedColours[i][0];
    green[i] = m_savedColours[i][1];
    red[i] = m_savedColours[i][2];
  }
  TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);

  const tmsize_t stripSize = TIFFStripSize(tif);
  const tmsize_t scanline = TIFFScanlineSize(tif);
  const uint32_t rowSize = GetDIBRowSize(m_dib.data());
  const uint8_t* bits = GetDIBPixelBits(m_dib.data());
  std::vector<uint8_t> buffer(size_t(std::max<tmsize_t>(stripSize, 0)), 0);
  for (uint32_t r = 0; r < uint32_t(height); r += rowsPerStrip) {
    // The last strip may be short: 10 rows in strips of 4 give 4, 4 and 2.
    uint32_t rows = std::min(rowsPerStrip, uint32_t(height) - r);
    for (uint32_t k = 0; k < rows; ++k) {
      uint32_t imageRow = r + k;
      // With 10 rows stored bottom-up, image row 0 comes from stored row 9.
      uint32_t stored = bottomUp ? uint32_t(height) - 1 - imageRow : imageRow;
      // DIB rows are padded to four bytes: for a width of 10 the scanline is 10 and the stored row
      // 12, so only 10 bytes are copied.
      std::memcpy(buffer.data() + size_t(k) * size_t(scanline), bits + size_t(stored) * rowSize,
                  size_t(std::min<tmsize_t>(scanline, tmsize_t(rowSize))));
    }
    if (OwnTIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, r, 0), buffer.data(),
                                 tmsize_t(rows) * scanline) < 0)
      return fail(Format("Unable to write the image of %s", path.c_str()), path);
  }

  m_pWriteGTIF = GTIFNew(tif);
  if (m_pWriteGTIF == nullptr) return fail("Unable to write the GeoKeys of " + path, path);
  CopyGeoreferencing(m_keys, tif, m_pWriteGTIF);
  GTIFWriteKeys(m_pWriteGTIF);

  // Converted to the single-byte code page first, so the six-byte cut counts characters.
  const std::string folioTag = ScrambleFolioTag(text::Utf8ToCp1252(m_membership));
  GTIFKeySet(m_pWriteGTIF, geokey_t(kFolioTagGeoKey), TYPE_ASCII, 0, folioTag.c_str());
  const std::string line = FormatCatalogueLine();
  GTIFKeySet(m_pWriteGTIF, geokey_t(ChartCatalogueGeoKey), TYPE_ASCII, 0, line.c_str());
  GTIFKeySet(m_pWriteGTIF, geokey_t(ChartBoundaryCountGeoKey), TYPE_SHORT, 1,
             int(std::min<size_t>(m_vertexes.size(), 0xFFFF)));
  // Four doubles per vertex, pixel x and y then X and Y: 5 vertices give a count key of 5 and 20
  // doubles.
  std::vector<double> vertexes;
  for (const GeoPixPtDef& v : m_vertexes)
    vertexes.insert(vertexes.end(), {double(v.x), double(v.y), v.X, v.Y});
  if (!vertexes.empty() && m_vertexes.size() <= 0xFFFF)
    GTIFKeySet(m_pWriteGTIF, geokey_t(ChartBoundaryGeoKey), TYPE_DOUBLE, int(vertexes.size()),
               vertexes.data());
  GTIFKeySet(m_pWriteGTIF, geokey_t(GenInfoMarkLongGeoKey), TYPE_DOUBLE, 1, m_genInfoMark.x);
  GTIFKeySet(m_pWriteGTIF, geokey_t(GenInfoMarkLatGeoKey), TYPE_DOUBLE, 1, m_genInfoMark.y);
  // Keys set since the first GTIFWriteKeys exist only in the key handle until this second call.
  if (!GTIFWriteKeys(m_pWriteGTIF)) return fail("Unable to write the GeoKeys of " + path, path);

  GTIFFree(m_pWriteGTIF);
  m_pWriteGTIF = nullptr;
  TIFFErrorHandler before = TIFFSetErrorHandler(nullptr);
  // Flushed explicitly because XTIFFClose returns no result, so a full disk would otherwise go
  // unnoticed.
  bool flushed = TIFFFlush(tif) == 1;
  TIFFSetErrorHandler(before);
  XTIFFClose(tif);
  m_pWriteTIFF = nullptr;
  // Both handles are already closed and null here, so fail only removes the file and reports.
  if (!flushed) return fail("Unable to write " + path, path);
  // Only a write outside the own scheme clears the changed state.
  if (!own) m_changed = 0;
  return true;
}
