#include "foundation/LabelPlacer.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The placer of the picture being drawn; pictures are drawn on the window
// thread (and printed there), so one pointer does.
CLabelPlacer* g_current = nullptr;

bool Overlaps(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CLabelPlacer* CLabelPlacer::Current() { return g_current; }

CLabelPlacer::CLabelPlacer() = default;

CLabelPlacer::~CLabelPlacer() = default;

CLabelPlacer::CLabelPlacer(const CLabelPlacer& other)
    : m_symbols(other.m_symbols),
      m_labels(other.m_labels),
      m_taken(other.m_taken),
      m_drawn(other.m_drawn),
      m_lastKeepClear(other.m_lastKeepClear),
      m_leftOut(other.m_leftOut) {}

CLabelPlacer& CLabelPlacer::operator=(const CLabelPlacer& other) {
  if (this != &other) {
    m_symbols = other.m_symbols;
    m_labels = other.m_labels;
    m_taken = other.m_taken;
    m_drawn = other.m_drawn;
    m_lastKeepClear = other.m_lastKeepClear;
    m_leftOut = other.m_leftOut;
  }
  return *this;
}

CLabelPlacer::CLabelPlacer(CLabelPlacer&&) noexcept = default;

CLabelPlacer& CLabelPlacer::operator=(CLabelPlacer&&) noexcept = default;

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

void CLabelPlacer::Flush(CDC* dc, COLORREF background) {
  // The rules live in the layout: one group, over the boxes taken.
  if (!m_layout) m_layout = std::make_unique<CLabelLayout>();
  const std::vector<CLabelLayout::Group> groups{{0, &m_symbols, &m_labels}};
  m_layout->PlaceAround(groups, m_taken);
  m_leftOut = m_layout->LeftOut();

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
    // The free ones first, then those on a background.
    for (const CLabelLayout::Placed& p : m_layout->Result()) {
      const Label& label = m_labels[size_t(p.label)];
      if (shows(p.box)) {
        if (p.background) dc->FillSolidRect(p.box, background);
        label.draw(dc, p.box);
      }
      m_drawn.push_back({p.box, label.object, p.background});
    }
  }
  m_lastKeepClear.clear();
  for (const Symbol& s : m_symbols)
    if (s.keepClear) m_lastKeepClear.push_back(s.box);
  m_labels.clear();
  m_symbols.clear();
  m_taken.clear();
}

void CLabelLayout::Tell(CLabelPlacer& placer, const std::vector<Group>& groups) const {
  placer.m_leftOut = m_leftOut;
  placer.m_drawn.clear();
  for (const Placed& p : m_result)
    placer.m_drawn.push_back(
        {p.box, (*groups[size_t(p.group)].labels)[size_t(p.label)].object, p.background});
  placer.m_lastKeepClear.clear();
  for (const Group& g : groups)
    if (g.symbols)
      for (const CLabelPlacer::Symbol& s : *g.symbols)
        if (s.keepClear) placer.m_lastKeepClear.push_back(s.box);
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
