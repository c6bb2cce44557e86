#include "widgets/ChartInstallMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "foundation/ChartInstall.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace {

// Reads the next modal box's caption, style and text, then presses OK.
struct SeenBox {
  std::string caption, text;
  unsigned style = 0;
  bool seen = false;
};

void ReadNextBox(SeenBox& seen) {
  qttest::OnNextModal([&seen](QWidget* w) {
    if (auto* box = dynamic_cast<CMessageBox*>(w)) {
      seen = {box->GetCaption(), box->GetText(), box->GetStyle(), true};
      box->EndDialog(1);
    }
  });
}

}  // namespace

TEST(ChartInstallMessages, ChartErrorsAndInstallationFailuresShowInTheErrorBox) {
  SeenBox seen;
  ReadNextBox(seen);
  ReportChartError(-122, "1234");
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(
      seen.text,
      "Chart - \"1234\" not found.\nPlease re-load from the original media. (chart error -122)\n");
  EXPECT_EQ(seen.style, 0x300010u);
  const std::string caption = seen.caption;

  // Without the function installed a failure only reaches the event log; once
  // installed it shows in the same box.
  InstallChartMessageBox();
  seen = SeenBox();
  ReadNextBox(seen);
  ShowChartMessage(kNotAValidChartFile, nullptr);
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.text, "Not a valid Chart file");
  EXPECT_EQ(seen.caption, caption);
  SetChartMessageFunction(nullptr);
}

// The charts a start could not open come in one box, each named with its
// reason, never one box after another.
TEST(ChartInstallMessages, TheRefusalsOfOneStartComeInOneReport) {
  NoteChartOpenFailure("GB 961", -130,
                       "\"/c/GB+961.GTX\" is damaged: strip 2 of 36 cannot be read.");
  const ChartErrorList errors = {{-130, "GB 961"}, {-131, "NZ 53"}, {-122, "1234"}};
  EXPECT_EQ(
      ChartErrorReportText(errors),
      "3 charts could not be opened:\n"
      "\n"
      "Chart - \"GB 961\" cannot be opened: it is not a valid chart file.\n"
      "\"/c/GB+961.GTX\" is damaged: strip 2 of 36 cannot be read. (chart error -130)\n"
      "\n"
      "Chart - \"NZ 53\" cannot be placed: its georeferencing is not one this program can "
      "use. (chart error -131)\n"
      "\n"
      "Chart - \"1234\" not found.\nPlease re-load from the original media. (chart error -122)\n");
  EXPECT_EQ(
      ChartErrorReportText({{-122, "1234"}}),
      "Chart - \"1234\" not found.\nPlease re-load from the original media. (chart error -122)\n");
  EXPECT_EQ(ChartErrorReportText({}), "");
  ForgetChartOpenFailure("GB 961");

  int boxes = 0;
  std::function<void()> count = [&] {
    qttest::OnNextModal([&](QWidget* w) {
      ++boxes;
      count();
      if (auto* box = dynamic_cast<CMessageBox*>(w)) box->EndDialog(1);
    });
  };
  count();
  ReportChartErrors(errors, nullptr);
  ReportChartErrors({}, nullptr);
  qttest::CancelPendingModalActions();
  EXPECT_EQ(boxes, 1);
}
