// The chart view's layers that stay put from one paint to the next
// (corrections, notes, dividers and boundaries below the EBLs; waypoints,
// routes, tidal ports, the wreck search circle, tidal diamonds, wrecks and
// the passage plan above them) and the picture that keeps them over the
// chart.
//
// Whether the kept picture still shows what the layers would draw is not
// left to whoever changes their objects: every screen paint first draws the
// layers into a context that draws nothing and sums up each primitive with
// the whole state it is drawn in (pens, brushes, fonts, colours, clipping
// and the pixels of the images drawn). The picture is used while that sum,
// the chart's own key (chart, colours, part shown, window) and the mode stay
// the same; anything else is a new picture.
#include <QImage>
#include <cfloat>
#include <cstring>

#include "app/ui/MainFrame.h"
#include "app/ui/TideCommands.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/LabelPlacer.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/WaypointList.h"

namespace {

bool g_keepLayerPictures = true;

// FNV-1a, eight bytes a step.
class CSum {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      m_value = (m_value ^ word) * 1099511628211ull;
    }
    for (; size > 0; ++p, --size) m_value = (m_value ^ *p) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Text(std::string_view text) {
    Value(text.size());
    Bytes(text.data(), text.size());
  }
  void Point(CPoint p) {
    Value(p.x);
    Value(p.y);
  }
  void Rect(const CRect& r) {
    Value(r.left);
    Value(r.top);
    Value(r.right);
    Value(r.bottom);
  }
  uint64_t Get() const { return m_value; }

 private:
  uint64_t m_value = 1469598103934665603ull;
};

// Draws nothing: sums up every primitive with the state it would be drawn
// in. Text is measured by the context the layers are drawn into, so that
// they lay themselves out as they will be drawn.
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

 protected:
  void DoLine(CPoint from, CPoint to) override {
    Begin(1);
    m_sum.Point(from);
    m_sum.Point(to);
  }
  void DoPolyline(const CPoint* points, int count) override {
    Begin(2);
    Points(points, count);
  }
  void DoPolygon(const CPoint* points, int count) override {
    Begin(3);
    Points(points, count);
  }
  void DoRectangle(const CRect& r) override {
    Begin(4);
    m_sum.Rect(r);
  }
  void DoEllipse(const CRect& r) override {
    Begin(5);
    m_sum.Rect(r);
  }
  void DoFillRect(const CRect& r, const CBrush& brush) override {
    Begin(6);
    m_sum.Rect(r);
    Brush(brush);
  }
  void DoSetPixel(CPoint p, COLORREF colour) override {
    Begin(7);
    m_sum.Point(p);
    m_sum.Value(colour);
  }
  void DoTextOut(CPoint p, std::string_view text) override {
    Begin(8);
    m_sum.Point(p);
    m_sum.Text(text);
  }
  int DoDrawText(std::string_view text, const CRect& rect, unsigned format) override {
    Begin(9);
    m_sum.Rect(rect);
    m_sum.Value(format);
    m_sum.Text(text);
    CRect measured = rect;
    return Measuring().DrawText(text, measured, format | DT_CALCRECT);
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
  void Begin(int op) {
    ++m_count;
    m_sum.Value(op);
    const CDCState& st = State();
    m_sum.Value(st.pen.style);
    m_sum.Value(st.pen.width);
    m_sum.Value(st.pen.colour);
    Brush(st.brush);
    Font(st.font);
    m_sum.Value(st.textColour);
    m_sum.Value(st.bkColour);
    m_sum.Value(st.bkMode);
    m_sum.Value(st.textAlign);
    m_sum.Value(st.fillMode);
    m_sum.Point(st.viewportOrg);
  }
  void Clips() {
    const CDCState& st = State();
    m_sum.Value(st.clipped);
    m_sum.Value(st.clips.size());
    for (const CDCClip& clip : st.clips) {
      m_sum.Value(int(clip.kind));
      m_sum.Rect(clip.rect);
      m_sum.Value(clip.fillMode);
      Points(clip.points.data(), int(clip.points.size()));
    }
  }
  void Points(const CPoint* points, int count) {
    m_sum.Value(count);
    if (count > 0) m_sum.Bytes(points, sizeof(CPoint) * size_t(count));
  }
  void Brush(const CBrush& brush) {
    m_sum.Value(brush.style);
    m_sum.Value(brush.hatch);
    m_sum.Value(brush.colour);
    if (brush.pattern) Image(*brush.pattern);
  }
  void Font(const CFont& font) {
    m_sum.Text(font.face);
    m_sum.Value(font.height);
    m_sum.Value(font.width);
    m_sum.Value(font.escapement);
    m_sum.Value(font.weight);
    m_sum.Value(font.italic);
    m_sum.Value(font.underline);
    m_sum.Value(font.strikeOut);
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

  CDC& m_measure;
  CSum m_sum;
  int m_count = 0;
};

}  // namespace

void CZARNView::SetKeepLayerPictures(bool keep) { g_keepLayerPictures = keep; }
bool CZARNView::GetKeepLayerPictures() { return g_keepLayerPictures; }
int CZARNView::GetLayerPictureBuilds() const { return m_layerPicture ? m_layerPicture->builds : 0; }
int CZARNView::GetLayerPictureUses() const { return m_layerPicture ? m_layerPicture->uses : 0; }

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

bool CZARNView::DrawLowerStillLayers(CDC* dc, std::vector<std::string>& names, int& result) {
  CChartObjectDoc* chart = GetDocument()->GetObjectDoc();
  auto layer = [&](const char* name, int layerResult) {
    names.push_back(name);
    result = layerResult;
    return result == 1;
  };
  return layer("corrections", CMainFrame::GetChartCorrectionList()->Draw(dc, chart, false)) &&
         layer("notes", CMainFrame::GetChartNoteList()->Draw(dc, chart, false)) &&
         layer("dividers", GetDocument()->GetDividerList().Draw(dc, chart, false)) &&
         layer("boundaries", CMainFrame::GetBoundaryList()->Draw(dc, chart, false));
}

bool CZARNView::DrawEbls(CDC* dc, const tagXY* vesselPosition, std::vector<std::string>& names,
                         int& result) {
  names.push_back("ebls");
  result = CMainFrame::GetEBLList()->Draw(dc, vesselPosition, GetDocument()->GetObjectDoc(), false);
  return result == 1;
}

bool CZARNView::DrawUpperStillLayers(CDC* dc, std::vector<std::string>& names, int& result) {
  CZARNDoc* doc = GetDocument();
  CChartObjectDoc* chart = doc->GetObjectDoc();
  auto layer = [&](const char* name, int layerResult) {
    names.push_back(name);
    result = layerResult;
    return result == 1;
  };
  if (!layer("waypoints", CMainFrame::GetWaypointList()->Draw(dc, chart, false)) ||
      !layer("routes", CMainFrame::GetRouteList()->Draw(dc, chart, false)))
    return false;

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
      if (mode & DIAMOND_SET_AND_DRIFT) diamonds->DrawStreamLabel(dc, p.x, p.y, &rec);
    }
  }
  if (DrawWrecks(dc)) names.push_back("wrecks");  // --- wreck layer

  if (CPassagePlan* plan = frame->GetPassagePlan())
    if (!layer("passage plan", plan->Draw(dc, chart, false))) return false;
  return true;
}

CZARNView::CLayerPicture& CZARNView::BeginLayerPicture(CDC* dc) {
  if (!m_layerPicture) m_layerPicture = std::make_unique<CLayerPicture>();
  CLayerPicture& kept = *m_layerPicture;
  kept.active = g_keepLayerPictures && dc && dc == PaintContext() && !dc->IsPrinting();
  kept.summed = false;
  kept.restored = false;
  kept.holdsUpper = false;
  return kept;
}

bool CZARNView::RestoreChartPicture(CDC* dc, const CMapolinChart::tagPictureKey& key) {
  if (!m_layerPicture) return false;
  CLayerPicture& kept = *m_layerPicture;
  CZARNDoc* doc = GetDocument();
  if (!kept.active || dc != PaintContext() || !doc || !doc->IsValidChartLoaded()) return false;
  kept.summed = false;
  kept.lowerNames.clear();
  kept.upperNames.clear();
  kept.lower = {};
  kept.upper = {};

  // The layers as this paint would draw them, summed up; their labels and
  // symbols are kept for the placer.
  CSummingDC sum(*dc);
  const CFont font = dc->GetFont();
  ClipToChartOutline(&sum);
  CLabelPlacer placer;
  int result = 1;
  {
    CLabelPlacer::Scope scope(&placer);
    bool drawn = DrawLowerStillLayers(&sum, kept.lowerNames, result);
    kept.lower = placer.TakeHanded();
    if (drawn && !doc->IsOverviewChart()) {
      // An EBL drawn between the lower and the upper layers leaves the
      // upper ones out of the picture.
      CSummingDC ebls(*dc);
      ClipToChartOutline(&ebls);
      CMainFrame* frame = GetMainFrame();
      CVessel* vessel = frame ? frame->GetVessel() : nullptr;
      const tagXY position = vessel ? vessel->GetPosition() : tagXY{DBL_MAX, DBL_MAX};
      std::vector<std::string> names;
      int eblResult = 1;
      DrawEbls(&ebls, &position, names, eblResult);
      CLabelPlacer::Handed eblHanded = placer.TakeHanded();
      kept.holdsUpper = ebls.Count() == 0 && eblHanded.labels.empty() &&
                        eblHanded.symbols.empty() && eblResult == 1;
      if (kept.holdsUpper) {
        drawn = DrawUpperStillLayers(&sum, kept.upperNames, result);
        kept.upper = placer.TakeHanded();
      }
    }
    kept.summed = drawn;
  }
  dc->SelectFont(font);
  if (!kept.summed) return false;
  kept.chartKey = key;
  kept.sum = sum.Sum();
  const CLayerPicture::Key wanted{key, kept.sum, kept.holdsUpper, m_offscreen.width(),
                                  m_offscreen.height()};
  if (!kept.valid || !(kept.key == wanted)) return false;
  CDCImage image;
  image.width = kept.pixels.width();
  image.height = kept.pixels.height();
  image.format = CDCImage::Rgb32;
  image.bits = kept.pixels.constBits();
  image.stride = int(kept.pixels.bytesPerLine());
  dc->DrawImage(CRect(0, 0, image.width, image.height), image,
                CRect(0, 0, image.width, image.height));
  kept.restored = true;
  ++kept.uses;
  return true;
}

bool CZARNView::LayerPictureRestored(const CLayerPicture& kept) { return kept.restored; }
bool CZARNView::LayerPictureHoldsUpper(const CLayerPicture& kept) {
  return kept.summed && kept.holdsUpper;
}

void CZARNView::HandLowerStillLayers(CLayerPicture& kept, CLabelPlacer& placer,
                                     std::vector<std::string>& names) {
  names.insert(names.end(), kept.lowerNames.begin(), kept.lowerNames.end());
  placer.Hand(std::move(kept.lower));
}

void CZARNView::HandUpperStillLayers(CLayerPicture& kept, CLabelPlacer& placer,
                                     std::vector<std::string>& names) {
  names.insert(names.end(), kept.upperNames.begin(), kept.upperNames.end());
  placer.Hand(std::move(kept.upper));
}

void CZARNView::KeepLayerPicture(CLayerPicture& kept, bool upper) {
  if (!kept.active) return;
  kept.valid = false;
  if (!kept.summed || upper != kept.holdsUpper || m_offscreen.isNull()) return;
  kept.pixels = m_offscreen.copy();
  kept.key = CLayerPicture::Key{kept.chartKey, kept.sum, kept.holdsUpper, m_offscreen.width(),
                                m_offscreen.height()};
  kept.valid = !kept.pixels.isNull();
  ++kept.builds;
}
