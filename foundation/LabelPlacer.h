#pragma once
// Places the chart's labels so that they do not cover one another or the
// symbols they stand beside. While a picture is drawn (on screen or on
// paper) the drawing code hands each symbol's box and each label (its
// object's box, the place it would take by itself, and how to draw it) to
// the current placer instead of drawing the label at once; when everything
// else has been drawn, Flush places the labels, most important first, and
// draws them:
//  - a label takes the first free place among its own and those around its
//    object (right, left, above, below, then the corners): free means it
//    covers no symbol, keeps its margin (about the height of a capital
//    letter of its text) clear of every label placed before it, and, when
//    the picture's box is known, lies wholly inside it (a place the
//    picture's edge would cut is not free; a label whose object and place
//    both lie outside draws nothing);
//  - a figure also tries rings of places further out, and one placed there
//    is joined to its object by a short leader line that runs across no
//    vital symbol (the own vessel, a target, a point of the route being
//    sailed). Its leader stays short (LongestLeader): a figure that finds
//    no free place that near takes one on a background before any name is
//    placed, so that the names give way to it; where even that finds none
//    it is left out of this picture, like any crowded label, rather than
//    drawn further out or over a vital symbol. No figure stands on a leg
//    of the route being sailed (SYMBOL_SAILED_LEG), free or on a
//    background;
//  - a label whose object is a mark carrying a count (a thinned wreck
//    flag's "+N") is not drawn while another label covers that mark;
//  - a label that finds no free place is drawn after all the others, on a
//    background, where it covers no label and no symbol that must stay
//    clear (waypoints, targets, the own vessel; a mark that gives way, such
//    as a wreck flag, only for a name: a figure or a label of the route
//    being sailed may cover it) and is not cut by the picture's edge;
//    failing that it is left out of this picture. The own vessel's name
//    and the labels of the route being sailed (its legs' figures, its
//    points' names) that find no free place take one on a background
//    before the targets' and the other names are placed, so that those
//    names give way to them. A label of the route being sailed that finds
//    no such place either (a crowd of targets round the leg) stands on a
//    background over targets' symbols, at the first of its places that
//    covers no other symbol kept clear: the route a sailor steers by is
//    never left without its figures, however many vessels are about.
// Without a current placer the drawing code draws its labels where it puts
// them, as before. The placer keeps the boxes it drew, so that a picture
// drawn in layers (a cached static layer, then what moves) can seed the next
// placer with them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DC.h"

// Which labels claim their places first (lower first).
// The figures a sailor steers by (a tidal stream's set and drift, a
// divider's or an EBL's distance and bearing) come before any name; the
// route being sailed (its points' names and its legs) before the targets.
// A figure that finds no place beside its object takes one a little further
// out, joined to it by a short leader line.
enum LabelPriority {
  LABEL_PRIORITY_FIGURE = 0,
  LABEL_PRIORITY_OWN_VESSEL = 1,
  LABEL_PRIORITY_ACTIVE_ROUTE = 2,
  LABEL_PRIORITY_TARGET = 3,
  LABEL_PRIORITY_WAYPOINT = 4,
  LABEL_PRIORITY_LEG = 5,
  LABEL_PRIORITY_MARK = 6,
  LABEL_PRIORITY_WRECK = 7,
  LABEL_PRIORITY_OTHER = 8,
};

// How a symbol stands among the others where symbols crowd: the own vessel,
// the targets and the route being sailed are vital and drawn over every
// mark that gives way (wreck flags, tidal diamonds and ports, notes), which
// is drawn under them or thinned.
// A mark that gives way and stands for others (a thinned wreck flag that
// carries the count of those under it) is one of them; where a figure or a
// label of the route being sailed covers it, its own label (its count) is
// not drawn, so that a count never stands beside nothing.
// A piece of a leg of the route being sailed is no symbol a name keeps off
// (a name may stand on the line), but no figure covers it.
// A target's symbol is vital like the own vessel's, but a label of the
// route being sailed that finds no other place may stand over it.
enum SymbolImportance {
  SYMBOL_COUNTED_MARK = -2,
  SYMBOL_GIVES_WAY = -1,
  SYMBOL_ORDINARY = 0,
  SYMBOL_VITAL = 1,
  SYMBOL_SAILED_LEG = 2,
  SYMBOL_TARGET = 3,
};
// Whether a symbol of that importance is vital (the own vessel, a point of
// the route being sailed, a target).
constexpr bool IsVitalSymbol(int importance) {
  return importance == SYMBOL_VITAL || importance == SYMBOL_TARGET;
}

class CLabelLayout;

class CLabelPlacer {
 public:
  CLabelPlacer();
  ~CLabelPlacer();
  CLabelPlacer(const CLabelPlacer& other);
  CLabelPlacer& operator=(const CLabelPlacer& other);
  CLabelPlacer(CLabelPlacer&&) noexcept;
  CLabelPlacer& operator=(CLabelPlacer&&) noexcept;

  // Draws the label's text into the box given (the box has the size of the
  // one the label asked for).
  using DrawFunction = std::function<void(CDC* dc, const CRect& box)>;

  struct Label {
    int priority = LABEL_PRIORITY_OTHER;
    CRect object;     // the box of the thing labelled (its symbol, or a point)
    CRect preferred;  // where the label stands by itself
    DrawFunction draw;
    // The same text for the same object comes once (a waypoint of the list
    // that is also a route's point is named once); empty: always drawn.
    std::string text;
    // The room kept clear between this label and the labels placed before
    // it, in pixels (about the height of a capital letter of its text, so
    // that two names never read as one).
    int margin = 0;
    // The colour of the leader line drawn from a figure placed further out
    // to its object.
    COLORREF leader = RGB(0, 0, 0);
  };

  // The placer the chart's drawing code gives its labels to (none outside a
  // picture being drawn).
  static CLabelPlacer* Current();
  // Makes a placer current for a scope, then the one before it again.
  class Scope {
   public:
    explicit Scope(CLabelPlacer* placer);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CLabelPlacer* m_previous;
  };

  // A symbol no label may cover; keepClear symbols (waypoints, targets, the
  // own vessel) are not covered even by a label on a background.
  void AddSymbol(const CRect& box, bool keepClear = true, int importance = SYMBOL_ORDINARY);
  void AddLabel(Label label);
  // A hatched area (the anchor circle's inside): a label standing on it is
  // drawn on a background, so that the hatch runs under its letters and
  // never through them. The area is no symbol: a label may stand on it.
  struct Shade {
    CPoint centre;
    int radius = 0;
  };
  void AddShade(const Shade& shade);
  // Whether a label in that box stands on one of the shades.
  static bool OnShade(const CRect& box, const std::vector<Shade>& shades);
  // Boxes already taken (labels of a layer drawn before): no label is put
  // over them.
  void AddTaken(const CRect& box);
  // The box of the picture drawn (empty: not known); a label is not placed
  // where its edge would cut it. Kept from one Flush to the next.
  void SetPicture(const CRect& picture) { m_picture = picture; }
  const CRect& Picture() const { return m_picture; }

  // Places and draws the labels handed in since the last Flush; background
  // is the colour behind a label drawn on its own background. The labels
  // and symbols are then forgotten; Drawn() and Symbols() keep what this
  // picture drew.
  void Flush(CDC* dc, COLORREF background);

  // The labels' boxes drawn by the last Flush, and whether each stands on a
  // background.
  struct Placed {
    CRect box;
    CRect object;  // the box of the thing it labels
    bool background = false;
    bool leader = false;                  // placed further out, with a leader line
    int priority = LABEL_PRIORITY_OTHER;  // the label's
  };
  const std::vector<Placed>& Drawn() const { return m_drawn; }
  // The symbols of the last Flush that no label may cover.
  const std::vector<CRect>& KeepClearSymbols() const { return m_lastKeepClear; }
  // The symbols of the last Flush that are vital or give way, in the order
  // drawn (no leg's pieces).
  struct Ranked {
    CRect box;
    int importance;
  };
  const std::vector<Ranked>& RankedSymbols() const { return m_lastRanked; }
  // Labels left out by the last Flush for want of a place.
  size_t LeftOut() const { return m_leftOut; }
  // The bytes of the placer's own lists (not its layout's), kept between
  // pictures.
  size_t KeptBytes() const;

  // The places tried for a label of that size beside that object, in order:
  // the preferred box first (a figure's further out after those, the
  // shortest leader first, none longer than LongestLeader).
  static std::vector<CRect> Candidates(const CRect& object, const CRect& preferred, int gap,
                                       bool figure = false);
  // The longest leader of a figure of that size: about twice the label's
  // height and some gaps (some 60-80 pixels for a tidal stream's set and
  // drift on screen). A figure tries no place further out.
  static double LongestLeader(const CRect& preferred);

  // The symbols and labels a layer handed in, to hand in again when the
  // layer's drawing is kept and not done anew.
  struct Symbol {
    CRect box;
    bool keepClear;
    int importance = SYMBOL_ORDINARY;
  };
  struct Handed {
    std::vector<Symbol> symbols;
    std::vector<Label> labels;
    std::vector<Shade> shades;
  };
  // Takes out what was handed in since the last Flush or TakeHanded.
  Handed TakeHanded();
  // Hands in (moves in) what a layer handed in before, in the same order.
  void Hand(Handed&& handed);

 private:
  friend class CLabelLayout;
  std::vector<Symbol> m_symbols;
  std::vector<Label> m_labels;
  std::vector<Shade> m_shades;
  std::vector<CRect> m_taken;
  std::vector<Placed> m_drawn;
  std::vector<CRect> m_lastKeepClear;
  std::vector<Ranked> m_lastRanked;
  CRect m_picture;
  size_t m_leftOut = 0;
  // Places the labels of each Flush (kept for its buffers; a copy makes
  // its own).
  std::unique_ptr<CLabelLayout> m_layout;
};

// Places labels handed in as groups (a layer that stays put, one moving
// object...) as Flush places them, and places them again after a change by
// reusing what it found before wherever nothing changed near a label.
class CLabelLayout {
 public:
  struct Group {
    // Groups with the same key hand in the same symbols and labels (the
    // caller's promise); 0 never matches.
    uint64_t key = 0;
    const std::vector<CLabelPlacer::Symbol>* symbols = nullptr;  // may be null
    const std::vector<CLabelPlacer::Label>* labels = nullptr;    // may be null
    // Where a label is drawn on a background (may be null); placing does
    // not look at them.
    const std::vector<CLabelPlacer::Shade>* shades = nullptr;
  };
  struct Placed {
    int group = 0;  // index into the groups of the last Place
    int label = 0;  // index into that group's labels
    CRect box;
    bool background = false;
    bool leader = false;  // a figure placed further out
  };

  CLabelLayout();
  ~CLabelLayout();
  CLabelLayout(const CLabelLayout&) = delete;
  CLabelLayout& operator=(const CLabelLayout&) = delete;

  // Places every group's labels exactly as Flush places the same symbols and
  // labels handed in group after group, in order. With reuse, the groups
  // whose key the last Place saw (in the same order relative to each other)
  // keep their labels' places unless a change (a label of another group that
  // moved, came or went, a symbol that came or went) lies where they tried.
  void Place(const std::vector<Group>& groups, bool reuse);
  // The picture's box the next Places keep labels within (empty: none); a
  // change places every label anew.
  void SetPicture(const CRect& picture) { m_picture = picture; }
  // The labels placed: the free ones in the order placed, then those on a
  // background in the order placed (the order Flush draws them).
  const std::vector<Placed>& Result() const { return m_result; }
  // After a Place with reuse: the boxes where label pixels may differ from
  // the last Place's (the old and new box of every label that moved, came,
  // went, or belongs to a group that is not the same); after a Place
  // without reuse: empty (everything may differ).
  const std::vector<CRect>& Changed() const { return m_changed; }
  size_t LeftOut() const { return m_leftOut; }
  // Makes what the last Place placed for these groups the placer's last
  // picture (its Drawn, KeepClearSymbols and LeftOut).
  void Tell(CLabelPlacer& placer, const std::vector<Group>& groups) const;
  // Everything the last Place saw, forgotten.
  void Clear();
  // What the layout keeps from one Place to the next: the states of groups
  // (those of the last Place and those waiting to be used again), the room
  // they hold for labels and symbols, and the room of its grids of boxes;
  // work, the bytes of its work lists, hash tables and grids.
  struct Kept {
    size_t states = 0, labels = 0, symbols = 0, boxes = 0;
    size_t work = 0;
  };
  Kept KeptRoom() const;

 private:
  friend class CLabelPlacer;
  // A Place without reuse where the boxes taken count as labels placed
  // before all others.
  void PlaceAround(const std::vector<Group>& groups, const std::vector<CRect>& taken);
  void Run(const std::vector<Group>& groups, bool reuse, const std::vector<CRect>& taken);

  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::vector<Placed> m_result;
  std::vector<CRect> m_changed;
  CRect m_picture;
  size_t m_leftOut = 0;
};

// Hands a label to the current placer; without one, draws it at once in its
// preferred box. Returns true when the placer took it. The label keeps a
// margin of two thirds of the line height of the font selected into dc. A
// figure placed further out is joined to its object by a line in leader's
// colour.
bool PlaceOrDrawLabel(CDC* dc, int priority, const CRect& object, const CRect& preferred,
                      const CLabelPlacer::DrawFunction& draw, const std::string& text = {},
                      COLORREF leader = RGB(0, 0, 0));
// Whether the labels of an object with that box (in dc's logical pixels)
// may show in the picture dc draws (its clip box), or move a label that
// shows there. A label of an object outside the picture never stands in it
// (the picture's edge would cut it): it moves the picture's labels only
// where it stands beside the edge, and those beside it in turn. So the
// labels of an object farther outside than its longest label (textLength
// characters in a font of fontHeight pixels) and kLabelRoom beyond need not
// be made; the drawing code makes none for it. (Always true without a
// current placer: the label is then drawn at once, as it stands.)
constexpr int kLabelRoom = 1024;
bool LabelsMayMatter(const CDC* dc, const CRect& object, size_t textLength, int fontHeight);
// The short line from a figure's object to the place further out it took
// (box): from where the line from the object's middle towards the box's
// nearest point leaves the object, to that point; its length.
void LabelLeader(const CRect& object, const CRect& box, CPoint* from, CPoint* to);
double LabelLeaderLength(const CRect& object, const CRect& box);
void DrawLabelLeader(CDC* dc, const CRect& object, const CRect& box, COLORREF colour);
// A symbol's box for the current placer (nothing without one).
void AddLabelObstacle(const CRect& box, bool keepClear = true, int importance = SYMBOL_ORDINARY);
// A line drawn over the chart (a predictor line, a ring's outline) as a
// symbol for the current placer: the boxes of short pieces along it, each
// grown by halfWidth, so that a label may stand beside it but not across
// (of a leg of the route being sailed, SYMBOL_SAILED_LEG: a figure).
void AddLabelObstacleLine(const CPoint& from, const CPoint& to, int halfWidth,
                          bool keepClear = false, int importance = SYMBOL_ORDINARY);
// A circle's outline (not its inside) as a symbol for the current placer.
void AddLabelObstacleCircle(const CPoint& centre, int radius, int halfWidth,
                            bool keepClear = false);
// A hatched circle's inside as a shade for the current placer (nothing
// without one).
void AddLabelShadedCircle(const CPoint& centre, int radius);
