// The chart window's paint through its layer table (ChartLayerTable.cpp),
// each row handed the scene the view makes (Scene), and its summing context
// (LayerSummingDC.h): every layer drawn, and the layers summed up to plan a
// paint over the kept pictures (drawn over them in ZARNViewKeptLayers.cpp).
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
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartScene.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/LayerSummingDC.h"
#include "app/ui/PictureShift.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/ColourPalette.h"
#include "foundation/InputSum.h"
#include "foundation/LabelPlacer.h"
#include "navigation/objects/DrawingFault.h"
#include "platform/core/Text.h"
#include "platform/qt/QtDC.h"

namespace {

bool g_keepLayerPictures = true;
bool g_proveEveryPaint = false;
int g_keyMisses = 0;

using Stratum = CKeptLayerPicture::Stratum;
using Plan = CKeptLayerPicture::Plan;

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

bool CZARNView::DrawLayer(CDC* dc, size_t row, std::vector<std::string>& names, int& result) {
  const ChartLayer& layer = Layers()[row];
  const int drawn = layer.draw(Scene(), dc, 0);
  if (drawn == ChartLayer::kNotShown) return true;
  if (layer.name) names.push_back(layer.name);
  result = drawn;
  if (result != 1 && m_failedLayer.empty()) m_failedLayer = layer.name ? layer.name : "picture";
  return result == 1;
}

std::vector<CZARNView::MovingThing> CZARNView::MovingThings() {
  std::vector<MovingThing> things;
  const std::vector<ChartLayer>& table = Layers();
  const tagChartScene scene = Scene();
  for (size_t row = 0; row < table.size(); ++row) {
    if (table[row].stratum != Stratum::kMoving) continue;
    if (!table[row].things) {
      things.push_back({int(row), 0});
      continue;
    }
    for (int index : table[row].things(scene)) things.push_back({int(row), index});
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
  const int drawn = Layers()[size_t(thing.layer)].draw(Scene(), dc, thing.index);
  return drawn == ChartLayer::kNotShown ? 1 : drawn;
}

tagChartScene CZARNView::Scene() {
  CProgramModel& model = Host().Model();
  CZARNDoc* doc = GetDocument();
  return {.lists = model.Lists(),
          .vessel = model.Vessel(),
          .ais = model.Ais(),
          .arpa = model.Arpa(),
          .tideEngine = model.TideEngine(),
          .tidalDiamonds = model.TidalDiamonds(),
          .passagePlan = model.GetPassagePlan(),
          .document = doc,
          .objects = doc->GetObjectDoc(),
          .vesselPosition = model.Vessel().GetPosition(),
          .drawWreckSearchCircle = [this](CDC* dc) { DrawWreckSearchCircle(dc); },
          .drawWrecks = [this](CDC* dc) { return DrawWrecks(dc); }};
}

int CZARNView::PrintLayers(CDC* dc, const tagChartPrintOptions& options) {
  // On paper in the screen's order, so that what gives way on screen gives
  // way on paper too and the own vessel stands over everything.
  m_printedLayers.clear();
  const std::vector<ChartLayer>& table = Layers();
  for (size_t row = 0; row < table.size(); ++row) {
    const ChartLayer& layer = table[row];
    if (!layer.printed) continue;
    int result = 1;
    if (layer.print) {
      result = layer.print(Scene(), dc, options);
      if (result != ChartLayer::kNotShown && layer.name) m_printedLayers.push_back(layer.name);
    } else if (layer.stratum == Stratum::kMoving) {
      bool any = false;
      for (const MovingThing& thing : MovingThings())
        if (size_t(thing.layer) == row && result == 1) {
          result = DrawMovingThing(dc, thing);
          any = true;
        }
      if ((any || layer.namedWhenEmpty) && layer.name) m_printedLayers.push_back(layer.name);
    } else {
      DrawLayer(dc, row, m_printedLayers, result);
    }
    if (result != 1 && result != ChartLayer::kNotShown) return result;
  }
  return 1;
}

// --- the paint

std::string CZARNView::DrawingFaultText(int result) {
  const std::string object = TakeObjectNotDrawn();
  const std::string layer = std::exchange(m_failedLayer, std::string());
  if (result == -1 || (object.empty() && layer.empty()))
    return CMapolinView::DrawingFaultText(result);
  // The rest of the picture is shown; the words name what is missing.
  std::string what = object.empty() ? Format("the %s layer", layer.c_str()) : object;
  what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
  return Format("%s cannot be drawn (error %d). The rest of the chart is shown.", what.c_str(),
                result);
}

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
// touches in bounds and in parts; false when it failed.
template <typename Draw>
bool DrawSummed(CLayerSummingDC& sum, Draw draw, CLabelPlacer::Handed& handed, CRect* bounds,
                uint64_t* value, std::vector<CRect>* parts = nullptr) {
  CLabelPlacer placer;
  bool drawn;
  {
    CLabelPlacer::Scope scope(&placer);
    drawn = draw();
  }
  if (bounds) *bounds = sum.Bounds();
  if (parts) *parts = sum.Parts();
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

// A moving thing's pixels and labels as summed, moved by `by`.
void MoveMoving(CKeptLayerPicture::Moving& m, CPoint by) {
  m.bounds.OffsetRect(by.x, by.y);
  for (CRect& r : m.parts) r.OffsetRect(by.x, by.y);
  for (CLabelPlacer::Symbol& symbol : m.handed.symbols) symbol.box.OffsetRect(by.x, by.y);
  for (CLabelPlacer::Label& label : m.handed.labels) {
    label.object.OffsetRect(by.x, by.y);
    label.preferred.OffsetRect(by.x, by.y);
  }
  for (CLabelPlacer::Shade& shade : m.handed.shades) {
    shade.centre.x += by.x;
    shade.centre.y += by.y;
  }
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
  const uint64_t frameKey = ViewKey(chartKey, width, height, false);
  // At 1:1 the chart's pixels are the window's: src gives the top left one.
  kept.NotePlace({.known = true,
                  .frame = frameKey,
                  .origin = QPoint(chartKey.src[0], chartKey.src[1]),
                  .oneToOne = chartKey.dest[0] == chartKey.src[2] &&
                              chartKey.dest[1] == chartKey.src[3] && chartKey.dest[0] == width &&
                              chartKey.dest[1] == height});
  std::vector<Stratum> strata;
  for (const ChartLayer& layer : Layers()) strata.push_back(layer.stratum);
  const std::vector<ChartLayer>& table = Layers();
  // A pan at 1:1 (the vessel followed): the layers that stay put are summed
  // where the still picture was drawn (the chart shown there for the sums).
  // When they stand as kept, its pixels move with the chart and only the
  // strips uncovered are drawn, the chart and those layers; the sums taken
  // next, here, stand for it.
  const auto shiftStill = [&]() -> bool {
    QPoint by;
    if (doc->IsOverviewChart() || !kept.ShiftFor(&by)) return false;
    CMapolinChart* chart = doc->GetpGTIFFChart();
    kept.BeginSums(kept.StillViewKey(), strata);
    const CFont font = dc->GetFont();
    chart->MoveShown(CPoint(-by.x(), -by.y()));
    bool summed = true;
    {
      CLayerSummingDC sum(*dc);
      ClipToChartOutline(&sum);
      sum.Take();
      int result = 1;
      for (Stratum stratum : {Stratum::kLower, Stratum::kBetween, Stratum::kUpper}) {
        if (stratum == Stratum::kBetween) {
          SumBetweenLayers(dc);
          continue;
        }
        for (size_t row = 0; row < table.size() && summed; ++row)
          if (table[row].stratum == stratum) summed = SumStillLayer(dc, sum, row, false, result);
      }
    }
    chart->MoveShown(CPoint(by.x(), by.y()));
    dc->SelectFont(font);
    if (!summed || !kept.StillStands()) return false;
    const bool upper = kept.StillHoldsUpper();
    QImage& still = kept.ShiftStill(by);
    // The last picture, when drawn over the still one, moves with it: its
    // strips are drawn with whatever else the paint mends.
    kept.ShiftFrame(m_offscreen, by);
    QPainter painter(&still);
    CQtDC strip(&painter);
    CLabelPlacer unused;
    CLabelPlacer::Scope scope(&unused);
    for (const QRect& q : pictureshift::Uncovered(still.size(), by)) {
      const CRect r(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
      const int level = strip.SaveDC();
      strip.SelectClipRect(&r);
      int result = chart->Draw(&strip);
      ClipToChartOutline(&strip);
      std::vector<std::string> names;
      for (size_t row = 0; row < table.size() && result == 1; ++row)
        if (table[row].stratum == Stratum::kLower ||
            (upper && table[row].stratum == Stratum::kUpper))
          DrawLayer(&strip, row, names, result);
      strip.RestoreDC(level);
      if (result != 1) {
        // Half drawn: nothing kept stands for the paint.
        painter.end();
        kept.LetGo();
        return false;
      }
    }
    return true;
  };
  const bool shifted = shiftStill();
  if (kept.Panning(viewKey, frameKey) && !shifted) return false;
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
    layer.read(Scene(), key, dc, 0);
    uint64_t value = key.Get();
    // Moved with the chart, its symbols and labels stand elsewhere: they are
    // taken from a drawing that draws nothing.
    const bool moved = kept.Shifted();
    CLabelPlacer::Handed handed;
    bool handedOk = false;
    if (prove || moved) {
      uint64_t drawn = 0;
      int proofResult = 1;
      handedOk = DrawSummed(
          sum, [&] { return DrawLayer(&sum, row, names, proofResult); }, handed, nullptr, &drawn);
      if (prove && Missed(std::string("the ") + (layer.name ? layer.name : "layer"),
                          still.provedFor, still.provedSum, value, drawn))
        value ^= drawn * kProofPrime;
    }
    if (value != still.key) still.handedKnown = false;
    if (moved) {
      still.handed = std::move(handed);
      still.handedKnown = handedOk;
    }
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
  const tagChartScene scene = Scene();
  // Summed at another place the chart was moved from at 1:1: a thing that
  // reads the same but for the place draws the same moved by `by`, as long
  // as it stands in the picture (its labels made there and here alike).
  QPoint by;
  const QRect picture(0, 0, m_offscreen.width(), m_offscreen.height());
  const bool moved = pictureshift::Move(kept.MovingPlace(), kept.PaintPlace(), picture.size(), &by);
  bool summed = true;
  for (size_t i = 0; i < things.size() && summed; ++i) {
    const MovingThing& thing = things[i];
    const ChartLayer& layer = table[size_t(thing.layer)];
    CKeptLayerPicture::Moving* old =
        i < last.size() && last[i].layer == thing.layer && last[i].index == thing.index ? &last[i]
                                                                                        : nullptr;
    CInputSum inputs, read, content;
    if (layer.read) layer.read(scene, inputs, dc, thing.index);
    read.Value(kept.ViewKey());
    read.Value(thing.layer);
    read.Value(inputs.Get());
    content.Value(kept.PaintPlace().frame);
    content.Value(thing.layer);
    content.Value(inputs.Get());
    if (layer.read && old && old->read == read.Get() && !prove) {
      moving.push_back(std::move(*old));
      continue;
    }
    if (layer.read && old && moved && old->content == content.Get() && !prove &&
        picture.contains(QRect(old->bounds.left - by.x(), old->bounds.top - by.y(),
                               old->bounds.Width(), old->bounds.Height()))) {
      CKeptLayerPicture::Moving m = std::move(*old);
      MoveMoving(m, CPoint(-by.x(), -by.y()));
      m.read = m.key = read.Get();
      moving.push_back(std::move(m));
      continue;
    }
    CKeptLayerPicture::Moving m;
    m.layer = thing.layer;
    m.index = thing.index;
    if (layer.read) m.content = content.Get();
    uint64_t drawn = 0;
    summed = DrawSummed(
        sum, [&] { return DrawMovingThing(&sum, thing) == 1; }, m.handed, &m.bounds, &drawn,
        &m.parts);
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
  kept.NoteMovingPlace();
  return summed;
}
