// The chart window's layers, one table in drawing order (BuiltInLayers):
// below the EBLs the corrections, notes, dividers and boundaries; then the
// EBLs; above them the waypoints, routes, tidal ports, the wreck search
// circle, tidal diamonds, wrecks and the passage plan; over all of them what
// moves (the active waypoint's flash, targets, the track, the vessel). A
// screen paint, the kept picture (KeptLayerPicture.h) and a print all go
// through the table; a new layer is one row.
//
// The pictures a chart view keeps from one screen paint to the next: the
// chart with the symbols of the layers that stay put, and the whole last
// picture with every label, target and the vessel.
//
// Whether a kept picture still shows what would be drawn is not left to
// whoever changes the objects: every screen paint first sums up, layer by
// layer and thing by thing, what would be drawn. The layers without a read
// sum and the track and vessel are drawn into a context that draws nothing
// and sums up each primitive with the whole state it is drawn in (pens,
// brushes, fonts, colours, clipping, the pixels of the images drawn, and
// every label handed to the placer); the waypoints, the routes and the
// targets, thousands of them, by what their drawing reads. The still picture
// is used while its layers' sums, the chart's own key (chart, colours, part
// shown, window) and the palette stay the same; the last picture while the
// moving things' sums stay the same too. Once a second (on every paint in
// the tests) what is summed by what it reads is drawn into the summing
// context as well: a drawing that changed while what it reads did not is
// drawn anew.
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/ColourPalette.h"
#include "foundation/InputSum.h"
#include "foundation/LabelPlacer.h"
#include "foundation/ProgramOptions.h"
#include "georef/ChartPrintOptions.h"
#include "instruments/Arpa.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/qt/QtDC.h"

namespace {

bool g_keepLayerPictures = true;
bool g_proveEveryPaint = false;
int g_keyMisses = 0;

}  // namespace

// Draws nothing: sums up every primitive with the state it would be drawn
// in, and the box of the device's pixels it would touch. Text is measured by
// the context the layers are drawn into, so that they lay themselves out as
// they will be drawn.
class CLayerSummingDC : public CDC {
 public:
  explicit CLayerSummingDC(CDC& measure) : CDC(DeviceOf(measure)), m_measure(measure) {
    const CDCState& st = measure.State();
    SelectPen(st.pen);
    SelectBrush(st.brush);
    SelectFont(st.font);
    SetTextColor(st.textColour);
    SetBkColor(st.bkColour);
    SetBkMode(st.bkMode);
    SetTextAlign(st.textAlign);
    SetPolyFillMode(st.fillMode);
    SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
    MoveTo(st.position);
    for (const CDCClip& clip : st.clips) {
      if (clip.kind == CDCClip::Rect) {
        SetViewportOrg(0, 0);
        IntersectClipRect(clip.rect);
        SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
      } else {
        SetViewportOrg(0, 0);
        IntersectClipPolygon(clip.points.data(), int(clip.points.size()), clip.fillMode);
        SetViewportOrg(st.viewportOrg.x, st.viewportOrg.y);
      }
    }
    m_count = 0;
  }

  uint64_t Sum() const { return m_sum.Get(); }
  // Primitives drawn (clipping and saved states not counted).
  int Count() const { return m_count; }
  // The device pixels the primitives touch (with a margin for pens and
  // smoothing); empty when none.
  const CRect& Bounds() const { return m_bounds; }
  // The sum so far, then a new sum and no bounds (one thing summed after
  // another in the same state).
  uint64_t Take() {
    const uint64_t value = m_sum.Get();
    m_sum = CInputSum();
    m_bounds = CRect();
    return value;
  }
  // Adds to the sum what a placer was handed: the symbols' boxes and each
  // label's places and text, drawn here at its preferred place.
  void SumHanded(const CLabelPlacer::Handed& handed) {
    const CRect bounds = m_bounds;
    m_sum.Value(handed.symbols.size());
    for (const CLabelPlacer::Symbol& s : handed.symbols) {
      m_sum.Rect(s.box);
      m_sum.Value(s.keepClear);
      m_sum.Value(s.importance);
    }
    m_sum.Value(handed.labels.size());
    for (const CLabelPlacer::Label& label : handed.labels) {
      m_sum.Value(label.priority);
      m_sum.Rect(label.object);
      m_sum.Rect(label.preferred);
      m_sum.Text(label.text);
      m_sum.Value(label.margin);
      m_sum.Value(label.leader);
      const int level = SaveDC();
      if (label.draw) label.draw(this, label.preferred);
      RestoreDC(level);
    }
    // A label's pixels are the placer's to find.
    m_bounds = bounds;
  }

 protected:
  void DoLine(CPoint from, CPoint to) override {
    Begin(1);
    m_sum.Point(from);
    m_sum.Point(to);
    const CPoint both[2] = {from, to};
    PointsBounds(both, 2);
  }
  void DoPolyline(const CPoint* points, int count) override {
    Begin(2);
    Points(points, count);
    PointsBounds(points, count);
  }
  void DoPolygon(const CPoint* points, int count) override {
    Begin(3);
    Points(points, count);
    PointsBounds(points, count);
  }
  void DoRectangle(const CRect& r) override {
    Begin(4);
    m_sum.Rect(r);
    ShapeBounds(r);
  }
  void DoEllipse(const CRect& r) override {
    Begin(5);
    m_sum.Rect(r);
    ShapeBounds(r);
  }
  void DoFillRect(const CRect& r, const CBrush& brush) override {
    Begin(6);
    m_sum.Rect(r);
    Brush(brush);
    AddBounds(r, 1);
  }
  void DoSetPixel(CPoint p, COLORREF colour) override {
    Begin(7);
    m_sum.Point(p);
    m_sum.Value(colour);
    AddBounds(CRect(p.x, p.y, p.x + 1, p.y + 1), 1);
  }
  void DoTextOut(CPoint p, std::string_view text) override {
    Begin(8);
    m_sum.Point(p);
    m_sum.Text(text);
    // Wherever the alignment puts it, the text lies within its extent of p.
    const CSize size = Measuring().GetTextExtent(text);
    const int reach = TextReach(size);
    AddBounds(CRect(p.x - reach, p.y - reach, p.x + reach, p.y + reach), 2);
  }
  int DoDrawText(std::string_view text, const CRect& rect, unsigned format) override {
    Begin(9);
    m_sum.Rect(rect);
    m_sum.Value(format);
    m_sum.Text(text);
    CRect measured = rect;
    const int height = Measuring().DrawText(text, measured, format | DT_CALCRECT);
    // Unclipped text may stand out of its box on any side by its own size.
    const int reach = TextReach(CSize(measured.Width(), std::max(height, measured.Height())));
    CRect box = rect;
    box.InflateRect(reach, reach);
    AddBounds(box, 2);
    return height;
  }
  CRect DoCalcTextRect(std::string_view text, const CRect& rect, unsigned format) const override {
    CRect measured = rect;
    Measuring().DrawText(text, measured, format | DT_CALCRECT);
    return measured;
  }
  CSize DoTextExtent(std::string_view text) const override {
    return Measuring().GetTextExtent(text);
  }
  TEXTMETRIC DoTextMetrics() const override { return Measuring().GetTextMetrics(); }
  void DoDrawImage(const CRect& dest, const CDCImage& image, const CRect& src) override {
    Begin(10);
    m_sum.Rect(dest);
    m_sum.Rect(src);
    Image(image);
    AddBounds(dest, 1);
  }
  void OnStateEvent(int kind, int level) override {
    m_sum.Value(kind);
    m_sum.Value(level);
    Clips();
  }

 private:
  static Device DeviceOf(CDC& dc) {
    Device device;
    device.width = dc.GetDeviceCaps(HORZRES);
    device.height = dc.GetDeviceCaps(VERTRES);
    device.dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    device.dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    device.widthMM = dc.GetDeviceCaps(HORZSIZE);
    device.heightMM = dc.GetDeviceCaps(VERTSIZE);
    device.printing = dc.IsPrinting();
    return device;
  }
  // The measuring context with this one's font.
  CDC& Measuring() const {
    if (!(m_measure.GetFont() == GetFont())) m_measure.SelectFont(GetFont());
    return m_measure;
  }
  // A primitive with the whole state it is drawn in. The binding names every
  // field of the state, so a field added to CDCState does not compile here
  // until it is summed (or said here why it need not be).
  void Begin(int op) {
    ++m_count;
    m_sum.Value(op);
    const auto& [pen, brush, font, textColour, bkColour, bkMode, textAlign, fillMode, position,
                 viewportOrg, clipped, clips] = State();
    m_sum.Pen(pen);
    Brush(brush);
    m_sum.Font(font);
    m_sum.Value(textColour);
    m_sum.Value(bkColour);
    m_sum.Value(bkMode);
    m_sum.Value(textAlign);
    m_sum.Value(fillMode);
    m_sum.Point(viewportOrg);
    // The current position reaches the picture only through the ends of the
    // lines drawn, which their primitives sum; the clipping is summed at each
    // change of it (OnStateEvent).
    static_cast<void>(position);
    static_cast<void>(clipped);
    static_cast<void>(clips);
  }
  void Clips() {
    const CDCState& st = State();
    m_sum.Value(st.clipped);
    m_sum.Value(st.clips.size());
    for (const CDCClip& clip : st.clips) {
      const auto& [kind, rect, points, clipFillMode] = clip;
      m_sum.Value(int(kind));
      m_sum.Rect(rect);
      m_sum.Value(clipFillMode);
      Points(points.data(), int(points.size()));
    }
  }
  void Points(const CPoint* points, int count) {
    m_sum.Value(count);
    if (count > 0) m_sum.Bytes(points, sizeof(CPoint) * size_t(count));
  }
  void Brush(const CBrush& brush) {
    const auto& [style, hatch, colour, pattern] = brush;
    m_sum.Value(style);
    m_sum.Value(hatch);
    m_sum.Value(colour);
    if (pattern) Image(*pattern);
  }
  // An image by its pixels and colours, not by where they are kept.
  void Image(const CDCImage& image) {
    m_sum.Value(image.width);
    m_sum.Value(image.height);
    m_sum.Value(int(image.format));
    m_sum.Value(image.bottomUp);
    m_sum.Value(image.transparentIndex);
    m_sum.Value(image.colourCount);
    if (image.IsNull()) return;
    const size_t row = size_t(CDCImage::BytesPerRow(image.format, image.width));
    for (int y = 0; y < image.height; ++y) m_sum.Bytes(image.Row(y), row);
    if (image.colours && image.colourCount > 0)
      m_sum.Bytes(image.colours, sizeof(uint32_t) * size_t(image.colourCount));
  }
  // How far a text of that size can reach from where it is put (turned text
  // reaches round).
  int TextReach(CSize size) const {
    const int w = std::abs(size.cx), h = std::abs(size.cy);
    return GetFont().escapement != 0 ? w + h : std::max(w, h);
  }
  // Adds a logical box grown by margin pixels, in device pixels.
  void AddBounds(CRect box, int margin) {
    box.NormalizeRect();
    box.OffsetRect(State().viewportOrg.x, State().viewportOrg.y);
    box.InflateRect(margin, margin);
    if (m_bounds.IsRectEmpty())
      m_bounds = box;
    else
      m_bounds = CRect(std::min(m_bounds.left, box.left), std::min(m_bounds.top, box.top),
                       std::max(m_bounds.right, box.right), std::max(m_bounds.bottom, box.bottom));
  }
  int PenMargin() const { return std::max(1, State().pen.width) / 2 + 3; }
  void PointsBounds(const CPoint* points, int count) {
    if (count <= 0) return;
    CRect box(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
    for (int i = 1; i < count; ++i) {
      box.left = std::min(box.left, points[i].x);
      box.top = std::min(box.top, points[i].y);
      box.right = std::max(box.right, points[i].x + 1);
      box.bottom = std::max(box.bottom, points[i].y + 1);
    }
    AddBounds(box, PenMargin());
  }
  void ShapeBounds(const CRect& r) { AddBounds(r, PenMargin()); }

  CDC& m_measure;
  CInputSum m_sum;
  CRect m_bounds;
  int m_count = 0;
};

namespace {

// The part of the key of anything drawn that the view gives: the chart's own
// key (chart, colours, part shown, window), the palette and the picture's size.
// What a view shows: the chart, the part of it shown and its place in the
// window, the palette and the picture's size; without where, all but where
// that part starts on the chart (what a pan leaves as it is).
uint64_t ViewKey(const CMapolinChart::tagPictureKey& key, int width, int height, bool where) {
  CInputSum sum;
  sum.Value(key.generation);
  sum.Value(key.bits);
  sum.Value(key.colourCount);
  sum.Value(key.colourHash);
  sum.Bytes(key.client, sizeof key.client);
  sum.Bytes(key.dest, sizeof key.dest);
  // The part of the chart shown: where it starts, then its size.
  sum.Bytes(where ? key.src : key.src + 2, (where ? 4 : 2) * sizeof(int));
  sum.Value(key.outside);
  sum.Value(GetColourPalette());
  sum.Bytes(GetPaletteBrightnessFactors(), 3 * sizeof(double));
  sum.Value(width);
  sum.Value(height);
  return sum.Get();
}

}  // namespace

void CZARNView::SetKeepLayerPictures(bool keep) { g_keepLayerPictures = keep; }
bool CZARNView::GetKeepLayerPictures() { return g_keepLayerPictures; }
int CZARNView::GetLayerPictureBuilds() const { return m_keptPicture ? m_keptPicture->Builds() : 0; }
int CZARNView::GetLayerPictureUses() const { return m_keptPicture ? m_keptPicture->Uses() : 0; }
int CZARNView::GetFrameReuses() const { return m_keptPicture ? m_keptPicture->Reuses() : 0; }
int CZARNView::GetPartialRepaints() const { return m_keptPicture ? m_keptPicture->Mends() : 0; }
void CZARNView::SetProveEveryPaint(bool prove) { g_proveEveryPaint = prove; }
int CZARNView::GetKeyMisses() { return g_keyMisses; }

bool CZARNView::ClipToChartOutline(CDC* dc) {
  CZARNDoc* doc = GetDocument();
  const std::vector<GeoPixPtDef>& vertexes = doc->GetBoundingVertexes();
  if (vertexes.size() < 3) return false;
  std::vector<CPoint> points(vertexes.size());
  for (size_t i = 0; i < vertexes.size(); ++i)
    doc->GeoToClient(tagXY{vertexes[i].X, vertexes[i].Y}, &points[i], false);
  dc->IntersectClipPolygon(points.data(), int(points.size()), WINDING);
  return true;
}

namespace {

using Stratum = CKeptLayerPicture::Stratum;
using Plan = CKeptLayerPicture::Plan;

CChartObjectDoc* ObjectsOf(const CZARNView& view) { return view.GetDocument()->GetObjectDoc(); }
CProgramModel& ModelOf(const CZARNView& view) { return view.Host().Model(); }

// A print scaling set for one layer's print, reset however it ends.
struct PrintScaling {
  explicit PrintScaling(void (*reset)()) : m_reset(reset) {}
  ~PrintScaling() { m_reset(); }
  PrintScaling(const PrintScaling&) = delete;
  PrintScaling& operator=(const PrintScaling&) = delete;
  void (*m_reset)();
};

// The tidal ports of the tide engine, as markers with the program's label
// mode.
int DrawTidalPorts(CDC* dc, CTideEngine& engine, CChartObjectDoc* chart) {
  if (!engine.GetDisplayPorts()) return CZARNView::ChartLayer::kNotShown;
  for (const CTidalPort* port : engine.GetPorts()) {
    if (!port) continue;
    CTidePort marker;
    marker.m_Name = port->m_name;
    marker.m_Position = tagXY{port->m_longitude, port->m_latitude};
    marker.m_nLabelMode = g_ProgramOptions.nTidalPortLabelMode;
    marker.m_bShown = 1;
    marker.Draw(dc, chart, 0);
  }
  return 1;
}

// The shown diamonds with what the display mode asks for, placed through
// the chart's objects (screen or page) and drawn at scale.
int DrawDiamondRecords(CDC* dc, CTidalDiamond* diamonds, CChartObjectDoc* chart, double scale) {
  const int mode = diamonds->GetDisplayMode();
  if (!(mode & (DIAMOND_SHOW | DIAMOND_REALTIME_STREAMS | DIAMOND_SET_AND_DRIFT)))
    return CZARNView::ChartLayer::kNotShown;
  for (TidalDiamondDef& rec : diamonds->Records()) {
    if (rec.m_nShown != 1) continue;
    CPoint p;
    if (chart->GeoToClient(rec.m_Position, &p, false) != 1) continue;
    if (mode & DIAMOND_SHOW) diamonds->DrawDiamond(dc, p.x, p.y, scale, &rec, RGB(255, 0, 255));
    if (mode & DIAMOND_REALTIME_STREAMS)
      diamonds->DrawStreamArrow(dc, p.x, p.y, scale, &rec, RGB(255, 0, 0));
    if (mode & DIAMOND_SET_AND_DRIFT) diamonds->DrawStreamLabel(dc, p.x, p.y, &rec, scale);
  }
  return 1;
}

// On the screen the diamonds grow with the chart's zoom.
int DrawTidalDiamonds(CDC* dc, CTidalDiamond* diamonds, CZARNDoc* doc) {
  const CSize& size = doc->GetSize();
  const double scale = size.cx ? double(doc->GetScaledSize().cx) / size.cx : 1.0;
  return DrawDiamondRecords(dc, diamonds, doc->GetObjectDoc(), scale);
}

// Over the symbols the waypoint and route layers drew: the active
// waypoint's flash, only on a layer and a route that are shown.
int DrawWaypointFlash(CDC* dc, tagProgramLists& lists, CChartObjectDoc* chart) {
  const CWaypointList* waypoints = &lists.waypoints;
  if (waypoints->m_bDisplay)
    for (int i = 1; i <= waypoints->GetCount(); ++i)
      waypoints->GetListItemAt(i)->DrawFlash(dc, chart);
  const CRouteList* routes = &lists.routes;
  if (routes->m_bDisplay)
    for (int r = 1; r <= routes->GetCount(); ++r) {
      const CRoute* route = routes->GetListItemAt(r);
      if (!route->m_bShown) continue;
      for (int p = 1; p <= route->GetCount(); ++p)
        route->GetRouteWaypoint(p)->m_Waypoint.DrawFlash(dc, chart);
    }
  return 1;
}

int DrawEbls(CZARNView& view, CDC* dc, int) {
  const tagXY position = view.VesselPosition();
  return ModelOf(view).Lists().ebls.Draw(dc, &position, ObjectsOf(view), false);
}

int DrawWaypoints(CZARNView& view, CDC* dc, int) {
  return ModelOf(view).Lists().waypoints.Draw(dc, ObjectsOf(view), false);
}

void ReadWaypoints(CZARNView& view, CInputSum& sum, const CDC* dc, int) {
  ModelOf(view).Lists().waypoints.SumDrawInputs(sum, dc, ObjectsOf(view));
}

int DrawRoutes(CZARNView& view, CDC* dc, int) {
  return ModelOf(view).Lists().routes.Draw(dc, ObjectsOf(view), false);
}

void ReadRoutes(CZARNView& view, CInputSum& sum, const CDC* dc, int) {
  ModelOf(view).Lists().routes.SumDrawInputs(sum, dc, ObjectsOf(view));
}

int DrawPassagePlan(CZARNView& view, CDC* dc, int) {
  CPassagePlan* plan = ModelOf(view).GetPassagePlan();
  return plan ? plan->Draw(dc, ObjectsOf(view), false) : CZARNView::ChartLayer::kNotShown;
}

// The track's drawing result does not end the picture.
int DrawTrack(CZARNView& view, CDC* dc, int) {
  const tagXY position = view.VesselPosition();
  ModelOf(view).Lists().track.Draw(dc, ObjectsOf(view), false, &position);
  return 1;
}

int DrawVessel(CZARNView& view, CDC* dc, int) {
  return ModelOf(view).Vessel().Draw(dc, ObjectsOf(view), 0);
}

int DrawAisTargetThing(CZARNView& view, CDC* dc, int index) {
  CAis* ais = &ModelOf(view).Ais();
  DrawAisTarget(dc, ais->GetpTarget(index), ObjectsOf(view), false, ais->GetLabelTargets() ? 1 : 0,
                index == ais->GetActiveTargetIndex() ? 1 : 0);
  return 1;
}

void ReadAisTargetThing(CZARNView& view, CInputSum& sum, const CDC* dc, int index) {
  CAis* ais = &ModelOf(view).Ais();
  ReadAisTargetPicture(dc, ais->GetpTarget(index), false, ais->GetLabelTargets() ? 1 : 0,
                       index == ais->GetActiveTargetIndex() ? 1 : 0)
      .Sum(sum);
}

std::vector<int> AisTargetIndexes(const CZARNView& view) {
  std::vector<int> targets;
  for (int i = 0; i < ModelOf(view).Ais().GetNoTargets(); ++i) targets.push_back(i);
  return targets;
}

// Radar targets in the colours of their state; named when "Label ARPA
// Targets" is on.
int DrawArpaTargetThing(CZARNView& view, CDC* dc, int slot) {
  CARPA* arpa = &ModelOf(view).Arpa();
  if (const CTarget* target = arpa->GetTarget(slot))
    DrawTargetSymbol(dc, target, ObjectsOf(view), 0, std::string(), arpa->GetLabelTargets());
  return 1;
}

void ReadArpaTargetThing(CZARNView& view, CInputSum& sum, const CDC* dc, int slot) {
  CARPA* arpa = &ModelOf(view).Arpa();
  ReadTargetPicture(dc, arpa->GetTarget(slot), std::string(), arpa->GetLabelTargets()).Sum(sum);
}

std::vector<int> ArpaTargetSlots(const CZARNView& view) {
  std::vector<int> taken;
  CARPA& arpa = ModelOf(view).Arpa();
  for (int slot = 0; slot < arpa.GetHighestTargetIndex(); ++slot)
    if (const CTarget* target = arpa.GetTarget(slot); target && target->GetTargetNumber() != -1)
      taken.push_back(slot);
  return taken;
}

std::vector<int> TheVessel(const CZARNView&) {
  // The model always holds the vessel.
  return std::vector<int>{0};
}

// --- how the layers print: each with its print options' choice and the
// print scaling of its kind of object

int PrintDividers(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.dividers) return 1;
  SetDividerPrintScaling(ObjectsOf(view), false, o.labelMode);
  PrintScaling reset(&ResetDividerPrintScaling);
  return view.GetDocument()->GetDividerList().Draw(dc, ObjectsOf(view), false);
}

int PrintBoundaries(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.boundaries) return 1;
  SetBoundaryPrintScaling(ObjectsOf(view), false, o.labelMode);
  PrintScaling reset(&ResetBoundaryPrintScaling);
  return ModelOf(view).Lists().boundaries.Draw(dc, ObjectsOf(view), false);
}

int PrintEbls(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.ebls) return 1;
  const tagXY position = view.VesselPosition();
  SetEBLPrintScaling(ObjectsOf(view), false);
  PrintScaling reset(&ResetEBLPrintScaling);
  return ModelOf(view).Lists().ebls.Draw(dc, &position, ObjectsOf(view), false);
}

int PrintWaypoints(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.waypoints) return 1;
  SetWaypointPrintScaling(ObjectsOf(view), false);
  PrintScaling reset(&ResetWaypointPrintScaling);
  return ModelOf(view).Lists().waypoints.Print(dc, ObjectsOf(view), false, o.labelMode);
}

int PrintRoutes(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.routes) return 1;
  SetWaypointPrintScaling(ObjectsOf(view), false);
  PrintScaling reset(&ResetWaypointPrintScaling);
  return ModelOf(view).Lists().routes.Print(dc, ObjectsOf(view), false, o.labelMode);
}

// On paper with the routes.
int PrintPassagePlan(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  CPassagePlan* plan = ModelOf(view).GetPassagePlan();
  if (!o.routes || !plan) return 1;
  SetPassagePlanPrintScaling(ObjectsOf(view), false);
  PrintScaling reset(&ResetPassagePlanPrintScaling);
  return plan->Draw(dc, ObjectsOf(view), false);
}

int PrintAisTargets(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.targets) return 1;
  CAis* ais = &ModelOf(view).Ais();
  SetTargetPrintScaling(ObjectsOf(view), 0);
  const int active = ais->GetActiveTargetIndex();
  for (int i = 0; i < ais->GetNoTargets(); ++i)
    DrawAisTarget(dc, ais->GetpTarget(i), ObjectsOf(view), false, ais->GetLabelTargets() ? 1 : 0,
                  i == active ? 1 : 0);
  ResetTargetPrintScaling();
  return 1;
}

int PrintTrack(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.vesselTrack) return 1;
  const tagXY position = view.VesselPosition();
  CVesselTrack* track = &ModelOf(view).Lists().track;
  track->SetPrintScaling(ObjectsOf(view), false);
  const int result = track->Draw(dc, ObjectsOf(view), false, &position);
  track->ResetPrintScaling();
  return result;
}

// The tidal streams on paper: the diamonds with their arrows and set and
// drift as the screen shows them, at the page's pixel scaling.
int PrintTidalStreams(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.tidalStreams) return 1;
  CChartObjectDoc* chart = ObjectsOf(view);
  const double scale =
      std::max(1.0, (chart->GetPrintPixelScalingX() + chart->GetPrintPixelScalingY()) / 2);
  const int result = DrawDiamondRecords(dc, &ModelOf(view).TidalDiamonds(), chart, scale);
  return result == CZARNView::ChartLayer::kNotShown ? 1 : result;
}

int PrintVessel(CZARNView& view, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.vessel) return 1;
  CVessel* vessel = &ModelOf(view).Vessel();
  CChartObjectDoc* chart = ObjectsOf(view);
  const uint8_t anchor = vessel->GetShowAnchorAlarm();
  const uint8_t mob = vessel->GetShowManOverboard();
  const uint8_t rings = vessel->GetShowRangeRings();
  vessel->SetShowAnchorAlarm(o.anchorAlarms);
  vessel->SetShowManOverboard(o.manOverboard);
  vessel->SetShowRangeRings(o.vesselRangeRings);
  SetWaypointPrintScaling(chart, false);
  SetTargetPrintScaling(chart, 0);
  const int result = vessel->Print(dc, chart, 0);
  ResetTargetPrintScaling();
  ResetWaypointPrintScaling();
  vessel->SetShowAnchorAlarm(anchor);
  vessel->SetShowManOverboard(mob);
  vessel->SetShowRangeRings(rings);
  return result;
}

}  // namespace

// The chart's layers, in drawing order.
std::vector<CZARNView::ChartLayer> CZARNView::BuiltInLayers() {
  using Layer = ChartLayer;
  return {
      // Below the EBLs.
      {.name = "corrections",
       .stratum = Stratum::kLower,
       .draw =
           [](CZARNView& view, CDC* dc, int) {
             return ModelOf(view).Lists().corrections.Draw(dc, ObjectsOf(view), false);
           },
       .printed = false},
      {.name = "notes",
       .stratum = Stratum::kLower,
       .draw = [](CZARNView& view, CDC* dc,
                  int) { return ModelOf(view).Lists().notes.Draw(dc, ObjectsOf(view), false); },
       .printed = false},
      {.name = "dividers",
       .stratum = Stratum::kLower,
       .draw =
           [](CZARNView& view, CDC* dc, int) {
             return view.GetDocument()->GetDividerList().Draw(dc, ObjectsOf(view), false);
           },
       .print = PrintDividers,
       .printOrder = 5},
      {.name = "boundaries",
       .stratum = Stratum::kLower,
       .draw =
           [](CZARNView& view, CDC* dc, int) {
             return ModelOf(view).Lists().boundaries.Draw(dc, ObjectsOf(view), false);
           },
       .print = PrintBoundaries,
       .printOrder = 4},
      // Drawn on every paint: while an EBL is drawn the upper layers are not
      // kept.
      {.name = "ebls",
       .stratum = Stratum::kBetween,
       .draw = DrawEbls,
       .print = PrintEbls,
       .printOrder = 6},
      // Above the EBLs and under every waypoint, route, target and the
      // vessel: the marks that give way where symbols crowd.
      {.name = "tidal ports",
       .stratum = Stratum::kUpper,
       .draw = [](CZARNView& view, CDC* dc,
                  int) { return DrawTidalPorts(dc, ModelOf(view).TideEngine(), ObjectsOf(view)); },
       .printed = false},
      // --- wreck search circle (never named)
      {.stratum = Stratum::kUpper,
       .draw =
           [](CZARNView& view, CDC* dc, int) {
             view.DrawWreckSearchCircle(dc);
             return 1;
           },
       .printed = false},
      {.name = "tidal diamonds",
       .stratum = Stratum::kUpper,
       .draw =
           [](CZARNView& view, CDC* dc, int) {
             return DrawTidalDiamonds(dc, &ModelOf(view).TidalDiamonds(), view.GetDocument());
           },
       .print = PrintTidalStreams},
      // --- wreck layer
      {.name = "wrecks",
       .stratum = Stratum::kUpper,
       .draw = [](CZARNView& view, CDC* dc,
                  int) { return view.DrawWrecks(dc) ? 1 : Layer::kNotShown; },
       .printed = false},
      // Above the EBLs; the waypoints and routes, thousands of them, summed
      // by what their drawing reads.
      {.name = "waypoints",
       .stratum = Stratum::kUpper,
       .draw = DrawWaypoints,
       .read = ReadWaypoints,
       .print = PrintWaypoints,
       .printOrder = 1},
      {.name = "routes",
       .stratum = Stratum::kUpper,
       .draw = DrawRoutes,
       .read = ReadRoutes,
       .print = PrintRoutes,
       .printOrder = 2},
      {.name = "passage plan",
       .stratum = Stratum::kUpper,
       .draw = DrawPassagePlan,
       .print = PrintPassagePlan,
       .printOrder = 3},
      // What moves, thing by thing over the kept picture.
      {.stratum = Stratum::kMoving,
       .draw = [](CZARNView& view, CDC* dc,
                  int) { return DrawWaypointFlash(dc, ModelOf(view).Lists(), ObjectsOf(view)); },
       .printed = false},
      {.name = "ais targets",
       .stratum = Stratum::kMoving,
       .draw = DrawAisTargetThing,
       .read = ReadAisTargetThing,
       .things = AisTargetIndexes,
       .print = PrintAisTargets,
       .printOrder = 9},
      {.name = "arpa targets",
       .stratum = Stratum::kMoving,
       .draw = DrawArpaTargetThing,
       .read = ReadArpaTargetThing,
       .things = ArpaTargetSlots,
       .printed = false},
      {.name = "vessel track",
       .stratum = Stratum::kMoving,
       .draw = DrawTrack,
       .print = PrintTrack,
       .printOrder = 7},
      {.name = "vessel",
       .stratum = Stratum::kMoving,
       .draw = DrawVessel,
       .things = TheVessel,
       .namedWhenEmpty = false,
       .print = PrintVessel,
       .printOrder = 8},
  };
}

std::vector<CZARNView::ChartLayer>& CZARNView::Layers() {
  static std::vector<ChartLayer> table = BuiltInLayers();
  return table;
}

bool CZARNView::DrawLayer(CDC* dc, size_t row, std::vector<std::string>& names, int& result) {
  const ChartLayer& layer = Layers()[row];
  const int drawn = layer.draw(*this, dc, 0);
  if (drawn == ChartLayer::kNotShown) return true;
  if (layer.name) names.push_back(layer.name);
  result = drawn;
  return result == 1;
}

std::vector<CZARNView::MovingThing> CZARNView::MovingThings() const {
  std::vector<MovingThing> things;
  const std::vector<ChartLayer>& table = Layers();
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum != Stratum::kMoving) continue;
    if (!table[row].things) {
      things.push_back({int(row), 0});
      continue;
    }
    for (int index : table[row].things(*this)) things.push_back({int(row), index});
  }
  return things;
}

void CZARNView::NameMovingLayers(const std::vector<MovingThing>& things,
                                 std::vector<std::string>& names) const {
  const std::vector<ChartLayer>& table = Layers();
  for (size_t row = 0; row < table.size(); ++row) {
    const ChartLayer& layer = table[row];
    if (layer.stratum != Stratum::kMoving || !layer.name) continue;
    const bool any = std::any_of(things.begin(), things.end(),
                                 [&](const MovingThing& t) { return size_t(t.layer) == row; });
    if (any || layer.namedWhenEmpty) names.push_back(layer.name);
  }
}

int CZARNView::DrawMovingThing(CDC* dc, const MovingThing& thing) {
  // Each is drawn in the state it is given, whatever the one before left:
  // a picture mended in part draws some of them only.
  struct Saved {
    CDC* dc;
    int level;
    ~Saved() { dc->RestoreDC(level); }
  } saved{dc, dc->SaveDC()};
  const int drawn = Layers()[size_t(thing.layer)].draw(*this, dc, thing.index);
  return drawn == ChartLayer::kNotShown ? 1 : drawn;
}

tagXY CZARNView::VesselPosition() const { return ModelOf(*this).Vessel().GetPosition(); }

int CZARNView::PrintLayers(CDC* dc, const tagChartPrintOptions& options) {
  const std::vector<ChartLayer>& table = Layers();
  std::vector<size_t> rows;
  for (size_t row = 0; row < table.size(); ++row)
    if (table[row].printed) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(),
                   [&](size_t a, size_t b) { return table[a].printOrder < table[b].printOrder; });
  for (size_t row : rows) {
    const ChartLayer& layer = table[row];
    int result = 1;
    if (layer.print) {
      result = layer.print(*this, dc, options);
    } else if (layer.stratum == Stratum::kMoving) {
      for (const MovingThing& thing : MovingThings())
        if (size_t(thing.layer) == row && result == 1) result = DrawMovingThing(dc, thing);
    } else {
      std::vector<std::string> names;
      DrawLayer(dc, row, names, result);
    }
    if (result != 1 && result != ChartLayer::kNotShown) return result;
  }
  return 1;
}

// --- the paint

void CZARNView::BeginLayerPicture(CDC* dc) {
  if (!m_keptPicture) m_keptPicture = std::make_unique<CKeptLayerPicture>();
  m_keptPicture->BeginPaint(g_keepLayerPictures && dc && dc == PaintContext() && !dc->IsPrinting());
}

int CZARNView::DrawLayers(CDC* dc, int chartResult, bool itemsUpdated) {
  CZARNDoc* doc = GetDocument();
  CKeptLayerPicture& kept = *m_keptPicture;
  if (kept.Active() && kept.CurrentPlan() == Plan::kReuse) {
    // Nothing changed: the off-screen picture is this paint's, and the
    // window has nothing new to show.
    m_drawnLayers = kept.LastPictureNames();
    m_pictureChanged = QRegion();
    return 1;
  }
  m_drawnLayers.push_back("chart");
  if (chartResult != 1 || !doc->IsValidChartLoaded()) return chartResult;
  if (!itemsUpdated) UpdateChartItemLayers();

  // Nothing is drawn outside the chart's outline.
  if (ClipToChartOutline(dc)) m_drawnLayers.push_back("clip");
  // Labels stand wholly inside the chart picture shown, never cut by its
  // edge.
  CRect picture;
  if (dc->GetClipBox(&picture) == NULLREGION) picture = CRect();
  m_labelPlacer->SetPicture(picture);
  m_labelLayout->SetPicture(picture);
  if (kept.Prepared()) return DrawOverKeptPicture(dc);
  return DrawEveryLayer(dc);
}

// Every layer drawn (printing, a picture of the window, or nothing kept).
// The layers hand their labels to the placer; they are drawn after every
// symbol, clear of one another, however the drawing ends.
int CZARNView::DrawEveryLayer(CDC* dc) {
  struct LabelLayer {
    CLabelPlacer& placer;
    CDC* dc;
    CLabelPlacer::Scope scope{&placer};
    ~LabelLayer() { placer.Flush(dc, MapPaletteColour(RGB(255, 255, 255))); }
  } labels{*m_labelPlacer, dc};
  const bool overview = GetDocument()->IsOverviewChart();
  const std::vector<ChartLayer>& table = Layers();
  int result = 1;
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum == Stratum::kMoving) continue;
    // An overview chart shows the lower layers only.
    if (overview && table[row].stratum != Stratum::kLower) return 1;
    if (!DrawLayer(dc, row, m_drawnLayers, result)) return result;
  }
  if (overview) return 1;
  const std::vector<MovingThing> things = MovingThings();
  NameMovingLayers(things, m_drawnLayers);
  result = 1;
  for (const MovingThing& thing : things) result = DrawMovingThing(dc, thing);
  return result;
}

// --- summing up the layers

namespace {

// A drawing summed up: what it hands the placer in handed, the pixels it
// touches in bounds; false when it failed.
template <typename Draw>
bool DrawSummed(CLayerSummingDC& sum, Draw draw, CLabelPlacer::Handed& handed, CRect* bounds,
                uint64_t* value) {
  CLabelPlacer placer;
  bool drawn;
  {
    CLabelPlacer::Scope scope(&placer);
    drawn = draw();
  }
  if (bounds) *bounds = sum.Bounds();
  handed = placer.TakeHanded();
  sum.SumHanded(handed);
  *value = sum.Take();
  return drawn;
}

// Read and drawn differ from what they were when last proved.
bool Missed(const std::string& what, uint64_t& provedFor, uint64_t& provedSum, uint64_t read,
            uint64_t drawn) {
  const bool miss = provedFor == read && provedSum != drawn;
  provedFor = read;
  provedSum = drawn;
  // Shown (a few times) on the standard error: a fault of the program that
  // the next paints mend by drawing.
  if (miss && ++g_keyMisses <= 10)
    std::fprintf(stderr, "ZARN chart view: %s drew differently with the same inputs\n",
                 what.c_str());
  return miss;
}

// A key that also changes whenever a proof found the drawing changed.
constexpr uint64_t kProofPrime = 1099511628211ull;

}  // namespace

// Every screen paint first sums up what the layers would draw: the small
// layers by drawing them into a context that draws nothing, the waypoints,
// the routes and the targets (thousands of them) by what their drawing
// reads. What moves is summed thing by thing, with the pixels each touches.
// Now and then (every paint while proving) those read are also drawn into
// the summing context, and a drawing that changed while what it reads did
// not is drawn anew and counted as a miss. The kept picture then plans the
// paint; a paint over the kept still picture starts from it.
bool CZARNView::RestoreChartPicture(CDC* dc, const CMapolinChart::tagPictureKey& chartKey) {
  if (!m_keptPicture) return false;
  CKeptLayerPicture& kept = *m_keptPicture;
  CZARNDoc* doc = GetDocument();
  if (!kept.Active() || dc != PaintContext() || !doc || !doc->IsValidChartLoaded()) return false;
  const int width = m_offscreen.width(), height = m_offscreen.height();
  const uint64_t viewKey = ViewKey(chartKey, width, height, true);
  if (kept.Panning(viewKey, ViewKey(chartKey, width, height, false))) return false;
  std::vector<Stratum> strata;
  for (const ChartLayer& layer : Layers()) strata.push_back(layer.stratum);
  kept.BeginSums(viewKey, strata);
  const bool prove = kept.ProveNow(g_proveEveryPaint);

  const CFont font = dc->GetFont();
  const bool summed = SumLayers(dc, prove);
  dc->SelectFont(font);
  if (!summed) return false;
  switch (kept.Decide(doc->IsOverviewChart())) {
    case Plan::kFull:
      return false;
    case Plan::kDrawOver: {
      const CDCImage image = DCImageOf(kept.StillPixels());
      dc->DrawImage(CRect(0, 0, image.width, image.height), image,
                    CRect(0, 0, image.width, image.height));
      return true;
    }
    case Plan::kMend:
    case Plan::kReuse:
      return true;
  }
  return false;
}

void CZARNView::LetGoPictures() {
  CMapolinView::LetGoPictures();
  if (m_keptPicture) m_keptPicture->LetGo();
}

bool CZARNView::SumLayers(CDC* dc, bool prove) {
  CLayerSummingDC sum(*dc);
  ClipToChartOutline(&sum);
  sum.Take();
  const std::vector<ChartLayer>& table = Layers();
  int result = 1;
  for (size_t row = 0; row < table.size(); ++row)
    if (table[row].stratum == Stratum::kLower && !SumStillLayer(dc, sum, row, prove, result))
      return false;
  if (GetDocument()->IsOverviewChart()) return true;
  SumBetweenLayers(dc);
  for (size_t row = 0; row < table.size(); ++row)
    if (table[row].stratum == Stratum::kUpper && !SumStillLayer(dc, sum, row, prove, result))
      return false;
  return !m_keptPicture->HoldsUpper() || SumMovingThings(dc, sum, prove);
}

bool CZARNView::SumStillLayer(CDC* dc, CLayerSummingDC& sum, size_t row, bool prove, int& result) {
  const ChartLayer& layer = Layers()[row];
  CKeptLayerPicture& kept = *m_keptPicture;
  CKeptLayerPicture::Layer& still = kept.LayerAt(row);
  std::vector<std::string> names;
  CInputSum key;
  key.Value(kept.ViewKey());
  key.Value(row);
  if (layer.read) {
    layer.read(*this, key, dc, 0);
    uint64_t value = key.Get();
    if (prove) {
      CLabelPlacer::Handed handed;
      uint64_t drawn = 0;
      int proofResult = 1;
      DrawSummed(
          sum, [&] { return DrawLayer(&sum, row, names, proofResult); }, handed, nullptr, &drawn);
      if (Missed(std::string("the ") + (layer.name ? layer.name : "layer"), still.provedFor,
                 still.provedSum, value, drawn))
        value ^= drawn * kProofPrime;
    }
    if (value != still.key) still.handedKnown = false;
    still.key = value;
    still.names.clear();
    if (layer.name) still.names.push_back(layer.name);
    return true;
  }
  uint64_t drawn = 0;
  const bool ok = DrawSummed(
      sum, [&] { return DrawLayer(&sum, row, names, result); }, still.handed, nullptr, &drawn);
  still.names = std::move(names);
  still.handedKnown = ok;
  key.Value(drawn);
  still.key = key.Get();
  return ok;
}

// A layer drawn between the lower and the upper ones (an EBL) that draws
// anything leaves the upper ones out of the kept picture.
void CZARNView::SumBetweenLayers(CDC* dc) {
  CKeptLayerPicture& kept = *m_keptPicture;
  CLayerSummingDC between(*dc);
  ClipToChartOutline(&between);
  between.Take();
  bool drawsNothing = true;
  const std::vector<ChartLayer>& table = Layers();
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum != Stratum::kBetween) continue;
    CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
    std::vector<std::string> names;
    int result = 1;
    CLabelPlacer placer;
    {
      CLabelPlacer::Scope scope(&placer);
      DrawLayer(&between, row, names, result);
    }
    layer.handed = placer.TakeHanded();
    layer.handedKnown = false;
    drawsNothing =
        drawsNothing && layer.handed.labels.empty() && layer.handed.symbols.empty() && result == 1;
    CInputSum key;
    key.Value(kept.ViewKey());
    key.Value(row);
    key.Value(between.Take());
    layer.key = key.Get();
  }
  kept.SetHoldsUpper(drawsNothing && between.Count() == 0);
}

// The things that move, each with its own sum and pixels; a thing whose
// drawing reads the same as at the last paint is not drawn.
bool CZARNView::SumMovingThings(CDC* dc, CLayerSummingDC& sum, bool prove) {
  CKeptLayerPicture& kept = *m_keptPicture;
  std::vector<CKeptLayerPicture::Moving>& last = kept.MovingThings();
  const std::vector<ChartLayer>& table = Layers();
  const std::vector<MovingThing> things = MovingThings();
  std::vector<CKeptLayerPicture::Moving> moving;
  moving.reserve(things.size());
  bool summed = true;
  for (size_t i = 0; i < things.size() && summed; ++i) {
    const MovingThing& thing = things[i];
    const ChartLayer& layer = table[size_t(thing.layer)];
    CKeptLayerPicture::Moving* old =
        i < last.size() && last[i].layer == thing.layer && last[i].index == thing.index ? &last[i]
                                                                                        : nullptr;
    CInputSum read;
    read.Value(kept.ViewKey());
    read.Value(thing.layer);
    if (layer.read) layer.read(*this, read, dc, thing.index);
    if (layer.read && old && old->read == read.Get() && !prove) {
      moving.push_back(std::move(*old));
      continue;
    }
    CKeptLayerPicture::Moving m;
    m.layer = thing.layer;
    m.index = thing.index;
    uint64_t drawn = 0;
    summed = DrawSummed(
        sum, [&] { return DrawMovingThing(&sum, thing) == 1; }, m.handed, &m.bounds, &drawn);
    if (layer.read) {
      m.read = read.Get();
      m.key = m.read;
      if (old) {
        m.provedFor = old->provedFor;
        m.provedSum = old->provedSum;
      }
      if (prove && Missed(std::string("one of the ") + (layer.name ? layer.name : "layer"),
                          m.provedFor, m.provedSum, m.read, drawn))
        m.key ^= drawn * kProofPrime;
    } else {
      CInputSum key;
      key.Value(kept.ViewKey());
      key.Value(thing.layer);
      key.Value(drawn);
      m.key = key.Get();
    }
    moving.push_back(std::move(m));
  }
  last = std::move(moving);
  return summed;
}

// --- drawing over the kept pictures

namespace {

// How far a label's drawing may reach out of its box (smoothed text).
constexpr int kLabelInk = 3;
// The most separate parts a picture is mended in.
constexpr size_t kMostParts = 48;

bool Meets(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect Grown(CRect r, int by) {
  r.InflateRect(by, by);
  return r;
}

}  // namespace

void CZARNView::DrawPlacedLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups,
                                 const CRect* within) {
  const COLORREF background = MapPaletteColour(RGB(255, 255, 255));
  CRect visible;
  const bool anyVisible = dc->GetClipBox(&visible) != NULLREGION;
  if (!anyVisible) return;
  for (const CLabelLayout::Placed& p : m_labelLayout->Result()) {
    const CLabelPlacer::Label& label = (*groups[size_t(p.group)].labels)[size_t(p.label)];
    // A figure placed further out inks the leader to its object too.
    CRect reach = Grown(p.box, kLabelInk);
    if (p.leader) {
      const CRect o = Grown(label.object, kLabelInk);
      reach = CRect(std::min(reach.left, o.left), std::min(reach.top, o.top),
                    std::max(reach.right, o.right), std::max(reach.bottom, o.bottom));
    }
    if (!Meets(reach, visible) || (within && !Meets(reach, *within))) continue;
    if (p.leader) DrawLabelLeader(dc, label.object, p.box, label.leader);
    if (p.background) dc->FillSolidRect(p.box, background);
    label.draw(dc, p.box);
  }
}

void CZARNView::PlaceLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups) {
  m_labelLayout->Place(groups, true);
  DrawPlacedLabels(dc, groups, nullptr);
  m_labelLayout->Tell(*m_labelPlacer, groups);
}

// A layer that stays put drawn over the kept picture: taken from it as it
// stands when restored, else drawn, with its symbols and labels kept.
bool CZARNView::DrawOverKeptLayer(CDC* dc, size_t row, int& result) {
  CKeptLayerPicture& kept = *m_keptPicture;
  CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
  if (!kept.Restored(row)) {
    CLabelPlacer placer;
    bool drawn;
    layer.names.clear();
    {
      CLabelPlacer::Scope scope(&placer);
      drawn = DrawLayer(dc, row, layer.names, result);
    }
    layer.handed = placer.TakeHanded();
    layer.handedKnown = drawn;
    if (!drawn) {
      m_drawnLayers.insert(m_drawnLayers.end(), layer.names.begin(), layer.names.end());
      return false;
    }
  }
  m_drawnLayers.insert(m_drawnLayers.end(), layer.names.begin(), layer.names.end());
  return true;
}

// The screen paint over the kept pictures: the layers that stay put drawn
// (or restored), their symbols and labels kept with them, the still
// picture kept as soon as it is drawn; the things that move drawn over them;
// then every label placed and drawn.
int CZARNView::DrawOverKeptPicture(CDC* dc) {
  CKeptLayerPicture& kept = *m_keptPicture;
  if (kept.CurrentPlan() == Plan::kMend) return RepaintChanged(dc);
  const bool restored = kept.CurrentPlan() == Plan::kDrawOver;
  const bool overview = GetDocument()->IsOverviewChart();
  const std::vector<ChartLayer>& table = Layers();
  std::vector<CLabelLayout::Group> groups;
  int result = 1;
  bool pastLower = false;
  // Past the lower layers: the still picture is kept without the upper ones
  // when they are not summed into it; an overview chart ends there.
  auto leaveLower = [&] {
    pastLower = true;
    if (!restored && (overview || !kept.HoldsUpper())) kept.Keep(m_offscreen, false);
    if (!overview) return false;
    PlaceLabels(dc, groups);
    return true;
  };
  for (size_t row = 0; row < table.size(); ++row) {
    const Stratum stratum = table[row].stratum;
    if (stratum == Stratum::kMoving) continue;
    if (stratum != Stratum::kLower && !pastLower && leaveLower()) return 1;
    if (!DrawOverKeptLayer(dc, row, result)) return result;
    const CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
    groups.push_back({kept.LabelKey(row), &layer.handed.symbols, &layer.handed.labels});
  }
  if (!pastLower && leaveLower()) return 1;
  if (!restored && kept.HoldsUpper()) kept.Keep(m_offscreen, true);

  // What moves, over the still picture: its labels are those summed up.
  const std::vector<MovingThing> things = MovingThings();
  const std::vector<CKeptLayerPicture::Moving>& moving = kept.MovingThings();
  const bool summedThings = kept.HoldsUpper() && moving.size() == things.size();
  std::vector<CLabelPlacer::Handed> movingHanded(summedThings ? 0 : things.size());
  NameMovingLayers(things, m_drawnLayers);
  for (size_t i = 0; i < things.size(); ++i) {
    CLabelPlacer placer;
    {
      CLabelPlacer::Scope scope(&placer);
      result = DrawMovingThing(dc, things[i]);
    }
    if (summedThings) {
      groups.push_back({moving[i].key, &moving[i].handed.symbols, &moving[i].handed.labels});
    } else {
      movingHanded[i] = placer.TakeHanded();
      groups.push_back({0, &movingHanded[i].symbols, &movingHanded[i].labels});
    }
  }
  PlaceLabels(dc, groups);
  if (result == 1 && summedThings) kept.RecordDrawnOver(m_drawnLayers);
  return result;
}

// A paint where only things that move changed: the last picture is mended
// where they were and are, and where labels moved, from the still picture.
int CZARNView::RepaintChanged(CDC* dc) {
  CKeptLayerPicture& kept = *m_keptPicture;
  m_drawnLayers = kept.LastPictureNames();
  // The labels placed again, the still ones mostly where they were.
  const std::vector<ChartLayer>& table = Layers();
  const std::vector<CKeptLayerPicture::Moving>& moving = kept.MovingThings();
  std::vector<CLabelLayout::Group> groups;
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum == Stratum::kMoving) continue;
    const CKeptLayerPicture::Layer& layer = kept.LayerAt(row);
    groups.push_back({kept.LabelKey(row), &layer.handed.symbols, &layer.handed.labels});
  }
  for (const CKeptLayerPicture::Moving& m : moving)
    groups.push_back({m.key, &m.handed.symbols, &m.handed.labels});
  m_labelLayout->Place(groups, true);
  m_labelLayout->Tell(*m_labelPlacer, groups);

  // What differs: the things that changed (where they were and are) and the
  // labels that moved, came or went.
  std::vector<QRect> parts;
  auto add = [&](const CRect& r) {
    if (!r.IsRectEmpty()) parts.emplace_back(r.left, r.top, r.Width(), r.Height());
  };
  const std::vector<uint64_t>& lastKeys = kept.LastMovingKeys();
  const std::vector<CRect>& lastBounds = kept.LastMovingBounds();
  const size_t before = lastKeys.size(), now = moving.size();
  for (size_t i = 0; i < std::max(before, now); ++i) {
    if (i < before && i < now && lastKeys[i] == moving[i].key) continue;
    if (i < before) add(lastBounds[i]);
    if (i < now) add(moving[i].bounds);
  }
  for (const CRect& box : m_labelLayout->Changed()) add(Grown(box, kLabelInk));
  // Many parts (much traffic moved) are mended as one box round them all:
  // never more work than drawing over the still picture in full.
  QRegion damage;
  if (parts.size() > kMostParts) {
    QRect all;
    for (const QRect& q : parts) all |= q;
    damage = all;
  } else {
    for (const QRect& q : parts) damage += q;
  }
  damage &= QRect(0, 0, m_offscreen.width(), m_offscreen.height());
  if (damage.rectCount() > int(kMostParts)) damage = damage.boundingRect();

  const CDCImage still = DCImageOf(kept.StillPixels());
  const std::vector<MovingThing> things = MovingThings();
  int result = 1;
  for (const QRect& q : damage) {
    const CRect r(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
    const int level = dc->SaveDC();
    // The still picture under it (outside the chart's outline too), then
    // what is drawn over it, within the outline.
    dc->SelectClipRect(&r);
    dc->DrawImage(r, still, r);
    ClipToChartOutline(dc);
    for (size_t i = 0; i < things.size() && i < now; ++i) {
      if (!Meets(moving[i].bounds, r)) continue;
      CLabelPlacer placer;
      CLabelPlacer::Scope scope(&placer);
      const int drawn = DrawMovingThing(dc, things[i]);
      // (The vessel comes last: its result is the paint's.)
      if (i + 1 == things.size()) result = drawn;
    }
    DrawPlacedLabels(dc, groups, &r);
    dc->RestoreDC(level);
  }
  kept.RecordMended(result == 1);
  // The window is sent the parts mended, nothing else.
  m_pictureChanged = damage;
  return result;
}
