#include "instruments/SatVisibilityGraph.h"

#include <cmath>
#include <new>

#include "foundation/Geometry.h"
#include "platform/core/Text.h"

namespace {
constexpr double kSatVisibilityGraphDegToRad = 0.017453292519943295;

// Nearest pixel, halves away from zero.
int SatVisibilityGraphRound(double v) {
  return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}
}  // namespace

CSatVisibilityGraph::CSatVisibilityGraph() { SetSatPosnTrailLength(40); }

CSatVisibilityGraph::~CSatVisibilityGraph() = default;

bool CSatVisibilityGraph::SetSatPosnTrailLength(int length) {
  m_trails.reset();
  m_trailLength = length;
  if (length < 1) return true;
  try {
    auto store = std::make_shared<TrailStore>();
    for (SlotTrail& s : store->slot) {
      s.points.assign(static_cast<size_t>(length), CPoint(0, 0));
      s.colours.assign(static_cast<size_t>(length), 0);
    }
    m_trails = std::move(store);
  } catch (const std::bad_alloc&) {
    m_trails.reset();
    return false;
  }
  return true;
}

std::vector<CPoint> CSatVisibilityGraph::GetTrail(int slot) const {
  std::vector<CPoint> out;
  if (!m_trails || slot < 0 || slot >= kSlots) return out;
  const SlotTrail& s = m_trails->slot[slot];
  // While the ring is not full the oldest point is at 0, else at next.
  const int start = s.count < m_trailLength ? 0 : s.next;
  for (int i = 0; i < s.count; ++i)
    out.push_back(s.points[static_cast<size_t>((start + i) % m_trailLength)]);
  return out;
}

void CSatVisibilityGraph::Draw(CDC* dc, const CRect& rect) {
  if (!dc) return;
  // 1. Background, then work inside a 2-pixel margin.
  dc->FillSolidRect(rect, m_bgColour);
  CRect r = rect;
  r.DeflateRect(2, 2);

  // 2. Counts; intervals of 0 or below draw no rings or sectors.
  const int rings = m_ringInterval > 0 ? 90 / m_ringInterval : 0;
  const int sectors = m_sectorInterval > 0 ? 360 / m_sectorInterval : 0;

  // 3. The plot square about the centre.
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  const int radius = std::max(0, std::min(r.Width(), r.Height()) / 2);
  m_plotSquare = CRect(cx - radius, cy - radius, cx + radius, cy + radius);
  dc->FillSolidRect(m_plotSquare, m_bgColour);

  // 4. Elevation rings, largest first, and the centre dot.
  const CPen oldPen = dc->SelectPen(CPen(PS_SOLID, 1, m_ringColour));
  const CBrush oldBrush = dc->SelectBrush(CBrush(m_bgColour));
  if (rings > 0) {
    const int step = radius / rings;
    for (int k = rings; k >= 1; --k) {
      const int rr = k * step;
      dc->Ellipse(cx - rr, cy - rr, cx + rr, cy + rr);
    }
  }
  dc->SetPixel(cx, cy, m_ringColour);

  // 5. Azimuth sector lines, the first straight up.
  dc->SelectPen(CPen(PS_SOLID, 1, m_sectorColour));
  for (int i = 0; i < sectors; ++i) {
    double x = cx;
    double y = m_plotSquare.top + 2;
    const double a = i * m_sectorInterval * kSatVisibilityGraphDegToRad;
    RotatePoint(&x, &y, cx, cy, std::sin(a), std::cos(a));
    dc->MoveTo(cx, cy);
    dc->LineTo(SatVisibilityGraphRound(x), SatVisibilityGraphRound(y));
  }

  // 6. Stored trails.
  if (m_trails) {
    for (SlotTrail& s : m_trails->slot) {
      s.last = CPoint(-1, -1);
      s.lastColour = m_textNotUsed;
      s.drawn = 0;
      for (int i = 0; i < s.count; ++i)
        dc->SetPixel(s.points[static_cast<size_t>(i)].x, s.points[static_cast<size_t>(i)].y,
                     s.colours[static_cast<size_t>(i)]);
    }
  }

  // 7. The satellites.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  if (m_satInfo) {
    for (int k = 0; k < kSlots; ++k) {
      const COruk::SatInfoDef& sat = m_satInfo[k];
      SlotTrail* slot = m_trails ? &m_trails->slot[k] : nullptr;
      if (sat.prn <= 0) {
        if (slot) slot->drawn = 0;
        continue;
      }
      const double dist = (90 - sat.elevation) * static_cast<double>(radius) / 90.0;
      const double az = sat.azimuth * kSatVisibilityGraphDegToRad;
      const int x = static_cast<int>(cx + dist * std::sin(az));
      const int y = static_cast<int>(cy - dist * std::cos(az));
      const bool used = sat.usedInFix == 1;
      const COLORREF textColour = used ? m_textUsed : m_textNotUsed;
      const std::string label = Format("%d", sat.prn);
      if (slot) {
        const COLORREF trailColour = used ? m_trailUsed : m_trailNotUsed;
        slot->points[static_cast<size_t>(slot->next)] = CPoint(x, y);
        slot->colours[static_cast<size_t>(slot->next)] = trailColour;
        if (slot->count < m_trailLength) ++slot->count;
        if (++slot->next >= m_trailLength) slot->next = 0;
        dc->SetPixel(x, y, trailColour);
      }
      const CSize extent = dc->GetTextExtent(label);
      dc->SetTextColor(textColour);
      dc->TextOut(x - extent.cx / 2, y - extent.cy / 2, label);
      if (slot) {
        slot->prn = sat.prn;
        slot->label = label.substr(0, 3);
        slot->last = CPoint(x, y);
        slot->lastColour = textColour;
        slot->drawn = 1;
      }
    }
  }

  // 8. Restore the context.
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
}
