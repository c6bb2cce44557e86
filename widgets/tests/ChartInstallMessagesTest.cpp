#include "widgets/ChartInstallMessages.h"

#include <gtest/gtest.h>

#include <QApplication>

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
  EXPECT_EQ(seen.text,
            "Chart - \"1234\" not found.\nPlease re-load from the original media. [-122].\n");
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
