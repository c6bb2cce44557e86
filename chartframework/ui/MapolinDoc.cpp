/*
 * Owns at most one chart object and loads, replaces, edits and closes it. Loading by path or by
 * number ends in LoadChartFile, the one place where m_pChart receives a new chart. The chart holds
 * most of the facts, and the setters pass them on; the ellipsoid axes, the projection type and the
 * paths are kept in the document itself. CloseChart only frees the chart, while Close also tells
 * the first view.
 */
#include "chartframework/ui/MapolinDoc.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <new>

#include "foundation/ChartCatalogue.h"
#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/View.h"

namespace {

// The WGS 84 ellipsoid in metres. The minor axis follows from the flattening: 6378137 * (1 -
// 1/298.257223563) is about 6356752.3142.
constexpr double kWgs84SemiMajor = 6378137.0;
constexpr double kWgs84SemiMinor = 6356752.31424518;

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() {
    // Override cursors need a QGuiApplication; with a plain core application, or none, the cast
    // gives null and nothing is set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      m_set = true;
    }
  }
  ~WaitCursor() {
    // Qt keeps override cursors on a stack, so each one set must be restored exactly once; this is
    // also why copying is ruled out.
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set = false;
};

}  // namespace

CMapolinDoc::CMapolinDoc() = default;

CMapolinDoc::~CMapolinDoc() { CloseChart(); }

void CMapolinDoc::DeleteContents() {
  CloseChart();
  CDocument::DeleteContents();
}

bool CMapolinDoc::OnNewDocument() { return CDocument::OnNewDocument() ? true : false; }

bool CMapolinDoc::OnOpenDocument(const std::string& path) {
  m_openedPath = path;
  m_fileTitle = GetPathTitle(path);
  m_path = path;
  if (!CDocument::OnOpenDocument(path)) return false;
  // The load result is not passed on: true means that the base class accepted the file, not that a
  // chart is loaded.
  if (m_loadOnOpen) Load();
  return true;
}

void CMapolinDoc::OnCloseDocument() { CDocument::OnCloseDocument(); }

int CMapolinDoc::Load() {
  // The layout request is posted whatever the result, and is handled once control is back in the
  // event loop. Qt deletes the posted event.
  int result = LoadChart(m_path);
  // The frames lay themselves out again around the new chart.
  if (CMDIFrameWnd* main = CMDIFrameWnd::Instance())
    QCoreApplication::postEvent(main, new QEvent(QEvent::LayoutRequest));
  return result;
}

enumZoomLevel CMapolinDoc::Zoom(enumZoomLevel level) {
  if (!m_pChart) return ZOOM_LEVEL_9;
  const enumZoomLevel before = m_pChart->GetZoomLevel();
  const enumZoomLevel now = m_pChart->Zoom(level);
  // The levels are compared because the chart may ignore the request; then no change is reported.
  if (now != before) OnZoomLevelChanged();
  return now;
}

int CMapolinDoc::LoadChart(const std::string& path) { return LoadChartFile(path, nullptr); }

int CMapolinDoc::LoadChartFile(const std::string& path, const CGTIFFChartCatalogueEntry* entry) {
  WaitCursor wait;
  // The chart is loaded beside the open one, which stays as it was (view,
  // zoom and centre included) when the new one cannot be opened. Only when
  // memory runs out with both held is the open one let go first.
  auto* chart = new (std::nothrow) CMapolinChart;
  if (!chart) return -1;
  int result = chart->LoadChart(path);
  if (result == -1 && m_pChart) {
    // Frees the old chart's memory for a second try. If that fails too, the document is left
    // without a chart.
    CloseChart();
    result = chart->LoadChart(path);
  }
  if (result != 1) {
    delete chart;
    return result;
  }
  if (entry) chart->TakeCatalogueFacts(*entry);
  // The old chart must go before the pointer is replaced, as CloseChart deletes whatever m_pChart
  // points to.
  CloseChart();
  m_pChart = chart;
  if (m_pChart->IsChanged()) SetModifiedFlag(true);
  m_lastPathName = path;
  if (m_pChart->GetDatum() == 1) {
    SetWgs84Axes();
  } else {
    // Clears the axes so that those of the previous chart do not linger under another datum.
    m_semiMajor = 0;
    m_semiMinor = 0;
  }
  return result;
}

int CMapolinDoc::LoadChartByNumber(const std::string& number, unsigned value) {
  (void)value;  // the catalogue entry's value takes its place
  if (!m_pChartCatalogue) return CHART_ERROR_NOT_IN_CATALOGUE;
  try {
    std::string path;
    unsigned entryValue = 0;
    int found = GetCatalogueChartFile(m_pChartCatalogue, number, &path, &entryValue);
    if (found != 1) return found;
    // The entry the chart was installed with gives the facts a file made
    // elsewhere does not carry.
    const CGTIFFChartCatalogueEntry* entry = nullptr;
    // The first entry with the number is used. If none matches, entry stays null and LoadChartFile
    // skips the catalogue facts.
    for (const CGTIFFChartCatalogueEntry& e : m_pChartCatalogue->GetEntries())
      if (e.m_number == number) {
        entry = &e;
        break;
      }
    return LoadChartFile(path, entry);
  } catch (...) {
    ReportEventLog(EVENTLOG_ERROR_TYPE, 104, 400,
                   Format("CMapolinDoc::LoadChartByNumber(%s) Unknown exception.", number.c_str()));
    // The exception is only logged here; the caller still has to handle it.
    throw;
  }
}

int CMapolinDoc::LoadChartByNumber(CGTIFFChartCatalogue* catalogue, const std::string& number,
                                   unsigned value) {
  // The catalogue stays set for later loads by number, even when this one fails.
  m_pChartCatalogue = catalogue;
  return LoadChartByNumber(number, value);
}

int CMapolinDoc::CloseChart() {
  delete m_pChart;
  // With the pointer null, a repeated call or the destructor deletes nothing twice.
  m_pChart = nullptr;
  return 1;
}

int CMapolinDoc::Close() {
  CloseChart();
  // Sent after the chart is gone, so the view already finds the document empty.
  if (CView* view = GetFirstView()) view->OnUpdate(nullptr, kChartClosedHint, nullptr);
  return 1;
}

int CMapolinDoc::ImportChartTIFF(const std::string& path) {
  WaitCursor wait;
  return m_pChart ? m_pChart->ImportChartTIFF(path) : 0;
}

void CMapolinDoc::SetWgs84Axes() {
  m_semiMajor = kWgs84SemiMajor;
  m_semiMinor = kWgs84SemiMinor;
}

int CMapolinDoc::GetLines(const tagXY* from, const tagXY* to, tagLine** lines, int* count) {
  if (m_pChart) return m_pChart->GetLines(from, to, lines, count);
  // Without a chart the caller's earlier array is freed here, so *lines must be null or come from
  // ::operator new, never an uninitialised pointer.
  if (lines && *lines) {
    ::operator delete(*lines);
    *lines = nullptr;
  }
  if (count) *count = 0;
  return 0;
}

void CMapolinDoc::SetDatum(DATUM_TYPE d) {
  if (!m_pChart) return;
  m_pChart->SetDatum(d);
  // Only datum 1 brings its own axes and projection type; any other leaves both as they are.
  if (d == 1) {
    SetWgs84Axes();
    m_projectionType = 7;
  }
}

void CMapolinDoc::SetDepthUnits(DEPTH_UNIT u) {
  // Returning early also keeps a document without a chart from being marked modified; the chart
  // setters below do the same.
  if (!m_pChart) return;
  m_pChart->SetDepthUnits(u);
  SetModifiedFlag(true);
}

void CMapolinDoc::SetTopLeft(const GeoPixPtDef& p) {
  if (!m_pChart) return;
  m_pChart->SetTopLeft(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetBottomRight(const GeoPixPtDef& p) {
  if (!m_pChart) return;
  m_pChart->SetBottomRight(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetMeridian(const GeoPixPtDef& p) {
  if (!m_pChart) return;
  m_pChart->SetMeridian(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetTopLeftPt(const CPoint& p) {
  if (!m_pChart) return;
  m_pChart->SetTopLeftPt(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetBottomRightPt(const CPoint& p) {
  if (!m_pChart) return;
  m_pChart->SetBottomRightPt(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetMeridianPt(const CPoint& p) {
  if (!m_pChart) return;
  m_pChart->SetMeridianPt(p);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetBoundingVertexes(const std::vector<GeoPixPtDef>& v) {
  if (!m_pChart) return;
  m_pChart->SetBoundingVertexes(v);
  SetModifiedFlag(true);
}
void CMapolinDoc::SetGenInfoMarkPos(const tagXY& p) {
  if (!m_pChart) return;
  m_pChart->SetGenInfoMarkPos(p);
  SetModifiedFlag(true);
}
// The axes and the projection type belong to the document, so these three setters work and mark it
// modified even without a chart. The next successful load overwrites the axes but not the
// projection type.
void CMapolinDoc::SetSemiMajor(double a) {
  m_semiMajor = a;
  SetModifiedFlag(true);
}
void CMapolinDoc::SetSemiMinor(double b) {
  m_semiMinor = b;
  SetModifiedFlag(true);
}
void CMapolinDoc::SetProjectionType(short type) {
  m_projectionType = type;
  SetModifiedFlag(true);
}
