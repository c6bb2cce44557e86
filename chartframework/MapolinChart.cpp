// The chart object: life cycle, the chart file as read, palette modes and
// georeference points.
#include "chartframework/MapolinChart.h"

#include <geotiffio.h>
#include <sys/stat.h>
#include <xtiffio.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/ChartInstall.h"
#include "foundation/Dib.h"
#include "foundation/TextHelpers.h"
#include "foundation/TiffSchemes.h"
#include "platform/core/Allocate.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"

static_assert(std::endian::native == std::endian::little,
              "DIB colour tables are read as little-endian words");

int CMapolinChart::s_zoomTable[CMapolinChart::kZoomLevels] = {};
int CMapolinChart::s_zoomBase = 0;
double CMapolinChart::s_brightness[3] = {1.0, 0.6, 0.3};

namespace {

constexpr uint32_t kClrUsedOffset = 32;
constexpr uint32_t kClrImportantOffset = 36;

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// A stored pixel value as an integer; a value outside the int32 range (or
// not a number) is never converted.
int32_t PixelValue(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return int32_t(v);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// The highest colour index any pixel of the DIB uses, -1 for none.
int HighestUsedIndex(const DIBBlock& dib) {
  const uint8_t* bits = GetDIBPixelBits(dib.data());
  int width = GetDIBWidth(dib.data());
  int height = std::abs(GetDIBHeight(dib.data()));
  int bpp = GetDIBBitCount(dib.data());
  uint32_t row = GetDIBRowSize(dib.data());
  int highest = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* r = bits + size_t(y) * row;
    if (bpp == 8) {
      for (int x = 0; x < width; ++x) highest = std::max(highest, int(r[x]));
    } else if (bpp == 4) {
      for (int x = 0; x < width; ++x)
        highest = std::max(highest, int((x & 1) ? r[x / 2] & 0x0F : r[x / 2] >> 4));
    } else if (bpp == 1) {
      for (int x = 0; x < width; ++x)
        highest = std::max(highest, int((r[x / 8] >> (7 - x % 8)) & 1));
    }
  }
  return highest;
}

}  // namespace

CMapolinChart::CMapolinChart() {
  if (s_zoomBase == 0) {
    int base = 10;
    for (;; base += 10) {
      bool all = true;
      for (int d = 2; d <= 9; ++d) all = all && base % d == 0;
      if (all) break;
    }
    for (int z = 0; z <= 8; ++z) s_zoomTable[z] = base * (10 - z);
    s_zoomTable[9] = base;
    for (int k = 1; k <= 9; ++k) s_zoomTable[9 + k] = base / (k + 1);
    s_zoomBase = base;
  }
}

CMapolinChart::~CMapolinChart() {
  Close();
  m_palette.DeleteObject();
}

int CMapolinChart::ZoomTableEntry(int level) {
  return level >= 0 && level < kZoomLevels ? s_zoomTable[level] : 0;
}

int CMapolinChart::ZoomTableBase() { return s_zoomBase; }

int CMapolinChart::ZoomEntry() const { return s_zoomTable[m_zoomLevel]; }

void CMapolinChart::SetBrightnessFactor(enumPaletteMode mode, double factor) {
  if (mode >= 0 && mode < 3) s_brightness[mode] = factor;
}

double CMapolinChart::GetBrightnessFactor(enumPaletteMode mode) {
  return mode >= 0 && mode < 3 ? s_brightness[mode] : 1.0;
}

// ---------------------------------------------------------------------------
// Loading and closing

bool CMapolinChart::ReadImage(TIFF* tif) {
  uint32_t width = 0, length = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  m_size = CSize(int(width), int(length));
  m_scaledSize = CSize(int(int64_t(m_size.cx) * ZoomEntry() / s_zoomBase),
                       int(int64_t(m_size.cy) * ZoomEntry() / s_zoomBase));
  m_dib = ConvertTIFFToDIB(tif);
  m_expanded.clear();
  ++m_imageGeneration;
  return !m_dib.empty();
}

namespace {

// The first error libtiff reports on a chart file while it is opened and
// its image read, so the message can say what is wrong with the file. The
// handler belongs to the chart's own TIFF handle, so loads on other threads
// keep their own errors; between loads the errors go to libtiff's
// process-wide handler as before.
thread_local std::string* t_tiffError = nullptr;

int KeepTIFFError(TIFF*, void*, const char* module, const char* fmt, va_list args) {
  if (t_tiffError == nullptr) return 0;
  if (t_tiffError->empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    *t_tiffError = text;
  }
  (void)module;
  return 1;
}

// Keeps the first error of the handles opened by OpenChartTIFF on this
// thread while it lives.
class TIFFErrorKeeper {
 public:
  explicit TIFFErrorKeeper(std::string* kept) : m_previous(t_tiffError) { t_tiffError = kept; }
  ~TIFFErrorKeeper() { t_tiffError = m_previous; }
  TIFFErrorKeeper(const TIFFErrorKeeper&) = delete;
  TIFFErrorKeeper& operator=(const TIFFErrorKeeper&) = delete;

 private:
  std::string* m_previous;
};

TIFF* OpenChartTIFF(const std::string& file, std::string* error) {
  std::string kept;
  TIFFErrorKeeper keeper(&kept);
  // As XTIFFOpen opens it (the GeoTIFF tags known), with the chart's own
  // error handler.
  XTIFFInitialize();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFF* tif = nullptr;
  if (options != nullptr) {
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepTIFFError, nullptr);
    tif = TIFFOpenExt(file.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
  }
  if (error) *error = kept;
  return tif;
}

std::string BlockName(TIFF* tif, uint32_t index, uint32_t count) {
  return Format("%s %u of %u", TIFFIsTiled(tif) ? "tile" : "strip", index + 1, count);
}

// The first strip or tile of the image whose data is not in the file (cut
// short, or placed but empty), in words ("strip 2 of 36"); "" when all are.
// libtiff fails on such blocks, on some without a word. A block left out
// on purpose (no place and no bytes, as GDAL leaves out blank blocks) is
// not missing: it is drawn blank.
std::string FindMissingBlock(TIFF* tif) {
  const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  const uint64_t size = TIFFGetSizeProc(tif)(TIFFClientdata(tif));
  for (uint32_t i = 0; i < count; ++i) {
    if (IsTIFFBlockAbsent(tif, i)) continue;
    const uint64_t offset = TIFFGetStrileOffset(tif, i);
    const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
    if (bytes == 0 || offset > size || bytes > size - offset) return BlockName(tif, i, count);
  }
  return {};
}

// The first strip or tile of the image that libtiff cannot read, in words
// ("strip 2 of 36"); "" when every one reads.
std::string FindUnreadableBlock(TIFF* tif) {
  const bool tiled = TIFFIsTiled(tif);
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  // As the image is read: of a tile only the rows that lie in the image,
  // so the buffer is bounded by the image however large its tiles are.
  uint32_t length = 0, tileWidth = 0, tileLength = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
  const tmsize_t tileRow = tiled ? TIFFTileRowSize(tif) : 0;
  if (tiled && (tileRow <= 0 || tileLength == 0 || tileWidth == 0)) return {};
  const tmsize_t size =
      tiled ? tileRow * tmsize_t(std::min(tileLength, length)) : TIFFStripSize(tif);
  if (size <= 0) return {};
  std::vector<uint8_t> buffer;
  if (!TryAllocate([&] { buffer.resize(size_t(size)); })) return {};
  uint32_t width = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  const uint32_t across = tiled ? (width + tileWidth - 1) / tileWidth : 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (IsTIFFBlockAbsent(tif, i)) continue;  // blank, never read
    tmsize_t got;
    if (tiled) {
      const uint64_t top =
          uint64_t(i / across % std::max<uint32_t>(1, (length + tileLength - 1) / tileLength)) *
          tileLength;
      const tmsize_t rows =
          tmsize_t(std::min<uint64_t>(tileLength, length - std::min<uint64_t>(top, length)));
      got = OwnTIFFReadEncodedTile(tif, i, buffer.data(), tileRow * rows);
    } else {
      got = OwnTIFFReadEncodedStrip(tif, i, buffer.data(), size);
    }
    if (got < 0) return BlockName(tif, i, count);
  }
  return {};
}

}  // namespace

int CMapolinChart::Fail(int code, const std::string& reason) {
  m_status = code;
  m_statusText = reason;
  if (!m_number.empty()) NoteChartOpenFailure(m_number, code, reason);
  Close();
  return code;
}

int CMapolinChart::LoadChart(const std::string& path) {
  if (m_loaded) Close();
  m_status = 0;
  m_statusText.clear();

  std::string number = FileNameToChartNumber(path);
  if (number.empty()) {
    Close();
    return 0;
  }
  m_number = number;

  RegisterOwnTIFFSchemes();
  std::string file = text::ResolvePathNoCase(text::NormalizeSeparators(path));
  std::string tiffError;
  m_pTIFF = OpenChartTIFF(file, &tiffError);
  if (m_pTIFF == nullptr) {
    if (tiffError.empty()) tiffError = std::strerror(ENOENT);
    return Fail(CHART_ERROR_NOT_TIFF, Format("\"%s\" cannot be read as a TIFF file: %s.",
                                             file.c_str(), tiffError.c_str()));
  }

  // What the image is, before any of it is read: charts are images with a
  // colour table (or grey levels, which get one).
  std::string kind;
  const TIFFDIBKind dibKind = GetTIFFDIBKind(m_pTIFF, &kind);
  if (dibKind != TIFF_DIB_PALETTE && dibKind != TIFF_DIB_GREY) {
    // A colour table of another depth is refused for its depth.
    if (kind.find("colour-mapped") != std::string::npos)
      return Fail(CHART_ERROR_NO_COLOUR_TABLE,
                  Format("\"%s\" is %s; charts with a colour table must have 1, 4 or 8 bits per "
                         "pixel.",
                         file.c_str(), kind.c_str()));
    return Fail(CHART_ERROR_NO_COLOUR_TABLE,
                Format("\"%s\" is %s; charts must have a colour table of at most 256 colours.",
                       file.c_str(), kind.c_str()));
  }

  // Where it lies: a chart the transform cannot place is refused before
  // anything is drawn.
  m_keys = ChartKeysNew(m_pTIFF);
  // Georeferencing that cannot be read whole makes the file damaged, as a
  // strip cut short does: what could be read would place it elsewhere.
  if (m_keys != nullptr && !m_keys->damage.empty())
    return Fail(CHART_ERROR_NOT_TIFF,
                Format("\"%s\" is damaged: %s.", file.c_str(), m_keys->damage.c_str()));
  std::string why;
  if (ChartKeysCanPlace(m_keys, &why) != 1)
    return Fail(CHART_ERROR_CANNOT_PLACE_CHART, Format("\"%s\": %s.", file.c_str(), why.c_str()));
  // Georeferencing no chart can have makes the file an invalid chart file.
  if (!ChartKeysAreUsable(m_keys))
    return Fail(CHART_ERROR_NOT_TIFF,
                Format("\"%s\": its georeferencing holds values no chart can have.", file.c_str()));

  // Where it lies must be on the globe, each corner's position giving back
  // its pixel.
  if (ChartKeysPlaceOnGlobe(m_keys, &why) != 1)
    return Fail(CHART_ERROR_CANNOT_PLACE_CHART, Format("\"%s\": %s.", file.c_str(), why.c_str()));
  // And north up, as everything drawn over it takes it to be.
  if (ChartKeysNorthUp(m_keys, &why) != 1)
    return Fail(CHART_ERROR_CANNOT_PLACE_CHART, Format("\"%s\": %s.", file.c_str(), why.c_str()));

  // Any strip or tile that cannot be read refuses the chart, as its pixels
  // would show as blank water: those the file does not hold whole are found
  // before the image is read, those libtiff cannot decode while it is read
  // (once, here). Blocks the file leaves out on purpose are blank.
  const std::string missing = FindMissingBlock(m_pTIFF);
  if (!missing.empty())
    return Fail(CHART_ERROR_NOT_TIFF,
                Format("\"%s\" is damaged: %s cannot be read.", file.c_str(), missing.c_str()));
  std::string readError;
  bool read;
  {
    TIFFErrorKeeper keeper(&readError);
    read = ReadImage(m_pTIFF);
  }
  if (!read) {
    // Only a block that could not be had leaves the image unread now.
    uint32_t tileWidth = 0, tileLength = 0;
    const std::string tiles =
        TIFFIsTiled(m_pTIFF) && TIFFGetField(m_pTIFF, TIFFTAG_TILEWIDTH, &tileWidth) &&
                TIFFGetField(m_pTIFF, TIFFTAG_TILELENGTH, &tileLength)
            ? Format(" (stored in tiles of %u x %u pixels)", tileWidth, tileLength)
            : std::string();
    return Fail(-1, Format("\"%s\": its image of %d x %d pixels%s needs more memory than there is.",
                           file.c_str(), m_size.cx, m_size.cy, tiles.c_str()));
  }
  if (!readError.empty()) {
    std::string block;
    {
      std::string again;
      TIFFErrorKeeper keeper(&again);
      block = FindUnreadableBlock(m_pTIFF);
    }
    const std::string what = block.empty() ? readError : block + " cannot be read";
    return Fail(CHART_ERROR_NOT_TIFF, Format("\"%s\" is damaged: %s.", file.c_str(), what.c_str()));
  }

  int result = InitPalette();
  if (result != 1) {
    std::string reason =
        result == -1 ? Format("\"%s\": there is not enough memory for its colours.", file.c_str())
                     : Format("\"%s\" has an empty colour table.", file.c_str());
    return Fail(result, reason);
  }
  if (m_paletteMode != PALETTE_DAY) result = ApplyPaletteMode();
  (void)result;

  m_desiredCentre = CPoint(0, 0);
  m_centre = CPoint(0, 0);
  m_zoomLevel = ZOOM_LEVEL_9;
  // The scaled size follows the level it is reset to.
  m_scaledSize = m_size;
  ReadCatalogueKeys();
  // A chart made by another program carries no outline of its own: the
  // edges of its image are its outline, so that what lies on it (the own
  // vessel first) is drawn and found there.
  m_outlineIsImage = m_vertexes.size() < 3;
  if (m_outlineIsImage) m_vertexes = ImageOutline();
  ForgetChartOpenFailure(number);
  if (m_number != number) ForgetChartOpenFailure(m_number);
  m_loaded = 1;
  m_status = 1;
  return 1;
}

void CMapolinChart::ReadCatalogueKeys() {
  struct FieldDef {
    int offset, length;
  };
  auto field = [this](FieldDef f) {
    std::string buffer(size_t(f.length) + 1, '\0');
    int n = ChartKeyGetAscii(m_keys, ChartCatalogueGeoKey, buffer.data(), f.offset, f.length + 1);
    if (n <= 0) return std::string();
    buffer.resize(std::strlen(buffer.c_str()));
    return text::Cp1252ToUtf8(Trim(buffer));
  };
  auto date = [&](FieldDef f) {
    std::string digits = field(f);
    return digits.empty() ? digits : ExpandCatalogueDate(digits);
  };
  // A code left blank is one nobody gave, never the code 0.
  auto code = [&](FieldDef f) {
    const std::string digits = field(f);
    return digits.empty() ? kChartCodeNotGiven : std::atoi(digits.c_str());
  };
  // A file made elsewhere has no record of the chart's facts: it keeps the
  // number of its file name, and its other facts stay unknown until the
  // catalogue entry it was installed with gives them (TakeCatalogueFacts).
  // A record that is not text (binary values where the texts belong) is no
  // record of this program's: the chart is then treated as one without.
  m_hasCatalogueRecord = ChartKeyCount(m_keys, ChartCatalogueGeoKey) > 0 && CatalogueRecordIsText();
  if (m_hasCatalogueRecord) {
    const std::string number = field({0, 32});
    if (!number.empty()) m_number = number;
    m_title = field({32, 128});
    m_area = field({160, 128});
    m_folioDate = date({288, 8});
    m_editionDate = date({296, 8});
    m_printDate = date({304, 8});
    m_datum = code({312, 1});
    m_depthUnit = code({313, 1});
    m_scale = std::atoi(field({314, 8}).c_str());
    m_membership = field({322, 6});
  } else {
    m_title.clear();
    m_area.clear();
    m_folioDate.clear();
    m_editionDate.clear();
    m_printDate.clear();
    m_datum = kChartCodeNotGiven;
    m_depthUnit = kChartCodeNotGiven;
    m_scale = 0;
    m_membership.clear();
  }

  if (m_pTIFF != nullptr) {
    const TIFFField* f = TIFFFindField(m_pTIFF, 33922, TIFF_ANY);
    void* data = nullptr;
    uint32_t count = 0;
    int ok = 0;
    if (f != nullptr && TIFFFieldPassCount(f)) {
      if (TIFFFieldReadCount(f) == TIFF_VARIABLE2) {
        ok = TIFFGetField(m_pTIFF, 33922, &count, &data);
      } else {
        uint16_t c16 = 0;
        ok = TIFFGetField(m_pTIFF, 33922, &c16, &data);
        count = c16;
      }
    }
    if (ok && data != nullptr)
      m_tiepoints.assign(static_cast<const double*>(data),
                         static_cast<const double*>(data) + count);
  }

  uint16_t n = 0;
  if (ChartKeyGetShort(m_keys, ChartBoundaryCountGeoKey, &n, 0, 1) == 1 && n != 0) {
    std::vector<double> values(size_t(n) * 4);
    if (ChartKeyGetDouble(m_keys, ChartBoundaryGeoKey, values.data(), 0, int(values.size())) ==
        int(values.size())) {
      m_vertexes.resize(n);
      for (size_t i = 0; i < n; ++i) {
        m_vertexes[i].x = PixelValue(values[4 * i]);
        m_vertexes[i].y = PixelValue(values[4 * i + 1]);
        m_vertexes[i].X = values[4 * i + 2];
        m_vertexes[i].Y = values[4 * i + 3];
      }
    }
  }

  double lon = 0, lat = 0;
  if (ChartKeyGetDouble(m_keys, GenInfoMarkLongGeoKey, &lon, 0, 1) == 1 &&
      ChartKeyGetDouble(m_keys, GenInfoMarkLatGeoKey, &lat, 0, 1) == 1)
    m_genInfoMark = {lon, lat};
}

bool CMapolinChart::CatalogueRecordIsText() const {
  const int count = ChartKeyCount(m_keys, ChartCatalogueGeoKey);
  if (count <= 0) return false;
  std::string record(size_t(count) + 1, '\0');
  const int n = ChartKeyGetAscii(m_keys, ChartCatalogueGeoKey, record.data(), 0, count + 1);
  if (n <= 0) return false;
  record.resize(std::strlen(record.c_str()));
  return IsWindowsText(record);
}

std::vector<GeoPixPtDef> CMapolinChart::ImageOutline() const {
  const int32_t w = m_size.cx, h = m_size.cy;
  if (w <= 0 || h <= 0) return {};
  std::vector<GeoPixPtDef> outline;
  for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}}) {
    double lon = x, lat = y;
    if (ChartImageToGeo(m_keys, &lon, &lat) != 1 || !std::isfinite(lon) || !std::isfinite(lat))
      return {};
    // Longitudes run on from the first corner's (a chart across the 180th
    // meridian counts past it).
    if (!outline.empty())
      lon = outline[0].X / CHART_DEG_TO_RAD +
            std::remainder(lon - outline[0].X / CHART_DEG_TO_RAD, 360.0);
    outline.push_back({x, y, lon * CHART_DEG_TO_RAD, lat * CHART_DEG_TO_RAD});
  }
  return outline;
}

std::string CMapolinChart::GetPlacedDatum() const {
  if (!m_loaded || m_keys == nullptr) return {};
  const std::string& note = m_keys->transform.datumNote;
  if (note == "WGS 84") return m_datum == 1 ? std::string() : note;
  if (note == "datum not given")
    return m_datum == kChartCodeNotGiven ? std::string("not given") : std::string();
  return note;
}

void CMapolinChart::TakeCatalogueFacts(const CGTIFFChartCatalogueEntry& entry) {
  if (!m_loaded || m_hasCatalogueRecord) return;
  if (!entry.m_number.empty()) m_number = entry.m_number;
  m_title = entry.m_name;
  m_area = entry.m_area;
  m_folioDate = entry.m_folioDate;
  m_editionDate = entry.m_editionDate;
  m_printDate = entry.m_printDate;
  m_datum = entry.m_datum;
  m_depthUnit = entry.m_depthUnit;
  m_scale = entry.m_scale <= unsigned(INT32_MAX) ? int32_t(entry.m_scale) : 0;
  m_membership = entry.m_folioMembership;
}

void CMapolinChart::Close() {
  CloseGTIFF();
  m_loaded = 0;
  m_dib.clear();
  m_dib.shrink_to_fit();
  m_expanded.clear();
  m_expanded.shrink_to_fit();
  m_vertexes.clear();
  m_outlineIsImage = false;
  m_tiepoints.clear();
  m_tiepoints.shrink_to_fit();
}

bool CMapolinChart::CloseGTIFF() {
  std::string chartFile = m_pTIFF != nullptr ? TIFFFileName(m_pTIFF) : "";
  if (m_keys != nullptr) {
    ChartKeysFree(m_keys);
    m_keys = nullptr;
  }
  if (m_pTIFF != nullptr) {
    XTIFFClose(m_pTIFF);
    m_pTIFF = nullptr;
  }
  if (m_pWriteGTIF != nullptr) {
    GTIFFree(m_pWriteGTIF);
    m_pWriteGTIF = nullptr;
  }
  if (m_pWriteTIFF != nullptr) {
    XTIFFClose(m_pWriteTIFF);
    m_pWriteTIFF = nullptr;
  }
  if (chartFile.empty() || m_tempPath.empty()) return true;

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(chartFile, fs::perms::owner_write, fs::perm_options::add, ec);
  ec.clear();
  fs::rename(m_tempPath, chartFile, ec);
  if (ec) {
    // Another file system: copy beside the chart file first and rename that
    // over it, so a copy that fails half way never spoils the chart file.
    ec.clear();
    const std::string beside = chartFile + ".copying";
    fs::copy_file(m_tempPath, beside, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(beside, chartFile, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove(beside, ignored);
    } else {
      fs::remove(m_tempPath, ec);
      ec.clear();
    }
  }
  if (!ec) return true;
  std::string text =
      Format("CloseGTIFF(). Unable to move %s to %s.\n", m_tempPath.c_str(), chartFile.c_str());
  ReportEventLog(EVENTLOG_ERROR_TYPE, 104, 400, text);
  return false;
}

int CMapolinChart::ImportChartTIFF(const std::string& path) {
  if (!m_loaded) return 0;
  m_dib.clear();
  m_expanded.clear();
  // The key handle holds its own copy of the georeferencing, so closing the
  // chart's TIFF file leaves nothing dangling behind it.
  if (m_pTIFF != nullptr) {
    XTIFFClose(m_pTIFF);
    m_pTIFF = nullptr;
  }
  std::string file = text::ResolvePathNoCase(text::NormalizeSeparators(path));
  TIFFErrorHandler previous = TIFFSetErrorHandler(nullptr);
  m_pTIFF = XTIFFOpen(file.c_str(), "r");
  TIFFSetErrorHandler(previous);
  if (m_pTIFF == nullptr || !ReadImage(m_pTIFF) || InitPalette() != 1) {
    Close();
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Palette

int CMapolinChart::InitPalette() {
  m_status = 1;
  if (m_dib.empty()) {
    m_status = -1;
    return -1;
  }
  std::memset(m_savedColours, 0, sizeof m_savedColours);
  int count = GetDIBColourCount(m_dib.data());
  if (count == 0) {
    m_status = CHART_ERROR_NO_COLOUR_TABLE;
    return CHART_ERROR_NO_COLOUR_TABLE;
  }
  bool info = GetDIBHeaderSize(m_dib.data()) == DIB_INFO_HEADER_SIZE;
  const uint8_t* table = m_dib.data() + GetDIBHeaderSize(m_dib.data());
  int entrySize = info ? 4 : 3;
  count = std::min(count, 256);
  for (int i = 0; i < count; ++i) std::memcpy(m_savedColours[i], table + i * entrySize, 3);

  // Colours in use: up to the last entry that is not black. Trailing black
  // entries are kept as well when pixels use them, so pure red, blue,
  // magenta and black all stay in the palette.
  int last = -1;
  for (int i = count - 1; i >= 0; --i) {
    if (m_savedColours[i][0] || m_savedColours[i][1] || m_savedColours[i][2]) {
      last = i;
      break;
    }
  }
  if (last < count - 1) last = std::max(last, std::min(HighestUsedIndex(m_dib), count - 1));
  if (last >= 0 && info) {
    PutLE32(m_dib.data() + kClrUsedOffset, uint32_t(last + 1));
    PutLE32(m_dib.data() + kClrImportantOffset, uint32_t(last + 1));
  }
  return BuildPalette();
}

int CMapolinChart::BuildPalette() {
  m_status = 0;
  if (m_dib.empty()) return 0;
  int count = std::min<int>(GetDIBColourCount(m_dib.data()), 256);
  if (count == 0) return 0;
  bool info = GetDIBHeaderSize(m_dib.data()) == DIB_INFO_HEADER_SIZE;
  const uint8_t* table = m_dib.data() + GetDIBHeaderSize(m_dib.data());
  int entrySize = info ? 4 : 3;
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    entries[i].peBlue = table[i * entrySize];
    entries[i].peGreen = table[i * entrySize + 1];
    entries[i].peRed = table[i * entrySize + 2];
    entries[i].peFlags = 0;
  }
  m_palette.DeleteObject();
  int result = m_palette.CreatePalette(entries) ? 1 : -1;
  m_status = result;
  return result;
}

int CMapolinChart::ApplyPaletteMode() {
  m_status = 1;
  if (m_dib.empty()) {
    m_status = -1;
    return -1;
  }
  double f = GetBrightnessFactor(m_paletteMode);
  bool info = GetDIBHeaderSize(m_dib.data()) == DIB_INFO_HEADER_SIZE;
  uint8_t* table = m_dib.data() + GetDIBHeaderSize(m_dib.data());
  int entrySize = info ? 4 : 3;
  int count = std::min<int>(GetDIBColourCount(m_dib.data()), 256);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      uint8_t saved = m_savedColours[i][c];
      if (m_paletteMode == PALETTE_DAY || f >= 1.0) {
        table[i * entrySize + c] = saved;
      } else {
        double v = saved * f;
        int whole = int(v);
        if (v - whole >= 0.5) ++whole;
        table[i * entrySize + c] = uint8_t(std::clamp(whole, 0, 255));
      }
    }
  }
  return BuildPalette();
}

void CMapolinChart::SetPaletteMode(enumPaletteMode mode) {
  if (mode == m_paletteMode) return;
  m_paletteMode = mode;
  if (m_loaded) ApplyPaletteMode();
  m_changed = 1;
}

// ---------------------------------------------------------------------------
// Georeference points

GeoPixPtDef CMapolinChart::GetTopLeft() const {
  GeoPixPtDef p;
  if (m_tiepoints.size() >= 5) {
    p.x = PixelValue(m_tiepoints[0]);
    p.y = PixelValue(m_tiepoints[1]);
    p.X = m_tiepoints[3];
    p.Y = m_tiepoints[4];
  }
  return p;
}

GeoPixPtDef CMapolinChart::GetBottomRight() const {
  GeoPixPtDef p;
  if (m_tiepoints.size() >= 11) {
    p.x = PixelValue(m_tiepoints[6]);
    p.y = PixelValue(m_tiepoints[7]);
    p.X = m_tiepoints[9];
    p.Y = m_tiepoints[10];
  }
  return p;
}

GeoPixPtDef CMapolinChart::GetMeridian() const {
  GeoPixPtDef p;
  if (m_tiepoints.size() >= 17) {
    p.y = PixelValue(m_tiepoints[13]);
    p.Y = m_tiepoints[16];
  }
  return p;
}

namespace {
// An empty tiepoint array becomes three zero tiepoints before a setter writes.
bool PrepareTiepoints(std::vector<double>& t, size_t needed, uint8_t& changed) {
  if (t.empty()) {
    t.assign(18, 0.0);
    changed = 1;
  }
  return t.size() >= needed;
}
}  // namespace

void CMapolinChart::SetTopLeft(const GeoPixPtDef& p) {
  if (!PrepareTiepoints(m_tiepoints, 5, m_changed)) return;
  m_tiepoints[0] = p.x;
  m_tiepoints[1] = p.y;
  m_tiepoints[3] = p.X;
  m_tiepoints[4] = p.Y;
  m_changed = 1;
}

void CMapolinChart::SetTopLeftPt(const CPoint& p) {
  if (!PrepareTiepoints(m_tiepoints, 2, m_changed)) return;
  m_tiepoints[0] = p.x;
  m_tiepoints[1] = p.y;
  m_changed = 1;
}

void CMapolinChart::SetBottomRight(const GeoPixPtDef& p) {
  if (!PrepareTiepoints(m_tiepoints, 12, m_changed)) return;
  m_tiepoints[6] = p.x;
  m_tiepoints[7] = p.y;
  m_tiepoints[9] = p.X;
  m_tiepoints[10] = p.Y;
  m_changed = 1;
}

void CMapolinChart::SetBottomRightPt(const CPoint& p) {
  if (!PrepareTiepoints(m_tiepoints, 8, m_changed)) return;
  m_tiepoints[6] = p.x;
  m_tiepoints[7] = p.y;
  m_changed = 1;
}

void CMapolinChart::SetMeridian(const GeoPixPtDef& p) {
  if (!PrepareTiepoints(m_tiepoints, 17, m_changed)) return;
  m_tiepoints[12] = 0;
  m_tiepoints[13] = p.y;
  m_tiepoints[15] = 0;
  m_tiepoints[16] = p.Y;
  m_changed = 1;
}

void CMapolinChart::SetMeridianPt(const CPoint& p) {
  if (!PrepareTiepoints(m_tiepoints, 14, m_changed)) return;
  m_tiepoints[12] = 0;
  m_tiepoints[13] = p.y;
  m_changed = 1;
}

void CMapolinChart::SetBoundingVertexes(const std::vector<GeoPixPtDef>& vertexes) {
  m_vertexes = vertexes;
  m_outlineIsImage = false;
  m_changed = 1;
}
