#include "navigation/objects/TargetDrawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/ColourPalette.h"
#include "foundation/Geometry.h"
#include "foundation/LabelFont.h"
#include "foundation/LabelPlacer.h"
#include "foundation/NoValue.h"
#include "instruments/Ais.h"
#include "instruments/Target.h"
#include "navigation/objects/ChartObjectDoc.h"
#include "navigation/objects/ZARNTarget.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
int g_nPrintScaleX = 1;
int g_nPrintScaleY = 1;

CPoint Turned(double x, double y, const CPoint& about, double angle) {
  double px = about.x + x, py = about.y + y;
  RotatePoint(&px, &py, about.x, about.y, std::sin(angle), std::cos(angle));
  return CPoint(int(std::lround(px)), int(std::lround(py)));
}

int UnorientedRadius(const tagTargetPicture& p) {
  const int size = p.symbolSize;
  return 9 * (size != 0 ? size + 1 : 1) * p.scaleY;
}

// The client point of a target drawn, when its position is on the chart.
bool PictureClient(const tagTargetPicture& p, CChartObjectDoc* doc, CPoint* client) {
  return p.drawn && doc && doc->GeoToClient(p.position, client, true) == 1;
}

// The triangle about the client point k of an oriented target.
void TrianglePoints(const tagTargetPicture& p, const CPoint& k, CPoint points[3]) {
  static const double kTriangle[3][2] = {{-5, -9}, {0, 9}, {5, -9}};
  const int size = p.symbolSize;
  for (int i = 0; i < 3; ++i) {
    double x = kTriangle[i][0], y = kTriangle[i][1];
    if (size != 0) {
      x *= size + 1;
      y *= size + 1;
    }
    points[i] = Turned(x * p.scaleX, y * p.scaleY, k, p.angle);
  }
}

// The target's shape read as drawn, whether or not it is valid (picking and
// the symbol's points ask about invalid targets too).
tagTargetPicture ReadShape(const CTarget* target) {
  tagTargetPicture p;
  if (!target || !HasValue(target->GetPosition())) return p;
  p.drawn = true;
  p.position = target->GetPosition();
  if (HasValue(target->GetHeading())) {
    p.oriented = true;
    p.angle = target->GetHeading() + kPi;
  } else if (HasValue(target->GetCOG())) {
    p.oriented = true;
    p.angle = target->GetCOG() + kPi;
  }
  p.symbolSize = target->GetSymbolSize();
  p.scaleX = g_nPrintScaleX;
  p.scaleY = g_nPrintScaleY;
  return p;
}

// The label's text, font and colour.
void ReadLabel(tagTargetPicture& p, const CDC* dc, const CTarget* target,
               const std::string& identity) {
  p.label = true;
  p.labelText = target->GetName();
  if (p.labelText == "n/a" && !identity.empty() && identity.size() <= 11) p.labelText = identity;
  const int scale =
      (g_nPrintScaleX == 1 || g_nPrintScaleY == 1) ? 1 : (g_nPrintScaleX + g_nPrintScaleY) / 2;
  // 9 points at the screen's resolution, times the print scale on paper: the
  // size of the other chart labels on screen and on paper alike.
  p.labelFont = CFont("Arial", PointFontHeight(90 * scale));
  p.labelColour = MapPaletteLabelColour(dc, target->GetSecondColour());
}

tagTargetPicture ReadPicture(const CDC* dc, const CTarget* target, COLORREF fill,
                             const std::string& identity, bool label) {
  if (!target || !target->IsValid()) return tagTargetPicture{};
  tagTargetPicture p = ReadShape(target);
  if (!p.drawn) return p;
  const tagTrackStyle& style = target->GetSymbolPen();
  p.pen = CPen(style.penStyle, style.width, MapPaletteColour(style.colour));
  // The fill follows the palette as the outline does (dimmed at Dusk and Night).
  p.fill = MapPaletteColour(fill);
  if (label) ReadLabel(p, dc, target, identity);
  return p;
}

void DrawPictureLabel(CDC* dc, const tagTargetPicture& p, const CPoint& client, const CRect* symbol,
                      int priority) {
  const std::string& text = p.labelText;
  const CFont oldFont = dc->SelectFont(p.labelFont);
  CRect r(0, 0, 0, 0);
  dc->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
  const int w = r.Width(), h = r.Height();
  const CRect box(client.x - w / 2, client.y + h, client.x - w / 2 + w, client.y + 2 * h);
  const CFont font = dc->GetFont();
  const COLORREF colour = p.labelColour;
  // A target's name claims its place after the own vessel's and those of
  // the route being sailed, before the other labels (the priority given).
  PlaceOrDrawLabel(dc, priority,
                   symbol ? *symbol : CRect(client.x - 1, client.y - 1, client.x + 1, client.y + 1),
                   box, [text, font, colour](CDC* d, const CRect& at) {
                     const CFont old = d->SelectFont(font);
                     const int oldBk = d->SetBkMode(TRANSPARENT);
                     const COLORREF oldText = d->SetTextColor(colour);
                     d->DrawText(text, at, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                     d->SetTextColor(oldText);
                     d->SetBkMode(oldBk);
                     d->SelectFont(old);
                   });
  dc->SelectFont(oldFont);
}

void SumTargetPosition(CInputSum& sum, const tagXY& p) {
  sum.Value(p.x);
  sum.Value(p.y);
}

}  // namespace

void SetTargetPrintScaling(CChartObjectDoc* doc, int skip) {
  if (skip || !doc) return;
  g_nPrintScaleX = int(doc->GetPrintPixelScalingX());
  g_nPrintScaleY = int(doc->GetPrintPixelScalingY());
}

void ResetTargetPrintScaling() { g_nPrintScaleX = g_nPrintScaleY = 1; }
int GetTargetPrintScaleX() { return g_nPrintScaleX; }
int GetTargetPrintScaleY() { return g_nPrintScaleY; }

tagTargetPicture ReadTargetPicture(const CDC* dc, const CTarget* target,
                                   const std::string& identity, bool label) {
  return ReadPicture(dc, target, target ? target->GetColour() : 0, identity, label);
}

tagTargetPicture ReadAisTargetPicture(const CDC* dc, const CAisTarget* target, bool skip,
                                      uint8_t labelTargets, uint8_t active) {
  if (skip) return tagTargetPicture{};
  // A target whose name is not known yet is labelled by its MMSI.
  return ReadPicture(dc, target, active ? RGB(255, 255, 0) : RGB(0, 255, 255),
                     target ? target->GetMMSIText() : std::string(), labelTargets != 0);
}

void tagTargetPicture::Sum(CInputSum& sum) const {
  const auto& [shown, where, hasAngle, pointing, size, sx, sy, outline, inside, labelled, text,
               font, colour] = *this;
  sum.Value(shown);
  if (!shown) return;
  SumTargetPosition(sum, where);
  sum.Value(hasAngle);
  sum.Value(pointing);
  sum.Value(size);
  sum.Value(sx);
  sum.Value(sy);
  sum.Pen(outline);
  sum.Value(inside);
  sum.Value(labelled);
  sum.Text(text);
  sum.Font(font);
  sum.Value(colour);
}

int DrawTargetPicture(CDC* dc, CChartObjectDoc* doc, const tagTargetPicture& p) {
  CPoint k;
  if (!dc || !PictureClient(p, doc, &k)) return 1;
  CPoint points[3];
  if (p.oriented) TrianglePoints(p, k, points);
  const CPen oldPen = dc->SelectPen(p.pen);
  const CBrush oldBrush = dc->SelectBrush(CBrush(p.fill));
  if (p.oriented) {
    const int oldMode = dc->SetPolyFillMode(WINDING);
    dc->Polygon(points, 3);
    dc->SetPolyFillMode(oldMode);
  } else {
    const int r = UnorientedRadius(p);
    dc->Ellipse(k.x - r, k.y - r, k.x + r, k.y + r);
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  // The symbol's box: no other label may cover it.
  CRect symbol(k.x, k.y, k.x + 1, k.y + 1);
  if (p.oriented) {
    for (const CPoint& q : points) {
      symbol.left = std::min(symbol.left, q.x);
      symbol.top = std::min(symbol.top, q.y);
      symbol.right = std::max(symbol.right, q.x + 1);
      symbol.bottom = std::max(symbol.bottom, q.y + 1);
    }
  } else {
    const int r = UnorientedRadius(p);
    symbol = CRect(k.x - r, k.y - r, k.x + r, k.y + r);
  }
  AddLabelObstacle(symbol, true, SYMBOL_TARGET);
  // A target far outside the picture makes no label.
  if (p.label && LabelsMayMatter(dc, symbol, p.labelText.size(), p.labelFont.height))
    DrawPictureLabel(dc, p, k, &symbol, LABEL_PRIORITY_TARGET);
  return 1;
}

int GetTargetSymbolPoints(const CTarget* target, CPoint* client, CPoint points[3],
                          CChartObjectDoc* doc, int noDraw) {
  const tagTargetPicture p = ReadShape(target);
  CPoint k;
  if (noDraw || !p.oriented || !PictureClient(p, doc, &k)) return 0;
  TrianglePoints(p, k, points);
  if (client) *client = k;
  return 1;
}

bool HitTestTargetSymbol(const CTarget* target, const CPoint* client, CChartObjectDoc* doc,
                         int noDraw) {
  if (!target || !target->IsValid() || !client) return false;
  CPoint k, points[3];
  if (GetTargetSymbolPoints(target, &k, points, doc, noDraw)) {
    const tagXY p{double(client->x), double(client->y)};
    const tagXY v[3] = {{double(points[0].x), double(points[0].y)},
                        {double(points[1].x), double(points[1].y)},
                        {double(points[2].x), double(points[2].y)}};
    return IsPointInPolygon(&p, v, 3);
  }
  const tagTargetPicture shape = ReadShape(target);
  if (noDraw || !PictureClient(shape, doc, &k)) return false;
  const double dx = client->x - k.x, dy = client->y - k.y, r = UnorientedRadius(shape);
  return dx * dx + dy * dy <= r * r;
}

int DrawTargetSymbol(CDC* dc, const CTarget* target, CChartObjectDoc* doc, int noDraw,
                     const std::string& identity, bool label) {
  if (!dc || !target || !target->IsValid() || noDraw) return 1;
  return DrawTargetPicture(dc, doc, ReadTargetPicture(dc, target, identity, label));
}

void DrawTargetLabel(CDC* dc, const CTarget* target, const CPoint* client,
                     const std::string& identity, const CRect* symbol, int priority) {
  if (!dc || !target || !client) return;
  tagTargetPicture p;
  ReadLabel(p, dc, target, identity);
  DrawPictureLabel(dc, p, *client, symbol, priority);
}

int CZARNTarget::DrawPredictor(CDC* dc, const tagXY* from, int i, CChartObjectDoc* doc,
                               int noDraw) {
  i &= 1;
  const tagXY end = m_PredictedPosition[i];
  if (!HasValue(end) || !dc || !doc || !from || !HasValue(*from)) return 1;
  const int px = g_nPrintScaleX, py = g_nPrintScaleY;
  // A predictor is drawn straight onto the chart: at Night a dark one turns
  // light, so that it shows on the dimmed sea.
  const COLORREF colour = MapPaletteLineColour(dc, m_PredictorPen[i].colour);
  const CPen oldPen =
      dc->SelectPen(CPen(m_PredictorPen[i].penStyle, m_PredictorPen[i].width, colour));
  const CBrush oldBrush = dc->SelectBrush(CBrush(colour));
  int result = 1;
  if (!noDraw) {
    const double angle = (i == 0 ? GetCOG() : GetHeading()) + kPi;
    CPoint p;
    if (doc->GeoToClient(end, &p, true) == 1) {
      const bool scaled = px != 1 && py != 1;
      auto head = [&](const CPoint& about) {
        static const double kHead[3][2] = {{-3, -3}, {0, 3}, {3, -3}};
        CPoint pts[3];
        for (int k = 0; k < 3; ++k) {
          const double x = kHead[k][0] * (scaled ? px : 1), y = kHead[k][1] * (scaled ? py : 1);
          pts[k] = Turned(x + about.x - p.x, y + about.y - p.y, p, angle);
        }
        const int oldMode = dc->SetPolyFillMode(WINDING);
        dc->Polygon(pts, 3);
        dc->SetPolyFillMode(oldMode);
      };
      head(p);
      if (i == 0) head(CPoint(p.x, p.y - 7 * py));
    }
    tagLine* lines = nullptr;
    int count = 0;
    result = doc->GetLines(from, &end, &lines, &count);
    CPoint first;
    bool haveFirst = false;
    for (int k = 0; result == 1 && k < count; ++k) {
      CPoint a, b;
      doc->GeoToClient(lines[k].start, &a, false);
      doc->GeoToClient(lines[k].end, &b, false);
      if (!haveFirst) {
        first = a;
        haveFirst = true;
      }
      dc->MoveTo(a);
      dc->LineTo(b);
    }
    ::operator delete(lines);
    const int n = GetPredictorIntervalCount();
    if (haveFirst && n > 0) {
      CPoint q;
      doc->GeoToClient(end, &q, false);
      double a = 0, d = 0;
      GetXYBearingDistance(first.x, first.y, q.x, q.y, &a, &d);
      const double spacing = d / (n + 1);
      const int u = int(std::lround(5.0 * px * std::cos(a))),
                v = int(std::lround(5.0 * px * std::sin(a)));
      for (int j = 1; j <= n; ++j) {
        const int qx = int(std::lround(first.x + j * spacing * std::sin(a)));
        const int qy = int(std::lround(first.y + j * spacing * std::cos(a)));
        dc->MoveTo(qx + u, qy - v);
        dc->LineTo(qx - u, qy + v);
      }
    }
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  return result;
}

int DrawAisTarget(CDC* dc, CAisTarget* target, CChartObjectDoc* doc, bool skip,
                  uint8_t labelTargets, uint8_t active) {
  if (!dc || !target || !target->IsValid() || skip) return 0;
  const tagTargetPicture picture = ReadAisTargetPicture(dc, target, skip, labelTargets, active);
  CPoint client;
  if (!PictureClient(picture, doc, &client)) return 0;
  // The colour stays in the record.
  target->SetColour(active ? RGB(255, 255, 0) : RGB(0, 255, 255));
  DrawTargetPicture(dc, doc, picture);
  return 0;
}

bool HitTestAisTarget(const CAisTarget* target, const CPoint* client, CChartObjectDoc* doc,
                      bool skip) {
  if (!target || !target->IsValid()) return false;
  return HitTestTargetSymbol(target, client, doc, skip ? 1 : 0);
}
