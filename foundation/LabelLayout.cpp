// The placement of labels (the rules CLabelPlacer::Flush follows) and its
// incremental form.
//
// Placing again with reuse rests on this: a label's outcome depends only on
// the boxes it tried (its candidates up to the one it took, all of them when
// it took none), on which of them were covered by the labels placed before it
// and by the symbols, and on whether a label before it has its text and
// object. Labels of groups matched between two Places keep their relative
// order (matched groups keep theirs, and the sort by priority is stable), so
// the labels placed before a matched label differ between the two Places
// only by labels whose outcome changed and by labels of groups not matched.
// Every such box (old and new), and every symbol of a group not matched, is
// filed as changed before any label after it is looked at; a matched label
// none of whose tried boxes meets a changed box finds every one of them as
// covered (or as free) as before, and so keeps its outcome. Any other label
// looks again at the tried boxes that meet a changed box (the others are as
// they were) and at those it did not try, and files its boxes as changed
// when its outcome differs. The crowded labels' pass goes the same way after
// the free pass, which has filed every change of a free place by then. The
// order runs in tiers (the labels up to the figures' rank, then those up to
// the rank of the route being sailed, then the rest): each tier runs both
// passes before the next runs its own, so its changes are filed before any
// label after it is looked at; a figure's tried boxes include its leader.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/LabelPlacer.h"
#include "foundation/Room.h"

namespace {

constexpr int kGap = 2;
// The places beside a label's object; a figure has rings of places further
// out besides (reached by a leader line): four, half a label's height and a
// gap apart, out to its longest leader. kCandidates also stands for "none".
constexpr int kNear = 9;
constexpr int kRings = 4;
constexpr int kAround = 16;  // the places of one ring
constexpr int kCandidates = kNear + kAround * kRings;
static_assert(kCandidates < 256);

bool IsFigure(const CLabelPlacer::Label& label) { return label.priority == LABEL_PRIORITY_FIGURE; }

// How a symbol is filed: one no label covers even on a background, one
// that gives way to the labels that outrank the others.
constexpr int kTagKeepClear = 1;
constexpr int kTagGivesWay = 2;
// One no leader runs across (the own vessel, a target, a point of the route
// being sailed).
constexpr int kTagVital = 4;
// A mark that gives way and carries the count of others: a label covering
// it takes the mark's own label (its count) with it.
constexpr int kTagCounted = 8;
// A piece of a leg of the route being sailed: no figure stands on it, and
// it is no symbol to any other label.
constexpr int kTagSailedLeg = 16;
// A target's symbol: a label of the route being sailed that finds no other
// place may stand over it.
constexpr int kTagTarget = 32;
int TagOf(const CLabelPlacer::Symbol& s) {
  const bool givesWay = s.importance == SYMBOL_GIVES_WAY || s.importance == SYMBOL_COUNTED_MARK;
  return (s.keepClear ? kTagKeepClear : 0) | (givesWay ? kTagGivesWay : 0) |
         (IsVitalSymbol(s.importance) ? kTagVital : 0) |
         (s.importance == SYMBOL_COUNTED_MARK ? kTagCounted : 0) |
         (s.importance == SYMBOL_SAILED_LEG ? kTagSailedLeg : 0) |
         (s.importance == SYMBOL_TARGET ? kTagTarget : 0);
}

// The layout works within a reach of the picture's origin far beyond any
// picture drawn (a window or a printed page is some thousands of pixels
// across; the chart's transform gives pixels up to 1e9 away): a label whose
// object or own box lies beyond kLabelReach could not be seen in any
// picture and is not placed, and the boxes of symbols and of places taken
// are cut to kObstacleReach, which holds every place such a label can try,
// so they cover of those places what they covered whole. Every sum of
// edges and sizes then stays well inside int.
constexpr int kLabelReach = 1 << 28;
constexpr int kObstacleReach = 1 << 30;

bool WithinReach(const CRect& box) {
  for (int v : {box.left, box.top, box.right, box.bottom})
    if (v < -kLabelReach || v > kLabelReach) return false;
  return true;
}

// The part of an obstacle's box within kObstacleReach (empty when none).
CRect ObstacleWithinReach(const CRect& box) {
  CRect cut;
  cut.IntersectRect(box, CRect(-kObstacleReach, -kObstacleReach, kObstacleReach, kObstacleReach));
  return cut;
}

bool Overlaps(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

CRect Grown(CRect box, int by) {
  if (by > 0) box.InflateRect(by, by);
  return box;
}

// A label's margin, held to a size no picture needs (so that sums stay
// within int).
int MarginOf(const CLabelPlacer::Label& label) { return std::clamp(label.margin, 0, 1 << 12); }

// True when the picture's edge would cut a label placed at box: it lies
// partly outside the picture, or wholly outside while its object shows.
bool CutByEdge(const CRect& picture, const CRect& box, const CRect& object) {
  if (picture.IsRectEmpty() || Contains(picture, box)) return false;
  return Overlaps(picture, box) || Overlaps(picture, object);
}

// The smallest box holding both (an empty one counts for nothing).
CRect Union(const CRect& a, const CRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

// The places, in order, into out (kNear of them, or kCandidates for a
// figure: then the places of the rings further out, each ring half a
// label's height and a gap farther than the one before, the shortest leader
// first).
// Worked out in 64 bits and held to int's range, so that boxes near its
// ends give places, not overflows (the layout hands in none beyond
// kLabelReach, whose places all fit).
void CandidatesOf(const CRect& object, const CRect& preferred, int gap, CRect* out, bool figure) {
  using Wide = int64_t;
  const Wide w = Wide(preferred.right) - preferred.left;
  const Wide h = Wide(preferred.bottom) - preferred.top;
  const Wide cx = (Wide(object.left) + object.right) / 2;
  const Wide cy = (Wide(object.top) + object.bottom) / 2;
  auto held = [](Wide v) {
    return int(
        std::clamp<Wide>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  auto at = [&](Wide x, Wide y) { return CRect(held(x), held(y), held(x + w), held(y + h)); };
  out[0] = preferred;
  const int rings = figure ? kRings : 0;
  for (int ring = 0; ring <= rings; ++ring) {
    // The rings half a step apart, the last at the longest leader.
    const Wide step = std::max<Wide>(h, 8) + 2 * gap;
    const Wide g = gap + ring * (step / 2);
    const Wide east = Wide(object.right) + g, west = Wide(object.left) - g - w;
    const Wide north = Wide(object.top) - g - h, south = Wide(object.bottom) + g;
    CRect* o = out + (ring == 0 ? 1 : kNear + kAround * (ring - 1));
    if (ring > 0) {
      // Half a label beside the middles too, where a crowd leaves gaps.
      *o++ = at(east, cy - h);
      *o++ = at(east, cy);
      *o++ = at(west, cy - h);
      *o++ = at(west, cy);
      *o++ = at(cx - w, north);
      *o++ = at(cx, north);
      *o++ = at(cx - w, south);
      *o++ = at(cx, south);
      *o++ = at(cx - w / 2, north);
    }
    *o++ = at(east, cy - h / 2);
    *o++ = at(west, cy - h / 2);
    if (ring == 0) *o++ = at(cx - w / 2, north);
    *o++ = at(cx - w / 2, south);
    *o++ = at(east, north);
    *o++ = at(east, south);
    *o++ = at(west, north);
    *o++ = at(west, south);
  }
  if (!figure) return;
  // Nearest first (a corner of a ring lies farther out than its sides).
  double length[kCandidates - kNear];
  for (int j = kNear; j < kCandidates; ++j) length[j - kNear] = LabelLeaderLength(object, out[j]);
  for (int j = kNear + 1; j < kCandidates; ++j)
    for (int i = j; i > kNear && length[i - kNear] < length[i - 1 - kNear]; --i) {
      std::swap(length[i - kNear], length[i - 1 - kNear]);
      std::swap(out[i], out[i - 1]);
    }
}

// How many of its places (c) a label tries: those beside its object, and a
// figure's further out whose leader is no longer than
// CLabelPlacer::LongestLeader allows (the corners of the last ring lie
// beyond).
int CountOf(const CLabelPlacer::Label& label, const CRect* c) {
  if (!IsFigure(label)) return kNear;
  const double longest = CLabelPlacer::LongestLeader(label.preferred);
  int n = kNear;
  while (n < kCandidates && LabelLeaderLength(label.object, c[n]) <= longest) ++n;
  return n;
}

// The room a name keeps round the point of the mark it names, at most: half
// the mark's size (a few pixels for the smallest).
int MarkRoom(const CRect& mark) {
  return std::max(
      4, int(std::max(int64_t(mark.right) - mark.left, int64_t(mark.bottom) - mark.top) / 2));
}

// Whether the segment from a to b meets the box's pixels (a point inside or
// on the edge of [left, right - 1] x [top, bottom - 1]): their extents
// overlap and the box's corners are not all on one side of the line.
bool SegmentMeets(const CPoint& a, const CPoint& b, const CRect& box) {
  using Wide = int64_t;
  const Wide l = box.left, r = Wide(box.right) - 1, t = box.top, btm = Wide(box.bottom) - 1;
  if (r < l || btm < t) return false;
  if (std::max<Wide>(a.x, b.x) < l || std::min<Wide>(a.x, b.x) > r) return false;
  if (std::max<Wide>(a.y, b.y) < t || std::min<Wide>(a.y, b.y) > btm) return false;
  const Wide dx = Wide(b.x) - a.x, dy = Wide(b.y) - a.y;
  int above = 0, below = 0;
  for (const auto& [x, y] :
       {std::pair(l, t), std::pair(r, t), std::pair(l, btm), std::pair(r, btm)}) {
    const Wide side = dx * (y - a.y) - dy * (x - a.x);
    above += side > 0;
    below += side < 0;
  }
  return above < 4 && below < 4;
}

// The pixels a label placed on candidate k may ink: its box, and with a
// leader (a figure further out) its object's box and all between.
CRect InkOf(const CLabelPlacer::Label& label, const CRect& box, int k) {
  if (k < kNear) return box;
  return Union(box, ObstacleWithinReach(label.object));
}

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// Boxes filed by the 64-pixel cells they touch, so that a box is compared
// with its neighbours only (a busy chart has thousands of labels). The cells
// of the area given are kept in a table (kept, with what each cell holds,
// from one filing to the next), those outside it by hash. Each box is filed
// with whose it is (and a tag), by which it is taken out again.
class CBoxGrid {
 public:
  struct Entry {
    CRect box;
    const void* who;
    int tag;
  };
  // Forgets every box; the table is laid over area. A cell keeps the room
  // of about what it last held, no more, and a cell the new table does not
  // use keeps none: the grid takes the room of what was last filed, not of
  // the busiest picture it ever saw. With giveBack the table of cells
  // itself, and the hash of the cells outside it, give back room for more
  // than four times what they now take (the layout asks for it now and
  // then, not at each Reset, so that a grid whose area swings between
  // pictures keeps its room).
  void Reset(const CRect& area, bool giveBack) {
    const size_t wasLive = m_live;
    for (size_t c = 0; c < wasLive; ++c) ForgetCell(m_table[c]);
    const size_t farUsed = m_far.size();
    m_far.clear();
    // A hash table keeps its buckets when emptied: a fresh one has few.
    if (giveBack && m_far.bucket_count() > 4 * farUsed + 64) decltype(m_far)().swap(m_far);
    m_live = 0;
    m_held = 0;
    m_columns = m_rows = 0;
    m_bounds = CRect();
    m_area = area;
    const int x0 = Cell(area.left), x1 = Cell(area.right - 1);
    const int y0 = Cell(area.top), y1 = Cell(area.bottom - 1);
    const long long count =
        area.IsRectEmpty() ? 0 : (long long)(x1 - x0 + 1) * (long long)(y1 - y0 + 1);
    if (count <= 0 || count > (1 << 20)) {
      for (size_t c = 0; c < wasLive; ++c) std::vector<Entry>().swap(m_table[c]);
      if (giveBack && m_table.size() > kFewCells) std::vector<std::vector<Entry>>().swap(m_table);
      return;
    }
    if (m_table.size() < size_t(count)) {
      m_table.resize(size_t(count));
    } else if (m_table.size() > 4 * size_t(count) &&
               (m_table.size() > 4096 || (giveBack && m_table.size() > kFewCells))) {
      m_table.resize(size_t(count));
      m_table.shrink_to_fit();
    }
    for (size_t c = size_t(count); c < std::min(wasLive, m_table.size()); ++c)
      std::vector<Entry>().swap(m_table[c]);
    m_live = size_t(count);
    m_x0 = x0;
    m_y0 = y0;
    m_columns = x1 - x0 + 1;
    m_rows = y1 - y0 + 1;
  }
  // The area given to the last Reset.
  const CRect& Area() const { return m_area; }
  void Add(const CRect& box, const void* who, int tag = 0) {
    m_bounds = Union(m_bounds, box);
    const Entry entry{box, who, tag};
    ForCells(box, [&](int cx, int cy) {
      Cell(cx, cy, true)->push_back(entry);
      ++m_held;
      return false;
    });
  }
  // Takes out the box filed for who.
  void Remove(const CRect& box, const void* who) {
    ForCells(box, [&](int cx, int cy) {
      if (std::vector<Entry>* cell = Cell(cx, cy, false)) {
        for (Entry& e : *cell)
          if (e.who == who && e.box == box) {
            e = cell->back();
            cell->pop_back();
            --m_held;
            break;
          }
      }
      return false;
    });
  }
  // True when a box filed (and accepted by keep) overlaps box.
  template <class Keep>
  bool Overlaps(const CRect& box, Keep keep) const {
    if (!::Overlaps(box, m_bounds)) return false;
    return ForCells(box, [&](int cx, int cy) {
      const std::vector<Entry>* cell = const_cast<CBoxGrid*>(this)->Cell(cx, cy, false);
      if (cell)
        for (const Entry& e : *cell)
          if (::Overlaps(box, e.box) && keep(e)) return true;
      return false;
    });
  }
  bool Overlaps(const CRect& box) const {
    return Overlaps(box, [](const Entry&) { return true; });
  }
  // The entries the grid has room for (kept between filings).
  size_t Room() const {
    size_t room = 0;
    for (const std::vector<Entry>& cell : m_table) room += cell.capacity();
    for (const auto& [key, cell] : m_far) room += cell.capacity();
    return room;
  }
  // The bytes the grid keeps: its table of cells, the buckets of the cells
  // outside it, and the room of every cell.
  size_t Bytes() const {
    return m_table.capacity() * sizeof(std::vector<Entry>) + m_far.bucket_count() * sizeof(void*) +
           Room() * sizeof(Entry);
  }
  // True when the grid keeps room for far more than it would take were it
  // filed afresh over area with what it holds now (a Reset gives it back).
  bool Oversized(const CRect& area) const {
    const long long cells = area.IsRectEmpty()
                                ? 0
                                : (long long)(Cell(area.right - 1) - Cell(area.left) + 1) *
                                      (long long)(Cell(area.bottom - 1) - Cell(area.top) + 1);
    if (m_table.size() > kFewCells && (long long)m_table.size() > 4 * cells) return true;
    return Room() > 4 * m_held + kFewCells;
  }

 private:
  static void ForgetCell(std::vector<Entry>& cell) {
    if (cell.capacity() > 2 * cell.size() + 8)
      std::vector<Entry>().swap(cell);
    else
      cell.clear();
  }
  static constexpr int kShift = 6;  // cells of 64 pixels
  static int Cell(int v) { return v >> kShift; }
  static long long Key(int cx, int cy) {
    return (static_cast<long long>(cy) << 32) ^ static_cast<unsigned>(cx);
  }
  // The cell's boxes; null when it has none and make is false.
  std::vector<Entry>* Cell(int cx, int cy, bool make) {
    const int x = cx - m_x0, y = cy - m_y0;
    if (x >= 0 && y >= 0 && x < m_columns && y < m_rows)
      return &m_table[size_t(y) * size_t(m_columns) + size_t(x)];
    if (make) return &m_far[Key(cx, cy)];
    const auto it = m_far.find(Key(cx, cy));
    return it == m_far.end() ? nullptr : &it->second;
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
  static constexpr size_t kFewCells = 256;
  std::vector<std::vector<Entry>> m_table;
  size_t m_live = 0;  // the cells of the table in use
  size_t m_held = 0;  // the entries filed in all cells
  std::unordered_map<long long, std::vector<Entry>> m_far;
  int m_x0 = 0, m_y0 = 0, m_columns = 0, m_rows = 0;
  CRect m_bounds, m_area;
};

// An open-addressed table of values filed by a 64-bit hash, emptied at once
// for each use (a slot filled in an earlier round counts as empty).
template <class Value>
class CRoundTable {
 public:
  // Empties the table, which then takes up to most values. After a Sweep,
  // a table with more than four times the slots wanted gives them back.
  void Start(size_t most) {
    size_t want = 16;
    while (want < 2 * most) want <<= 1;
    m_started = true;
    const bool giveBack = m_giveBackDue && m_slots.size() > 4 * want;
    m_giveBackDue = false;
    if (giveBack) {
      std::vector<Slot>(want).swap(m_slots);
      m_round = 1;
    } else if (m_slots.size() < want) {
      m_slots.assign(want, Slot{});
      m_round = 1;
    } else if (++m_round == 0) {
      for (Slot& s : m_slots) s.round = 0;
      m_round = 1;
    }
    m_mask = m_slots.size() - 1;
  }
  // The value filed under hash for which same(value) holds; else a new one
  // (value-initialised), and *added is set.
  template <class Same>
  Value& Find(uint64_t hash, Same same, bool* added) {
    for (size_t i = Mix(hash) & m_mask;; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (s.round != m_round) {
        s.round = m_round;
        s.hash = hash;
        s.value = Value{};
        *added = true;
        return s.value;
      }
      if (s.hash == hash && same(s.value)) {
        *added = false;
        return s.value;
      }
    }
  }
  // Asks the next Start to give back slots for more than four times what it
  // wants (called now and then, not at each use, so that a table whose use
  // swings from one picture to the next keeps its room). A table not
  // started since the last Sweep holds nothing of use: it gives its slots
  // back now.
  void Sweep() {
    if (!m_started && m_slots.size() > 64) {
      std::vector<Slot>().swap(m_slots);
      m_round = 0;
      m_mask = 0;
    } else {
      m_giveBackDue = true;
    }
    m_started = false;
  }
  // The bytes of the slots.
  size_t Bytes() const { return m_slots.capacity() * sizeof(Slot); }
  template <class Same>
  const Value* Get(uint64_t hash, Same same) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Mix(hash) & m_mask;; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (s.round != m_round) return nullptr;
      if (s.hash == hash && same(s.value)) return &s.value;
    }
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t round = 0;
    Value value{};
  };
  std::vector<Slot> m_slots;
  uint32_t m_round = 0;
  size_t m_mask = 0;
  bool m_started = false;      // since the last Sweep
  bool m_giveBackDue = false;  // at the next Start
};

// A label's hash of its text and object (equal for labels named once).
uint64_t NameHash(const CLabelPlacer::Label& l) {
  size_t h = std::hash<std::string_view>()(l.text);
  for (int v : {l.object.left, l.object.top, l.object.right, l.object.bottom})
    h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

}  // namespace

std::vector<CRect> CLabelPlacer::Candidates(const CRect& object, const CRect& preferred, int gap,
                                            bool figure) {
  CRect out[kCandidates];
  CandidatesOf(object, preferred, gap, out, figure);
  CLabelPlacer::Label label;
  label.priority = figure ? LABEL_PRIORITY_FIGURE : LABEL_PRIORITY_OTHER;
  label.object = object;
  label.preferred = preferred;
  return std::vector<CRect>(out, out + CountOf(label, out));
}

struct CLabelLayout::Impl {
  // What a label did in the last Place.
  enum Kind : uint8_t {
    kNew,     // not placed before (its group is new)
    kAbsent,  // nothing to place (no box, nothing to draw)
    kTwin,    // a label before it has its text and object
    kFree,    // placed on candidate k
    kBehind,  // crowded, placed on a background on candidate k
    kOut,     // crowded, left out
  };
  struct LabelState {
    CRect reach;  // the box holding every candidate
    CRect box;    // where it was placed
    uint64_t name = 0;
    int priority = 0;
    uint32_t at = 0;  // its place among all labels in the order placed
    Kind kind = kNew;
    uint8_t k = 0;
    uint8_t count = 0;  // the places it tries
    bool named = false;
    bool hidden = false;  // placed, but not drawn: its counted mark is covered
    // On a background over targets' symbols (a label of the route being
    // sailed that found no other place): placed anew whenever anything in
    // its reach changed.
    bool overTargets = false;
  };
  struct GroupState {
    uint64_t key = 0;
    size_t handedSymbols = 0;
    std::vector<CLabelPlacer::Symbol> symbols;  // those with a box
    std::vector<LabelState> labels;
    CRect bounds;  // every symbol and every label's reach
    bool matched = false;
  };
  struct KeyEntry {
    uint64_t key = 0;
    int index = 0;
    bool twice = false;
  };
  struct Ref {
    uint32_t group;
    uint32_t label;
  };
  struct Crowded {
    Ref ref;
    bool mayKeep;
  };

  std::vector<std::unique_ptr<GroupState>> groups, next, pool;
  CRoundTable<KeyEntry> keys, nextKeys;  // the keys of the last Place, of this one
  bool lastTaken = false;                // the last Place had boxes taken
  CRect lastPicture;                     // the picture of the last Place
  std::vector<int> matchOf, tails, before;
  std::vector<Ref> order;
  std::vector<uint32_t> counts;
  std::vector<Crowded> crowded;
  std::vector<Placed> behindAll;  // those on a background, in the order placed
  // Every label's box as the last Place left it (filed for its state) and
  // every symbol (filed for its group's state, tagged 1 to keep clear):
  // kept from one Place to the next, and brought up to date.
  CBoxGrid placed, symbols;
  bool gridsKept = false;
  CBoxGrid changed;                            // what may differ from the last Place
  CRoundTable<Ref> names;                      // labels named so far, by NameHash
  CRoundTable<char> changedNames;              // names of labels of groups not matched
  std::array<uint64_t, 64> changedNameBits{};  // a quick filter of those
  bool anyChangedName = false;

  // The groups made afresh by each of the last Places: the pool keeps no
  // more states than the most of them.
  static constexpr size_t kRecentPlaces = 8;
  std::array<size_t, kRecentPlaces> recentFresh{};
  size_t recentAt = 0;
  // Every kSweepEvery-th Place gives back the room its lists and grids keep
  // for far more than that Place used (not every Place, so that a layout
  // whose pictures swing between crowded and quiet keeps its room).
  static constexpr unsigned kSweepEvery = 16;
  unsigned places = 0;
  // Gives back the room of the work lists (keeping what they hold) that hold
  // less than a quarter of it.
  void GiveBackWorkRoom(CLabelLayout& layout) {
    for (auto* table : {&keys, &nextKeys}) table->Sweep();
    names.Sweep();
    changedNames.Sweep();
    GiveBackRoom(groups);
    GiveBackRoom(next);
    GiveBackRoom(pool);
    GiveBackRoom(matchOf);
    GiveBackRoom(tails);
    GiveBackRoom(before);
    GiveBackRoom(order);
    GiveBackRoom(counts);
    GiveBackRoom(crowded);
    GiveBackRoom(behindAll);
    GiveBackRoom(layout.m_result);
    GiveBackRoom(layout.m_changed);
  }
  // The bytes of the work lists and tables (not the groups' states).
  size_t WorkBytes(const CLabelLayout& layout) const {
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(groups) + bytes(next) + bytes(pool) + bytes(matchOf) + bytes(tails) +
           bytes(before) + bytes(order) + bytes(counts) + bytes(crowded) + bytes(behindAll) +
           bytes(layout.m_result) + bytes(layout.m_changed) + keys.Bytes() + nextKeys.Bytes() +
           names.Bytes() + changedNames.Bytes();
  }

  std::unique_ptr<GroupState> Fresh() {
    if (pool.empty()) return std::make_unique<GroupState>();
    std::unique_ptr<GroupState> g = std::move(pool.back());
    pool.pop_back();
    return g;
  }
  static void Fill(GroupState& g, const Group& group) {
    g.key = group.key;
    g.symbols.clear();
    g.bounds = CRect();
    g.handedSymbols = group.symbols ? group.symbols->size() : 0;
    // A state that held a bigger group gives back the room this one does
    // not need.
    FitRoom(g.symbols, g.handedSymbols);
    if (group.symbols)
      for (const CLabelPlacer::Symbol& s : *group.symbols) {
        const CRect box = ObstacleWithinReach(s.box);
        if (!box.IsRectEmpty()) {
          g.symbols.push_back({box, s.keepClear, s.importance});
          g.bounds = Union(g.bounds, box);
        }
      }
    const size_t n = group.labels ? group.labels->size() : 0;
    FitRoom(g.labels, n);
    g.labels.assign(n, LabelState{});
    for (size_t i = 0; i < n; ++i) {
      const CLabelPlacer::Label& l = (*group.labels)[i];
      LabelState& s = g.labels[i];
      if (l.preferred.IsRectEmpty() || !l.draw || !WithinReach(l.object) ||
          !WithinReach(l.preferred)) {
        s.kind = kAbsent;
        continue;
      }
      CRect c[kCandidates];
      CandidatesOf(l.object, l.preferred, kGap, c, IsFigure(l));
      s.count = uint8_t(CountOf(l, c));
      for (int j = 0; j < s.count; ++j) s.reach = Union(s.reach, Grown(c[j], MarginOf(l)));
      g.bounds = Union(g.bounds, s.reach);
      s.priority = l.priority;
      s.named = !l.text.empty();
      if (s.named) s.name = NameHash(l);
    }
  }
  // Empties v, giving back its room when it has much more than need.
  template <class V>
  static void FitRoom(V& v, size_t need) {
    if (v.capacity() > 2 * need + 8)
      V().swap(v);
    else
      v.clear();
  }
  static size_t Volume(const GroupState& g) { return g.symbols.size() + g.labels.size(); }
  void AddChangedName(uint64_t name) {
    bool added;
    changedNames.Find(
        name, [](char) { return true; }, &added);
    const uint64_t bit = (name * 0x9e3779b97f4a7c15ull) >> 52;
    changedNameBits[bit >> 6] |= uint64_t(1) << (bit & 63);
    anyChangedName = true;
  }
  bool MayBeChangedName(uint64_t name) const {
    if (!anyChangedName) return false;
    const uint64_t bit = (name * 0x9e3779b97f4a7c15ull) >> 52;
    if (!(changedNameBits[bit >> 6] & (uint64_t(1) << (bit & 63)))) return false;
    return changedNames.Get(name, [](char) { return true; }) != nullptr;
  }

  // One Place: what it was handed, where it puts what it finds, and what
  // its steps decided for the steps after them.
  struct Pass {
    Pass(const std::vector<Group>& groups, const CRect& box, std::vector<Placed>& placedOut,
         std::vector<CRect>& changedOut, size_t& leftOutCount)
        : in(groups), picture(box), result(placedOut), changed(changedOut), leftOut(leftOutCount) {}
    const std::vector<Group>& in;
    const CRect& picture;
    std::vector<Placed>& result;
    std::vector<CRect>& changed;
    size_t& leftOut;
    std::vector<CRect> taken;  // the boxes taken, within reach
    bool anyTaken = false;     // boxes taken were handed in (cut or not)
    bool match = false;        // groups are matched with the last Place's
    bool kept = false;         // the grids were brought up to date, not filed afresh
    bool keepChanges = false;  // what may differ is filed (a Place with reuse)
    bool anyMatched = false;   // a group was matched
    CRect area;                // every group's bounds and every box taken
    size_t volume = 0, fresh = 0, gone = 0;
    size_t freshGroups = 0;  // the groups not matched
    bool sweep = false;      // this Place gives back spare room
    size_t named = 0;        // labels with a name among those to place
    // The labels up to the figures' rank, at the head of the order, and
    // those up to the rank of the route being sailed (the own vessel's and
    // the route's): each tier placed, free or crowded, before any label
    // after it.
    uint32_t first = 0;
    uint32_t sailed = 0;
    const CLabelPlacer::Label& LabelOf(const Ref& r) const {
      return (*in[r.group].labels)[r.label];
    }
  };
  void TakeTaken(Pass& p, const std::vector<CRect>& handedTaken) const;
  void FileKeys(const Pass& p);
  void MatchGroups(Pass& p, bool reuse);
  void KeepLongestMatchedRun(size_t n);
  void TakeGroups(Pass& p);
  void FileBoxes(Pass& p);
  void FileChanges(Pass& p);
  void Advance(const Pass& p);
  void Order(Pass& p);
  void Change(Pass& p, const CRect& box);
  // The label's box changed, and with a leader what it inks besides.
  void ChangeInk(Pass& p, const CLabelPlacer::Label& label, const CRect& box, int k) {
    Change(p, box);
    if (k >= kNear && k < kCandidates) Change(p, InkOf(label, box, k));
  }
  template <class Seen>
  int Choose(const Pass& p, const CLabelPlacer::Label& label, const LabelState& s,
             bool keepClearOnly, int tried, bool took, Seen seen, CRect* box,
             bool overTargets = false) const;
  bool IsTwin(const Pass& p, const Ref& r);
  void PlaceFree(Pass& p, size_t from, size_t to);
  void PlaceCrowded(Pass& p, size_t to);
  void HideCoveredCounts(Pass& p);
};

CLabelLayout::CLabelLayout() : m_impl(std::make_unique<Impl>()) {}

CLabelLayout::~CLabelLayout() = default;

void CLabelLayout::Clear() {
  Impl& d = *m_impl;
  d.groups.clear();
  d.pool.clear();
  d.recentFresh.fill(0);
  d.keys.Start(0);
  d.lastTaken = false;
  d.gridsKept = false;
  m_result.clear();
  m_changed.clear();
  m_leftOut = 0;
}

CLabelLayout::Kept CLabelLayout::KeptRoom() const {
  const Impl& d = *m_impl;
  Kept kept;
  for (const auto* list : {&d.groups, &d.pool})
    for (const auto& g : *list) {
      if (!g) continue;
      ++kept.states;
      kept.labels += g->labels.capacity();
      kept.symbols += g->symbols.capacity();
    }
  kept.boxes = d.placed.Room() + d.symbols.Room() + d.changed.Room();
  kept.work = d.WorkBytes(*this) + d.placed.Bytes() + d.symbols.Bytes() + d.changed.Bytes();
  return kept;
}

void CLabelLayout::Place(const std::vector<Group>& groups, bool reuse) {
  static const std::vector<CRect> none;
  Run(groups, reuse, none);
}

void CLabelLayout::PlaceAround(const std::vector<Group>& groups, const std::vector<CRect>& taken) {
  Run(groups, false, taken);
}

void CLabelLayout::Run(const std::vector<Group>& in, bool reuse,
                       const std::vector<CRect>& handedTaken) {
  Impl& d = *m_impl;
  m_result.clear();
  m_changed.clear();
  m_leftOut = 0;
  Impl::Pass p{in, m_picture, m_result, m_changed, m_leftOut};
  p.sweep = ++d.places % Impl::kSweepEvery == 0;
  d.TakeTaken(p, handedTaken);
  d.FileKeys(p);
  d.MatchGroups(p, reuse);
  d.TakeGroups(p);
  d.FileBoxes(p);
  p.keepChanges = reuse;
  d.FileChanges(p);
  d.Advance(p);
  d.Order(p);
  // The figures (and what ranks with them) take their places, beside their
  // objects or on a background, before the names; then the own vessel's
  // name and the labels of the route being sailed, so that the targets'
  // names give way to them; then the other names.
  d.behindAll.clear();
  d.PlaceFree(p, 0, p.first);
  d.PlaceCrowded(p, p.first);
  d.PlaceFree(p, p.first, p.sailed);
  d.PlaceCrowded(p, p.sailed);
  d.PlaceFree(p, p.sailed, d.order.size());
  d.PlaceCrowded(p, d.order.size());
  p.result.insert(p.result.end(), d.behindAll.begin(), d.behindAll.end());
  d.HideCoveredCounts(p);
  if (p.sweep) d.GiveBackWorkRoom(*this);
}

// The boxes taken, within reach (whether any were handed in decides the
// reuse, as before).
void CLabelLayout::Impl::TakeTaken(Pass& p, const std::vector<CRect>& handedTaken) const {
  p.anyTaken = !handedTaken.empty();
  for (const CRect& t : handedTaken) {
    const CRect box = ObstacleWithinReach(t);
    if (!box.IsRectEmpty()) p.taken.push_back(box);
  }
}

// The keys of this Place, each with the first group that has it.
void CLabelLayout::Impl::FileKeys(const Pass& p) {
  const size_t n = p.in.size();
  nextKeys.Start(n);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t key = p.in[i].key;
    if (key == 0) continue;
    bool added;
    KeyEntry& e = nextKeys.Find(
        key, [&](const KeyEntry& k) { return k.key == key; }, &added);
    if (added)
      e = {key, int(i), false};
    else
      e.twice = true;
  }
}

// Each group's match among the last Place's (keys seen once in both, the
// same number of labels and symbols handed in), the most of them in their
// old order.
void CLabelLayout::Impl::MatchGroups(Pass& p, bool reuse) {
  const size_t n = p.in.size();
  matchOf.assign(n, -1);
  p.match = reuse && !lastTaken && !p.anyTaken && lastPicture == p.picture;
  if (!p.match) return;
  bool increasing = true;
  int last = -1;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t key = p.in[i].key;
    if (key == 0) continue;
    auto same = [&](const KeyEntry& k) { return k.key == key; };
    if (nextKeys.Get(key, same)->twice) continue;
    const KeyEntry* old = keys.Get(key, same);
    if (!old || old->twice) continue;
    const GroupState& g = *groups[size_t(old->index)];
    const size_t labels = p.in[i].labels ? p.in[i].labels->size() : 0;
    const size_t handed = p.in[i].symbols ? p.in[i].symbols->size() : 0;
    if (g.labels.size() != labels || g.handedSymbols != handed) continue;
    matchOf[i] = old->index;
    if (old->index <= last) increasing = false;
    last = old->index;
  }
  if (!increasing) KeepLongestMatchedRun(n);
}

// Keeps the matches of the longest increasing run of old indices (the most
// groups matched in their old order); the others are not matched.
void CLabelLayout::Impl::KeepLongestMatchedRun(size_t n) {
  tails.clear();
  before.assign(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const int j = matchOf[i];
    if (j < 0) continue;
    auto at = std::lower_bound(tails.begin(), tails.end(), j,
                               [&](int t, int v) { return matchOf[size_t(t)] < v; });
    before[i] = at == tails.begin() ? -1 : *(at - 1);
    if (at == tails.end())
      tails.push_back(int(i));
    else
      *at = int(i);
  }
  int i = tails.empty() ? -1 : tails.back();
  for (size_t t = n; t-- > 0;) {
    if (int(t) == i)
      i = before[t];
    else
      matchOf[t] = -1;
  }
}

// This Place's groups: the matched ones with what they did last time, the
// others filled afresh.
void CLabelLayout::Impl::TakeGroups(Pass& p) {
  const size_t n = p.in.size();
  next.resize(n);
  for (const CRect& t : p.taken) p.area = Union(p.area, t);
  for (size_t i = 0; i < n; ++i) {
    if (matchOf[i] >= 0) {
      next[i] = std::move(groups[size_t(matchOf[i])]);
      next[i]->matched = true;
      p.anyMatched = true;
    } else {
      next[i] = Fresh();
      Fill(*next[i], p.in[i]);
      next[i]->matched = false;
      p.fresh += Volume(*next[i]);
      ++p.freshGroups;
    }
    p.volume += Volume(*next[i]);
    p.area = Union(p.area, next[i]->bounds);
  }
  for (const auto& g : groups)
    if (g) p.gone += Volume(*g);
}

// The labels' boxes and the symbols filed: brought up to date where few
// groups came or went, else filed afresh (the labels' as they are placed).
void CLabelLayout::Impl::FileBoxes(Pass& p) {
  const size_t n = p.in.size();
  // Some room around, for what moves a little.
  CRect room = p.area;
  if (!room.IsRectEmpty()) room.InflateRect(256, 256);
  p.kept = p.match && gridsKept && p.fresh + p.gone <= p.volume / 2 && !p.area.IsRectEmpty() &&
           Contains(placed.Area(), p.area);
  // Grids that keep room for far more than they hold (the crowd has gone)
  // are filed afresh, which gives it back.
  if (p.kept && p.sweep && (placed.Oversized(room) || symbols.Oversized(room))) p.kept = false;
  if (p.kept) {
    for (const auto& g : groups) {
      if (!g) continue;
      for (const CLabelPlacer::Symbol& s : g->symbols) symbols.Remove(s.box, g.get());
      for (const LabelState& s : g->labels)
        if (s.kind == kFree || s.kind == kBehind) placed.Remove(s.box, &s);
    }
    for (size_t i = 0; i < n; ++i) {
      const GroupState& g = *next[i];
      if (!g.matched)
        for (const CLabelPlacer::Symbol& s : g.symbols) symbols.Add(s.box, &g, TagOf(s));
    }
  } else {
    placed.Reset(room, p.sweep);
    symbols.Reset(room, p.sweep);
    for (const CRect& t : p.taken)
      if (!t.IsRectEmpty()) placed.Add(t, nullptr);
    for (size_t i = 0; i < n; ++i)
      for (const CLabelPlacer::Symbol& s : next[i]->symbols)
        symbols.Add(s.box, next[i].get(), TagOf(s));
  }
  gridsKept = true;
}

// What may differ from the last Place: the groups not matched, old and new
// (their symbols, their labels' boxes, their labels' names). Only a label
// of a matched group asks whether a box or a name is among them: without
// one, the boxes are only told (Changed), not filed.
void CLabelLayout::Impl::FileChanges(Pass& p) {
  anyChangedName = false;
  const bool file = p.keepChanges && p.anyMatched;
  changed.Reset(file ? p.area : CRect(), p.sweep);
  if (!p.keepChanges) return;
  if (file) {
    changedNames.Start(p.gone + p.fresh);
    changedNameBits.fill(0);
  }
  for (const auto& g : groups) {
    if (!g) continue;
    if (file)
      for (const CLabelPlacer::Symbol& s : g->symbols) changed.Add(s.box, nullptr);
    for (const LabelState& s : g->labels) {
      if (s.kind == kFree || s.kind == kBehind) {
        if (file) changed.Add(s.box, nullptr);
        p.changed.push_back(s.box);
      }
      if (file && s.kind != kAbsent && s.named) AddChangedName(s.name);
    }
  }
  if (!file) return;
  for (size_t i = 0; i < p.in.size(); ++i) {
    const GroupState& g = *next[i];
    if (g.matched) continue;
    for (const CLabelPlacer::Symbol& s : g.symbols) changed.Add(s.box, nullptr);
    for (const LabelState& s : g.labels)
      if (s.kind != kAbsent && s.named) AddChangedName(s.name);
  }
}

// This Place's groups and keys become the last Place's. The states of the
// groups gone wait in the pool for the groups of the next Places, as many
// as the last Places made afresh (the oldest go first): when targets go,
// their states go with them.
void CLabelLayout::Impl::Advance(const Pass& p) {
  for (auto& g : groups)
    if (g) pool.push_back(std::move(g));
  recentFresh[recentAt] = p.freshGroups;
  recentAt = (recentAt + 1) % kRecentPlaces;
  const size_t keep = *std::max_element(recentFresh.begin(), recentFresh.end());
  if (pool.size() > keep) pool.erase(pool.begin(), pool.end() - std::ptrdiff_t(keep));
  groups.swap(next);
  next.clear();
  std::swap(keys, nextKeys);
  lastTaken = p.anyTaken;
  lastPicture = p.picture;
}

// The labels by priority, in the order handed in within one; each label's
// place in that order (at).
void CLabelLayout::Impl::Order(Pass& p) {
  size_t total = 0;
  int low = 0, high = -1;
  for (const auto& g : groups)
    for (const LabelState& s : g->labels) {
      if (s.kind == kAbsent) continue;
      if (high < low) low = high = s.priority;
      low = std::min(low, s.priority);
      high = std::max(high, s.priority);
      ++total;
      p.named += s.named ? 1 : 0;
      p.first += s.priority <= LABEL_PRIORITY_FIGURE ? 1 : 0;
      p.sailed += s.priority <= LABEL_PRIORITY_ACTIVE_ROUTE ? 1 : 0;
    }
  order.resize(total);
  const size_t n = groups.size();
  if (total > 0 && (long long)high - low < 4096) {
    counts.assign(size_t(high - low) + 2, 0);
    for (const auto& g : groups)
      for (const LabelState& s : g->labels)
        if (s.kind != kAbsent) ++counts[size_t(s.priority - low) + 1];
    for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    for (size_t gi = 0; gi < n; ++gi) {
      std::vector<LabelState>& labels = groups[gi]->labels;
      for (size_t li = 0; li < labels.size(); ++li) {
        LabelState& s = labels[li];
        if (s.kind == kAbsent) continue;
        s.at = counts[size_t(s.priority - low)]++;
        order[s.at] = {uint32_t(gi), uint32_t(li)};
      }
    }
    return;
  }
  size_t at = 0;
  for (size_t gi = 0; gi < n; ++gi) {
    const std::vector<LabelState>& labels = groups[gi]->labels;
    for (size_t li = 0; li < labels.size(); ++li)
      if (labels[li].kind != kAbsent) order[at++] = {uint32_t(gi), uint32_t(li)};
  }
  std::stable_sort(order.begin(), order.end(), [&](const Ref& a, const Ref& b) {
    return groups[a.group]->labels[a.label].priority < groups[b.group]->labels[b.label].priority;
  });
  for (size_t i = 0; i < total; ++i)
    groups[order[i].group]->labels[order[i].label].at = uint32_t(i);
}

// A box where label pixels may differ from the last Place's.
void CLabelLayout::Impl::Change(Pass& p, const CRect& box) {
  if (!p.keepChanges) return;
  if (p.anyMatched) changed.Add(box, nullptr);
  p.changed.push_back(box);
}

// The first of its places covering no label placed before (as seen) and no
// symbol (only those to keep clear when keepClearOnly; a label's own symbol
// is no obstacle; a figure no leg of the route being sailed either way,
// and no other label a leg), whose leader (further out) runs across no
// vital symbol; kCandidates when there is none. The label tried its
// first `tried` candidates in the last Place, all covered but the last when
// it took that one; of those, the ones that meet no changed box (with their
// leaders) are as they were, and only the others are looked at again. (A
// label none of whose candidates can meet a changed box does not come
// here.)
template <class Seen>
int CLabelLayout::Impl::Choose(const Pass& p, const CLabelPlacer::Label& label, const LabelState& s,
                               bool keepClearOnly, int tried, bool took, Seen seen, CRect* box,
                               bool overTargets) const {
  CRect c[kCandidates];
  const bool figure = IsFigure(label);
  CandidatesOf(label.object, label.preferred, kGap, c, figure);
  const int count = s.count;
  const int margin = MarginOf(label);
  std::bitset<kCandidates> meets;  // the candidates tried that meet a changed box
  for (int j = 0; j < tried; ++j)
    if (changed.Overlaps(Grown(InkOf(label, c[j], j), margin))) meets.set(size_t(j));
  if (tried > 0 && meets.none()) {
    *box = s.box;
    return took ? tried - 1 : kCandidates;
  }
  const CRect& own = label.object;
  // A figure and the labels of the route being sailed may stand on a
  // background over a mark that gives way (a wreck flag).
  const bool outranks = figure || label.priority == LABEL_PRIORITY_ACTIVE_ROUTE;
  for (int j = 0; j < count; ++j) {
    if (j < tried && !meets.test(size_t(j))) {
      if (took && j == tried - 1) {
        *box = c[j];
        return j;
      }
      continue;
    }
    if (CutByEdge(p.picture, c[j], own)) continue;
    if (placed.Overlaps(Grown(c[j], margin), seen)) continue;
    if (symbols.Overlaps(c[j], [&](const CBoxGrid::Entry& e) {
          if (e.tag & kTagSailedLeg) return figure;
          if (Contains(own, e.box)) return false;
          if (!keepClearOnly) return true;
          return (e.tag & kTagKeepClear) && !(outranks && (e.tag & kTagGivesWay)) &&
                 !(overTargets && (e.tag & kTagTarget));
        }))
      continue;
    if (j >= kNear) {
      // The leader runs across no vessel, target or point of the route
      // being sailed.
      CPoint a, b;
      LabelLeader(own, c[j], &a, &b);
      // The line drawn steps a pixel to one side or the other of the exact
      // one: it is kept a pixel clear.
      const CRect line(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2,
                       std::max(a.y, b.y) + 2);
      if (symbols.Overlaps(line, [&](const CBoxGrid::Entry& e) {
            return (e.tag & kTagVital) && !Contains(own, e.box) &&
                   SegmentMeets(a, b, Grown(e.box, 1));
          }))
        continue;
    }
    *box = c[j];
    return j;
  }
  return kCandidates;
}

// Whether a label before it in the order has its text and object (it is
// then not placed); the first with a name is filed under it.
bool CLabelLayout::Impl::IsTwin(const Pass& p, const Ref& r) {
  GroupState& g = *groups[r.group];
  const LabelState& s = g.labels[r.label];
  if (!s.named) return false;
  if (g.matched && !MayBeChangedName(s.name)) return s.kind == kTwin;
  const CLabelPlacer::Label& label = p.LabelOf(r);
  bool added;
  Ref& first = names.Find(
      s.name,
      [&](const Ref& o) {
        const CLabelPlacer::Label& other = p.LabelOf(o);
        return other.object == label.object && other.text == label.text;
      },
      &added);
  if (added) first = r;
  return !added;
}

// The labels of the order from `from` to `to` (a tier) in turn, each on a
// free place if it finds one: the labels placed before it are those earlier
// in the order that took a free place, and those of the tiers before this
// one placed on a background (the boxes of the labels after it are still
// those of the last Place). Those that find none are crowded.
void CLabelLayout::Impl::PlaceFree(Pass& p, size_t from, size_t to) {
  if (from == 0) names.Start(p.named);
  crowded.clear();
  // The earlier tiers' labels on a background, once they are placed.
  const uint32_t first = uint32_t(from);
  for (size_t i = from; i < to; ++i) {
    const Ref& r = order[i];
    GroupState& g = *groups[r.group];
    LabelState& s = g.labels[r.label];
    const CLabelPlacer::Label& label = p.LabelOf(r);
    const Kind old = s.kind;
    // Whether its old box is filed.
    const bool filed = p.kept && (old == kFree || old == kBehind);
    if (IsTwin(p, r)) {
      if (old == kFree || old == kBehind) ChangeInk(p, label, s.box, s.k);
      if (filed) placed.Remove(s.box, &s);
      s.kind = kTwin;
      s.hidden = false;
      continue;
    }
    // What it tried last time (nothing when it was not placed or was a twin).
    int tried = 0;
    if (old == kFree) tried = s.k + 1;
    if (old == kBehind || old == kOut) tried = s.count;
    const uint32_t at = s.at;
    CRect box = s.box;
    const int k = tried > 0 && !changed.Overlaps(s.reach)
                      ? (old == kFree ? s.k : kCandidates)
                      : Choose(
                            p, label, s, false, tried, old == kFree,
                            [at, first](const CBoxGrid::Entry& e) {
                              const LabelState* o = static_cast<const LabelState*>(e.who);
                              return !o || (o->at < at && (o->kind == kFree ||
                                                           (o->kind == kBehind && o->at < first)));
                            },
                            &box);
    if (k < kCandidates) {
      const bool same = old == kFree && s.k == k;
      if (!same) {
        if (old == kFree || old == kBehind) ChangeInk(p, label, s.box, s.k);
        ChangeInk(p, label, box, k);
        if (filed) placed.Remove(s.box, &s);
      }
      if (!same || !filed) placed.Add(box, &s);
      s.kind = kFree;
      s.overTargets = false;
      s.k = uint8_t(k);
      s.box = box;
      p.result.push_back({int(r.group), int(r.label), box, false, k >= kNear});
    } else {
      // Its old free place is gone for the labels after it.
      if (old == kFree) {
        ChangeInk(p, label, s.box, s.k);
        if (filed) placed.Remove(s.box, &s);
      }
      crowded.push_back({r, old == kBehind || old == kOut});
    }
  }
}

// The crowded ones, after every label of their tier (the order up to `to`)
// that found a free place: on a background, over nothing that must stay
// clear, or not at all. Drawn after the free ones, in the order placed. A
// tier's see none of the later tiers' boxes (those are still the last
// Place's).
void CLabelLayout::Impl::PlaceCrowded(Pass& p, size_t to) {
  const uint32_t first = uint32_t(to);
  for (const Crowded& c : crowded) {
    const Ref& r = c.ref;
    LabelState& s = groups[r.group]->labels[r.label];
    const CLabelPlacer::Label& label = p.LabelOf(r);
    const Kind old = s.kind;
    const bool filed = p.kept && old == kBehind;
    int tried = 0;
    if (c.mayKeep) tried = old == kBehind ? s.k + 1 : s.count;
    const uint32_t at = s.at;
    CRect box = s.box;
    const auto seen = [at, first](const CBoxGrid::Entry& e) {
      const LabelState* o = static_cast<const LabelState*>(e.who);
      return !o || (o->at < first && (o->at < at || o->kind == kFree));
    };
    // A figure that finds none is left out like any other label: never
    // drawn further out, with a leader across a vital symbol or on the leg
    // being sailed. A label of the route being sailed that finds none
    // stands over targets' symbols; what it tried before counts for nothing
    // then (its places were tried twice over).
    int k;
    bool overTargets = old == kBehind && s.overTargets;
    if (tried > 0 && !changed.Overlaps(s.reach)) {
      k = old == kBehind ? s.k : kCandidates;
    } else {
      if (overTargets) tried = 0;
      k = Choose(p, label, s, true, tried, old == kBehind && tried > 0, seen, &box);
      overTargets = false;
      if (k == kCandidates && label.priority == LABEL_PRIORITY_ACTIVE_ROUTE) {
        k = Choose(p, label, s, true, 0, false, seen, &box, true);
        overTargets = k < kCandidates;
      }
    }
    const bool same = k < kCandidates ? old == kBehind && s.k == k : old == kOut;
    if (!same) {
      if (old == kBehind) ChangeInk(p, label, s.box, s.k);
      if (filed) placed.Remove(s.box, &s);
      if (k < kCandidates) ChangeInk(p, label, box, k);
    }
    if (k < kCandidates) {
      if (!same || !filed) placed.Add(box, &s);
      s.kind = kBehind;
      s.overTargets = overTargets;
      s.k = uint8_t(k);
      s.box = box;
      behindAll.push_back({int(r.group), int(r.label), box, true, k >= kNear});
    } else {
      s.kind = kOut;
      s.hidden = false;
      ++p.leftOut;
    }
  }
}

// A label whose object holds a mark carrying a count (a thinned wreck flag's
// name with its "+N") is not drawn while another label covers that mark, or
// a symbol drawn over the marks that give way does (a waypoint, a target,
// the own vessel and its lines: every symbol kept clear that does not give
// way): the count goes with its flag. It keeps its place (the others stay
// where they are) and counts as left out.
void CLabelLayout::Impl::HideCoveredCounts(Pass& p) {
  size_t kept = 0;
  for (size_t i = 0; i < p.result.size(); ++i) {
    const Placed placedLabel = p.result[i];
    LabelState& s = groups[size_t(placedLabel.group)]->labels[size_t(placedLabel.label)];
    const CLabelPlacer::Label& label =
        p.LabelOf({uint32_t(placedLabel.group), uint32_t(placedLabel.label)});
    const CRect& own = label.object;
    // Its mark: a counted one that fills its object but for the room the
    // name keeps round the point it stands for (at most half the mark's
    // size each side). A figure is no mark's name.
    const bool hidden = !IsFigure(label) && symbols.Overlaps(own, [&](const CBoxGrid::Entry& e) {
      return (e.tag & kTagCounted) && Contains(own, e.box) &&
             Contains(Grown(e.box, MarkRoom(e.box)), own) &&
             (placed.Overlaps(e.box, [&](const CBoxGrid::Entry& o) { return o.who != &s; }) ||
              symbols.Overlaps(e.box, [](const CBoxGrid::Entry& o) {
                return (o.tag & kTagKeepClear) && !(o.tag & kTagGivesWay);
              }));
    });
    if (hidden != s.hidden) ChangeInk(p, label, s.box, s.k);
    s.hidden = hidden;
    if (hidden) {
      ++p.leftOut;
      continue;
    }
    p.result[kept++] = placedLabel;
  }
  p.result.resize(kept);
}
