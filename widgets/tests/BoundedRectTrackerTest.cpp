// The tracker keeps its rectangle inside its bounds.
#include <gtest/gtest.h>

#include "widgets/BoundedRectTracker.h"

// A box reaching past the bounds is clipped to them, and one wholly outside collapses to an empty
// box at the corner. The drag from (150, 150) to (50, 40) comes back with ordered corners, cut to
// 100.
TEST(BoundedRectTracker, StaysInsideItsBounds) {
  CBoundedRectTracker tracker;
  tracker.SetBounds(0, 0, 100, 100);
  const struct {
    CRect in, out;
  } cases[] = {{{-10, 20, 150, 80}, {0, 20, 100, 80}},
               {{-50, -50, -20, -20}, {0, 0, 0, 0}},
               {{10, 10, 20, 20}, {10, 10, 20, 20}}};
  for (const auto& c : cases) {
    CRect r = c.in;
    tracker.AdjustRect(0, &r);
    EXPECT_EQ(r, c.out);
  }
  QWidget view;
  view.resize(200, 200);
  tracker.Track(&view, CPoint(150, 150), CPoint(50, 40));  // dragged up and left
  EXPECT_EQ(tracker.End(), CRect(50, 40, 100, 100));
}
