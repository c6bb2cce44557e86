#pragma once
// CMapolinDoc: the document of one chart window. It owns the chart object,
// loads charts by path or by chart number through a chart catalogue, and
// hands the chart's facts, georeference, conversions, zoom, pan, palette and
// printing on to the views and to the main program's own document, which
// derives from it. Before the first load (no chart object) every forwarding
// operation gives its failure value: empty texts, 0, false, DBL_MAX
// positions, INT_MAX centres, empty sizes and outlines; setters do nothing.
#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "chartframework/ChartLookup.h"
#include "chartframework/MapolinChart.h"
#include "platform/qt/Document.h"

class CGTIFFChartCatalogue;
class CGTIFFChartCatalogueEntry;

class CMapolinDoc : public CDocument {
 public:
  // The hint Close gives the first view (CView::OnUpdate): the chart is
  // gone, scroll bars and display follow.
  static constexpr intptr_t kChartClosedHint = 0x4D43;

  CMapolinDoc();
  ~CMapolinDoc() override;

  // --- life cycle
  void DeleteContents() override;
  bool OnNewDocument() override;
  // Stores the path, checks the file and loads it when the load-on-open
  // flag is set.
  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;

  // --- loading and closing (chart results; see CMapolinChart::LoadChart)
  int Load();
  // A chart that cannot be loaded leaves the open chart as it was.
  int LoadChart(const std::string& path);
  // 1, CHART_ERROR_NOT_IN_CATALOGUE (no catalogue, or the number is not in
  // it; the current chart stays), or the result of LoadChart.
  // A file without the program's own record of the chart's facts takes them
  // from its catalogue entry (CMapolinChart::TakeCatalogueFacts).
  int LoadChartByNumber(const std::string& number, unsigned value);
  int LoadChartByNumber(CGTIFFChartCatalogue* catalogue, const std::string& number, unsigned value);
  int CloseChart();
  int Close();
  int ImportChartTIFF(const std::string& path);

  // --- chart facts
  std::string GetNumber() const { return m_pChart ? m_pChart->GetNumber() : std::string(); }
  std::string GetName() const { return m_pChart ? m_pChart->GetName() : std::string(); }
  std::string GetArea() const { return m_pChart ? m_pChart->GetArea() : std::string(); }
  std::string GetFolioDate() const { return m_pChart ? m_pChart->GetFolioDate() : std::string(); }
  std::string GetEditionDate() const {
    return m_pChart ? m_pChart->GetEditionDate() : std::string();
  }
  std::string GetPrintDate() const { return m_pChart ? m_pChart->GetPrintDate() : std::string(); }
  std::string GetFolioMembership() const {
    return m_pChart ? m_pChart->GetFolioMembership() : std::string();
  }
  DATUM_TYPE GetDatum() const { return m_pChart ? m_pChart->GetDatum() : 0; }
  // The datum the chart was placed by where its keys tell it (see
  // CMapolinChart::GetPlacedDatum); "" when the catalogue's datum stands.
  std::string GetPlacedDatum() const {
    return m_pChart ? m_pChart->GetPlacedDatum() : std::string();
  }
  DEPTH_UNIT GetDepthUnits() const { return m_pChart ? m_pChart->GetDepthUnits() : 0; }
  unsigned GetScale() const { return m_pChart ? unsigned(m_pChart->GetScale()) : 0; }
  void SetDatum(DATUM_TYPE d);
  void SetDepthUnits(DEPTH_UNIT u);

  // --- georeference (every setter marks the document modified)
  GeoPixPtDef GetTopLeft() const { return m_pChart ? m_pChart->GetTopLeft() : GeoPixPtDef(); }
  GeoPixPtDef GetBottomRight() const {
    return m_pChart ? m_pChart->GetBottomRight() : GeoPixPtDef();
  }
  GeoPixPtDef GetMeridian() const { return m_pChart ? m_pChart->GetMeridian() : GeoPixPtDef(); }
  void SetTopLeft(const GeoPixPtDef& p);
  void SetBottomRight(const GeoPixPtDef& p);
  void SetMeridian(const GeoPixPtDef& p);
  void SetTopLeftPt(const CPoint& p);
  void SetBottomRightPt(const CPoint& p);
  void SetMeridianPt(const CPoint& p);
  const std::vector<GeoPixPtDef>& GetBoundingVertexes() const {
    return m_pChart ? m_pChart->GetBoundingVertexes() : m_noVertexes;
  }
  void SetBoundingVertexes(const std::vector<GeoPixPtDef>& v);
  const tagXY& GetGenInfoMarkPos() const {
    return m_pChart ? m_pChart->GetGenInfoMarkPos() : m_noPosition;
  }
  void SetGenInfoMarkPos(const tagXY& p);

  // --- ellipsoid and projection
  double GetSemiMajor() const { return m_semiMajor; }
  void SetSemiMajor(double a);
  double GetSemiMinor() const { return m_semiMinor; }
  void SetSemiMinor(double b);
  short GetProjectionType() const { return m_projectionType; }
  void SetProjectionType(short type);

  // --- sizes and rectangles
  const CSize& GetSize() const { return m_pChart ? m_pChart->GetSize() : m_noSize; }
  const CSize& GetScaledSize() const { return m_pChart ? m_pChart->GetScaledSize() : m_noSize; }
  const CRect& GetClientRect() const { return m_pChart ? m_pChart->GetClientRect() : m_noRect; }
  int GetChartPixelSize() const { return m_pChart ? m_pChart->GetChartPixelSize() : 1; }
  const CRect* GetPrintBounds() const { return m_pChart ? m_pChart->GetPrintBounds() : &m_noRect; }

  // --- printing
  bool GetCalcPrintCoordsMode() const { return m_pChart && m_pChart->GetCalcPrintCoordsMode(); }
  void SetCalcPrintCoordsMode(bool on) {
    if (m_pChart) m_pChart->SetCalcPrintCoordsMode(on);
  }
  enumChartPrintMode GetChartPrintMode() const {
    return m_pChart ? m_pChart->GetChartPrintMode() : CHART_PRINT_WINDOW;
  }
  void SetChartPrintMode(enumChartPrintMode mode) {
    if (m_pChart) m_pChart->SetChartPrintMode(mode);
  }
  double GetPrintPixelScalingX() const { return m_pChart ? m_pChart->GetPrintPixelScalingX() : 0; }
  double GetPrintPixelScalingY() const { return m_pChart ? m_pChart->GetPrintPixelScalingY() : 0; }
  int Print(CDC* dc, CRect* target, enumChartPrintMode mode) {
    return m_pChart ? m_pChart->Print(dc, target, mode) : 0;
  }

  // --- conversions and view position
  bool ChartToClientPixel(const CPoint& chart, CPoint* client, bool check) {
    return m_pChart && m_pChart->ChartToClientPixel(chart, client, check);
  }
  bool ClientToChartPixel(const CPoint& client, CPoint* chart, bool check) {
    return m_pChart && m_pChart->ClientToChartPixel(client, chart, check);
  }
  void ScaleChartPixel(CPoint* p, bool toScaled) const {
    if (m_pChart) m_pChart->ScaleChartPixel(p, toScaled);
  }
  int ChartToGeo(const CPoint& chart, tagXY* geo, bool check) {
    return m_pChart ? m_pChart->ChartToGeo(chart, geo, check) : NoPosition(geo);
  }
  int ClientToGeo(const CPoint& client, tagXY* geo, bool check) {
    return m_pChart ? m_pChart->ClientToGeo(client, geo, check) : NoPosition(geo);
  }
  int GeoToClient(const tagXY& geo, CPoint* client, bool check) {
    return m_pChart ? m_pChart->GeoToClient(geo, client, check) : 0;
  }
  bool IsPointInChart(const tagXY& geo) const {
    return m_pChart && m_pChart->IsPointInChart(geo) != 0;
  }
  bool IsPointInSymbolBounds(const CPoint& client, const tagXY& geo, int size) {
    return m_pChart && m_pChart->IsPointInSymbolBounds(client, geo, size);
  }
  int GetCentre(tagXY* geo) { return m_pChart ? m_pChart->GetCentre(geo) : NoPosition(geo); }
  int GetCentre(CPoint* centre) {
    return m_pChart ? m_pChart->GetCentre(centre) : NoCentre(centre);
  }
  int SetCentre(const tagXY* geo) { return m_pChart ? m_pChart->SetCentre(geo) : 0; }
  int SetCentre(CPoint* centre) { return m_pChart ? m_pChart->SetCentre(centre) : 0; }
  int GetDesiredCentre(CPoint* centre) {
    return m_pChart ? m_pChart->GetDesiredCentre(centre) : NoCentre(centre);
  }
  // The chart at that level (one outside the chart's levels is ignored):
  // the level now. Every change of level is followed by OnZoomLevelChanged.
  enumZoomLevel Zoom(enumZoomLevel level);
  enumZoomLevel GetZoomLevel() const { return m_pChart ? m_pChart->GetZoomLevel() : ZOOM_LEVEL_9; }
  void Pan(enumChartPanMode mode) {
    if (m_pChart) m_pChart->Pan(mode);
  }
  bool IsPanPossible(enumChartPanMode mode) const {
    return m_pChart && m_pChart->IsPanPossible(mode);
  }

  // --- drawing support
  CPalette& GetPalette() { return m_pChart ? m_pChart->GetPalette() : m_noPalette; }
  void SetPaletteMode(enumPaletteMode mode) {
    if (m_pChart) m_pChart->SetPaletteMode(mode);
  }
  static void SetPaletteBrightnessPercentage(double factor, enumPaletteMode mode) {
    CMapolinChart::SetBrightnessFactor(mode, factor);
  }
  // 0 (no pieces) before the first load.
  int GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count);
  bool IsValidChartLoaded() const { return m_pChart && m_pChart->IsLoaded(); }

  // --- accessors
  const std::string& GetLastPathName() const { return m_lastPathName; }
  CGTIFFChartCatalogue* GetpChartCatalogue() const { return m_pChartCatalogue; }
  void SetpChartCatalogue(CGTIFFChartCatalogue* catalogue) { m_pChartCatalogue = catalogue; }
  CMapolinChart* GetpGTIFFChart() const { return m_pChart; }
  bool IsOverviewChart() const { return m_overview; }

 protected:
  // Called after every change of the zoom level, whoever asked for it (the
  // views' commands, keys, wheel and zoom area, a window layout). Default:
  // nothing.
  virtual void OnZoomLevelChanged() {}

  CMapolinChart* m_pChart = nullptr;
  bool m_overview = false;
  bool m_loadOnOpen = true;
  CGTIFFChartCatalogue* m_pChartCatalogue = nullptr;
  std::string m_openedPath, m_fileTitle, m_path, m_frameworkPath;
  double m_semiMajor = 0;
  double m_semiMinor = 0;
  short m_projectionType = 7;
  std::string m_lastPathName;

 private:
  void SetWgs84Axes();
  int LoadChartFile(const std::string& path, const CGTIFFChartCatalogueEntry* entry);
  // The failure values of the conversions without a chart object.
  static int NoPosition(tagXY* geo) {
    if (geo) *geo = tagXY{DBL_MAX, DBL_MAX};
    return 0;
  }
  static int NoCentre(CPoint* centre) {
    if (centre) *centre = CPoint(INT_MAX, INT_MAX);
    return 0;
  }
  // What the reference getters hand out without a chart object.
  const std::vector<GeoPixPtDef> m_noVertexes;
  const tagXY m_noPosition{0, 0};
  const CSize m_noSize;
  const CRect m_noRect;
  CPalette m_noPalette;
};
