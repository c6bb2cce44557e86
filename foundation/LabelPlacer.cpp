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
// with its neighbours only (a busy chart has thousands of labels).
class CBoxGrid {
 public:
  void Add(const CRect& box, int tag) {
    const size_t index = m_boxes.size();
    m_boxes.push_back({box, tag});
    ForCells(box, [&](long long key) {
      m_cells[key].push_back(index);
      return false;
    });
  }
  // True when a box filed (and accepted by keep) overlaps box.
  template <class Keep>
  bool Overlaps(const CRect& box, Keep keep) const {
    return ForCells(box, [&](long long key) {
      const auto it = m_cells.find(key);
      if (it == m_cells.end()) return false;
      for (size_t i : it->second) {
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
  template <class F>
  static bool ForCells(const CRect& box, F f) {
    constexpr int kCell = 64;
    auto cell = [](int v) { return v >= 0 ? v / kCell : (v - kCell + 1) / kCell; };
    const int x0 = cell(box.left), x1 = cell(box.right - 1);
    const int y0 = cell(box.top), y1 = cell(box.bottom - 1);
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx)
        if (f((static_cast<long long>(cy) << 32) ^ static_cast<unsigned>(cx))) return true;
    return false;
  }
  std::vector<Entry> m_boxes;
  std::unordered_map<long long, std::vector<size_t>> m_cells;
};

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

std::vector<CRect> CLabelPlacer::Candidates(const CRect& object, const CRect& preferred, int gap) {
  const int w = preferred.Width(), h = preferred.Height();
  const int cx = (object.left + object.right) / 2, cy = (object.top + object.bottom) / 2;
  const int east = object.right + gap, west = object.left - gap - w;
  const int north = object.top - gap - h, south = object.bottom + gap;
  auto at = [&](int x, int y) { return CRect(x, y, x + w, y + h); };
  return {preferred,
          at(east, cy - h / 2),
          at(west, cy - h / 2),
          at(cx - w / 2, north),
          at(cx - w / 2, south),
          at(east, north),
          at(east, south),
          at(west, north),
          at(west, south)};
}

void CLabelPlacer::Flush(CDC* dc, COLORREF background) {
  constexpr int kGap = 2;
  std::stable_sort(m_labels.begin(), m_labels.end(),
                   [](const Label& a, const Label& b) { return a.priority < b.priority; });
  CBoxGrid placed;
  for (const CRect& t : m_taken) placed.Add(t, 0);
  CBoxGrid symbols;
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
  for (const Label& label : m_labels) {
    if (!label.text.empty() && !named.insert(&label).second) continue;
    const std::vector<CRect> candidates = Candidates(label.object, label.preferred, kGap);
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
    for (const CRect& box : Candidates(c.label->object, c.label->preferred, kGap)) {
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
    for (const Choice& c : free) {
      c.label->draw(dc, c.box);
      m_drawn.push_back({c.box, c.label->object, false});
    }
    for (const Choice& c : behind) {
      dc->FillSolidRect(c.box, background);
      c.label->draw(dc, c.box);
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
