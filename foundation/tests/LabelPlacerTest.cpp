// Label placement: a label takes the first free place beside its object,
// labels claim places by priority, a crowded label goes on a background
// where it covers nothing that must stay clear, or is left out.
#include "foundation/LabelPlacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RecordingDC.h"

namespace {

// A 20x10 label standing below a 10x10 object at (x, y).
CLabelPlacer::Label Below(int x, int y, int priority, std::vector<std::string>* order,
                          const std::string& name) {
  CLabelPlacer::Label l;
  l.priority = priority;
  l.object = CRect(x, y, x + 10, y + 10);
  l.preferred = CRect(x - 5, y + 12, x + 15, y + 22);
  l.draw = [order, name](CDC*, const CRect&) { order->push_back(name); };
  return l;
}

bool LabelPlacerOverlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TEST(LabelPlacer, EachLabelTakesTheFirstFreePlaceBesideItsObject) {
  const CRect object(100, 100, 110, 110);
  const CRect preferred(95, 112, 115, 122);
  const std::vector<CRect> c = CLabelPlacer::Candidates(object, preferred, 2);
  ASSERT_EQ(c.size(), 9u);
  struct Case {
    const char* what;
    std::vector<CRect> symbols;  // keep-clear symbols in the way
    CRect expected;
  } cases[] = {
      {"nothing in the way", {}, preferred},
      {"a symbol below: to the right", {CRect(100, 115, 110, 125)}, CRect(112, 100, 132, 110)},
      {"below and right taken: to the left",
       {CRect(100, 115, 110, 125), CRect(115, 100, 125, 110)},
       CRect(78, 100, 98, 110)},
      {"only the top left corner free",
       {CRect(60, 99, 150, 130), CRect(99, 80, 150, 99)},
       CRect(78, 88, 98, 98)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    for (const CRect& s : k.symbols) placer.AddSymbol(s);
    placer.AddSymbol(object);  // its own symbol is no obstacle
    std::vector<std::string> order;
    CLabelPlacer::Label l = Below(100, 100, LABEL_PRIORITY_WAYPOINT, &order, "a");
    placer.AddLabel(l);
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_EQ(placer.Drawn().size(), 1u);
    EXPECT_EQ(placer.Drawn()[0].box, k.expected);
    EXPECT_FALSE(placer.Drawn()[0].background);
  }
}

TEST(LabelPlacer, TargetsClaimTheirPlacesFirstAndNoTwoLabelsOverlap) {
  CLabelPlacer placer;
  RecordingDC dc(400, 400, 96, 96, true);
  std::vector<std::string> order;
  // A waypoint and a target side by side: both want the same place below.
  placer.AddLabel(Below(100, 100, LABEL_PRIORITY_WAYPOINT, &order, "waypoint"));
  placer.AddLabel(Below(104, 100, LABEL_PRIORITY_TARGET, &order, "target"));
  placer.AddSymbol(CRect(100, 100, 110, 110));
  placer.AddSymbol(CRect(104, 100, 114, 110));
  // A route point that is also a waypoint of the list: its name comes once.
  CLabelPlacer::Label again = Below(100, 100, LABEL_PRIORITY_WAYPOINT, &order, "again");
  again.text = "Rocky Point";
  placer.AddLabel(again);
  again.draw = [&order](CDC*, const CRect&) { order.push_back("twice"); };
  placer.AddLabel(again);
  placer.Flush(&dc, RGB(255, 255, 255));
  ASSERT_EQ(order, (std::vector<std::string>{"target", "waypoint", "again"}));
  ASSERT_EQ(placer.Drawn().size(), 3u);
  EXPECT_EQ(placer.Drawn()[0].box, CRect(99, 112, 119, 122));  // the target's own place
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < 3; ++j)
      EXPECT_FALSE(LabelPlacerOverlap(placer.Drawn()[i].box, placer.Drawn()[j].box)) << i << j;
  // A flush forgets the labels: the next picture starts afresh.
  order.clear();
  placer.Flush(&dc, RGB(255, 255, 255));
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(placer.Drawn().empty());
}

TEST(LabelPlacer, ACrowdedLabelGoesOnABackgroundOrIsLeftOut) {
  // Every place around the object covered by a route-leg box (a symbol a
  // label may cover on a background) or by a waypoint (one it may not).
  for (bool keepClear : {false, true}) {
    SCOPED_TRACE(keepClear ? "waypoints all round" : "leg boxes all round");
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    placer.AddSymbol(CRect(60, 60, 160, 160), keepClear);
    placer.AddSymbol(CRect(100, 100, 110, 110));
    placer.AddLabel(Below(100, 100, LABEL_PRIORITY_WAYPOINT, &order, "crowded"));
    placer.AddLabel(Below(300, 300, LABEL_PRIORITY_WRECK, &order, "free"));
    placer.Flush(&dc, RGB(1, 2, 3));
    if (keepClear) {
      EXPECT_EQ(order, std::vector<std::string>{"free"});
      EXPECT_EQ(placer.LeftOut(), 1u);
      continue;
    }
    // Drawn after the free one, though it came first, on its background.
    ASSERT_EQ(order, (std::vector<std::string>{"free", "crowded"}));
    ASSERT_EQ(placer.Drawn().size(), 2u);
    EXPECT_TRUE(placer.Drawn()[1].background);
    const std::vector<DCRecord> fills = dc.Of(DCOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, placer.Drawn()[1].box);
    EXPECT_EQ(fills[0].brush.colour, RGB(1, 2, 3));
  }
}

TEST(LabelPlacer, WithoutAPlacerLabelsAreDrawnAtOnceAndAScopeEnds) {
  RecordingDC dc(400, 400, 96, 96, true);
  std::vector<CRect> at;
  auto draw = [&](CDC*, const CRect& box) { at.push_back(box); };
  EXPECT_EQ(CLabelPlacer::Current(), nullptr);
  EXPECT_FALSE(
      PlaceOrDrawLabel(&dc, LABEL_PRIORITY_WAYPOINT, CRect(0, 0, 4, 4), CRect(0, 6, 20, 16), draw));
  ASSERT_EQ(at.size(), 1u);
  CLabelPlacer placer;
  {
    CLabelPlacer::Scope scope(&placer);
    EXPECT_EQ(CLabelPlacer::Current(), &placer);
    EXPECT_TRUE(PlaceOrDrawLabel(&dc, LABEL_PRIORITY_WAYPOINT, CRect(0, 0, 4, 4),
                                 CRect(0, 6, 20, 16), draw));
    AddLabelObstacle(CRect(50, 50, 60, 60));
  }
  EXPECT_EQ(CLabelPlacer::Current(), nullptr);
  EXPECT_EQ(at.size(), 1u);  // deferred
  // Boxes taken by an earlier layer keep labels off them, by the margin of
  // a line of the label's font (the one selected when it was handed in).
  const int margin = dc.GetTextMetrics().tmHeight * 2 / 3;
  ASSERT_GT(margin, 2);
  placer.AddTaken(CRect(0, 6, 20, 16));
  placer.Flush(&dc, RGB(255, 255, 255));
  EXPECT_EQ(at.size(), 1u);  // no place around keeps its margin
  EXPECT_EQ(placer.LeftOut(), 1u);
  ASSERT_EQ(placer.KeepClearSymbols().size(), 1u);
  // Taken boxes just the margin away from its own place: it stands there.
  placer.AddTaken(CRect(0, 6 + margin + 10, 20, 16 + margin + 10));
  placer.AddTaken(CRect(26 + margin, -3, 46 + margin, 7));
  {
    CLabelPlacer::Scope scope(&placer);
    EXPECT_TRUE(PlaceOrDrawLabel(&dc, LABEL_PRIORITY_WAYPOINT, CRect(0, 0, 4, 4),
                                 CRect(0, 6, 20, 16), draw));
  }
  placer.Flush(&dc, RGB(255, 255, 255));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], CRect(0, 6, 20, 16));  // its own place: the taken boxes keep the margin
}

// A layer's symbols and labels taken out and handed in again later (as a
// kept layer does on the next picture) are placed as if handed in directly,
// in their order among the others: the same boxes, the same drawing order,
// the same duplicate names dropped.
TEST(LabelPlacer, WhatALayerHandedInIsPlacedTheSameWhenHandedAgain) {
  auto place = [](bool again) {
    std::vector<std::string> order;
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    // The kept layer: two labels of one name for one object, a symbol.
    CLabelPlacer::Label first = Below(100, 100, LABEL_PRIORITY_WAYPOINT, &order, "wp");
    first.text = "WP1";
    CLabelPlacer::Label twin = Below(100, 100, LABEL_PRIORITY_LEG, &order, "twin");
    twin.text = "WP1";
    placer.AddLabel(first);
    placer.AddLabel(twin);
    placer.AddSymbol(CRect(112, 100, 130, 125));
    placer.AddLabel(Below(104, 104, LABEL_PRIORITY_MARK, &order, "mark"));
    CLabelPlacer::Handed handed;
    if (again) handed = placer.TakeHanded();
    // A later layer that moves: a target by the waypoint.
    if (again) placer.Hand(std::move(handed));
    placer.AddSymbol(CRect(90, 120, 100, 130));
    placer.AddLabel(Below(96, 96, LABEL_PRIORITY_TARGET, &order, "target"));
    placer.Flush(&dc, RGB(255, 255, 255));
    std::vector<CRect> boxes;
    for (const CLabelPlacer::Placed& p : placer.Drawn()) boxes.push_back(p.box);
    return std::pair{order, boxes};
  };
  const auto direct = place(false);
  const auto handed = place(true);
  EXPECT_EQ(handed.first, direct.first);
  EXPECT_EQ(handed.second, direct.second);
  EXPECT_EQ(direct.first.front(), "target");
  EXPECT_EQ(std::count(direct.first.begin(), direct.first.end(), "twin"), 0);
}

// The rules that keep labels readable: a figure claims its place before a
// name; two labels keep a margin between them; the picture's edge does not
// cut a label while its object has a free side inside the picture.
TEST(LabelPlacer, FiguresComeFirstLabelsKeepAMarginAndTheEdgeCutsNone) {
  struct Case {
    const char* what;
    CRect picture;  // empty: not known
    int margin;     // of the second label
    int firstPriority, secondPriority;
    int secondX;  // the second object's left (the first stands at 100)
    CRect expectedFirst, expectedSecond;
  } cases[] = {
      // Side by side, both want the place below: the figure takes it,
      // whichever was handed in first.
      {"a figure before a name",
       {},
       0,
       LABEL_PRIORITY_TARGET,
       LABEL_PRIORITY_FIGURE,
       104,
       CRect(112, 100, 132, 110),
       CRect(99, 112, 119, 122)},
      {"a name after a figure",
       {},
       0,
       LABEL_PRIORITY_FIGURE,
       LABEL_PRIORITY_TARGET,
       104,
       CRect(95, 112, 115, 122),
       CRect(116, 100, 136, 110)},
      // Objects 30 apart: the labels below them would stand 10 apart; with
      // a margin of 12 the second moves on (right of its object).
      {"ten pixels apart, no margin",
       {},
       0,
       LABEL_PRIORITY_WAYPOINT,
       LABEL_PRIORITY_WAYPOINT,
       130,
       CRect(95, 112, 115, 122),
       CRect(125, 112, 145, 122)},
      {"ten pixels apart, a margin of 12",
       {},
       12,
       LABEL_PRIORITY_WAYPOINT,
       LABEL_PRIORITY_WAYPOINT,
       130,
       CRect(95, 112, 115, 122),
       CRect(142, 100, 162, 110)},
      // The picture ends at x = 140: the second label's place below would
      // be cut (125..145), so would the one right of it; left is free.
      {"the edge cuts the place below and right", CRect(0, 0, 140, 400), 0, LABEL_PRIORITY_WAYPOINT,
       LABEL_PRIORITY_WAYPOINT, 130, CRect(95, 112, 115, 122), CRect(108, 100, 128, 110)},
      // Both objects beyond the picture's right edge at 100: a place wholly
      // outside draws nothing and is taken, one crossing the edge is not.
      {"objects outside the picture", CRect(0, 0, 100, 400), 0, LABEL_PRIORITY_WAYPOINT,
       LABEL_PRIORITY_WAYPOINT, 300, CRect(112, 100, 132, 110), CRect(295, 112, 315, 122)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CLabelPlacer placer;
    placer.SetPicture(k.picture);
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    placer.AddLabel(Below(100, 100, k.firstPriority, &order, "first"));
    CLabelPlacer::Label second = Below(k.secondX, 100, k.secondPriority, &order, "second");
    second.margin = k.margin;
    placer.AddLabel(second);
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_EQ(placer.Drawn().size(), 2u);
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      const bool first = p.object == CRect(100, 100, 110, 110);
      EXPECT_EQ(p.box, first ? k.expectedFirst : k.expectedSecond) << (first ? "first" : "second");
      EXPECT_FALSE(p.background);
    }
  }
}

// A label whose every place the edge would cut is left out, not drawn cut
// (on a background either); a line symbol (a predictor line) keeps labels
// off the line but not off the space beside it.
TEST(LabelPlacer, NoPlaceInsideThePictureLeavesTheLabelOutAndLinesAreSymbols) {
  {
    CLabelPlacer placer;
    placer.SetPicture(CRect(0, 0, 50, 50));
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    // A label wider than the picture: every place crosses an edge.
    CLabelPlacer::Label l;
    l.object = CRect(20, 20, 24, 24);
    l.preferred = CRect(26, 18, 86, 28);
    l.draw = [&order](CDC*, const CRect&) { order.push_back("wide"); };
    placer.AddLabel(l);
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(placer.Drawn().empty());
    EXPECT_EQ(placer.LeftOut(), 1u);
  }
  {
    CLabelPlacer placer;
    CLabelPlacer::Scope scope(&placer);
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    // A line straight down through the place below the object.
    AddLabelObstacleLine(CPoint(105, 105), CPoint(105, 300), 1);
    placer.AddLabel(Below(100, 100, LABEL_PRIORITY_OWN_VESSEL, &order, "vessel"));
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_EQ(placer.Drawn().size(), 1u);
    EXPECT_EQ(placer.Drawn()[0].box, CRect(112, 100, 132, 110));
    // A ring round the object: its outline blocks the places it crosses,
    // not those inside it.
    AddLabelObstacleCircle(CPoint(105, 105), 40, 1);
    placer.AddLabel(Below(100, 100, LABEL_PRIORITY_OWN_VESSEL, &order, "vessel"));
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_EQ(placer.Drawn().size(), 1u);
    EXPECT_EQ(placer.Drawn()[0].box, CRect(95, 112, 115, 122));
  }
}

// The drawing code makes no label for an object far outside the picture (the
// context's clip box): farther than kLabelRoom and room for its longest
// label on either axis. Without a placer every label is drawn at once.
TEST(LabelPlacer, LabelsOfObjectsFarOutsideThePictureNeedNotBeMade) {
  struct Case {
    const char* what;
    CRect clip;  // empty: none
    CRect object;
    size_t textLength;
    bool mayMatter;
  };
  // A 400 x 400 picture and a 16-pixel font: 4 characters give a room of
  // 1024 + 2 * 16 * 6 = 1216 pixels beyond the picture, 20 give 1728.
  const CRect none;
  const Case cases[] = {
      {"inside", none, CRect(100, 100, 110, 110), 4, true},
      {"right, within the room", none, CRect(1616, 100, 1626, 110), 4, true},
      {"right, beyond the room", none, CRect(1617, 100, 1627, 110), 4, false},
      {"left, beyond the room", none, CRect(-1227, 100, -1217, 110), 4, false},
      {"above, beyond the room", none, CRect(100, -1227, 110, -1217), 4, false},
      {"below, within the room", none, CRect(100, 1616, 110, 1626), 4, true},
      {"a long label reaches farther", none, CRect(1617, 100, 1627, 110), 20, true},
      {"a long label, beyond its room", none, CRect(2129, 100, 2139, 110), 20, false},
      {"a box across the picture", none, CRect(-5000, 100, 5000, 110), 4, true},
      {"the clip box is the picture", CRect(0, 0, 100, 100), CRect(1400, 50, 1410, 60), 4, false},
      {"near the clip box", CRect(0, 0, 100, 100), CRect(1300, 50, 1310, 60), 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDC dc(400, 400, 96, 96, true);
    if (!c.clip.IsRectEmpty()) dc.IntersectClipRect(c.clip);
    EXPECT_TRUE(LabelsMayMatter(&dc, c.object, c.textLength, -16));  // no placer
    CLabelPlacer placer;
    CLabelPlacer::Scope scope(&placer);
    EXPECT_EQ(LabelsMayMatter(&dc, c.object, c.textLength, -16), c.mayMatter);
  }
}

// A figure (a tidal stream's set and drift) whose every place beside its
// object is taken, by symbols that must stay clear or by labels placed
// before, is not left out: it takes a place further out and a leader line
// joins it to its object. A name in the same spot still goes on a
// background or is left out.
TEST(LabelPlacer, AFigureWithNoPlaceBesideItsObjectTakesOneFurtherOutWithALeader) {
  for (bool keepClear : {false, true}) {
    SCOPED_TRACE(keepClear ? "waypoints all round" : "leg boxes all round");
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    placer.SetPicture(CRect(0, 0, 400, 400));
    std::vector<std::string> order;
    // A ring of symbols round the diamond at (195, 195), one place deep.
    const CRect object(195, 195, 205, 205);
    for (const CRect& c : CLabelPlacer::Candidates(object, CRect(190, 207, 210, 217), 2, false))
      placer.AddSymbol(c, keepClear);
    CLabelPlacer::Label figure = Below(195, 195, LABEL_PRIORITY_FIGURE, &order, "figure");
    figure.leader = RGB(200, 0, 200);
    CLabelPlacer::Label name = Below(195, 195, LABEL_PRIORITY_WAYPOINT, &order, "name");
    placer.AddLabel(name);
    placer.AddLabel(figure);
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "figure");
    EXPECT_EQ(placer.LeftOut(), keepClear ? 1u : 0u);  // the name
    ASSERT_EQ(placer.Drawn().size(), keepClear ? 1u : 2u);
    const CLabelPlacer::Placed& placed = placer.Drawn()[0];
    EXPECT_TRUE(placed.leader);
    EXPECT_FALSE(placed.background);
    // Clear of every symbol, inside the picture, within two label heights
    // and a gap of the nearest places.
    for (const CRect& c : CLabelPlacer::Candidates(object, CRect(190, 207, 210, 217), 2, false))
      EXPECT_FALSE(LabelPlacerOverlap(placed.box, c));
    EXPECT_TRUE(LabelPlacerOverlap(placed.box, CRect(150, 150, 250, 250)));
    // The leader runs from the object's edge to the box, in its colour.
    const std::vector<DCRecord> lines = dc.Of(DCOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.colour, RGB(200, 0, 200));
    ASSERT_EQ(lines[0].points.size(), 2u);
    const CPoint from = lines[0].points[0], to = lines[0].points[1];
    EXPECT_TRUE(from.x >= object.left && from.x <= object.right && from.y >= object.top &&
                from.y <= object.bottom);
    EXPECT_TRUE(to.x >= placed.box.left && to.x < placed.box.right && to.y >= placed.box.top &&
                to.y < placed.box.bottom);
  }
}

// Marks that give way (wreck flags, tidal diamonds and ports) keep names off
// them even on a background, but the labels of the route being sailed may
// stand over them there; the route being sailed claims its places before
// the targets. A flag that carries a count, covered so, takes its label
// (the count) with it.
TEST(LabelPlacer, MarksGiveWayToTheSailedRouteWhichComesBeforeTheTargets) {
  const CRect object(100, 100, 110, 110);
  const struct {
    int priority;
    int importance;
    bool drawn;
  } cases[] = {
      {LABEL_PRIORITY_WAYPOINT, SYMBOL_GIVES_WAY, false},
      {LABEL_PRIORITY_TARGET, SYMBOL_GIVES_WAY, false},
      {LABEL_PRIORITY_ACTIVE_ROUTE, SYMBOL_GIVES_WAY, true},
      {LABEL_PRIORITY_ACTIVE_ROUTE, SYMBOL_VITAL, false},
      {LABEL_PRIORITY_ACTIVE_ROUTE, SYMBOL_ORDINARY, false},
      // A crowd of targets round a leg: its figures stand over them, no
      // other label does.
      {LABEL_PRIORITY_ACTIVE_ROUTE, SYMBOL_TARGET, true},
      {LABEL_PRIORITY_TARGET, SYMBOL_TARGET, false},
      {LABEL_PRIORITY_WAYPOINT, SYMBOL_TARGET, false},
      {LABEL_PRIORITY_OWN_VESSEL, SYMBOL_TARGET, false},
      // A flag that stands for others and carries their count.
      {LABEL_PRIORITY_ACTIVE_ROUTE, SYMBOL_COUNTED_MARK, true},
      {LABEL_PRIORITY_TARGET, SYMBOL_COUNTED_MARK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("priority " + std::to_string(c.priority) + " importance " +
                 std::to_string(c.importance));
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    // Every place beside the object under a mark to keep clear.
    for (const CRect& place : CLabelPlacer::Candidates(object, CRect(95, 112, 115, 122), 2))
      placer.AddSymbol(place, true, c.importance);
    placer.AddLabel(Below(100, 100, c.priority, &order, "label"));
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_EQ(order.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_TRUE(placer.Drawn()[0].background);
    }
  }

  // A counted flag on the only place the route's label may take: its own
  // label beside it shows until the route's label covers the flag. The
  // label's object is the flag, or the flag and the room kept round the
  // point it stands for (as a wreck's name keeps).
  for (const auto& [route, room] : {std::pair(false, 0), std::pair(true, 0), std::pair(true, 8)}) {
    SCOPED_TRACE(std::string(route ? "with the route's label" : "alone") + " room " +
                 std::to_string(room));
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    const std::vector<CRect> places = CLabelPlacer::Candidates(object, CRect(95, 112, 115, 122), 2);
    for (size_t i = 1; i < places.size(); ++i)
      if (!LabelPlacerOverlap(places[i], places[0])) placer.AddSymbol(places[i], true);
    const CRect flag = places[0];
    placer.AddSymbol(flag, true, SYMBOL_COUNTED_MARK);
    CLabelPlacer::Label count;
    count.priority = LABEL_PRIORITY_WRECK;
    count.object = CRect(flag.left - room, flag.top - room, flag.right + room, flag.bottom + room);
    count.preferred = CRect(flag.right + 40, flag.top, flag.right + 70, flag.bottom);
    count.draw = [&order](CDC*, const CRect&) { order.push_back("+53"); };
    placer.AddLabel(count);
    if (route) placer.AddLabel(Below(100, 100, LABEL_PRIORITY_ACTIVE_ROUTE, &order, "route"));
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_EQ(order, route ? std::vector<std::string>{"route"} : std::vector<std::string>{"+53"});
    EXPECT_EQ(placer.LeftOut(), route ? 1u : 0u);
  }

  // A counted flag under a symbol drawn over the marks that give way (a
  // target, the vessel, a waypoint) shows too little of itself to carry its
  // count; one under a symbol drawn beneath it (a diamond, a chart
  // correction's mark) does.
  const struct {
    const char* what;
    bool keepClear;
    int importance;
    bool countShown;
  } over[] = {
      {"target", true, SYMBOL_VITAL, false},
      {"waypoint", true, SYMBOL_ORDINARY, false},
      {"diamond", true, SYMBOL_GIVES_WAY, true},
      {"correction", false, SYMBOL_ORDINARY, true},
      {"nothing", false, 0, true},
  };
  for (const auto& c : over) {
    SCOPED_TRACE(c.what);
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    const CRect flag(100, 100, 116, 112);
    placer.AddSymbol(flag, true, SYMBOL_COUNTED_MARK);
    // Over a corner of the flag only.
    if (std::string(c.what) != "nothing")
      placer.AddSymbol(CRect(110, 94, 124, 104), c.keepClear, c.importance);
    CLabelPlacer::Label count;
    count.priority = LABEL_PRIORITY_WRECK;
    count.object = flag;
    count.preferred = CRect(118, 112, 148, 124);
    count.draw = [&order](CDC*, const CRect&) { order.push_back("+7"); };
    placer.AddLabel(count);
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_EQ(order.size(), c.countShown ? 1u : 0u);
    EXPECT_EQ(placer.LeftOut(), c.countShown ? 0u : 1u);
  }

  // One place for two: the route being sailed takes it.
  CLabelPlacer placer;
  RecordingDC dc(400, 400, 96, 96, true);
  std::vector<std::string> order;
  const std::vector<CRect> places = CLabelPlacer::Candidates(object, CRect(95, 112, 115, 122), 2);
  for (size_t i = 1; i < places.size(); ++i)
    if (!LabelPlacerOverlap(places[i], places[0])) placer.AddSymbol(places[i], true);
  placer.AddLabel(Below(100, 100, LABEL_PRIORITY_TARGET, &order, "target"));
  placer.AddLabel(Below(100, 100, LABEL_PRIORITY_ACTIVE_ROUTE, &order, "route"));
  placer.Flush(&dc, RGB(255, 255, 255));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order[0], "route");
  EXPECT_EQ(placer.Drawn()[0].box, places[0]);
}

// The only place of a label lies on a mark that gives way (a wreck flag in
// its corner) and a target's name, clear of the flag, would stand on most of
// it (the target's other places are free). A label of the route being sailed
// takes it on a background and the target's name gives way; a waypoint's
// name or a leg label of a route not sailed gives way to the target's name,
// as before.
TEST(LabelPlacer, TheSailedRoutesLabelOnABackgroundComesBeforeATargetsName) {
  const CRect object(100, 100, 110, 110);
  const struct {
    const char* what;
    int priority;
    bool drawn;
  } ranks[] = {
      // (The own vessel's name may not cover a mark that gives way.)
      {"own vessel", LABEL_PRIORITY_OWN_VESSEL, false},
      {"route being sailed", LABEL_PRIORITY_ACTIVE_ROUTE, true},
      {"waypoint", LABEL_PRIORITY_WAYPOINT, false},
      {"leg of a route not sailed", LABEL_PRIORITY_LEG, false},
  };
  for (const auto& r : ranks) {
    SCOPED_TRACE(r.what);
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    std::vector<std::string> order;
    const std::vector<CRect> places = CLabelPlacer::Candidates(object, CRect(95, 112, 115, 122), 2);
    const CRect& place = places[0];
    // Symbols no label covers on every other place, cut clear of that one.
    for (size_t i = 1; i < places.size(); ++i) {
      if (places[i] == place) continue;  // the preferred place is also one beside it
      CRect symbol = places[i];
      if (LabelPlacerOverlap(symbol, place)) {
        if (symbol.right > place.right) symbol.left = place.right;
        if (symbol.left < place.left) symbol.right = place.left;
      }
      placer.AddSymbol(symbol, true);
    }
    placer.AddSymbol(CRect(place.left, place.top, place.left + 4, place.top + 4), true,
                     SYMBOL_GIVES_WAY);
    placer.AddLabel(Below(100, 100, r.priority, &order, "label"));
    CLabelPlacer::Label target;
    target.priority = LABEL_PRIORITY_TARGET;
    target.object = CRect(place.left + 10, place.bottom + 2, place.left + 16, place.bottom + 8);
    target.preferred = CRect(place.left + 6, place.top, place.right, place.bottom);
    target.draw = [&order](CDC*, const CRect&) { order.push_back("target"); };
    placer.AddLabel(target);
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_EQ(std::count(order.begin(), order.end(), "label"), r.drawn ? 1 : 0);
    if (!r.drawn) {
      EXPECT_EQ(std::count(order.begin(), order.end(), "target"), 1);
    }
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      if (p.object != object) continue;
      EXPECT_EQ(p.box, place);
      EXPECT_TRUE(p.background);
    }
    const std::vector<CLabelPlacer::Placed>& drawn = placer.Drawn();
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j)
        EXPECT_FALSE(LabelPlacerOverlap(drawn[i].box, drawn[j].box));
  }
}

// A figure stays near its object: it tries no place beyond the longest
// leader; where every place is under a mark that gives way or a leg, it
// stands near on a background, and a name that wanted that place gives way
// to it. Where the places beside it are under symbols no label covers, it
// goes further out, its leader running across no vital symbol (a target
// between it and its object).
TEST(LabelPlacer, AFigureStaysNearItsObjectAndItsLeaderCrossesNoTarget) {
  const CRect object(195, 195, 205, 205);
  const CRect preferred(190, 207, 210, 217);
  const std::vector<CRect> places = CLabelPlacer::Candidates(object, preferred, 2, true);
  const double longest = CLabelPlacer::LongestLeader(preferred);
  // The places further out come nearest first.
  for (size_t k = 10; k < places.size(); ++k)
    EXPECT_LE(LabelLeaderLength(object, places[k - 1]), LabelLeaderLength(object, places[k])) << k;
  size_t near = 0;
  while (near < places.size() && (near < 9 || LabelLeaderLength(object, places[near]) <= longest))
    ++near;
  ASSERT_GT(near, 9u);
  ASSERT_EQ(near, places.size());

  for (const int importance : {SYMBOL_GIVES_WAY, SYMBOL_ORDINARY}) {
    SCOPED_TRACE(importance == SYMBOL_GIVES_WAY ? "marks near" : "legs near");
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    placer.SetPicture(CRect(0, 0, 400, 400));
    std::vector<std::string> order;
    // Marks (kept clear of names) or legs (covered on a background) over
    // every place within the longest leader.
    for (size_t k = 0; k < near; ++k)
      placer.AddSymbol(places[k], importance == SYMBOL_GIVES_WAY, importance);
    CLabelPlacer::Label figure = Below(195, 195, LABEL_PRIORITY_FIGURE, &order, "figure");
    figure.preferred = preferred;
    // A target's name whose only place is the figure's first.
    CLabelPlacer::Label name = Below(300, 300, LABEL_PRIORITY_TARGET, &order, "name");
    name.object = CRect(places[0].left, places[0].top - 1, places[0].left + 1, places[0].top);
    name.preferred = places[0];
    placer.AddLabel(name);
    placer.AddLabel(figure);
    placer.Flush(&dc, RGB(255, 255, 255));
    const auto figureAt =
        std::find_if(placer.Drawn().begin(), placer.Drawn().end(),
                     [&](const CLabelPlacer::Placed& p) { return p.object == object; });
    ASSERT_NE(figureAt, placer.Drawn().end()) << "the figure is drawn";
    const CLabelPlacer::Placed& placed = *figureAt;
    EXPECT_EQ(placed.box, places[0]);
    EXPECT_TRUE(placed.background);
    EXPECT_LE(LabelLeaderLength(object, placed.box), longest);
    for (const CLabelPlacer::Placed& other : placer.Drawn())
      if (other.object != object) {
        EXPECT_FALSE(LabelPlacerOverlap(other.box, placed.box));
      }
  }

  // Places near under waypoints; targets between the object and the
  // nearest places further out, across their leaders (above the object,
  // then above and to its right).
  const CRect north(199, 181, 201, 194), east(206, 199, 219, 201);
  for (const std::vector<CRect>& targets : {std::vector<CRect>{north}, {north, east}}) {
    SCOPED_TRACE(std::to_string(targets.size()) + " targets");
    CLabelPlacer placer;
    RecordingDC dc(400, 400, 96, 96, true);
    placer.SetPicture(CRect(0, 0, 400, 400));
    std::vector<std::string> order;
    for (size_t k = 0; k < 9; ++k) placer.AddSymbol(places[k], true);
    for (const CRect& target : targets) placer.AddSymbol(target, true, SYMBOL_VITAL);
    CLabelPlacer::Label figure = Below(195, 195, LABEL_PRIORITY_FIGURE, &order, "figure");
    figure.preferred = preferred;
    placer.AddLabel(figure);
    placer.Flush(&dc, RGB(255, 255, 255));
    ASSERT_EQ(placer.Drawn().size(), 1u);
    const CLabelPlacer::Placed& placed = placer.Drawn()[0];
    EXPECT_TRUE(placed.leader);
    EXPECT_FALSE(placed.background);
    EXPECT_LE(LabelLeaderLength(object, placed.box), longest);
    CPoint a, b;
    LabelLeader(object, placed.box, &a, &b);
    for (const CRect& target : targets)
      for (int i = 0; i <= 100; ++i)
        EXPECT_FALSE(
            target.PtInRect(CPoint(a.x + (b.x - a.x) * i / 100, a.y + (b.y - a.y) * i / 100)))
            << "leader across the target " << target.left << "," << target.top;
  }
}

// A figure never stands on a leg of the route being sailed, free or on a
// background, nor runs its leader across a vital symbol: where every place
// within the longest leader fails so, it is left out like any crowded label
// (a name elsewhere is still drawn). A name may stand on the leg.
TEST(LabelPlacer, AFigureWithNoPlaceNearIsLeftOutAndNoneStandsOnTheSailedLeg) {
  const CRect object(195, 195, 205, 205);
  // Targets in a close frame round the object: every place beside it covers
  // one, every leader further out crosses one.
  std::vector<CRect> frame;
  for (int x = 184; x < 216; x += 8) {
    frame.emplace_back(x, 184, x + 8, 192);
    frame.emplace_back(x, 208, x + 8, 216);
  }
  for (int y = 192; y < 208; y += 8) {
    frame.emplace_back(184, y, 192, y + 8);
    frame.emplace_back(208, y, 216, y + 8);
  }
  // A leg straight across the place below the object (the figure's first),
  // and one so wide that it lies under every place.
  const struct {
    const char* name;
    std::vector<CRect> targets;
    int legHalfWidth;  // 0: no leg
    bool figureDrawn;
  } cases[] = {
      {"targets all round", frame, 0, false},
      {"the leg below", {}, 2, true},
      {"the leg under every place", {}, 120, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLabelPlacer placer;
    CLabelPlacer::Scope scope(&placer);
    RecordingDC dc(400, 400, 96, 96, true);
    placer.SetPicture(CRect(0, 0, 400, 400));
    std::vector<std::string> order;
    for (const CRect& t : c.targets) placer.AddSymbol(t, true, SYMBOL_VITAL);
    const CPoint from(100, 212), to(300, 212);
    if (c.legHalfWidth > 0)
      AddLabelObstacleLine(from, to, c.legHalfWidth, false, SYMBOL_SAILED_LEG);
    placer.AddLabel(Below(195, 195, LABEL_PRIORITY_FIGURE, &order, "figure"));
    // A name far off, and one whose place lies on the leg.
    placer.AddLabel(Below(40, 40, LABEL_PRIORITY_TARGET, &order, "far"));
    placer.AddLabel(Below(260, 195, LABEL_PRIORITY_WAYPOINT, &order, "on the leg"));
    placer.Flush(&dc, RGB(255, 255, 255));
    EXPECT_EQ(std::count(order.begin(), order.end(), "figure"), c.figureDrawn ? 1 : 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), "far"), 1);
    EXPECT_EQ(placer.LeftOut(), c.figureDrawn ? 0u : 1u);
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      if (p.object == Below(260, 195, 0, &order, "").object) {
        if (c.legHalfWidth == 2) {
          EXPECT_EQ(p.box, Below(260, 195, 0, &order, "").preferred);
        }
        continue;
      }
      if (p.object != object) continue;
      EXPECT_LE(LabelLeaderLength(object, p.box), CLabelPlacer::LongestLeader(p.box));
      // Clear of the leg with its pen.
      EXPECT_TRUE(p.box.bottom <= from.y - c.legHalfWidth || p.box.top > from.y + c.legHalfWidth)
          << p.box.top << ".." << p.box.bottom;
    }
  }
}
