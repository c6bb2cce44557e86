// The paged table printer on a recording device: margins, pens, the font
// size search, the page break, page ranges and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "dialogs/ListPrint.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"

namespace {

// A print job that records every page on one recording context.
class RecordingPrintDevice : public CListPrintDevice {
 public:
  RecordingPrintDevice(int width, int height, int dpi) : m_dc(width, height, dpi, dpi, true) {}
  bool StartDoc(const std::string& name) override {
    ++docs;
    docName = name;
    return !failStartDoc;
  }
  bool StartPage() override {
    if (int(pageStarts.size()) == failStartPageAt) return false;
    pageStarts.push_back(m_dc.Records().size());
    return true;
  }
  bool EndPage() override {
    ++pagesEnded;
    return int(pagesEnded) != failEndPageAt;
  }
  bool EndDoc() override {
    ++docsEnded;
    return true;
  }
  CDC* GetDC() override { return &m_dc; }

  // Texts drawn on page p (0-based among the pages started).
  std::vector<std::string> PageTexts(size_t p) const {
    std::vector<std::string> out;
    const size_t end = p + 1 < pageStarts.size() ? pageStarts[p + 1] : m_dc.Records().size();
    for (size_t i = pageStarts[p]; i < end; ++i)
      if (m_dc.Records()[i].op == DCOp::DrawText) out.push_back(m_dc.Records()[i].text);
    return out;
  }
  std::vector<DCRecord> Lines() const { return m_dc.Of(DCOp::Line); }
  std::vector<DCRecord> Texts() const { return m_dc.Of(DCOp::DrawText); }

  int docs = 0, docsEnded = 0;
  unsigned pagesEnded = 0;
  std::string docName;
  bool failStartDoc = false;
  int failStartPageAt = -1;
  int failEndPageAt = -1;
  std::vector<size_t> pageStarts;

 private:
  RecordingDC m_dc;
};

std::vector<std::string> Cells(int rows, int columns) {
  std::vector<std::string> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(Format("r%dc%d", r + 1, c + 1));
  return cells;
}

const std::vector<std::string> kHeadings = {"No.", "Name", "Latitude", "Longitude"};

}  // namespace

TEST(ListPrint, MarginFrameAndSeparatorPensFollowTheResolution) {
  struct Case {
    int dpi, frame, separator;
  } cases[] = {{600, 7, 2}, {300, 3, 1}};
  for (const Case& k : cases) {
    RecordingPrintDevice dev(k.dpi * 8, k.dpi * 11, k.dpi);
    ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {"Title"}, kHeadings, Cells(3, 4)), 1);
    bool sawSeparator = false;
    for (const DCRecord& l : dev.Lines()) {
      const bool verticalLine = l.points[0].x == l.points[1].x;
      if (l.pen.width == k.separator && verticalLine) sawSeparator = true;
      EXPECT_TRUE(l.pen.width == k.frame || l.pen.width == k.separator) << l.pen.width;
    }
    EXPECT_TRUE(sawSeparator);
    // The frame's left edge is the margin; the first title line sits in it.
    EXPECT_EQ(dev.Lines().front().points[0].x, k.frame);
    EXPECT_EQ(dev.Lines().front().pen.width, k.frame);
    // Three separators for four columns.
    int separators = 0;
    for (const DCRecord& l : dev.Lines()) separators += l.pen.width == k.separator ? 1 : 0;
    EXPECT_EQ(separators, 3);
  }
}

TEST(ListPrint, FontStepsDownToTheLargestSizeThatFits) {
  // At 144 pixels per inch the recording model gives a line of 2s pixels and
  // characters s pixels wide for s points; the margin is 1 pixel.
  struct Case {
    int widest;                                         // characters of the widest cell
    int points;                                         // expected size
  } cases[] = {{10, 12}, {70, 10}, {96, 9}, {400, 9}};  // never below readable type
  for (const Case& k : cases) {
    RecordingPrintDevice dev(802, 4000, 144);  // usable width 800
    std::vector<std::string> cells = {std::string(size_t(k.widest), 'x')};
    ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {"T"}, {"H"}, cells), 1);
    const auto texts = dev.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().font.height, 2 * k.points) << k.widest;
    EXPECT_EQ(texts.back().font.weight, 400);  // cells in the regular weight, never light
    EXPECT_EQ(texts.back().font.face, "DejaVu Sans");
    EXPECT_EQ(texts.front().font.weight, 600);  // title
  }
}

TEST(ListPrint, ATableTooWideForSevenPointsIsPrintedInBandsOfColumns) {
  // Six columns of 25 characters: at the smallest size, 9 points (9 pixels a
  // character at 144 pixels per inch), with their blanks 261 pixels each,
  // three to a band of the 800 usable pixels; later bands repeat the first
  // column.
  std::vector<std::string> headings, cells;
  for (int c = 0; c < 6; ++c) headings.push_back(Format("H%d", c + 1));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c)
      cells.push_back(Format("r%dc%d", r + 1, c + 1) + std::string(21, 'x'));
  RecordingPrintDevice measure(802, 4000, 144);
  EXPECT_LT(ListTableFontSize(measure.GetDC(), {"T"}, headings, cells), kListMinimumPoints);
  RecordingPrintDevice dev(802, 4000, 144);
  ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {"T"}, headings, cells), 1);
  auto headingsOn = [](const RecordingPrintDevice& d, size_t page) {
    std::string out;
    for (const std::string& t : d.PageTexts(page))
      if (t.size() == 2 && t[0] == 'H') out += t;
    return out;
  };
  // Two rows: the three bands one below the other on the one page, so that
  // a row's cells all stand on its page.
  ASSERT_EQ(dev.pageStarts.size(), 1u);
  EXPECT_EQ(headingsOn(dev, 0), "H1H2H3H1H4H5H1H6");
  for (const DCRecord& t : dev.Texts()) EXPECT_EQ(t.font.height, 18) << t.text;  // 9 points
  const std::vector<std::string> page1 = dev.PageTexts(0);
  for (const std::string& cell : cells)
    EXPECT_NE(std::find(page1.begin(), page1.end(), cell), page1.end()) << cell;
  // The bands stand in order down the page.
  std::vector<int> headingTops;
  for (const DCRecord& t : dev.Texts())
    if (t.text == "H1") headingTops.push_back(t.rect.top);
  ASSERT_EQ(headingTops.size(), 3u);
  EXPECT_LT(headingTops[0], headingTops[1]);
  EXPECT_LT(headingTops[1], headingTops[2]);

  // Forty rows on a page of 1200 pixels: each page holds the bands of its
  // own rows, every row once in each band, the title on the first page only.
  std::vector<std::string> many;
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 6; ++c)
      many.push_back(Format("r%02dc%d", r + 1, c + 1) + std::string(20, 'x'));
  RecordingPrintDevice paged(802, 1200, 144);
  ASSERT_EQ(PrintListTable(&paged, -1, -1, 1, false, "Doc", {"T"}, headings, many), 1);
  ASSERT_GT(paged.pageStarts.size(), 1u);
  std::map<std::string, size_t> pageOf;
  for (size_t p = 0; p < paged.pageStarts.size(); ++p) {
    EXPECT_EQ(headingsOn(paged, p), "H1H2H3H1H4H5H1H6") << p;
    const std::vector<std::string> texts = paged.PageTexts(p);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "T"), p == 0 ? 1 : 0);
    for (const std::string& t : texts) {
      if (t.size() < 4 || t[0] != 'r') continue;
      pageOf[t] = p;
    }
  }
  for (int r = 0; r < 40; ++r) {
    const std::string first = many[size_t(r) * 6];
    ASSERT_EQ(pageOf.count(first), 1u) << r;
    for (int c = 1; c < 6; ++c) EXPECT_EQ(pageOf[many[size_t(r) * 6 + c]], pageOf[first]) << r;
  }
}

// A page too short for one row of each band below the other prints each
// band on pages of its own, as before.
TEST(ListPrint, BandsTooTallToStackRunOverPagesOfTheirOwn) {
  std::vector<std::string> headings, cells;
  for (int c = 0; c < 6; ++c) headings.push_back(Format("H%d", c + 1));
  for (int c = 0; c < 6; ++c) cells.push_back(Format("r1c%d", c + 1) + std::string(21, 'x'));
  RecordingPrintDevice dev(802, 260, 144);
  ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {}, headings, cells), 1);
  ASSERT_EQ(dev.pageStarts.size(), 3u);
  std::string all;
  for (size_t p = 0; p < 3; ++p)
    for (const std::string& t : dev.PageTexts(p))
      if (t.size() == 2 && t[0] == 'H') all += t;
  EXPECT_EQ(all, "H1H2H3H1H4H5H1H6");
}

TEST(ListPrint, IncompleteRowsAreNotPrinted) {
  RecordingPrintDevice dev(4800, 6600, 600);
  std::vector<std::string> cells = Cells(3, 3);  // nine cells
  ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {"Title"}, kHeadings, cells), 1);
  const auto texts = dev.PageTexts(0);
  // Title, four headings, two rows of four.
  ASSERT_EQ(texts.size(), 1u + 4u + 8u);
  EXPECT_EQ(texts.back(), cells[7]);
}

TEST(ListPrint, TitleLineTabsAreExpanded) {
  EXPECT_EQ(ExpandTabs("ab\tc"), "ab      c");
  EXPECT_EQ(ExpandTabs("12345678\tx"), "12345678        x");
  RecordingPrintDevice dev(4800, 6600, 600);
  ASSERT_EQ(PrintListTable(&dev, -1, -1, 1, false, "Doc", {"List\t12:00:00 1 Jan 2026"}, kHeadings,
                           Cells(1, 4)),
            1);
  EXPECT_EQ(dev.Texts().front().text, "List    12:00:00 1 Jan 2026");
}

TEST(ListPrint, PagesRangesAndCopies) {
  // 60 rows on a short page: several pages.
  const auto cells = Cells(60, 4);
  RecordingPrintDevice all(4800, 1500, 600);
  ASSERT_EQ(PrintListTable(&all, -1, -1, 1, false, "Doc", {"Title"}, kHeadings, cells), 1);
  const size_t pages = all.pageStarts.size();
  ASSERT_GE(pages, 3u);
  // Every page carries the heading row; only the first the title.
  for (size_t p = 0; p < pages; ++p) {
    const auto t = all.PageTexts(p);
    EXPECT_EQ(t[p == 0 ? 1 : 0], "No.");
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string("Title")), p == 0 ? 1 : 0);
  }
  const std::string firstOfPage2 = all.PageTexts(1)[4];

  // First page 2: page 1 and its title block are not sent.
  RecordingPrintDevice from2(4800, 1500, 600);
  ASSERT_EQ(PrintListTable(&from2, 2, -1, 1, false, "Doc", {"Title"}, kHeadings, cells), 1);
  ASSERT_EQ(from2.pageStarts.size(), pages - 1);
  EXPECT_EQ(from2.PageTexts(0)[4], firstOfPage2);
  for (const DCRecord& t : from2.Texts()) EXPECT_NE(t.text, "Title");

  // Last page 2.
  RecordingPrintDevice to2(4800, 1500, 600);
  ASSERT_EQ(PrintListTable(&to2, -1, 2, 1, false, "Doc", {"Title"}, kHeadings, cells), 1);
  EXPECT_EQ(to2.pageStarts.size(), 2u);

  // Three uncollated copies of two pages: 1,1,1,2,2,2; collated 1,2,1,2,1,2.
  auto order = [&](bool collate) {
    RecordingPrintDevice dev(4800, 1500, 600);
    EXPECT_EQ(PrintListTable(&dev, -1, 2, 3, collate, "Doc", {"Title"}, kHeadings, cells), 1);
    std::string seq;
    for (size_t p = 0; p < dev.pageStarts.size(); ++p)
      seq += dev.PageTexts(p)[0] == "Title" ? '1' : '2';
    return seq;
  };
  EXPECT_EQ(order(false), "111222");
  EXPECT_EQ(order(true), "121212");
}

TEST(ListPrint, NothingToPrintAndFailures) {
  RecordingPrintDevice none(4800, 6600, 600);
  EXPECT_EQ(PrintListTable(&none, -1, -1, 1, false, "Doc", {"Title"}, {}, {"a"}), 1);
  EXPECT_EQ(PrintListTable(&none, -1, -1, 1, false, "Doc", {}, kHeadings, {}), 1);
  EXPECT_EQ(none.docs, 0);

  // Title lines without rows: the title and the heading row.
  RecordingPrintDevice titleOnly(4800, 6600, 600);
  ASSERT_EQ(PrintListTable(&titleOnly, -1, -1, 1, false, "Doc", {"Title", ""}, kHeadings, {}), 1);
  ASSERT_EQ(titleOnly.pageStarts.size(), 1u);
  EXPECT_EQ(titleOnly.PageTexts(0),
            (std::vector<std::string>{"Title", "", "No.", "Name", "Latitude", "Longitude"}));

  RecordingPrintDevice noDoc(4800, 6600, 600);
  noDoc.failStartDoc = true;
  EXPECT_EQ(PrintListTable(&noDoc, -1, -1, 1, false, "Doc", {"T"}, kHeadings, Cells(2, 4)), 0);

  RecordingPrintDevice noPage(4800, 1500, 600);
  noPage.failStartPageAt = 1;
  EXPECT_EQ(PrintListTable(&noPage, -1, -1, 1, false, "Doc", {"T"}, kHeadings, Cells(60, 4)), 0);
  EXPECT_EQ(noPage.docsEnded, 1);

  RecordingPrintDevice endFails(4800, 1500, 600);
  endFails.failEndPageAt = 1;
  EXPECT_EQ(PrintListTable(&endFails, -1, -1, 3, true, "Doc", {"T"}, kHeadings, Cells(60, 4)), 0);
  EXPECT_EQ(endFails.pageStarts.size(), 1u);
  EXPECT_EQ(endFails.docsEnded, 1);
}

TEST(ListPrint, ChartObjectTypeNames) {
  const std::pair<int, const char*> table[] = {{0, ""},
                                               {1, ""},
                                               {2, "Point"},
                                               {3, "Divider"},
                                               {4, "Waypoint"},
                                               {5, "Waypoint"},
                                               {6, "Route"},
                                               {7, "EBL"},
                                               {8, "ARPA Target"},
                                               {9, "AIS Target"},
                                               {10, "Vessel"},
                                               {11, "Mark"},
                                               {12, "Boundary"},
                                               {13, "Boundary"},
                                               {14, "Tidal Port"},
                                               {15, "Tidal Diamond"},
                                               {16, "Correction"},
                                               {17, "Note"},
                                               {18, "Wreck"},
                                               {19, ""}};
  for (const auto& [code, name] : table) EXPECT_EQ(GetChartObjectTypeName(code), name) << code;
}
