// The web component version query: no component on Linux.
#include <gtest/gtest.h>

#include "foundation/InternetExplorerVersion.h"

TEST(InternetExplorerVersion, NoneOnLinux) {
  int a = 1, b = 1, c = 1;
  EXPECT_EQ(GetInternetExplorerVersion(&a, &b, &c), E_FAIL);
  EXPECT_EQ(a + b + c, 0);
  EXPECT_EQ(GetInternetExplorerVersion(nullptr, &b, &c), E_INVALIDARG);
}
