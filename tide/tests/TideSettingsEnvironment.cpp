// Settings go to the test's private registry (not an INI file beside the
// test program, which would outlive the test). Linked into the core tests
// and the window tests alike.
#include <gtest/gtest.h>

#include "platform/core/Profile.h"

namespace {
class TideSettingsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetRegistryKey("ZARN Tests"); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TideSettingsEnvironment);
}  // namespace
