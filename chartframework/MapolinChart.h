#pragma once
// CMapolinChart: one raster chart in memory. The chart file (a GeoTIFF read
// through libtiff and the GeoKeys of ChartTransform.h), the whole image as a
// DIB with its palette, the chart's catalogue facts, georeference points and
// bounding polygon, and the view state of the one window that shows it: zoom
// level, centre and client rectangle, plus the mapping used while printing.
//
// Coordinate spaces: geographic (tagXY, radians, x longitude, y latitude),
// chart pixels (image column and row), scaled pixels (chart pixels times the
// zoom factor of the level), window pixels (client area of the window).
// Zoom factors are kZoomTable[level] / 2520 in integer arithmetic.
//
// Drawing goes through the abstract CDC: the visible part of the image is
// handed over in one image call, so redrawing after a pan never decodes the
// chart again.
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chartframework/ChartTransform.h"
#include "foundation/ChartCatalogue.h"  // GeoPixPtDef
#include "foundation/ColourPalette.h"   // CPalette, DIBBlock
#include "foundation/Geometry.h"        // tagXY
#include "platform/core/DC.h"

// Zoom levels: 0 magnifies ten times, 9 is one chart pixel per window pixel,
// 18 shows a tenth.
enum enumZoomLevel : int32_t {
  ZOOM_LEVEL_0 = 0,
  ZOOM_LEVEL_1,
  ZOOM_LEVEL_2,
  ZOOM_LEVEL_3,
  ZOOM_LEVEL_4,
  ZOOM_LEVEL_5,
  ZOOM_LEVEL_6,
  ZOOM_LEVEL_7,
  ZOOM_LEVEL_8,
  ZOOM_LEVEL_9,
  ZOOM_LEVEL_10,
  ZOOM_LEVEL_11,
  ZOOM_LEVEL_12,
  ZOOM_LEVEL_13,
  ZOOM_LEVEL_14,
  ZOOM_LEVEL_15,
  ZOOM_LEVEL_16,
  ZOOM_LEVEL_17,
  ZOOM_LEVEL_18,
};

// One pan step of 32 scaled pixels; any other value moves nothing (the view
// uses CHART_PAN_NONE).
enum enumChartPanMode : int32_t {
  CHART_PAN_LEFT = 0,
  CHART_PAN_UP = 1,
  CHART_PAN_RIGHT = 2,
  CHART_PAN_DOWN = 3,
  CHART_PAN_UP_LEFT = 4,
  CHART_PAN_UP_RIGHT = 5,
  CHART_PAN_DOWN_RIGHT = 6,
  CHART_PAN_DOWN_LEFT = 7,
  CHART_PAN_NONE = 8,
};

// 0 prints the part shown in the window, any other value the whole chart.
enum enumChartPrintMode : int32_t {
  CHART_PRINT_WINDOW = 0,
  CHART_PRINT_WHOLE = 1,
};

enum enumPaletteMode : int32_t {
  PALETTE_DAY = 0,
  PALETTE_TWILIGHT = 1,
  PALETTE_NIGHT = 2,
};

// Geodetic datum and sounding unit codes of a chart (datum 1 is WGS 84;
// depth unit 0 feet, 1 metres, 2 fathoms).
using DATUM_TYPE = int32_t;
using DEPTH_UNIT = int32_t;

// One piece of a clipped line (radians).
struct tagLine {
  tagXY start;
  tagXY end;
};

// Chart results (see also the catalogue's error codes).
constexpr int CHART_ERROR_NO_COLOUR_TABLE = -121;
// -130, "Invalid chart file format": not a TIFF file, georeferencing no
// chart can have (values not finite or far out of range), or an image with
// a strip or tile that cannot be read (a damaged file).
constexpr int CHART_ERROR_NOT_TIFF = -130;
// The chart's georeferencing is not one the transform places right, or it
// places the chart outside the globe.
constexpr int CHART_ERROR_CANNOT_PLACE_CHART = -131;

// Intersection of the lines A-B and P-Q: 0 when parallel (point (0, 0)), 2
// when it lies on both segments, else 1.
int IntersectSegments(const tagXY& A, const tagXY& B, const tagXY& P, const tagXY& Q, tagXY* point);
// Pieces of the segment from -> to inside the polygon, nearest crossing
// first; *lines (freed first when set) receives an array made with
// ::operator new, null when there are none. The number of pieces, or -1 when
// memory ran out.
int ClipLineToPolygon(const tagXY& from, const tagXY& to, const tagXY* polygon, int n,
                      tagLine** lines);

class CMapolinChart {
 public:
  static constexpr int kZoomLevels = 19;

  CMapolinChart();
  virtual ~CMapolinChart();
  CMapolinChart(const CMapolinChart&) = delete;
  CMapolinChart& operator=(const CMapolinChart&) = delete;

  // --- life cycle
  // 1 loaded; 0 empty chart number or GeoKeys not readable; -1 image not
  // read; -121 no colour table; -130 not a TIFF file or unusable
  // georeferencing.
  int LoadChart(const std::string& path);
  void Close();
  // Releases the chart file's handles and those of a chart being written;
  // a written chart (temporary path set) is moved over the chart file. False
  // when it could not be moved: the chart file is left as it was, the
  // temporary file is kept, the event log has the reason and the caller
  // tells the user; true otherwise.
  bool CloseGTIFF();
  // Replaces the raster by another TIFF file, keeping the georeferencing.
  // 1, or 0 after which the chart is closed.
  int ImportChartTIFF(const std::string& path);
  int GetStatus() const { return m_status; }
  // Why the last load failed, in words naming the file ("" after a load).
  const std::string& GetStatusText() const { return m_statusText; }
  bool IsLoaded() const { return m_loaded != 0; }
  bool IsChanged() const { return m_changed != 0; }
  void SetChanged() { m_changed = 1; }

  // --- palette
  void SetPaletteMode(enumPaletteMode mode);
  enumPaletteMode GetPaletteMode() const { return m_paletteMode; }
  int InitPalette();
  int BuildPalette();
  int ApplyPaletteMode();
  CPalette& GetPalette() { return m_palette; }
  // Brightness factor of a palette mode, shared by every chart object
  // (initially 1.0, 0.6 and 0.3).
  static void SetBrightnessFactor(enumPaletteMode mode, double factor);
  static double GetBrightnessFactor(enumPaletteMode mode);

  // --- georeference points (the in-memory tiepoint array)
  GeoPixPtDef GetTopLeft() const;
  GeoPixPtDef GetBottomRight() const;
  GeoPixPtDef GetMeridian() const;
  void SetTopLeft(const GeoPixPtDef& p);
  void SetBottomRight(const GeoPixPtDef& p);
  void SetMeridian(const GeoPixPtDef& p);
  void SetTopLeftPt(const CPoint& p);
  void SetBottomRightPt(const CPoint& p);
  void SetMeridianPt(const CPoint& p);
  void SetBoundingVertexes(const std::vector<GeoPixPtDef>& vertexes);
  const std::vector<GeoPixPtDef>& GetBoundingVertexes() const { return m_vertexes; }
  // The corners of the image with their positions (empty when one has none).
  std::vector<GeoPixPtDef> ImageOutline() const;
  const std::vector<double>& GetTiepoints() const { return m_tiepoints; }

  // --- coordinates, zoom and pan
  void SetClientRect(const CRect& rect);
  bool ChartToClientPixel(const CPoint& chart, CPoint* client, bool check);
  bool ClientToChartPixel(const CPoint& client, CPoint* chart, bool check);
  void ScaleChartPixel(CPoint* p, bool toScaled) const;
  int ChartToGeo(const CPoint& chart, tagXY* geo, bool check);
  int ClientToGeo(const CPoint& client, tagXY* geo, bool check);
  int GeoToClient(const tagXY& geo, CPoint* client, bool check);
  int IsPointInChart(const tagXY& geo) const;
  bool IsPointInSymbolBounds(const CPoint& client, const tagXY& geo, int size);
  int GetCentre(tagXY* geo);
  int GetCentre(CPoint* centre);
  int GetDesiredCentre(CPoint* centre);
  int SetCentre(const tagXY* geo);
  int SetCentre(const CPoint* centre);
  enumZoomLevel Zoom(enumZoomLevel level);
  enumZoomLevel GetZoomLevel() const { return m_zoomLevel; }
  void Pan(enumChartPanMode mode);
  bool IsPanPossible(enumChartPanMode mode) const;
  // Zoom factor table entry of a level (base 2520); 0 outside 0..18.
  static int ZoomTableEntry(int level);
  static int ZoomTableBase();

  // --- drawing, printing, lines
  // 1 drawn; -1 drawing failed; -3 no image; -10 no drawing context.
  int Draw(CDC* dc);
  // What a drawing of the chart into a window depends on: the same key,
  // the same pixels (the image loaded, its colours, the part shown and where).
  struct tagPictureKey {
    uint64_t generation = 0;
    const void* bits = nullptr;
    int colourCount = 0;
    uint64_t colourHash = 0;
    int client[4] = {};
    int dest[4] = {};
    int src[4] = {};
    COLORREF outside = 0;
    bool operator==(const tagPictureKey&) const = default;
  };
  // Keeps what a window's drawing context holds after Draw and gives it back
  // for the same key, so an unchanged chart is not scaled and coloured again.
  // Restore is true when it drew the kept pixels into dc; a cache answers
  // only for the drawing contexts it knows.
  class CPictureCache {
   public:
    virtual ~CPictureCache() = default;
    virtual bool Restore(CDC* dc, const tagPictureKey& key) = 0;
    virtual void Keep(CDC* dc, const tagPictureKey& key) = 0;
  };
  // The window's cache (null: none); it must outlive its use by Draw.
  void SetPictureCache(CPictureCache* cache) { m_pictureCache = cache; }
  // 1 printed; 0 no chart; -1 failure.
  int Print(CDC* dc, const CRect* target, enumChartPrintMode mode);
  void SetCalcPrintCoordsMode(bool on) { m_calcPrintCoords = on; }
  bool GetCalcPrintCoordsMode() const { return m_calcPrintCoords; }
  void SetChartPrintMode(enumChartPrintMode mode) { m_printMode = mode; }
  enumChartPrintMode GetChartPrintMode() const { return m_printMode; }
  // Pieces of the line from -> to inside the bounding polygon. The array
  // (null when there are none) belongs to the caller, who frees it with
  // ::operator delete. 1, or -1 when memory ran out.
  int GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count);

  // --- facts read by the document
  const std::string& GetNumber() const { return m_number; }
  const std::string& GetName() const { return m_title; }
  const std::string& GetArea() const { return m_area; }
  const std::string& GetFolioDate() const { return m_folioDate; }
  const std::string& GetEditionDate() const { return m_editionDate; }
  const std::string& GetPrintDate() const { return m_printDate; }
  const std::string& GetFolioMembership() const { return m_membership; }
  DATUM_TYPE GetDatum() const { return m_datum; }
  // The datum the chart was placed by, in words, where its keys tell it
  // over what the catalogue says: "European Datum 1950, moved to WGS 84",
  // "China 2000, taken as WGS 84 to within 1 m", "WGS 84" (when the
  // catalogue does not say WGS 84 itself), "not given" when the keys give
  // an ellipsoid and no datum and the catalogue gives none either; "" when
  // the catalogue's datum stands.
  std::string GetPlacedDatum() const;
  void SetDatum(DATUM_TYPE d) {
    m_datum = d;
    m_changed = 1;
  }
  DEPTH_UNIT GetDepthUnits() const { return m_depthUnit; }
  void SetDepthUnits(DEPTH_UNIT u) {
    m_depthUnit = u;
    m_changed = 1;
  }
  int32_t GetScale() const { return m_scale; }
  const tagXY& GetGenInfoMarkPos() const { return m_genInfoMark; }
  void SetGenInfoMarkPos(const tagXY& p) {
    m_genInfoMark = p;
    m_changed = 1;
  }
  const CSize& GetSize() const { return m_size; }
  const CSize& GetScaledSize() const { return m_scaledSize; }
  const CRect& GetClientRect() const { return m_clientRect; }
  int GetChartPixelSize() const { return m_granularity; }
  const CRect* GetPrintBounds() const { return &m_printBounds; }
  double GetPrintPixelScalingX() const { return m_printPixelScalingX; }
  double GetPrintPixelScalingY() const { return m_printPixelScalingY; }
  CPoint GetPrintOrigin() const { return {m_printOriginX, m_printOriginY}; }
  CRect GetPrintSource() const { return m_printSource; }
  double GetPrintScaleX() const { return m_printScaleX; }
  double GetPrintScaleY() const { return m_printScaleY; }
  CPoint GetHalfSize() const { return m_halfSize; }
  // Moves the part shown by `by` scaled pixels for the client points worked
  // out from now on, until the next Draw finds it from the centre asked for
  // again (a view sums up what it showed at the place before a pan).
  void MoveShown(CPoint by) {
    m_centre.x += by.x;
    m_centre.y += by.y;
  }
  const DIBBlock& GetDIB() const { return m_dib; }
  const ChartKeyHandle* GetKeys() const { return m_keys; }

  // --- facts set by the chart installation (each marks the chart changed):
  // the chart name (the catalogue's number field), title, area, folio date,
  // correction date (the catalogue's edition date field), edition date (its
  // print date field), scale and folio membership.
  void SetNumber(const std::string& s) { SetFact(m_number, s); }
  void SetName(const std::string& s) { SetFact(m_title, s); }
  void SetArea(const std::string& s) { SetFact(m_area, s); }
  void SetFolioDate(const std::string& s) { SetFact(m_folioDate, s); }
  void SetEditionDate(const std::string& s) { SetFact(m_editionDate, s); }
  void SetPrintDate(const std::string& s) { SetFact(m_printDate, s); }
  void SetFolioMembership(const std::string& s) { SetFact(m_membership, s); }
  void SetScale(int32_t scale) {
    m_scale = scale;
    m_changed = 1;
  }
  // Whether the loaded file carries the program's own record of the chart's
  // facts (key 40960). A file made elsewhere does not: its number is that of
  // its file name, its other facts are unknown (texts empty, scale 0, datum
  // and depth unit kChartCodeNotGiven). A record that is not text (binary
  // values in it) counts as none.
  bool HasCatalogueRecord() const { return m_hasCatalogueRecord; }
  // A loaded chart without its own record takes its facts from the
  // catalogue entry it was installed with; the chart is not marked changed.
  // A chart with its own record keeps it.
  void TakeCatalogueFacts(const CGTIFFChartCatalogueEntry& entry);
  // The catalogue line of the chart's facts (328 Windows-1252 characters,
  // each field cut to its width; negative datum and depth codes as 0, a code
  // not given as a blank).
  std::string FormatCatalogueLine() const;

  // Writes the chart as a GeoTIFF: the 8-bit palette image with its colours
  // unscaled (0..255), the georeferencing tags and GeoKeys of the chart file
  // and the private keys of the chart's facts (folio tag 36864, catalogue
  // line 40960, bounding polygon 40961/40962, general-information mark
  // 40963/40964). flags bit 0 with the extension "GTX" compresses with the
  // own scheme 36869, else PackBits. Writing over the chart's own file goes
  // to path + ".tmp", moved over it by CloseGTIFF. False (error says why, the
  // partial file removed) when the file cannot be created, the image is not
  // 8 bits in one plane, or a strip or the keys cannot be written.
  bool WriteGTIFF(const std::string& path, int flags, std::string* error = nullptr);
  // The folio tag of key 36864: the folio text (at most 6 characters) in 7
  // zero-filled bytes, the first 6 exclusive-or-ed with 0x3C.
  static std::string ScrambleFolioTag(const std::string& folio);

  // The chart being written by the chart installation: its TIFF handle, its
  // libgeotiff handle and the temporary file that CloseGTIFF moves over the
  // chart file.
  TIFF* m_pWriteTIFF = nullptr;
  gtiff* m_pWriteGTIF = nullptr;
  std::string m_tempPath;

 private:
  void ReadCatalogueKeys();
  // Whether the record of key 40960 is text: printable Windows-1252
  // characters only, no control characters or bytes the code page leaves
  // undefined.
  bool CatalogueRecordIsText() const;
  int Fail(int code, const std::string& reason);
  void SetFact(std::string& field, const std::string& value) {
    field = value;
    m_changed = 1;
  }
  bool ReadImage(TIFF* tif);
  int ZoomEntry() const;
  // The centre rule on one axis: half size and centre from the desired
  // centre, the window extent and the scaled chart extent.
  void ApplyCentreRule(int desired, int extent, int scaled, int* half, int* centre) const;
  bool DescribeImage(CDCImage* image);
  // The first n corners of the outline as points: on the stack for a few
  // (most charts have four), since every symbol and leg drawn asks.
  struct OutlinePoints {
    tagXY few[16];
    std::vector<tagXY> many;
    const tagXY* data = nullptr;
  };
  // False when a long outline cannot be allocated.
  bool CopyOutline(size_t n, OutlinePoints* out) const;

  // Catalogue facts.
  std::string m_number, m_title, m_area, m_folioDate, m_editionDate, m_printDate, m_membership;
  DATUM_TYPE m_datum = 0;
  DEPTH_UNIT m_depthUnit = 0;
  int32_t m_scale = 0;
  bool m_hasCatalogueRecord = false;

  std::vector<double> m_tiepoints;
  std::vector<GeoPixPtDef> m_vertexes;
  bool m_outlineIsImage = false;  // the outline is the image's edges (a file without one)
  tagXY m_genInfoMark{0, 0};
  CSize m_size;

  uint8_t m_changed = 0;
  uint8_t m_loaded = 0;
  int32_t m_status = 1;
  std::string m_statusText;

  enumZoomLevel m_zoomLevel = ZOOM_LEVEL_9;
  CSize m_scaledSize;
  CPoint m_desiredCentre;
  CPoint m_centre;
  CRect m_clientRect;
  CPoint m_halfSize;
  int32_t m_granularity = 1;

  DIBBlock m_dib;
  std::vector<uint8_t> m_expanded;  // 4-bit images widened to a byte per pixel for drawing
  uint64_t m_imageGeneration = 0;   // counts the images read
  CPictureCache* m_pictureCache = nullptr;

  CPalette m_palette;
  enumPaletteMode m_paletteMode = PALETTE_DAY;
  uint8_t m_savedColours[256][3] = {};  // blue, green, red as loaded

  TIFF* m_pTIFF = nullptr;
  ChartKeyHandle* m_keys = nullptr;

  bool m_calcPrintCoords = false;
  enumChartPrintMode m_printMode = CHART_PRINT_WINDOW;
  int32_t m_printOriginX = 0, m_printOriginY = 0;
  CRect m_printSource;
  CRect m_printBounds;
  double m_printScaleX = 0, m_printScaleY = 0;
  double m_printPixelScalingX = 0, m_printPixelScalingY = 0;

  static int s_zoomTable[kZoomLevels];
  static int s_zoomBase;
  static double s_brightness[3];
};
