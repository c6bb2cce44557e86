// The chart update dialog: start-up refusals, the rows of a loaded package and
// INSTALL.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "controls/ListCtrl.h"
#include "foundation/ChartCatalogue.h"
#include "georef/tests/GeoRefTestSupport.h"
#include "georef/ui/InstallUpdateDlg.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Installed charts 1121 (Mar 2008) and 2182A (Jun 2009); the package
// "Spring Update.CHT" with a newer 1121, the same month of 2182A and a chart
// 60 that is not installed.
struct Charts : georeftest::UpdateCharts {
  explicit Charts(bool escapingEntry = false)
      : UpdateCharts("dlg", "Spring Update.CHT", escapingEntry) {}
};

std::vector<std::string> Row(CListCtrl* list, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < 4; ++c) out.push_back(list->GetItemText(row, c));
  return out;
}

}  // namespace

TEST(InstallUpdateDlg, ListsThePackageAndInstallsNewerCharts) {
  if (georeftest::Run("command -v zip").empty()) GTEST_SKIP() << "zip is not installed";
  Charts c;
  CInstallUpdateDlg dlg;
  dlg.SetCatalogue(c.installed.get());
  dlg.SetChartsFolder(c.charts);
  dlg.SetUpdateFile(c.package);
  ASSERT_TRUE(dlg.OnInitDialog());
  EXPECT_EQ(dlg.windowTitle(), "Updates Installed");
  EXPECT_EQ(dlg.findChild<QLabel*>("1007")->text(), "Spring Update");
  dlg.show();
  // The dialog loads the package itself once it is up.
  CListCtrl* list = dlg.GetList();
  ASSERT_TRUE(qttest::WaitFor([&] { return list->GetItemCount() == 3; }, 30000));
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"1121", "Chart 1121", "Mar 2008", "May 2009"}));
  EXPECT_EQ(Row(list, 1),
            (std::vector<std::string>{"2182A", "Chart 2182A", "Jun 2009", "Jun 2009"}));
  EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"60", "Chart 60", "n\\a", "Jan 2009"}));
  EXPECT_EQ(list->GetItemImage(1), 1);  // current
  EXPECT_EQ(list->GetItemImage(0), 0);
  EXPECT_EQ(list->GetItemImage(2), 0);

  qttest::SaveScreenshot(&dlg, "InstallUpdateDlgLoaded");

  dlg.findChild<QPushButton*>("11")->click();
  EXPECT_EQ(Row(list, 0)[2], "May 2009");
  EXPECT_EQ(list->GetItemImage(0), 1);
  EXPECT_EQ(testenv::ReadFileBytes(c.charts + "1121/1121.GTX"), "new 1121");
  EXPECT_FALSE(fs::exists(c.charts + "60"));
  qttest::SaveScreenshot(&dlg, "InstallUpdateDlgInstalled");
  dlg.findChild<QPushButton*>("1")->click();
}

TEST(InstallUpdateDlg, EntriesLeftOutOfThePackageAreNamed) {
  if (georeftest::Run("command -v zip").empty()) GTEST_SKIP() << "zip is not installed";
  // The same package with an entry that would land outside its folder.
  Charts c(true);
  CInstallUpdateDlg dlg;
  dlg.SetCatalogue(c.installed.get());
  dlg.SetChartsFolder(c.charts);
  dlg.SetUpdateFile(c.package);
  ASSERT_TRUE(dlg.OnInitDialog());
  std::string box;
  qttest::OnNextModal([&](QWidget* w) {
    box = qttest::DumpControlTree(w);
    w->close();
  });
  ASSERT_TRUE(qttest::WaitFor([&] { return !box.empty(); }, 30000));
  EXPECT_NE(box.find("could not be unpacked"), std::string::npos) << box;
  EXPECT_NE(box.find("../outside.txt"), std::string::npos) << box;
  EXPECT_EQ(dlg.GetList()->GetItemCount(), 3);  // the charts are listed all the same
}

TEST(InstallUpdateDlg, EndsWithoutAnInstalledCatalogue) {
  std::string dir = testenv::MakeDir("nocat");
  CInstallUpdateDlg dlg;
  dlg.SetChartsFolder(dir);
  qttest::OnNextModal([](QWidget* box) {
    EXPECT_NE(qttest::DumpControlTree(box).find("No Chart Catalogue Found"), std::string::npos);
    box->close();
  });
  EXPECT_FALSE(dlg.OnInitDialog());

  CGTIFFChartCatalogue empty(dir + "Folio.CAT", true);
  dlg.SetCatalogue(&empty);
  qttest::OnNextModal([](QWidget* box) {
    EXPECT_NE(qttest::DumpControlTree(box).find("No Charts Installed"), std::string::npos);
    box->close();
  });
  EXPECT_FALSE(dlg.OnInitDialog());
}
