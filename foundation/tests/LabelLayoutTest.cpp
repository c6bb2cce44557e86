// Labels placed in groups, and placed again after a change: the result is
// always that of placing everything afresh (and of the placer's Flush, and
// of a plain greedy placement written out here), and the boxes said to have
// changed hold every label that moved, came or went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/LabelPlacer.h"
#include "platform/core/RecordingDC.h"

namespace {

using Label = CLabelPlacer::Label;
using Symbol = CLabelPlacer::Symbol;

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

std::string Text(const CRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

void NoDraw(CDC*, const CRect&) {}

struct SceneGroup {
  uint64_t key = 0;
  std::vector<Symbol> symbols;
  std::vector<Label> labels;
};

// The labels placed, as the layout reports them.
struct Spot {
  int group, label;
  CRect box;
  bool background;
  bool operator==(const Spot&) const = default;
};

std::string Describe(const std::vector<Spot>& spots) {
  std::string s;
  for (const Spot& p : spots)
    s += std::to_string(p.group) + "/" + std::to_string(p.label) + Text(p.box) +
         (p.background ? "b " : " ");
  return s;
}

std::vector<Spot> SpotsOf(const CLabelLayout& layout) {
  std::vector<Spot> out;
  for (const CLabelLayout::Placed& p : layout.Result())
    out.push_back({p.group, p.label, p.box, p.background});
  return out;
}

CRect Grown(CRect r, int by) {
  r.InflateRect(by, by);
  return r;
}

// Whether the segment from a to b meets the box's pixels: an end inside
// them, or the segment crossing or touching one of their four edges.
bool Crosses(const CPoint& a, const CPoint& b, const CRect& box) {
  const long long l = box.left, r = box.right - 1, t = box.top, d = box.bottom - 1;
  auto inside = [&](const CPoint& p) { return p.x >= l && p.x <= r && p.y >= t && p.y <= d; };
  if (inside(a) || inside(b)) return true;
  auto turn = [](long long ax, long long ay, long long bx, long long by, long long cx,
                 long long cy) {
    const long long v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  auto onSegment = [](long long ax, long long ay, long long bx, long long by, long long px,
                      long long py) {
    return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
           py <= std::max(ay, by);
  };
  const long long corners[5][2] = {{l, t}, {r, t}, {r, d}, {l, d}, {l, t}};
  for (int e = 0; e < 4; ++e) {
    const long long px = corners[e][0], py = corners[e][1];
    const long long qx = corners[e + 1][0], qy = corners[e + 1][1];
    const int d1 = turn(px, py, qx, qy, a.x, a.y), d2 = turn(px, py, qx, qy, b.x, b.y);
    const int d3 = turn(a.x, a.y, b.x, b.y, px, py), d4 = turn(a.x, a.y, b.x, b.y, qx, qy);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if ((d1 == 0 && onSegment(px, py, qx, qy, a.x, a.y)) ||
        (d2 == 0 && onSegment(px, py, qx, qy, b.x, b.y)) ||
        (d3 == 0 && onSegment(a.x, a.y, b.x, b.y, px, py)) ||
        (d4 == 0 && onSegment(a.x, a.y, b.x, b.y, qx, qy)))
      return true;
  }
  return false;
}

// The greedy placement written out plainly: the labels up to the figures'
// rank first, free places then on a background, then those up to the rank
// of the route being sailed the same way, then the others; every label, grown by its margin,
// against every label placed before it; every label against every symbol and the picture's edge
// (when the picture is given, a place not wholly inside it is taken only when the label's object
// lies outside too); a figure's places further out only where its leader runs across no vital
// symbol, and never on a leg of the route being sailed (which is no symbol to the other labels);
// the label of a counted mark (no figure's) that another label covers is not drawn.
std::vector<Spot> Greedy(const std::vector<SceneGroup>& groups, const CRect& picture,
                         size_t* leftOut) {
  struct Item {
    int group, label;
    const Label* l;
  };
  std::vector<Item> items;
  std::vector<Symbol> symbols;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const Symbol& s : groups[g].symbols)
      if (!s.box.IsRectEmpty()) symbols.push_back(s);
    for (size_t i = 0; i < groups[g].labels.size(); ++i) {
      const Label& l = groups[g].labels[i];
      if (!l.preferred.IsRectEmpty() && l.draw) items.push_back({int(g), int(i), &l});
    }
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.l->priority < b.l->priority; });
  std::vector<CRect> placed;
  std::vector<const Label*> named;
  std::vector<Spot> free, behind;
  auto blocked = [&](const CRect& c, const Label& l, bool keepClearOnly, bool further,
                     bool overTargets = false) {
    if (!picture.IsRectEmpty() && !Inside(picture, c) &&
        (Overlap(picture, c) || Overlap(picture, l.object)))
      return true;
    for (const CRect& p : placed)
      if (Overlap(p, Grown(c, l.margin))) return true;
    const bool figure = l.priority == LABEL_PRIORITY_FIGURE;
    const bool outranks = figure || l.priority == LABEL_PRIORITY_ACTIVE_ROUTE;
    for (const Symbol& s : symbols) {
      if (s.importance == SYMBOL_SAILED_LEG) {
        if (figure && Overlap(s.box, c)) return true;
        continue;
      }
      if (Inside(l.object, s.box)) continue;
      const bool givesWay = s.importance == SYMBOL_GIVES_WAY || s.importance == SYMBOL_COUNTED_MARK;
      const bool mayCover = keepClearOnly && (!s.keepClear || (outranks && givesWay) ||
                                              (overTargets && s.importance == SYMBOL_TARGET));
      if (!mayCover && Overlap(s.box, c)) return true;
    }
    if (further) {
      CPoint a, b;
      LabelLeader(l.object, c, &a, &b);
      for (const Symbol& s : symbols)
        if ((s.importance == SYMBOL_VITAL || s.importance == SYMBOL_TARGET) &&
            !Inside(l.object, s.box) &&
            Crosses(a, b, Grown(s.box, 1)))  // a pixel clear of the line drawn
          return true;
    }
    return false;
  };
  const auto head = std::partition_point(items.begin(), items.end(), [](const Item& it) {
    return it.l->priority <= LABEL_PRIORITY_FIGURE;
  });
  const auto sailed = std::partition_point(items.begin(), items.end(), [](const Item& it) {
    return it.l->priority <= LABEL_PRIORITY_ACTIVE_ROUTE;
  });
  *leftOut = 0;
  for (const auto& [from, to] :
       {std::pair(items.begin(), head), std::pair(head, sailed), std::pair(sailed, items.end())}) {
    std::vector<Item> crowded;
    for (auto it = from; it != to; ++it) {
      const Label& l = *it->l;
      if (!l.text.empty()) {
        const bool twin = std::any_of(named.begin(), named.end(), [&](const Label* o) {
          return o->text == l.text && o->object == l.object;
        });
        if (twin) continue;
        named.push_back(&l);
      }
      const bool figure = l.priority == LABEL_PRIORITY_FIGURE;
      const std::vector<CRect> places = CLabelPlacer::Candidates(l.object, l.preferred, 2, figure);
      bool found = false;
      for (size_t k = 0; k < places.size() && !found; ++k) {
        const CRect& c = places[k];
        if (blocked(c, l, false, k >= 9)) continue;
        placed.push_back(c);
        free.push_back({it->group, it->label, c, false});
        found = true;
      }
      if (!found) crowded.push_back(*it);
    }
    for (const Item& it : crowded) {
      const std::vector<CRect> places = CLabelPlacer::Candidates(
          it.l->object, it.l->preferred, 2, it.l->priority == LABEL_PRIORITY_FIGURE);
      bool found = false;
      // A label of the route being sailed that finds no place then stands
      // over targets' symbols.
      for (const bool overTargets : {false, true}) {
        if (overTargets && it.l->priority != LABEL_PRIORITY_ACTIVE_ROUTE) break;
        for (size_t k = 0; k < places.size() && !found; ++k) {
          if (blocked(places[k], *it.l, true, k >= 9, overTargets)) continue;
          placed.push_back(places[k]);
          behind.push_back({it.group, it.label, places[k], true});
          found = true;
        }
      }
      if (!found) ++*leftOut;
    }
  }
  free.insert(free.end(), behind.begin(), behind.end());
  // A label whose object holds a counted mark that another label covers, or
  // a symbol drawn over it (one kept clear that does not give way), is not
  // drawn.
  std::vector<Spot> shown;
  for (size_t i = 0; i < free.size(); ++i) {
    const Label& l = groups[size_t(free[i].group)].labels[size_t(free[i].label)];
    bool hidden = false;
    for (const Symbol& s : symbols) {
      const int room = std::max(4, std::max(s.box.Width(), s.box.Height()) / 2);
      if (l.priority == LABEL_PRIORITY_FIGURE || s.importance != SYMBOL_COUNTED_MARK ||
          !Inside(l.object, s.box) || !Inside(Grown(s.box, room), l.object))
        continue;
      for (size_t j = 0; j < free.size(); ++j)
        hidden = hidden || (j != i && Overlap(free[j].box, s.box));
      for (const Symbol& over : symbols)
        hidden = hidden || (over.keepClear && over.importance != SYMBOL_GIVES_WAY &&
                            over.importance != SYMBOL_COUNTED_MARK && Overlap(over.box, s.box));
    }
    if (hidden)
      ++*leftOut;
    else
      shown.push_back(free[i]);
  }
  return shown;
}

// Random scenes over a small area, crowded enough that many labels are
// pushed aside, put on a background or left out.
class SceneMaker {
 public:
  explicit SceneMaker(unsigned seed) : m_rng(seed) {
    m_size = Pick(160, 320);
    for (int i = 0; i < 6; ++i) m_names.push_back({"N" + std::to_string(i), Object()});
    NewPicture();
  }
  // The picture the labels are kept within: none, or a box over part of
  // the scene (labels near its edges, objects outside it).
  void NewPicture() {
    m_picture = Chance(30) ? CRect()
                           : CRect(Pick(0, 60), Pick(0, 60), Pick(m_size - 60, m_size + 40),
                                   Pick(m_size - 60, m_size + 40));
  }
  const CRect& Picture() const { return m_picture; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

  CRect Object() {
    const int x = Pick(0, m_size), y = Pick(0, m_size), s = Pick(0, 3) == 0 ? 0 : Pick(4, 12);
    return CRect(x, y, x + s, y + s);
  }
  Label MakeLabel(int priority, const CRect& object, const std::string& text) {
    Label l;
    l.priority = priority;
    l.object = object;
    const int w = Pick(8, 40), h = Pick(5, 14);
    const int x = object.left + Pick(-w, 12), y = object.bottom + Pick(-4, 4);
    l.preferred = CRect(x, y, x + w, y + h);
    if (Chance(3)) l.preferred = CRect(x, y, x, y + h);  // nothing to place
    l.draw = Chance(3) ? CLabelPlacer::DrawFunction() : CLabelPlacer::DrawFunction(NoDraw);
    l.text = text;
    l.margin = Chance(50) ? 0 : Pick(1, 8);
    return l;
  }
  // How a symbol of a layer stands among the others: mostly ordinary, some
  // vital (no leader runs across them), some marks that give way (a figure
  // or a label of the route being sailed may cover them on a background)
  // and some that stand for others (no label covers them).
  int Importance() {
    const int kind = Pick(0, 10);
    if (kind == 10) return SYMBOL_TARGET;
    return kind == 0 ? SYMBOL_VITAL
                     : (kind == 1 ? SYMBOL_GIVES_WAY : (kind == 2 ? SYMBOL_COUNTED_MARK : 0));
  }
  // A layer of labels of mixed priorities, most beside a symbol of theirs,
  // some named as a label of another layer for the same object.
  SceneGroup Layer() {
    SceneGroup g;
    g.key = NewKey();
    const int count = Pick(0, 3) == 0 ? Pick(0, 3) : Pick(4, 24);
    const int fixed = Chance(50) ? Pick(0, 6) : -1;
    for (int i = 0; i < count; ++i) {
      int priority = fixed >= 0 ? fixed : Pick(0, 6);
      if (Chance(2)) priority = Chance(50) ? -100000 : 100000;
      CRect object = Object();
      std::string text;
      if (Chance(12)) {
        const auto& [name, at] = m_names[size_t(Pick(0, int(m_names.size()) - 1))];
        text = name;
        object = at;
      } else if (Chance(50)) {
        text = "L" + std::to_string(Pick(0, 40));
      }
      if (Chance(70)) g.symbols.push_back({object, Chance(60), Importance()});
      if (Chance(10)) {  // a leg's box: covered only by labels on a background
        const int x = Pick(0, m_size), y = Pick(0, m_size);
        g.symbols.push_back({CRect(x, y, x + Pick(0, 60), y + Pick(0, 60)), false});
      }
      if (Chance(6)) {  // a piece of the leg being sailed: no figure covers it
        const int x = Pick(0, m_size), y = Pick(0, m_size);
        g.symbols.push_back(
            {CRect(x, y, x + Pick(1, 12), y + Pick(1, 12)), false, SYMBOL_SAILED_LEG});
      }
      g.labels.push_back(MakeLabel(priority, object, text));
      if (Chance(8)) g.labels.push_back(MakeLabel(Pick(0, 6), object, text));  // named twice
    }
    if (Chance(4)) {  // far away: the layout's cells cannot all be kept in a table
      const int far = Chance(50) ? 5000000 : -5000000;
      const CRect object(far, far, far + 8, far + 8);
      g.symbols.push_back({object, true});
      g.labels.push_back(MakeLabel(Pick(0, 6), object, ""));
    }
    return g;
  }
  // A target: its symbol and its label, before the others.
  SceneGroup Target() {
    SceneGroup g;
    g.key = NewKey();
    const CRect object = Object();
    g.symbols.push_back({object, true, Chance(60) ? SYMBOL_TARGET : SYMBOL_ORDINARY});
    g.labels.push_back(MakeLabel(LABEL_PRIORITY_TARGET, object,
                                 Chance(30) ? "T" + std::to_string(Pick(0, 3)) : ""));
    return g;
  }
  SceneGroup Any() { return Chance(40) ? Target() : Layer(); }
  // The group moved by a few pixels: what it hands in differs, so its key.
  SceneGroup Moved(const SceneGroup& from) {
    SceneGroup g = from;
    g.key = NewKey();
    const int dx = Pick(-6, 6), dy = Pick(-6, 6);
    for (Symbol& s : g.symbols) s.box.OffsetRect(dx, dy);
    for (Label& l : g.labels) {
      l.object.OffsetRect(dx, dy);
      l.preferred.OffsetRect(dx, dy);
    }
    return g;
  }
  uint64_t NewKey() { return Chance(3) ? 0 : ++m_key; }

 private:
  std::mt19937 m_rng;
  CRect m_picture;
  int m_size = 0;
  uint64_t m_key = 0;
  std::vector<std::pair<std::string, CRect>> m_names;
};

std::vector<CLabelLayout::Group> GroupsOf(const std::vector<SceneGroup>& scene) {
  std::vector<CLabelLayout::Group> groups;
  for (const SceneGroup& g : scene) groups.push_back({g.key, &g.symbols, &g.labels});
  return groups;
}

// The labels placed, each with its group's key: a label keeps its pixels
// from one Place to the next when its key, index, box and background are
// the same.
using Drawn = std::vector<std::tuple<uint64_t, int, CRect, bool>>;

bool DrawnLess(const Drawn::value_type& a, const Drawn::value_type& b) {
  const CRect &ra = std::get<2>(a), &rb = std::get<2>(b);
  return std::tie(std::get<0>(a), std::get<1>(a), ra.left, ra.top, ra.right, ra.bottom,
                  std::get<3>(a)) < std::tie(std::get<0>(b), std::get<1>(b), rb.left, rb.top,
                                             rb.right, rb.bottom, std::get<3>(b));
}

Drawn DrawnOf(const CLabelLayout& layout, const std::vector<SceneGroup>& scene) {
  Drawn out;
  for (const CLabelLayout::Placed& p : layout.Result())
    out.push_back({scene[size_t(p.group)].key, p.label, p.box, p.background});
  std::sort(out.begin(), out.end(), DrawnLess);
  return out;
}

// Every label of one and not of the other stands in a box said to have
// changed.
void ExpectChangedCovers(const Drawn& before, const Drawn& after,
                         const std::vector<CRect>& changed) {
  Drawn differ;
  std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                std::back_inserter(differ), DrawnLess);
  for (const auto& d : differ) {
    const CRect& box = std::get<2>(d);
    EXPECT_TRUE(std::find(changed.begin(), changed.end(), box) != changed.end())
        << "label " << std::get<0>(d) << "/" << std::get<1>(d) << " at " << Text(box);
  }
}

}  // namespace

// Scenes changed step by step (a group moved, added, removed, two swapped, a
// group handed in twice, the picture changed, nothing changed), placed with
// reuse each time: the result equals a fresh placement's, Flush's and the
// plain greedy one's.
TEST(LabelLayout, PlacingAgainWithReuseEqualsPlacingAfresh) {
  RecordingDC dc(400, 400, 96, 96, true);
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SceneMaker make(seed);
    std::vector<SceneGroup> scene;
    for (int i = 0, n = make.Pick(1, 12); i < n; ++i) scene.push_back(make.Any());
    CLabelLayout layout;
    Drawn before;
    for (int step = 0; step < 10; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const std::vector<CLabelLayout::Group> groups = GroupsOf(scene);
      const bool reuse = step > 0 && !make.Chance(10);
      layout.SetPicture(make.Picture());
      layout.Place(groups, reuse);

      CLabelLayout fresh;
      fresh.SetPicture(make.Picture());
      fresh.Place(groups, false);
      const std::vector<Spot> got = SpotsOf(layout);
      ASSERT_EQ(got, SpotsOf(fresh)) << Describe(got) << "\n" << Describe(SpotsOf(fresh));
      EXPECT_EQ(layout.LeftOut(), fresh.LeftOut());
      EXPECT_TRUE(fresh.Changed().empty());

      size_t leftOut = 0;
      const std::vector<Spot> greedy = Greedy(scene, make.Picture(), &leftOut);
      ASSERT_EQ(got, greedy) << Describe(got) << "\n" << Describe(greedy);
      EXPECT_EQ(layout.LeftOut(), leftOut);

      CLabelPlacer placer;
      placer.SetPicture(make.Picture());
      for (const SceneGroup& g : scene) {
        for (const Symbol& s : g.symbols) placer.AddSymbol(s.box, s.keepClear, s.importance);
        for (const Label& l : g.labels) placer.AddLabel(l);
      }
      placer.Flush(&dc, RGB(255, 255, 255));
      ASSERT_EQ(placer.Drawn().size(), got.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(placer.Drawn()[i].box, got[i].box) << i;
        EXPECT_EQ(placer.Drawn()[i].background, got[i].background) << i;
      }
      EXPECT_EQ(placer.LeftOut(), leftOut);

      const Drawn after = DrawnOf(layout, scene);
      if (reuse)
        ExpectChangedCovers(before, after, layout.Changed());
      else
        EXPECT_TRUE(layout.Changed().empty());
      before = after;

      // The next change.
      const int what = make.Pick(0, 9);
      const size_t at = scene.empty() ? 0 : size_t(make.Pick(0, int(scene.size()) - 1));
      if (what <= 2 && !scene.empty()) {
        scene[at] = make.Moved(scene[at]);
      } else if (what == 3) {
        scene.insert(scene.begin() + ptrdiff_t(std::min(at, scene.size())), make.Any());
      } else if (what == 4 && !scene.empty()) {
        scene.erase(scene.begin() + ptrdiff_t(at));
      } else if (what == 5 && scene.size() >= 2) {
        std::swap(scene[at], scene[size_t(make.Pick(0, int(scene.size()) - 1))]);
      } else if (what == 6 && !scene.empty()) {
        const SceneGroup twin = scene[at];  // the same key and content, twice
        scene.insert(scene.begin() + ptrdiff_t(make.Pick(0, int(scene.size()))), twin);
      } else if (what == 7 && scene.size() >= 2) {
        // The first group last: the others keep their order.
        std::rotate(scene.begin(), scene.begin() + 1, scene.end());
      } else if (what == 8) {
        layout.Clear();
        before.clear();
      }
      if (make.Chance(8)) make.NewPicture();
      // 9 and the cases not possible: nothing changed.
    }
  }
}

// With nothing changed, nothing is said to have changed; a target moved
// where no other label is near changes its own boxes only, and a label that
// gives way to it changes its boxes too.
TEST(LabelLayout, ChangedHoldsOnlyWhatMoved) {
  std::vector<Label> still;
  std::vector<Symbol> stillSymbols;
  for (int i = 0; i < 8; ++i) {
    Label l;
    l.priority = LABEL_PRIORITY_WAYPOINT;
    l.object = CRect(40 * i, 0, 40 * i + 10, 10);
    l.preferred = CRect(40 * i, 12, 40 * i + 30, 22);
    l.draw = NoDraw;
    still.push_back(l);
    stillSymbols.push_back({l.object, true});
  }
  auto target = [](int x, int y) {
    Label l;
    l.priority = LABEL_PRIORITY_TARGET;
    l.object = CRect(x, y, x + 10, y + 10);
    l.preferred = CRect(x, y + 12, x + 30, y + 22);
    l.draw = NoDraw;
    return std::vector<Label>{l};
  };
  std::vector<Label> t1 = target(500, 500);
  std::vector<Symbol> s1{{t1[0].object, true}};
  CLabelLayout layout;
  layout.Place({{1, &stillSymbols, &still}, {2, &s1, &t1}}, false);
  ASSERT_EQ(layout.Result().size(), 9u);

  layout.Place({{1, &stillSymbols, &still}, {2, &s1, &t1}}, true);
  EXPECT_TRUE(layout.Changed().empty());

  std::vector<Label> t2 = target(503, 498);
  std::vector<Symbol> s2{{t2[0].object, true}};
  layout.Place({{1, &stillSymbols, &still}, {3, &s2, &t2}}, true);
  std::vector<CRect> changed = layout.Changed();
  std::sort(changed.begin(), changed.end(),
            [](const CRect& a, const CRect& b) { return a.left < b.left; });
  EXPECT_EQ(changed, (std::vector<CRect>{CRect(500, 512, 530, 522), CRect(503, 510, 533, 520)}));

  // Onto the first waypoint's label: that one moves aside.
  std::vector<Label> t3 = target(0, 4);
  std::vector<Symbol> s3{{t3[0].object, true}};
  layout.Place({{1, &stillSymbols, &still}, {4, &s3, &t3}}, true);
  changed = layout.Changed();
  EXPECT_TRUE(std::find(changed.begin(), changed.end(), CRect(0, 12, 30, 22)) != changed.end());
  EXPECT_TRUE(std::find(changed.begin(), changed.end(), CRect(0, 16, 30, 26)) != changed.end());
  EXPECT_TRUE(std::find(changed.begin(), changed.end(), CRect(503, 510, 533, 520)) !=
              changed.end());
  CLabelLayout fresh;
  fresh.Place({{1, &stillSymbols, &still}, {4, &s3, &t3}}, false);
  EXPECT_EQ(SpotsOf(layout), SpotsOf(fresh));
}

// Boxes near the ends of int, as the chart's transform can give them (an
// object 2^30 pixels out) or beyond: the places beside an object are worked
// out without overflow, a label too far out to be in any picture is not
// placed, a symbol out there still covers the places a label near the reach
// tries, and the labels beside the picture are placed as without them all.
TEST(LabelLayout, BoxesNearTheEndsOfIntAreWorkedOutWithoutOverflow) {
  constexpr int kBig = 1 << 30;
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // An object 10 pixels square at 2^30 and a label 30 by 10 below it.
  const std::vector<CRect> c = CLabelPlacer::Candidates(
      CRect(kBig, kBig, kBig + 10, kBig + 10), CRect(kBig, kBig + 12, kBig + 30, kBig + 22), 2);
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[1], CRect(kBig + 12, kBig, kBig + 42, kBig + 10)) << "east";
  EXPECT_EQ(c[3], CRect(kBig - 10, kBig - 12, kBig + 20, kBig - 2)) << "north";
  EXPECT_EQ(c[8], CRect(kBig - 32, kBig + 12, kBig - 2, kBig + 22)) << "south-west";
  const CRect ends[] = {CRect(kMax - 10, kMax - 10, kMax, kMax),
                        CRect(kMin, kMin, kMin + 10, kMin + 10), CRect(kMin, kMin, kMax, kMax),
                        CRect(kMax - 10, kMin, kMax, kMin + 10)};
  for (const CRect& object : ends)
    for (const CRect& place : CLabelPlacer::Candidates(object, CRect(kMin, 0, kMax, 10), 2)) {
      EXPECT_LE(place.left, place.right) << Text(object);
      EXPECT_LE(place.top, place.bottom) << Text(object);
    }

  // Waypoints side by side beside the origin, crowded enough that some move.
  auto labelAt = [](const CRect& object) {
    Label l;
    l.priority = LABEL_PRIORITY_WAYPOINT;
    l.object = object;
    l.preferred = CRect(object.left, object.bottom + 2, object.left + 30, object.bottom + 12);
    l.draw = NoDraw;
    return l;
  };
  std::vector<Label> nearLabels;
  std::vector<Symbol> nearSymbols;
  for (int i = 0; i < 6; ++i) {
    nearLabels.push_back(labelAt(CRect(20 * i, 0, 20 * i + 10, 10)));
    nearSymbols.push_back({nearLabels.back().object, true});
  }
  // Objects and symbols out at the ends, and over all of int.
  std::vector<Label> farLabels;
  std::vector<Symbol> farSymbols;
  for (const CRect& object :
       {CRect(kBig, kBig, kBig + 10, kBig + 10), CRect(-kBig - 10, kBig, -kBig, kBig + 10),
        CRect(kMax - 40, kMax - 40, kMax - 30, kMax - 30), CRect(kMin, kMin, kMin + 10, kMin + 10),
        CRect(kBig, 0, kBig + 10, 10)}) {
    farLabels.push_back(labelAt(object));
    farSymbols.push_back({object, true});
  }
  Label wide = labelAt(CRect(0, 40, 10, 50));
  wide.preferred = CRect(kMin, 52, kMax, 62);
  farLabels.push_back(wide);
  // A label just inside the reach whose place to the east runs past it,
  // where a symbol far out stands: it takes the place to the west.
  constexpr int kReach = 1 << 28;
  std::vector<Label> edge{labelAt(CRect(kReach - 40, 0, kReach - 30, 10))};
  std::vector<Symbol> edgeSymbols{{edge[0].object, true},
                                  {CRect(kReach - 20, 15, kReach - 18, 17), true},
                                  {CRect(kReach + 1, 0, kReach + 5, 10), true}};

  CLabelLayout nearOnly;
  nearOnly.Place({{1, &nearSymbols, &nearLabels}}, false);
  ASSERT_EQ(nearOnly.Result().size(), nearLabels.size());
  const std::vector<CLabelLayout::Group> all{
      {1, &nearSymbols, &nearLabels}, {2, &farSymbols, &farLabels}, {3, &edgeSymbols, &edge}};
  CLabelLayout layout;
  for (bool reuse : {false, true}) {
    SCOPED_TRACE(reuse ? "placed again with reuse" : "placed afresh");
    layout.Place(all, reuse);
    std::vector<Spot> nearSpots, edgeSpots;
    for (const Spot& s : SpotsOf(layout)) {
      EXPECT_NE(s.group, 1) << "a label far out is not placed: " << Text(s.box);
      (s.group == 0 ? nearSpots : edgeSpots).push_back(s);
    }
    EXPECT_EQ(nearSpots, SpotsOf(nearOnly));
    ASSERT_EQ(edgeSpots.size(), 1u);
    EXPECT_EQ(edgeSpots[0].box, CRect(kReach - 72, 0, kReach - 42, 10));
    EXPECT_EQ(layout.LeftOut(), nearOnly.LeftOut());
  }

  // Flush, with boxes taken at the ends as a layer drawn before may hand
  // them in: the same places.
  RecordingDC dc(400, 400, 96, 96, true);
  CLabelPlacer placer;
  for (const auto* symbols : {&nearSymbols, &farSymbols})
    for (const Symbol& s : *symbols) placer.AddSymbol(s.box, s.keepClear);
  for (const auto* labels : {&nearLabels, &farLabels})
    for (const Label& l : *labels) placer.AddLabel(l);
  placer.AddTaken(CRect(kMax - 100, kMax - 100, kMax, kMax));
  placer.AddTaken(CRect(kMin, kMin, kMin + 100, kMin + 100));
  placer.Flush(&dc, RGB(255, 255, 255));
  ASSERT_EQ(placer.Drawn().size(), nearLabels.size());
  for (size_t i = 0; i < nearLabels.size(); ++i)
    EXPECT_EQ(placer.Drawn()[i].box, nearOnly.Result()[i].box) << i;
}

// What the layout keeps follows the groups of the last Places, not the
// busiest picture it ever placed nor how many groups came and went: a busy
// layer and hundreds of targets come, move (a new key each Place, as a
// moved target has) and go, the layer taking a different place in the
// order each time (so that its state serves another group each time);
// then a few targets alone for some Places keep no more states, and no more
// room for labels, symbols and boxes, than a layout that only ever placed
// those few (within twice its room and a little per state). Each Place is
// still placed as afresh.
TEST(LabelLayout, KeptStatesFollowTheGroupsShown) {
  auto labelAt = [](int x, int y, int priority) {
    Label l;
    l.priority = priority;
    l.object = CRect(x, y, x + 6, y + 6);
    l.preferred = CRect(x + 8, y, x + 48, y + 10);
    l.draw = NoDraw;
    l.text = "L" + std::to_string(x) + "/" + std::to_string(y);
    return l;
  };
  SceneGroup layer;
  for (int i = 0; i < 2000; ++i) {
    layer.labels.push_back(labelAt(37 * i % 3000, 53 * i % 2000, LABEL_PRIORITY_WAYPOINT));
    layer.symbols.push_back({layer.labels.back().object, true});
  }
  uint64_t nextKey = 10;
  auto targets = [&](int count, int step) {
    std::vector<SceneGroup> out;
    for (int i = 0; i < count; ++i) {
      SceneGroup g;
      g.key = nextKey++;
      g.labels.push_back(labelAt(97 * i % 2900 + step, 61 * i % 1900, LABEL_PRIORITY_TARGET));
      g.symbols.push_back({g.labels.back().object, true});
      out.push_back(g);
    }
    return out;
  };
  CLabelLayout layout;
  for (int step = 0; step < 30; ++step) {
    std::vector<SceneGroup> scene = targets(300, step);
    layer.key = nextKey++;
    scene.insert(scene.begin() + std::ptrdiff_t((step * 41) % 301), layer);
    layout.Place(GroupsOf(scene), true);
  }
  const CLabelLayout::Kept busy = layout.KeptRoom();
  EXPECT_GE(busy.states, 301u);

  CLabelLayout few;
  std::vector<SceneGroup> scene;
  for (int step = 0; step < 12; ++step) {
    scene = targets(3, step);
    const std::vector<CLabelLayout::Group> groups = GroupsOf(scene);
    layout.Place(groups, true);
    few.Place(groups, true);
  }
  const CLabelLayout::Kept kept = layout.KeptRoom(), need = few.KeptRoom();
  EXPECT_LE(kept.states, 2 * scene.size()) << "states of groups gone are released";
  EXPECT_LE(kept.states, need.states);
  EXPECT_LE(kept.labels, 2 * need.labels + 8 * kept.states);
  EXPECT_LE(kept.symbols, 2 * need.symbols + 8 * kept.states);
  EXPECT_LE(kept.boxes, 2 * need.boxes + 8 * 64) << "busy " << busy.boxes;
  CLabelLayout fresh;
  fresh.Place(GroupsOf(scene), false);
  EXPECT_EQ(SpotsOf(layout), SpotsOf(fresh));

  // Clear gives back every state.
  layout.Clear();
  EXPECT_EQ(layout.KeptRoom().states, 0u);
  EXPECT_EQ(layout.KeptRoom().labels, 0u);
}

// A crowd of 5000 targets with names placed for some pictures, then three
// targets for some pictures more: the work lists, hash tables and grids of
// boxes keep about what a layout that only ever placed the three keeps (a
// little room besides), whether the crowd came anew at each picture, stayed
// in place, or lay far outside the picture's table of cells; and the few
// are still placed as afresh.
TEST(LabelLayout, WorkRoomFollowsTheLastPlaces) {
  auto target = [](uint64_t key, int x, int y) {
    SceneGroup g;
    g.key = key;
    Label l;
    l.priority = LABEL_PRIORITY_TARGET;
    l.object = CRect(x, y, x + 6, y + 6);
    l.preferred = CRect(x + 8, y, x + 48, y + 10);
    l.draw = NoDraw;
    l.text = "VESSEL " + std::to_string(key);
    g.labels.push_back(l);
    g.symbols.push_back({l.object, true, SYMBOL_VITAL});
    return g;
  };
  struct Case {
    const char* name;
    bool newKeys;  // the crowd's targets come anew at each picture (moved)
    int far;       // how far from the picture the crowd lies
    bool reuse;
  };
  const Case cases[] = {
      {"a crowd that moves", true, 0, true},
      {"a crowd that stays", false, 0, true},
      {"a crowd far outside", true, 5000000, true},
      {"placed afresh each time", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLabelLayout layout, few;
    layout.SetPicture(CRect(0, 0, 1280, 800));
    few.SetPicture(CRect(0, 0, 1280, 800));
    uint64_t key = 100;
    std::vector<SceneGroup> crowd;
    for (int step = 0; step < 20; ++step) {
      if (c.newKeys || crowd.empty()) {
        crowd.clear();
        for (int i = 0; i < 5000; ++i)
          crowd.push_back(
              target(++key, c.far + 37 * i % 6000 + step, c.far + 53 * i % 4000 + step));
      }
      layout.Place(GroupsOf(crowd), c.reuse);
    }
    const size_t busy = layout.KeptRoom().work;
    std::vector<SceneGroup> scene;
    for (int step = 0; step < 40; ++step) {
      // The first three of the crowd stay (their keys as before when the
      // crowd stayed), at the picture.
      scene.clear();
      for (int i = 0; i < 3; ++i)
        scene.push_back(target(c.newKeys ? ++key : crowd[size_t(i)].key, 37 * i, 53 * i));
      layout.Place(GroupsOf(scene), c.reuse);
      few.Place(GroupsOf(scene), c.reuse);
    }
    const size_t kept = layout.KeptRoom().work, need = few.KeptRoom().work;
    EXPECT_GT(busy, 20 * need) << "the crowd took no room: nothing to give back";
    EXPECT_LE(kept, 2 * need + (size_t(16) << 10)) << "busy " << busy << ", few " << need;
    CLabelLayout fresh;
    fresh.SetPicture(CRect(0, 0, 1280, 800));
    fresh.Place(GroupsOf(scene), false);
    EXPECT_EQ(SpotsOf(layout), SpotsOf(fresh));
  }
}

// The placer's own lists (the labels and symbols handed in, and those of the
// last picture drawn) give back the room of a crowd that has gone.
TEST(LabelPlacer, ListsGiveBackTheRoomOfACrowdGone) {
  RecordingDC dc(1280, 800, 96, 96, true);
  CLabelPlacer placer;
  const auto picture = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const CRect object(37 * i % 1200, 53 * i % 760, 37 * i % 1200 + 6, 53 * i % 760 + 6);
      placer.AddSymbol(object, true, SYMBOL_VITAL);
      placer.AddTaken(CRect(0, 0, 1, 1));
      placer.AddShade({object.CenterPoint(), 4});
      Label l;
      l.priority = LABEL_PRIORITY_TARGET;
      l.object = object;
      l.preferred = CRect(object.right + 2, object.top, object.right + 42, object.top + 10);
      l.draw = NoDraw;
      l.text = "VESSEL " + std::to_string(i);
      placer.AddLabel(l);
    }
    placer.Flush(&dc, RGB(255, 255, 255));
  };
  picture(3);
  const size_t few = placer.KeptBytes();
  picture(5000);
  const size_t busy = placer.KeptBytes();
  picture(3);
  picture(3);
  EXPECT_GT(busy, 100 * few);
  EXPECT_LE(placer.KeptBytes(), 2 * few + 4096) << "busy " << busy;
  EXPECT_EQ(placer.Drawn().size(), 3u);
}
