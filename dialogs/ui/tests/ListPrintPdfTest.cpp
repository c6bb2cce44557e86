// A long list printed to PDF through the Qt print job: the page count, the
// heading row on every page, the rows in order; the first page kept as a
// picture.
#include <gtest/gtest.h>

#include <QPrinter>
#include <cstdio>
#include <memory>
#include <string>

#include "dialogs/ui/ListPrintJob.h"
#include "platform/core/Text.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

}  // namespace

TEST(ListPrintPdf, LongTableRunsOverPagesWithHeadings) {
  const std::string pdf = qttest::OutputDir() + "list_print_120_rows.pdf";
  std::vector<std::string> cells;
  for (int r = 1; r <= 120; ++r) {
    cells.push_back(Format("%05d", r));
    cells.push_back(Format("Row%03d", r));
    cells.push_back("50\xC2\xB0 10'.000 N");
    cells.push_back("001\xC2\xB0 05'.000 W");
  }
  auto printer = MakePdfPrinter(pdf);
  printer->setCopyCount(3);
  ASSERT_EQ(PrintListTableOn(printer.get(), -1, -1, 1, false, "ZARN Waypoint Database Test",
                             {"ZARN Waypoint Database Test\t12:00:00  1 Jan 2026"},
                             {"No.", "Name", "Latitude", "Longitude"}, cells),
            1);
  EXPECT_EQ(printer->copyCount(), 1);
  const std::string info = RunCommand("pdfinfo '" + pdf + "'");
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  const int pages = std::atoi(info.c_str() + at + 6);
  EXPECT_GE(pages, 2);
  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
  // Every page (form feed separated) carries the heading row.
  size_t start = 0;
  int withHeading = 0;
  for (int p = 0; p < pages; ++p) {
    const size_t end = text.find('\f', start);
    const std::string page =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (page.find("Latitude") != std::string::npos) ++withHeading;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  EXPECT_EQ(withHeading, pages);
  size_t last = 0;
  for (int r = 1; r <= 120; ++r) {
    const size_t pos = text.find(Format("Row%03d", r));
    ASSERT_NE(pos, std::string::npos) << r;
    EXPECT_GT(pos, last) << r;
    last = pos;
  }
  const std::string png = qttest::OutputDir() + "list_print_page1";
  RunCommand("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
  EXPECT_EQ(RunCommand("test -s '" + png + ".png' && echo yes"), "yes\n");
}
