/*
 * Checks in which order string tables, registered by module name, are searched for an id, and how
 * extending or removing a table changes the result. The tables overlap on ids 2 and 3 so that the
 * order shows, and they are removed at the end because they would otherwise outlive the test.
 */
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ResourcesTest, ChainSearchesTheProgramFirstThenLibrariesInOrder) {
  resources::RegisterStringTable("TestLibA", {{1, "a1"}, {2, "a2"}});
  resources::RegisterStringTable("TestLibB", {{2, "b2"}, {3, "b3"}, {5, "b5"}});
  // The program registers last (its statics run after its libraries') but is
  // searched first.
  resources::RegisterStringTable("TestProg", {{3, "p3"}, {4, ""}}, true);

  const std::vector<std::string> chain = resources::StringTableChain();
  auto pos = [&](const char* m) {
    return std::find(chain.begin(), chain.end(), m) - chain.begin();
  };
  EXPECT_LT(pos("TestProg"), pos("TestLibA"));
  EXPECT_LT(pos("TestLibA"), pos("TestLibB"));

  struct Case {
    uint32_t id;
    bool found;
    const char* text;
  };
  // Id 2 comes from TestLibA, the earlier library, and id 3 from the program. Id 4 is found
  // although its text is empty; only the bool tells it from the missing 6.
  const Case cases[] = {{1, true, "a1"}, {2, true, "a2"}, {3, true, "p3"},
                        {4, true, ""},   {5, true, "b5"}, {6, false, ""}};
  for (const Case& c : cases) {
    std::string s = "stale";
    EXPECT_EQ(c.found, LoadResString(c.id, &s)) << c.id;
    EXPECT_EQ(c.text, s) << c.id;
    EXPECT_EQ(c.text, LoadResString(c.id)) << c.id;
  }

  std::string s;
  EXPECT_TRUE(resources::LoadModuleString("testlibb", 2, &s));
  EXPECT_EQ("b2", s);
  // A lookup by module does not fall back to the chain, where TestLibA has id 1.
  EXPECT_FALSE(resources::LoadModuleString("TestLibB", 1, &s));

  // Registering a module again extends its table in place.
  resources::RegisterStringTable("TestLibA", {{7, "a7"}, {2, "a2 new"}});
  EXPECT_EQ("a2 new", LoadResString(2));
  EXPECT_EQ("a7", LoadResString(7));
  resources::UnregisterStringTable("TestLibA");
  EXPECT_EQ("b2", LoadResString(2));
  EXPECT_EQ("", LoadResString(1));
  resources::UnregisterStringTable("TestLibB");
  resources::UnregisterStringTable("TestProg");
}

}  // namespace
