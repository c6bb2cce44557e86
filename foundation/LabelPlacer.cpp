#include "foundation/LabelPlacer.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

// The placer of the picture being drawn; pictures are drawn on the window
// thread (and printed there), so one pointer does.
CLabelPlacer* g_current = nullptr;

bool Overlaps(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Boxes filed by the 64-pixel cells they touch, so that a box is compared
// with its neighbours only (a busy chart has thousands of labels). The
// cells of the area given are kept in a table, those outside it by hash.
class CBoxGrid {
 public:
  explicit CBoxGrid(const CRect& area = CRect()) {
    if (area.IsRectEmpty()) return;
    const int x0 = Cell(area.left), x1 = Cell(area.right - 1);
    const int y0 = Cell(area.top), y1 = Cell(area.bottom - 1);
    const long long count = (long long)(x1 - x0 + 1) * (y1 - y0 + 1);
    if (count <= 0 || count > (1 << 20)) return;
    m_x0 = x0;
    m_y0 = y0;
    m_columns = x1 - x0 + 1;
    m_rows = y1 - y0 + 1;
    m_table.resize(size_t(count));
  }
  void Add(const CRect& box, int tag) {
    const size_t index = m_boxes.size();
    m_boxes.push_back({box, tag});
    ForCells(box, [&](int cx, int cy) {
      if (std::vector<size_t>* cell = TableCell(cx, cy))
        cell->push_back(index);
      else
        m_cells[Key(cx, cy)].push_back(index);
      return false;
    });
  }
  // True when a box filed (and accepted by keep) overlaps box.
  template <class Keep>
  bool Overlaps(const CRect& box, Keep keep) const {
    return ForCells(box, [&](int cx, int cy) {
      const std::vector<size_t>* cell = TableCell(cx, cy);
      if (!cell) {
        const auto it = m_cells.find(Key(cx, cy));
        if (it == m_cells.end()) return false;
        cell = &it->second;
      }
      for (size_t i : *cell) {
        const Entry& e = m_boxes[i];
        if (::Overlaps(box, e.box) && keep(e.box, e.tag)) return true;
      }
      return false;
    });
  }

 private:
  struct Entry {
    CRect box;
    int tag;
  };
  static constexpr int kCell = 64;
  static int Cell(int v) { return v >= 0 ? v / kCell : (v - kCell + 1) / kCell; }
  static long long Key(int cx, int cy) {
    return (static_cast<long long>(cy) << 32) ^ static_cast<unsigned>(cx);
  }
  std::vector<size_t>* TableCell(int cx, int cy) {
    const int x = cx - m_x0, y = cy - m_y0;
    if (x < 0 || y < 0 || x >= m_columns || y >= m_rows) return nullptr;
    return &m_table[size_t(y) * size_t(m_columns) + size_t(x)];
  }
  const std::vector<size_t>* TableCell(int cx, int cy) const {
    return const_cast<CBoxGrid*>(this)->TableCell(cx, cy);
  }
  template <class F>
  static bool ForCells(const CRect& box, F f) {
    const int x0 = Cell(box.left), x1 = Cell(box.right - 1);
    const int y0 = Cell(box.top), y1 = Cell(box.bottom - 1);
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx)
        if (f(cx, cy)) return true;
    return false;
  }
  std::vector<Entry> m_boxes;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
  std::vector<std::vector<size_t>> m_table;
  int m_x0 = 0, m_y0 = 0, m_columns = 0, m_rows = 0;
};

// The smallest box holding both (an empty one counts for nothing).
CRect Union(const CRect& a, const CRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

bool Contains(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

CLabelPlacer* CLabelPlacer::Current() { return g_current; }

CLabelPlacer::Scope::Scope(CLabelPlacer* placer) : m_previous(g_current) { g_current = placer; }

CLabelPlacer::Scope::~Scope() { g_current = m_previous; }

void CLabelPlacer::AddSymbol(const CRect& box, bool keepClear) {
  if (!box.IsRectEmpty()) m_symbols.push_back({box, keepClear});
}

void CLabelPlacer::AddLabel(Label label) {
  if (label.preferred.IsRectEmpty() || !label.draw) return;
  m_labels.push_back(std::move(label));
}

CLabelPlacer::Handed CLabelPlacer::TakeHanded() {
  Handed handed{std::move(m_symbols), std::move(m_labels)};
  m_symbols.clear();
  m_labels.clear();
  return handed;
}

void CLabelPlacer::Hand(Handed&& handed) {
  m_symbols.insert(m_symbols.end(), handed.symbols.begin(), handed.symbols.end());
  m_labels.insert(m_labels.end(), std::make_move_iterator(handed.labels.begin()),
                  std::make_move_iterator(handed.labels.end()));
  handed = {};
}

void CLabelPlacer::AddTaken(const CRect& box) {
  if (!box.IsRectEmpty()) m_taken.push_back(box);
}

namespace {

constexpr int kCandidates = 9;

// The places tried, in order, into out.
void CandidatesOf(const CRect& object, const CRect& preferred, int gap, CRect* out) {
  const int w = preferred.Width(), h = preferred.Height();
  const int cx = (object.left + object.right) / 2, cy = (object.top + object.bottom) / 2;
  const int east = object.right + gap, west = object.left - gap - w;
  const int north = object.top - gap - h, south = object.bottom + gap;
  auto at = [&](int x, int y) { return CRect(x, y, x + w, y + h); };
  out[0] = preferred;
  out[1] = at(east, cy - h / 2);
  out[2] = at(west, cy - h / 2);
  out[3] = at(cx - w / 2, north);
  out[4] = at(cx - w / 2, south);
  out[5] = at(east, north);
  out[6] = at(east, south);
  out[7] = at(west, north);
  out[8] = at(west, south);
}

}  // namespace

std::vector<CRect> CLabelPlacer::Candidates(const CRect& object, const CRect& preferred, int gap) {
  CRect out[kCandidates];
  CandidatesOf(object, preferred, gap, out);
  return std::vector<CRect>(out, out + kCandidates);
}

void CLabelPlacer::Flush(CDC* dc, COLORREF background) {
  constexpr int kGap = 2;
  // By priority, in the order handed in within one.
  std::vector<const Label*> sorted;
  sorted.reserve(m_labels.size());
  for (const Label& label : m_labels) sorted.push_back(&label);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Label* a, const Label* b) { return a->priority < b->priority; });
  // The area every place tried lies in, and the symbols' area.
  CRect labelArea, symbolArea;
  for (const CRect& t : m_taken) labelArea = Union(labelArea, t);
  for (const Label& label : m_labels) {
    const int w = label.preferred.Width(), h = label.preferred.Height();
    CRect around = label.object;
    around.InflateRect(kGap + w, kGap + h);
    labelArea = Union(labelArea, Union(label.preferred, around));
  }
  for (const Symbol& sym : m_symbols) symbolArea = Union(symbolArea, sym.box);
  CBoxGrid placed(labelArea);
  for (const CRect& t : m_taken) placed.Add(t, 0);
  CBoxGrid symbols(symbolArea);
  for (const Symbol& sym : m_symbols) symbols.Add(sym.box, sym.keepClear ? 1 : 0);
  // A label's own symbol is no obstacle to it.
  auto coversSymbol = [&](const CRect& box, const CRect& own, bool keepClearOnly) {
    return symbols.Overlaps(box, [&](const CRect& s, int keepClear) {
      return !(keepClearOnly && !keepClear) && !Contains(own, s);
    });
  };
  auto coversLabel = [&](const CRect& box) {
    return placed.Overlaps(box, [](const CRect&, int) { return true; });
  };

  struct Choice {
    const Label* label;
    CRect box;
  };
  std::vector<Choice> free, crowded;
  // The labels named so far, by their text and object.
  struct NamedHash {
    size_t operator()(const Label* l) const {
      size_t h = std::hash<std::string>()(l->text);
      for (int v : {l->object.left, l->object.top, l->object.right, l->object.bottom})
        h = h * 1000003u ^ std::hash<int>()(v);
      return h;
    }
  };
  struct NamedEqual {
    bool operator()(const Label* a, const Label* b) const {
      return a->text == b->text && a->object == b->object;
    }
  };
  std::unordered_set<const Label*, NamedHash, NamedEqual> named;
  named.reserve(m_labels.size());
  for (const Label* each : sorted) {
    const Label& label = *each;
    if (!label.text.empty() && !named.insert(&label).second) continue;
    CRect candidates[kCandidates];
    CandidatesOf(label.object, label.preferred, kGap, candidates);
    bool found = false;
    for (const CRect& c : candidates) {
      if (coversLabel(c) || coversSymbol(c, label.object, false)) continue;
      free.push_back({&label, c});
      placed.Add(c, 0);
      found = true;
      break;
    }
    if (!found) crowded.push_back({&label, CRect()});
  }
  // The crowded ones, after every label that found a free place: on a
  // background, over nothing that must stay clear, or not at all.
  std::vector<Choice> behind;
  m_leftOut = 0;
  for (Choice& c : crowded) {
    bool found = false;
    CRect candidates[kCandidates];
    CandidatesOf(c.label->object, c.label->preferred, kGap, candidates);
    for (const CRect& box : candidates) {
      if (coversLabel(box) || coversSymbol(box, c.label->object, true)) continue;
      c.box = box;
      placed.Add(box, 0);
      behind.push_back(c);
      found = true;
      break;
    }
    if (!found) ++m_leftOut;
  }

  m_drawn.clear();
  if (dc) {
    // A label far outside what the context shows changes none of its
    // pixels: it keeps its place among the others but is not drawn.
    CRect visible;
    const bool anyVisible = dc->GetClipBox(&visible) != NULLREGION;
    auto shows = [&](const CRect& box) {
      CRect reach = box;
      const int margin = std::max(box.Width(), box.Height()) + 16;
      reach.InflateRect(margin, margin);
      return anyVisible && Overlaps(reach, visible);
    };
    for (const Choice& c : free) {
      if (shows(c.box)) c.label->draw(dc, c.box);
      m_drawn.push_back({c.box, c.label->object, false});
    }
    for (const Choice& c : behind) {
      if (shows(c.box)) {
        dc->FillSolidRect(c.box, background);
        c.label->draw(dc, c.box);
      }
      m_drawn.push_back({c.box, c.label->object, true});
    }
  }
  m_lastKeepClear.clear();
  for (const Symbol& s : m_symbols)
    if (s.keepClear) m_lastKeepClear.push_back(s.box);
  m_labels.clear();
  m_symbols.clear();
  m_taken.clear();
}

bool PlaceOrDrawLabel(CDC* dc, int priority, const CRect& object, const CRect& preferred,
                      const CLabelPlacer::DrawFunction& draw, const std::string& text) {
  if (CLabelPlacer* placer = CLabelPlacer::Current()) {
    placer->AddLabel({priority, object, preferred, draw, text});
    return true;
  }
  if (dc && draw) draw(dc, preferred);
  return false;
}

void AddLabelObstacle(const CRect& box, bool keepClear) {
  if (CLabelPlacer* placer = CLabelPlacer::Current()) placer->AddSymbol(box, keepClear);
}
