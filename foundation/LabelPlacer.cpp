#include "foundation/LabelPlacer.h"

#include "foundation/Room.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// The placer of the picture being drawn; pictures are drawn on the window
// thread (and printed there), so one pointer does.
CLabelPlacer* g_current = nullptr;

bool LabelPlacerOverlaps(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A symbol that is vital or gives way (what RankedSymbols keeps).
bool IsRanked(int importance) { return IsVitalSymbol(importance) || importance < SYMBOL_ORDINARY; }

}  // namespace

void LabelLeader(const CRect& object, const CRect& box, CPoint* from, CPoint* to) {
  using Wide = int64_t;
  const Wide ax = (Wide(object.left) + object.right) / 2,
             ay = (Wide(object.top) + object.bottom) / 2;
  const Wide bx = std::clamp<Wide>(ax, box.left, std::max<Wide>(box.left, Wide(box.right) - 1));
  const Wide by = std::clamp<Wide>(ay, box.top, std::max<Wide>(box.top, Wide(box.bottom) - 1));
  // Where the line leaves the object's box.
  const double dx = double(bx - ax), dy = double(by - ay);
  double t = 1;
  if (dx > 0) t = std::min(t, (object.right - double(ax)) / dx);
  if (dx < 0) t = std::min(t, (object.left - double(ax)) / dx);
  if (dy > 0) t = std::min(t, (object.bottom - double(ay)) / dy);
  if (dy < 0) t = std::min(t, (object.top - double(ay)) / dy);
  t = std::clamp(t, 0.0, 1.0);
  *from = CPoint(int(ax + std::llround(dx * t)), int(ay + std::llround(dy * t)));
  *to = CPoint(int(bx), int(by));
}

double LabelLeaderLength(const CRect& object, const CRect& box) {
  CPoint a, b;
  LabelLeader(object, box, &a, &b);
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

void DrawLabelLeader(CDC* dc, const CRect& object, const CRect& box, COLORREF colour) {
  CPoint start, end;
  LabelLeader(object, box, &start, &end);
  const CPen old = dc->SelectPen(CPen(PS_SOLID, 1, colour));
  dc->MoveTo(start);
  dc->LineTo(end);
  dc->SelectPen(old);
}

double CLabelPlacer::LongestLeader(const CRect& preferred) {
  // Four of the layout's nearest rings (each half a label's height and a
  // gap beyond the one before): the gap and twice the label's height and
  // two gaps.
  constexpr int kGap = 2;
  const double h = std::max(8.0, double(preferred.bottom) - preferred.top);
  return kGap + 2 * (h + 2 * kGap);
}

CLabelPlacer* CLabelPlacer::Current() { return g_current; }

CLabelPlacer::CLabelPlacer() = default;

CLabelPlacer::~CLabelPlacer() = default;

CLabelPlacer::CLabelPlacer(const CLabelPlacer& other)
    : m_symbols(other.m_symbols),
      m_labels(other.m_labels),
      m_shades(other.m_shades),
      m_taken(other.m_taken),
      m_drawn(other.m_drawn),
      m_lastKeepClear(other.m_lastKeepClear),
      m_lastRanked(other.m_lastRanked),
      m_picture(other.m_picture),
      m_leftOut(other.m_leftOut) {}

CLabelPlacer& CLabelPlacer::operator=(const CLabelPlacer& other) {
  if (this != &other) {
    m_symbols = other.m_symbols;
    m_labels = other.m_labels;
    m_shades = other.m_shades;
    m_taken = other.m_taken;
    m_drawn = other.m_drawn;
    m_lastKeepClear = other.m_lastKeepClear;
    m_lastRanked = other.m_lastRanked;
    m_picture = other.m_picture;
    m_leftOut = other.m_leftOut;
  }
  return *this;
}

CLabelPlacer::CLabelPlacer(CLabelPlacer&&) noexcept = default;

CLabelPlacer& CLabelPlacer::operator=(CLabelPlacer&&) noexcept = default;

CLabelPlacer::Scope::Scope(CLabelPlacer* placer) : m_previous(g_current) { g_current = placer; }

CLabelPlacer::Scope::~Scope() { g_current = m_previous; }

void CLabelPlacer::AddSymbol(const CRect& box, bool keepClear, int importance) {
  if (!box.IsRectEmpty()) m_symbols.push_back({box, keepClear, importance});
}

void CLabelPlacer::AddLabel(Label label) {
  if (label.preferred.IsRectEmpty() || !label.draw) return;
  m_labels.push_back(std::move(label));
}

void CLabelPlacer::AddShade(const Shade& shade) {
  if (shade.radius > 0) m_shades.push_back(shade);
}

bool CLabelPlacer::OnShade(const CRect& box, const std::vector<Shade>& shades) {
  for (const Shade& s : shades) {
    // The point of the box nearest the circle's centre.
    const long long x = std::clamp<long long>(s.centre.x, box.left, box.right);
    const long long y = std::clamp<long long>(s.centre.y, box.top, box.bottom);
    const long long dx = x - s.centre.x, dy = y - s.centre.y;
    if (dx * dx + dy * dy < (long long)s.radius * s.radius) return true;
  }
  return false;
}

CLabelPlacer::Handed CLabelPlacer::TakeHanded() {
  Handed handed{std::move(m_symbols), std::move(m_labels), std::move(m_shades)};
  m_symbols.clear();
  m_labels.clear();
  m_shades.clear();
  return handed;
}

void CLabelPlacer::Hand(Handed&& handed) {
  m_symbols.insert(m_symbols.end(), handed.symbols.begin(), handed.symbols.end());
  m_labels.insert(m_labels.end(), std::make_move_iterator(handed.labels.begin()),
                  std::make_move_iterator(handed.labels.end()));
  m_shades.insert(m_shades.end(), handed.shades.begin(), handed.shades.end());
  handed = {};
}

void CLabelPlacer::AddTaken(const CRect& box) {
  if (!box.IsRectEmpty()) m_taken.push_back(box);
}

void CLabelPlacer::Flush(CDC* dc, COLORREF background) {
  // The rules live in the layout: one group, over the boxes taken.
  if (!m_layout) m_layout = std::make_unique<CLabelLayout>();
  const std::vector<CLabelLayout::Group> groups{{0, &m_symbols, &m_labels}};
  m_layout->SetPicture(m_picture);
  m_layout->PlaceAround(groups, m_taken);
  m_leftOut = m_layout->LeftOut();

  ClearGivingBackRoom(m_drawn);
  if (dc) {
    // A label far outside what the context shows changes none of its
    // pixels: it keeps its place among the others but is not drawn.
    CRect visible;
    const bool anyVisible = dc->GetClipBox(&visible) != NULLREGION;
    auto shows = [&](const CRect& box) {
      CRect reach = box;
      const int margin = std::max(box.Width(), box.Height()) + 16;
      reach.InflateRect(margin, margin);
      return anyVisible && LabelPlacerOverlaps(reach, visible);
    };
    // The free ones first, then those on a background.
    for (const CLabelLayout::Placed& p : m_layout->Result()) {
      const Label& label = m_labels[size_t(p.label)];
      if (shows(p.box)) {
        if (p.leader) DrawLabelLeader(dc, label.object, p.box, label.leader);
        if (p.background || OnShade(p.box, m_shades)) dc->FillSolidRect(p.box, background);
        label.draw(dc, p.box);
      }
      m_drawn.push_back({p.box, label.object, p.background, p.leader, label.priority});
    }
  }
  ClearGivingBackRoom(m_lastKeepClear);
  ClearGivingBackRoom(m_lastRanked);
  for (const Symbol& s : m_symbols) {
    if (s.keepClear) m_lastKeepClear.push_back(s.box);
    if (IsRanked(s.importance)) m_lastRanked.push_back({s.box, s.importance});
  }
  // What was handed in is forgotten; a list that held far less than its
  // room (a crowd has gone) gives the room back.
  ClearGivingBackRoom(m_labels);
  ClearGivingBackRoom(m_symbols);
  ClearGivingBackRoom(m_shades);
  ClearGivingBackRoom(m_taken);
}

size_t CLabelPlacer::KeptBytes() const {
  auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  return bytes(m_symbols) + bytes(m_labels) + bytes(m_shades) + bytes(m_taken) + bytes(m_drawn) +
         bytes(m_lastKeepClear) + bytes(m_lastRanked);
}

void CLabelLayout::Tell(CLabelPlacer& placer, const std::vector<Group>& groups) const {
  placer.m_leftOut = m_leftOut;
  ClearGivingBackRoom(placer.m_drawn);
  for (const Placed& p : m_result) {
    const CLabelPlacer::Label& label = (*groups[size_t(p.group)].labels)[size_t(p.label)];
    placer.m_drawn.push_back({p.box, label.object, p.background, p.leader, label.priority});
  }
  ClearGivingBackRoom(placer.m_lastKeepClear);
  ClearGivingBackRoom(placer.m_lastRanked);
  for (const Group& g : groups)
    if (g.symbols)
      for (const CLabelPlacer::Symbol& s : *g.symbols) {
        if (s.keepClear) placer.m_lastKeepClear.push_back(s.box);
        if (IsRanked(s.importance)) placer.m_lastRanked.push_back({s.box, s.importance});
      }
}

bool PlaceOrDrawLabel(CDC* dc, int priority, const CRect& object, const CRect& preferred,
                      const CLabelPlacer::DrawFunction& draw, const std::string& text,
                      COLORREF leader) {
  if (CLabelPlacer* placer = CLabelPlacer::Current()) {
    // About the height of a capital letter of the label's font: two thirds
    // of its line.
    const int margin = dc ? std::max(0, int(dc->GetTextMetrics().tmHeight) * 2 / 3) : 0;
    placer->AddLabel({priority, object, preferred, draw, text, margin, leader});
    return true;
  }
  if (dc && draw) draw(dc, preferred);
  return false;
}

bool LabelsMayMatter(const CDC* dc, const CRect& object, size_t textLength, int fontHeight) {
  // Without a placer a label is drawn at once, where it is put.
  if (!dc || !CLabelPlacer::Current()) return true;
  CRect picture;
  if (dc->GetClipBox(&picture) == NULLREGION) return true;
  // A character is taken to be at most twice the font's height wide.
  const long long height = std::max(16, std::abs(fontHeight));
  const long long room = kLabelRoom + 2 * height * (std::min<long long>(textLength, 1 << 16) + 2);
  auto apart = [](long long a0, long long a1, long long b0, long long b1) {
    return a1 <= b0 ? b0 - a1 : (b1 <= a0 ? a0 - b1 : 0);
  };
  return apart(object.left, object.right, picture.left, picture.right) <= room &&
         apart(object.top, object.bottom, picture.top, picture.bottom) <= room;
}

void AddLabelObstacle(const CRect& box, bool keepClear, int importance) {
  if (CLabelPlacer* placer = CLabelPlacer::Current()) placer->AddSymbol(box, keepClear, importance);
}

void AddLabelObstacleLine(const CPoint& from, const CPoint& to, int halfWidth, bool keepClear,
                          int importance) {
  CLabelPlacer* placer = CLabelPlacer::Current();
  if (!placer) return;
  // Only the part near the picture matters (a line may reach far beyond
  // it): the line is cut to the picture grown by some room, or to a box far
  // beyond any picture when the picture is not known.
  CRect clip = placer->Picture();
  if (clip.IsRectEmpty())
    clip = CRect(-(1 << 16), -(1 << 16), 1 << 16, 1 << 16);
  else
    clip.InflateRect(1024, 1024);
  double x0 = from.x, y0 = from.y;
  const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - clip.left, clip.right - x0, y0 - clip.top, clip.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return;
  }
  const double length = std::hypot(dx, dy) * (t1 - t0);
  const int w = std::max(1, halfWidth);
  // Pieces a few pixels long: their boxes hug the line whatever its slope.
  const int pieces = std::clamp(int(std::ceil(length / 8)), 1, 4096);
  for (int i = 0; i < pieces; ++i) {
    const double a = t0 + (t1 - t0) * i / pieces, b = t0 + (t1 - t0) * (i + 1) / pieces;
    const int ax = int(std::lround(x0 + dx * a)), ay = int(std::lround(y0 + dy * a));
    const int bx = int(std::lround(x0 + dx * b)), by = int(std::lround(y0 + dy * b));
    placer->AddSymbol(CRect(std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w,
                            std::max(ay, by) + w),
                      keepClear, importance);
  }
}

void AddLabelShadedCircle(const CPoint& centre, int radius) {
  if (CLabelPlacer* placer = CLabelPlacer::Current()) placer->AddShade({centre, radius});
}

void AddLabelObstacleCircle(const CPoint& centre, int radius, int halfWidth, bool keepClear) {
  if (!CLabelPlacer::Current() || radius <= 0) return;
  constexpr double kPi = 3.14159265358979323846;
  const int sides = std::clamp(int(2 * kPi * radius / 16), 16, 1024);
  auto at = [&](int i) {
    const double a = 2 * kPi * i / sides;
    return CPoint(centre.x + int(std::lround(radius * std::cos(a))),
                  centre.y + int(std::lround(radius * std::sin(a))));
  };
  for (int i = 0; i < sides; ++i) AddLabelObstacleLine(at(i), at(i + 1), halfWidth, keepClear);
}
