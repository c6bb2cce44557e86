// Chart files by catalogue number and the chart manager's row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "chartframework/ChartLookup.h"
#include "foundation/ChartCatalogue.h"
#include "testsupport/TestEnv.h"

namespace {

CGTIFFChartCatalogueEntry Entry(const std::string& number, const std::string& name,
                                unsigned scale) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_name = name;
  e.m_scale = scale;
  return e;
}

std::vector<std::string> SortedNumbers(std::vector<std::string> numbers, int column,
                                       bool ascending) {
  std::vector<ChartRow> rows;
  for (const std::string& n : numbers) rows.push_back(ChartRow{n, "T", 0});
  std::sort(rows.begin(), rows.end(), [&](const ChartRow& a, const ChartRow& b) {
    return CompareChartRows(a, b, column, ascending) < 0;
  });
  std::vector<std::string> out;
  for (const ChartRow& r : rows) out.push_back(r.number);
  return out;
}

}  // namespace

TEST(ChartLookup, CatalogueChartFileBuildsFolderBaseAndFileForm) {
  std::string dir = testenv::MakeDir("folio");
  CGTIFFChartCatalogue catalogue(dir + "Folio.CAT", true);
  ASSERT_TRUE(catalogue.InsertEntry(Entry("NZ 5321.1", "Approaches", 50000), false));
  ASSERT_TRUE(catalogue.InsertEntry(Entry("2", "Two", 75000), false));

  std::string path = "untouched";
  unsigned value = 0;
  EXPECT_EQ(GetCatalogueChartFile(&catalogue, "NZ 5321.1", &path, &value), 1);
  EXPECT_EQ(path, dir + "NZ/NZ_5321+1.GTX");
  EXPECT_EQ(value, 50000u);
  EXPECT_EQ(GetCatalogueChartFile(&catalogue, "2", &path, nullptr), 1);
  EXPECT_EQ(path, dir + "2/2.GTX");

  // Unknown numbers and a missing catalogue leave the path alone.
  path = "untouched";
  for (const char* unknown : {"3", "nz 5321.1", "", "NZ 5321"})
    EXPECT_EQ(GetCatalogueChartFile(&catalogue, unknown, &path, &value),
              CHART_ERROR_NOT_IN_CATALOGUE)
        << unknown;
  EXPECT_EQ(GetCatalogueChartFile(nullptr, "2", &path, &value), CHART_ERROR_NOT_IN_CATALOGUE);
  EXPECT_EQ(path, "untouched");
}

TEST(ChartManagerOrder, NumbersSortByLeadingIntegerAndPrefix) {
  struct Case {
    std::vector<std::string> in, ascending;
  } cases[] = {
      {{"2", "10", "1A"}, {"1A", "2", "10"}},
      {{"BA 12", "BA 3"}, {"BA 3", "BA 12"}},
      {{"Y2", "X1"}, {"X1", "Y2"}},
      {{"x1", "Y2", "X3"}, {"x1", "X3", "Y2"}},
      // Numbers starting with a digit come first.
      {{"A1", "900", "5"}, {"5", "900", "A1"}},
      // Integers of any length, without overflow.
      {{"99999999999999999999", "100000000000000000000", "7"},
       {"7", "99999999999999999999", "100000000000000000000"}},
      {{"ABC12", "ABC5", "ABD1"}, {"ABC5", "ABC12", "ABD1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortedNumbers(c.in, 0, true), c.ascending);
    std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(SortedNumbers(c.in, 0, false), descending);
  }
}

TEST(ChartManagerOrder, TitleAndScaleColumnsFallBackToTheNumber) {
  ChartRow a{"10", "harbour", 5000}, b{"2", "Harbour", 5000}, c{"3", "Approaches", 90000};
  EXPECT_LT(CompareChartRows(c, a, 1, true), 0);  // title, without regard to case
  EXPECT_LT(CompareChartRows(b, a, 1, true), 0);  // equal titles: 2 before 10
  EXPECT_GT(CompareChartRows(b, a, 1, false), 0);
  EXPECT_LT(CompareChartRows(a, c, 2, true), 0);  // scale
  EXPECT_LT(CompareChartRows(b, a, 2, true), 0);  // equal scales: by number
  EXPECT_EQ(CompareChartRows(a, a, 0, true), 0);
}

// The order must be a strict weak order for every column and direction, or
// sorting the list is undefined: irreflexive, asymmetric, transitive, and
// equivalence transitive. Numbers are drawn from the shapes chart numbers
// take (digits first, letter prefixes with and without blanks, mixed case,
// suffixes) so that common prefixes and equal integers come up often.
TEST(ChartManagerOrder, IsAStrictWeakOrderOnRandomNumbers) {
  std::mt19937 rng(20091);
  const std::vector<std::string> prefixes = {"",    "",   "A",   "a", "AB",  "Ab", "ABC",
                                             "BA ", "BA", "ba ", "X", "L(D", "SC"};
  const std::vector<std::string> suffixes = {"", "", "A", "a", "B", " 1", ".2", "X", "0"};
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  std::vector<ChartRow> rows;
  for (int i = 0; i < 70; ++i) {
    std::string digits;
    int n = int(rng() % 4);
    for (int k = 0; k < n; ++k) digits += char('0' + rng() % 3);
    rows.push_back(ChartRow{pick(prefixes) + digits + pick(suffixes),
                            pick({"Harbour", "harbour", "Bay", ""}), unsigned(rng() % 3) * 10000});
  }
  for (int column = 0; column < 3; ++column) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "column " << column << " ascending " << ascending);
      auto less = [&](const ChartRow& a, const ChartRow& b) {
        return CompareChartRows(a, b, column, ascending) < 0;
      };
      auto equiv = [&](const ChartRow& a, const ChartRow& b) { return !less(a, b) && !less(b, a); };
      int failures = 0;
      for (const ChartRow& a : rows) {
        if (less(a, a)) ++failures;
        for (const ChartRow& b : rows) {
          if (less(a, b) && less(b, a)) ++failures;
          // The sign of the comparison is antisymmetric.
          if (CompareChartRows(a, b, column, ascending) !=
              -CompareChartRows(b, a, column, ascending))
            ++failures;
          for (const ChartRow& c : rows) {
            if (less(a, b) && less(b, c) && !less(a, c)) ++failures;
            if (equiv(a, b) && equiv(b, c) && !equiv(a, c)) ++failures;
          }
        }
      }
      EXPECT_EQ(failures, 0);
    }
  }
}
