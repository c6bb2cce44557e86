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

bool Overlap(const CRect& a, const CRect& b) {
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
      EXPECT_FALSE(Overlap(placer.Drawn()[i].box, placer.Drawn()[j].box)) << i << j;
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
  EXPECT_FALSE(PlaceOrDrawLabel(&dc, 0, CRect(0, 0, 4, 4), CRect(0, 6, 20, 16), draw));
  ASSERT_EQ(at.size(), 1u);
  CLabelPlacer placer;
  {
    CLabelPlacer::Scope scope(&placer);
    EXPECT_EQ(CLabelPlacer::Current(), &placer);
    EXPECT_TRUE(PlaceOrDrawLabel(&dc, 0, CRect(0, 0, 4, 4), CRect(0, 6, 20, 16), draw));
    AddLabelObstacle(CRect(50, 50, 60, 60));
  }
  EXPECT_EQ(CLabelPlacer::Current(), nullptr);
  EXPECT_EQ(at.size(), 1u);  // deferred
  // Boxes taken by an earlier layer keep labels off them.
  placer.AddTaken(CRect(0, 6, 20, 16));
  placer.Flush(&dc, RGB(255, 255, 255));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], CRect(-22, -3, -2, 7));  // to the left: below and right are taken
  ASSERT_EQ(placer.KeepClearSymbols().size(), 1u);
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
