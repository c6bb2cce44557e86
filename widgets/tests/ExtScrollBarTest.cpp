// The scroll bar's shown flag.
#include <gtest/gtest.h>

#include "widgets/ExtScrollBar.h"

// The return value is 1 for SW_SHOW alone: SW_SHOWNA makes the bar visible too but returns 0, as
// does SW_HIDE.
TEST(ExtScrollBar, ShownFlagOnlyForShow) {
  QWidget host;
  CExtScrollBar bar(Qt::Vertical, &host);
  host.show();
  EXPECT_EQ(bar.ShowWindow(SW_SHOWNA), 0);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.ShowWindow(SW_SHOW), 1);
  EXPECT_EQ(bar.ShowWindow(SW_HIDE), 0);
  EXPECT_FALSE(bar.isVisible());
}
