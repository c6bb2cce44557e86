// The pictures a chart view keeps from one screen paint to the next: the
// chart with the symbols of the layers that stay put (corrections, notes,
// dividers and boundaries below the EBLs; waypoints, routes, tidal ports, the
// wreck search circle, tidal diamonds, wrecks and the passage plan above
// them), and the whole last picture with every label, target and the vessel.
//
// Whether a kept picture still shows what would be drawn is not left to
// whoever changes the objects: every screen paint first sums up, group by
// group and thing by thing, what would be drawn. The small layers and the
// track and vessel are drawn into a context that draws nothing and sums up
// each primitive with the whole state it is drawn in (pens, brushes, fonts,
// colours, clipping, the pixels of the images drawn, and every label handed
// to the placer); the waypoints, the routes and the targets, thousands of
// them, by what their drawing reads. The still picture is used while its
// groups' sums, the chart's own key (chart, colours, part shown, window) and
// the palette stay the same; the last picture while the moving things' sums
// stay the same too. Once a second (on every paint in the tests) what is
// summed by what it reads is drawn into the summing context as well: a
// drawing that changed while what it reads did not is drawn anew.
#include <QImage>
#include <QRegion>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/ui/MainFrame.h"
#include "app/ui/TideCommands.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/ColourPalette.h"
#include "foundation/InputSum.h"
#include "foundation/LabelPlacer.h"
#include "foundation/ProgramOptions.h"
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

// Draws nothing: sums up every primitive with the state it would be drawn
// in, and the box of the device's pixels it would touch. Text is measured by
// the context the layers are drawn into, so that they lay themselves out as
// they will be drawn.
class CSummingDC : public CDC {
 public:
  explicit CSummingDC(CDC& measure) : CDC(DeviceOf(measure)), m_measure(measure) {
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
    }
    m_sum.Value(handed.labels.size());
    for (const CLabelPlacer::Label& label : handed.labels) {
      m_sum.Value(label.priority);
      m_sum.Rect(label.object);
      m_sum.Rect(label.preferred);
      m_sum.Text(label.text);
      m_sum.Value(label.margin);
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

// The part of the key of anything drawn that the view gives: the chart's own
// key (chart, colours, part shown, window), the palette and the picture's size.
uint64_t ViewKey(const CMapolinChart::tagPictureKey& key, int width, int height) {
  CInputSum sum;
  sum.Value(key.generation);
  sum.Value(key.bits);
  sum.Value(key.colourCount);
  sum.Value(key.colourHash);
  sum.Bytes(key.client, sizeof key.client);
  sum.Bytes(key.dest, sizeof key.dest);
  sum.Bytes(key.src, sizeof key.src);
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
int CZARNView::GetLayerPictureBuilds() const { return m_layerPicture ? m_layerPicture->builds : 0; }
int CZARNView::GetLayerPictureUses() const { return m_layerPicture ? m_layerPicture->uses : 0; }
int CZARNView::GetFrameReuses() const { return m_layerPicture ? m_layerPicture->frameReuses : 0; }
int CZARNView::GetPartialRepaints() const { return m_layerPicture ? m_layerPicture->partials : 0; }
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

bool CZARNView::DrawStillGroup(CDC* dc, int group, std::vector<std::string>& names, int& result) {
  CZARNDoc* doc = GetDocument();
  CChartObjectDoc* chart = doc->GetObjectDoc();
  auto layer = [&](const char* name, int layerResult) {
    names.push_back(name);
    result = layerResult;
    return result == 1;
  };
  switch (group) {
    case CLayerPicture::kLower:
      return layer("corrections", CMainFrame::GetChartCorrectionList()->Draw(dc, chart, false)) &&
             layer("notes", CMainFrame::GetChartNoteList()->Draw(dc, chart, false)) &&
             layer("dividers", doc->GetDividerList().Draw(dc, chart, false)) &&
             layer("boundaries", CMainFrame::GetBoundaryList()->Draw(dc, chart, false));
    case CLayerPicture::kWaypoints:
      return layer("waypoints", CMainFrame::GetWaypointList()->Draw(dc, chart, false));
    case CLayerPicture::kRoutes:
      return layer("routes", CMainFrame::GetRouteList()->Draw(dc, chart, false));
    default:
      break;
  }
  CMainFrame* frame = GetMainFrame();
  if (frame && frame->GetTideEngine()->GetDisplayPorts()) {
    names.push_back("tidal ports");
    for (const CTidalPort* port : frame->GetTideEngine()->GetPorts()) {
      if (!port) continue;
      CTidePort marker;
      marker.m_Name = port->m_name;
      marker.m_Position = tagXY{port->m_longitude, port->m_latitude};
      marker.m_nLabelMode = g_ProgramOptions.nTidalPortLabelMode;
      marker.m_bShown = 1;
      marker.Draw(dc, chart, 0);
    }
  }
  DrawWreckSearchCircle(dc);  // --- wreck search circle
  if (!frame) return true;

  CTidalDiamond* diamonds = frame->GetTidalDiamonds();
  const int mode = diamonds->GetDisplayMode();
  if (mode & (DIAMOND_SHOW | DIAMOND_REALTIME_STREAMS | DIAMOND_SET_AND_DRIFT)) {
    names.push_back("tidal diamonds");
    const CSize& size = doc->GetSize();
    const double scale = size.cx ? double(doc->GetScaledSize().cx) / size.cx : 1.0;
    for (TidalDiamondDef& rec : diamonds->Records()) {
      if (rec.m_nShown != 1) continue;
      CPoint p;
      if (doc->GeoToClient(rec.m_Position, &p, false) != 1) continue;
      if (mode & DIAMOND_SHOW) diamonds->DrawDiamond(dc, p.x, p.y, scale, &rec, RGB(255, 0, 255));
      if (mode & DIAMOND_REALTIME_STREAMS)
        diamonds->DrawStreamArrow(dc, p.x, p.y, scale, &rec, RGB(255, 0, 0));
      if (mode & DIAMOND_SET_AND_DRIFT) diamonds->DrawStreamLabel(dc, p.x, p.y, &rec, scale);
    }
  }
  if (DrawWrecks(dc)) names.push_back("wrecks");  // --- wreck layer

  if (CPassagePlan* plan = frame->GetPassagePlan())
    if (!layer("passage plan", plan->Draw(dc, chart, false))) return false;
  return true;
}

bool CZARNView::DrawLowerStillLayers(CDC* dc, std::vector<std::string>& names, int& result) {
  return DrawStillGroup(dc, CLayerPicture::kLower, names, result);
}

bool CZARNView::DrawEbls(CDC* dc, const tagXY* vesselPosition, std::vector<std::string>& names,
                         int& result) {
  names.push_back("ebls");
  result = CMainFrame::GetEBLList()->Draw(dc, vesselPosition, GetDocument()->GetObjectDoc(), false);
  return result == 1;
}

bool CZARNView::DrawUpperStillLayers(CDC* dc, std::vector<std::string>& names, int& result) {
  return DrawStillGroup(dc, CLayerPicture::kWaypoints, names, result) &&
         DrawStillGroup(dc, CLayerPicture::kRoutes, names, result) &&
         DrawStillGroup(dc, CLayerPicture::kUpperRest, names, result);
}

std::vector<CZARNView::MovingThing> CZARNView::MovingThings() const {
  std::vector<MovingThing> things;
  things.push_back({MovingThing::kWaypointFlash, 0});
  CMainFrame* frame = GetMainFrame();
  if (frame) {
    const int targets = frame->GetAis()->GetNoTargets();
    for (int i = 0; i < targets; ++i) things.push_back({MovingThing::kAisTarget, i});
    CARPA* arpa = frame->GetArpa();
    for (int slot = 0; slot < arpa->GetHighestTargetIndex(); ++slot)
      if (const CTarget* target = arpa->GetTarget(slot); target && target->GetTargetNumber() != -1)
        things.push_back({MovingThing::kArpaTarget, slot});
  }
  things.push_back({MovingThing::kTrack, 0});
  if (frame && frame->GetVessel()) things.push_back({MovingThing::kVessel, 0});
  return things;
}

int CZARNView::DrawMovingThing(CDC* dc, const MovingThing& thing, const tagXY& vesselPosition) {
  // Each is drawn in the state it is given, whatever the one before left:
  // a picture mended in part draws some of them only.
  struct Saved {
    CDC* dc;
    int level;
    ~Saved() { dc->RestoreDC(level); }
  } saved{dc, dc->SaveDC()};
  return DrawMovingThingAsIs(dc, thing, vesselPosition);
}

int CZARNView::DrawMovingThingAsIs(CDC* dc, const MovingThing& thing, const tagXY& vesselPosition) {
  CMainFrame* frame = GetMainFrame();
  CChartObjectDoc* chart = GetDocument()->GetObjectDoc();
  switch (thing.kind) {
    case MovingThing::kWaypointFlash: {
      // Over the symbols the waypoint and route layers drew: only those of
      // a layer and a route that are shown.
      const CWaypointList* waypoints = CMainFrame::GetWaypointList();
      if (waypoints->m_bDisplay)
        for (int i = 1; i <= waypoints->GetCount(); ++i)
          waypoints->GetListItemAt(i)->DrawFlash(dc, chart);
      const CRouteList* routes = CMainFrame::GetRouteList();
      if (routes->m_bDisplay)
        for (int r = 1; r <= routes->GetCount(); ++r) {
          const CRoute* route = routes->GetListItemAt(r);
          if (!route->m_bShown) continue;
          for (int p = 1; p <= route->GetCount(); ++p)
            route->GetRouteWaypoint(p)->m_Waypoint.DrawFlash(dc, chart);
        }
      return 1;
    }
    case MovingThing::kAisTarget: {
      CAis* ais = frame->GetAis();
      DrawAisTarget(dc, ais->GetpTarget(thing.index), chart, false, ais->GetLabelTargets() ? 1 : 0,
                    thing.index == ais->GetActiveTargetIndex() ? 1 : 0);
      return 1;
    }
    case MovingThing::kArpaTarget: {
      // Radar targets in the colours of their state; named when "Label ARPA
      // Targets" is on.
      CARPA* arpa = frame->GetArpa();
      if (const CTarget* target = arpa->GetTarget(thing.index))
        DrawTargetSymbol(dc, target, chart, 0, std::string(), arpa->GetLabelTargets());
      return 1;
    }
    case MovingThing::kTrack:
      CMainFrame::GetVesselTrack()->Draw(dc, chart, false, &vesselPosition);
      return 1;
    case MovingThing::kVessel:
      return frame->GetVessel()->Draw(dc, chart, 0);
  }
  return 1;
}

tagXY CZARNView::VesselPosition() const {
  CMainFrame* frame = GetMainFrame();
  CVessel* vessel = frame ? frame->GetVessel() : nullptr;
  return vessel ? vessel->GetPosition() : tagXY{DBL_MAX, DBL_MAX};
}

CZARNView::CLayerPicture::Key CZARNView::CLayerPicture::Wanted() const {
  Key k;
  k.view = viewKey;
  // Without the upper groups the picture does not depend on them.
  for (int g = 0; g < kStillGroups; ++g) k.still[g] = g == kLower || holdsUpper ? still[g].key : 0;
  k.holdsUpper = holdsUpper;
  return k;
}

CZARNView::CLayerPicture& CZARNView::BeginLayerPicture(CDC* dc) {
  if (!m_layerPicture) m_layerPicture = std::make_unique<CLayerPicture>();
  CLayerPicture& kept = *m_layerPicture;
  kept.active = g_keepLayerPictures && dc && dc == PaintContext() && !dc->IsPrinting();
  kept.prepared = false;
  kept.restored = false;
  kept.reused = false;
  kept.partial = false;
  kept.holdsUpper = false;
  // The off-screen picture holds the last paint only until this one draws.
  kept.frameWasValid = kept.frame.valid;
  kept.frame.valid = false;
  return kept;
}

// Every screen paint first sums up what the layers would draw: the small
// layers by drawing them into a context that draws nothing, the waypoints,
// the routes and the targets (thousands of them) by what their drawing
// reads. What moves is summed thing by thing, with the pixels each touches.
// Now and then (every paint while proving) those read are also drawn into
// the summing context, and a drawing that changed while what it reads did
// not is drawn anew and counted as a miss.
bool CZARNView::RestoreChartPicture(CDC* dc, const CMapolinChart::tagPictureKey& chartKey) {
  if (!m_layerPicture) return false;
  CLayerPicture& kept = *m_layerPicture;
  CZARNDoc* doc = GetDocument();
  if (!kept.active || dc != PaintContext() || !doc || !doc->IsValidChartLoaded()) return false;
  kept.prepared = false;
  kept.chartKey = chartKey;
  kept.viewKey = ViewKey(chartKey, m_offscreen.width(), m_offscreen.height());
  const auto now = std::chrono::steady_clock::now();
  const bool prove = g_proveEveryPaint || now - kept.lastProof >= std::chrono::seconds(1);
  if (prove) kept.lastProof = now;

  const CFont font = dc->GetFont();
  CSummingDC sum(*dc);
  ClipToChartOutline(&sum);
  sum.Take();
  int result = 1;
  // A drawing summed up: what it hands the placer in handed, the pixels it
  // touches in bounds; false when it failed.
  auto drawSummed = [&](auto draw, CLabelPlacer::Handed& handed, CRect* bounds, uint64_t* value) {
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
  };
  // Read and drawn differ from what they were when last proved.
  auto missed = [&](const char* what, uint64_t& provedFor, uint64_t& provedSum, uint64_t read,
                    uint64_t drawn) {
    const bool miss = provedFor == read && provedSum != drawn;
    provedFor = read;
    provedSum = drawn;
    // Shown (a few times) on the standard error: a fault of the program
    // that the next paints mend by drawing.
    if (miss && ++g_keyMisses <= 10)
      std::fprintf(stderr, "ZARN chart view: %s drew differently with the same inputs\n", what);
    return miss;
  };
  auto sumGroup = [&](int group) {
    CLayerPicture::Still& still = kept.still[group];
    std::vector<std::string> names;
    CInputSum key;
    key.Value(kept.viewKey);
    key.Value(group);
    if (group == CLayerPicture::kWaypoints || group == CLayerPicture::kRoutes) {
      const bool waypoints = group == CLayerPicture::kWaypoints;
      if (waypoints)
        CMainFrame::GetWaypointList()->SumDrawInputs(key, dc, doc->GetObjectDoc());
      else
        CMainFrame::GetRouteList()->SumDrawInputs(key, dc, doc->GetObjectDoc());
      uint64_t value = key.Get();
      if (prove) {
        CLabelPlacer::Handed handed;
        uint64_t drawn = 0;
        int proofResult = 1;
        drawSummed([&] { return DrawStillGroup(&sum, group, names, proofResult); }, handed, nullptr,
                   &drawn);
        if (missed(waypoints ? "the waypoints" : "the routes", still.provedFor, still.provedSum,
                   value, drawn))
          value ^= drawn * 1099511628211ull;
      }
      if (value != still.key) still.handedKnown = false;
      still.key = value;
      still.names = {waypoints ? "waypoints" : "routes"};
      return true;
    }
    uint64_t drawn = 0;
    const bool ok = drawSummed([&] { return DrawStillGroup(&sum, group, names, result); },
                               still.handed, nullptr, &drawn);
    still.names = std::move(names);
    still.handedKnown = ok;
    key.Value(drawn);
    still.key = key.Get();
    return ok;
  };
  bool summed = sumGroup(CLayerPicture::kLower);
  if (summed && !doc->IsOverviewChart()) {
    // An EBL drawn between the lower and the upper layers leaves the upper
    // ones out of the picture.
    CSummingDC ebls(*dc);
    ClipToChartOutline(&ebls);
    const tagXY position = VesselPosition();
    std::vector<std::string> names;
    int eblResult = 1;
    CLabelPlacer placer;
    {
      CLabelPlacer::Scope scope(&placer);
      DrawEbls(&ebls, &position, names, eblResult);
    }
    CLabelPlacer::Handed eblHanded = placer.TakeHanded();
    kept.holdsUpper = ebls.Count() == 0 && eblHanded.labels.empty() && eblHanded.symbols.empty() &&
                      eblResult == 1;
    summed = sumGroup(CLayerPicture::kWaypoints) && sumGroup(CLayerPicture::kRoutes) &&
             sumGroup(CLayerPicture::kUpperRest);
    if (summed && kept.holdsUpper) {
      // The things that move, each with its own sum and pixels; a target
      // whose drawing reads the same as at the last paint is not drawn.
      const tagXY vessel = VesselPosition();
      CMainFrame* frame = GetMainFrame();
      std::vector<CLayerPicture::Moving> moving;
      const std::vector<MovingThing> things = MovingThings();
      moving.reserve(things.size());
      for (size_t i = 0; i < things.size() && summed; ++i) {
        const MovingThing& thing = things[i];
        CLayerPicture::Moving* old = i < kept.moving.size() &&
                                             kept.moving[i].thing.kind == thing.kind &&
                                             kept.moving[i].thing.index == thing.index
                                         ? &kept.moving[i]
                                         : nullptr;
        CInputSum read;
        read.Value(kept.viewKey);
        read.Value(thing.kind);
        bool readable = true;
        if (thing.kind == MovingThing::kAisTarget) {
          CAis* ais = frame->GetAis();
          ReadAisTargetPicture(dc, ais->GetpTarget(thing.index), false,
                               ais->GetLabelTargets() ? 1 : 0,
                               thing.index == ais->GetActiveTargetIndex() ? 1 : 0)
              .Sum(read);
        } else if (thing.kind == MovingThing::kArpaTarget) {
          CARPA* arpa = frame->GetArpa();
          ReadTargetPicture(dc, arpa->GetTarget(thing.index), std::string(),
                            arpa->GetLabelTargets())
              .Sum(read);
        } else {
          readable = false;
        }
        if (readable && old && old->read == read.Get() && !prove) {
          moving.push_back(std::move(*old));
          continue;
        }
        CLayerPicture::Moving m;
        m.thing = thing;
        uint64_t drawn = 0;
        summed = drawSummed([&] { return DrawMovingThing(&sum, thing, vessel) == 1; }, m.handed,
                            &m.bounds, &drawn);
        if (readable) {
          m.read = read.Get();
          m.key = m.read;
          if (old) {
            m.provedFor = old->provedFor;
            m.provedSum = old->provedSum;
          }
          if (prove && missed("a target", m.provedFor, m.provedSum, m.read, drawn))
            m.key ^= drawn * 1099511628211ull;
        } else {
          CInputSum key;
          key.Value(kept.viewKey);
          key.Value(thing.kind);
          key.Value(drawn);
          m.key = key.Get();
        }
        moving.push_back(std::move(m));
      }
      kept.moving = std::move(moving);
    }
  }
  dc->SelectFont(font);
  if (!summed) return false;
  kept.prepared = true;
  const CLayerPicture::Key wanted = kept.Wanted();
  if (kept.holdsUpper && kept.frameWasValid && kept.frame.still == wanted &&
      kept.frame.moving.size() == kept.moving.size() &&
      std::equal(kept.moving.begin(), kept.moving.end(), kept.frame.moving.begin(),
                 [](const CLayerPicture::Moving& m, uint64_t key) { return m.key == key; })) {
    // Nothing changed: the off-screen picture is this paint's.
    kept.reused = true;
    ++kept.frameReuses;
    return true;
  }
  if (!kept.valid || !(kept.key == wanted)) return false;
  if (kept.holdsUpper && kept.frameWasValid && kept.frame.still == wanted &&
      !doc->IsOverviewChart()) {
    // Only things that move changed: the last picture is mended.
    kept.partial = true;
    return true;
  }
  const CDCImage image = DCImageOf(kept.pixels);
  dc->DrawImage(CRect(0, 0, image.width, image.height), image,
                CRect(0, 0, image.width, image.height));
  kept.restored = true;
  ++kept.uses;
  return true;
}

void CZARNView::KeepLayerPicture(CLayerPicture& kept, bool upper) {
  if (!kept.active) return;
  kept.valid = false;
  if (!kept.prepared || upper != kept.holdsUpper || m_offscreen.isNull()) return;
  kept.pixels = m_offscreen.copy();
  kept.key = kept.Wanted();
  kept.valid = !kept.pixels.isNull();
  ++kept.builds;
}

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
    const CRect reach = Grown(p.box, kLabelInk);
    if (!Meets(reach, visible) || (within && !Meets(reach, *within))) continue;
    const CLabelPlacer::Label& label = (*groups[size_t(p.group)].labels)[size_t(p.label)];
    if (p.background) dc->FillSolidRect(p.box, background);
    label.draw(dc, p.box);
  }
}

// The screen paint over the kept pictures: the still groups drawn (or
// restored), their symbols and labels kept with them; the things that move
// drawn over them; then every label placed and drawn.
int CZARNView::DrawOverKeptPicture(CDC* dc, CLayerPicture& kept) {
  if (kept.partial) return RepaintChanged(dc, kept);
  CZARNDoc* doc = GetDocument();
  const bool restored = kept.restored;
  int result = 1;
  auto drawGroup = [&](int group) {
    CLayerPicture::Still& still = kept.still[group];
    // The kept picture holds the upper groups only when no EBL lies between.
    if (restored && still.handedKnown && (group == CLayerPicture::kLower || kept.holdsUpper)) {
      m_drawnLayers.insert(m_drawnLayers.end(), still.names.begin(), still.names.end());
      return true;
    }
    CLabelPlacer placer;
    bool drawn;
    still.names.clear();
    {
      CLabelPlacer::Scope scope(&placer);
      drawn = DrawStillGroup(dc, group, still.names, result);
    }
    m_drawnLayers.insert(m_drawnLayers.end(), still.names.begin(), still.names.end());
    still.handed = placer.TakeHanded();
    still.handedKnown = drawn;
    return drawn;
  };
  std::vector<CLabelLayout::Group> groups;
  auto addGroup = [&](uint64_t key, const CLabelPlacer::Handed& handed) {
    groups.push_back({key, &handed.symbols, &handed.labels});
  };
  auto placeLabels = [&] {
    m_labelLayout->Place(groups, true);
    DrawPlacedLabels(dc, groups, nullptr);
    m_labelLayout->Tell(*m_labelPlacer, groups);
  };

  if (!drawGroup(CLayerPicture::kLower)) return result;
  addGroup(kept.still[CLayerPicture::kLower].key, kept.still[CLayerPicture::kLower].handed);
  if (doc->IsOverviewChart()) {
    if (!restored) KeepLayerPicture(kept, false);
    placeLabels();
    return 1;
  }
  if (!restored && !kept.holdsUpper) KeepLayerPicture(kept, false);
  const tagXY vesselPosition = VesselPosition();
  CLabelPlacer::Handed eblHanded;
  {
    CLabelPlacer placer;
    bool drawn;
    {
      CLabelPlacer::Scope scope(&placer);
      drawn = DrawEbls(dc, &vesselPosition, m_drawnLayers, result);
    }
    eblHanded = placer.TakeHanded();
    if (!drawn) return result;
  }
  // (With the upper groups kept no EBL hands anything in.)
  addGroup(kept.holdsUpper ? kept.viewKey ^ 0x45424cull : 0, eblHanded);
  for (int group : {CLayerPicture::kWaypoints, CLayerPicture::kRoutes, CLayerPicture::kUpperRest}) {
    if (!drawGroup(group)) return result;
    addGroup(kept.holdsUpper ? kept.still[group].key : 0, kept.still[group].handed);
  }
  if (!restored && kept.holdsUpper) KeepLayerPicture(kept, true);

  // What moves, over the still picture: its labels are those summed up.
  const std::vector<MovingThing> things = MovingThings();
  const bool summedThings = kept.holdsUpper && kept.moving.size() == things.size();
  std::vector<CLabelPlacer::Handed> movingHanded(summedThings ? 0 : things.size());
  m_drawnLayers.push_back("ais targets");
  m_drawnLayers.push_back("arpa targets");
  m_drawnLayers.push_back("vessel track");
  for (size_t i = 0; i < things.size(); ++i) {
    const MovingThing& thing = things[i];
    if (thing.kind == MovingThing::kVessel) m_drawnLayers.push_back("vessel");
    CLabelPlacer placer;
    {
      CLabelPlacer::Scope scope(&placer);
      result = DrawMovingThing(dc, thing, vesselPosition);
    }
    if (summedThings) {
      addGroup(kept.moving[i].key, kept.moving[i].handed);
    } else {
      movingHanded[i] = placer.TakeHanded();
      addGroup(0, movingHanded[i]);
    }
  }
  placeLabels();
  if (result == 1 && summedThings && kept.valid && kept.key == kept.Wanted()) {
    kept.frame.valid = true;
    kept.frame.still = kept.key;
    kept.frame.moving.clear();
    kept.frame.bounds.clear();
    for (const CLayerPicture::Moving& m : kept.moving) {
      kept.frame.moving.push_back(m.key);
      kept.frame.bounds.push_back(m.bounds);
    }
    kept.frame.names = m_drawnLayers;
  }
  return result;
}

// A paint where only things that move changed: the last picture is mended
// where they were and are, and where labels moved, from the still picture.
int CZARNView::RepaintChanged(CDC* dc, CLayerPicture& kept) {
  m_drawnLayers = kept.frame.names;
  // The labels placed again, the still ones mostly where they were.
  std::vector<CLabelLayout::Group> groups;
  const int order[] = {CLayerPicture::kLower, -1, CLayerPicture::kWaypoints, CLayerPicture::kRoutes,
                       CLayerPicture::kUpperRest};
  for (int group : order) {
    static const CLabelPlacer::Handed none;
    if (group < 0)
      groups.push_back({kept.viewKey ^ 0x45424cull, &none.symbols, &none.labels});
    else
      groups.push_back({kept.still[group].key, &kept.still[group].handed.symbols,
                        &kept.still[group].handed.labels});
  }
  for (const CLayerPicture::Moving& m : kept.moving)
    groups.push_back({m.key, &m.handed.symbols, &m.handed.labels});
  m_labelLayout->Place(groups, true);
  m_labelLayout->Tell(*m_labelPlacer, groups);

  // What differs: the things that changed (where they were and are) and the
  // labels that moved, came or went.
  std::vector<QRect> parts;
  auto add = [&](const CRect& r) {
    if (!r.IsRectEmpty()) parts.emplace_back(r.left, r.top, r.Width(), r.Height());
  };
  const size_t before = kept.frame.moving.size(), now = kept.moving.size();
  for (size_t i = 0; i < std::max(before, now); ++i) {
    if (i < before && i < now && kept.frame.moving[i] == kept.moving[i].key) continue;
    if (i < before) add(kept.frame.bounds[i]);
    if (i < now) add(kept.moving[i].bounds);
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

  const CDCImage still = DCImageOf(kept.pixels);
  const std::vector<MovingThing> things = MovingThings();
  const tagXY vesselPosition = VesselPosition();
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
      if (!Meets(kept.moving[i].bounds, r)) continue;
      CLabelPlacer placer;
      CLabelPlacer::Scope scope(&placer);
      const int drawn = DrawMovingThing(dc, things[i], vesselPosition);
      if (things[i].kind == MovingThing::kVessel) result = drawn;
    }
    DrawPlacedLabels(dc, groups, &r);
    dc->RestoreDC(level);
  }
  ++kept.partials;
  if (result == 1) {
    kept.frame.valid = true;
    kept.frame.moving.clear();
    kept.frame.bounds.clear();
    for (const CLayerPicture::Moving& m : kept.moving) {
      kept.frame.moving.push_back(m.key);
      kept.frame.bounds.push_back(m.bounds);
    }
  }
  return result;
}

bool CZARNView::FrameReused(const CLayerPicture& kept) { return kept.active && kept.reused; }
bool CZARNView::DrawsOverKeptPicture(const CLayerPicture& kept) {
  return kept.active && kept.prepared;
}
