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

CGTIFFChartCatalogueEntry Entry(const std::string& number, const std::string& edition) {
  CGTIFFChartCatalogueEntry e;
  e.m_number = number;
  e.m_name = "Chart " + number;
  e.m_editionDate = edition;
  e.m_scale = 25000;
  e.m_folioMembership = "M1";
  return e;
}

// Installed charts 1121 (Mar 2008) and 2182A (Jun 2009); a package with a
// newer 1121, the same month of 2182A and a chart 60 that is not installed.
struct Charts {
  std::string root = testenv::MakeDir("dlg");
  std::string charts = root + "Charts/";
  std::string package = root + "Spring Update.CHT";
  std::unique_ptr<CGTIFFChartCatalogue> installed;
  Charts() {
    fs::create_directories(charts);
    installed = std::make_unique<CGTIFFChartCatalogue>(charts + "Folio.CAT", true);
    installed->InsertEntry(Entry("1121", "01/03/2008"), false);
    installed->InsertEntry(Entry("2182A", "01/06/2009"), false);
    testenv::WriteFileBytes(charts + "1121/1121.GTX", "old");
    ::chmod((charts + "1121/1121.GTX").c_str(), 0444);
    std::string pkg = root + "pkg/";
    fs::create_directories(pkg + "Charts");
    {
      CGTIFFChartCatalogue update(pkg + "Charts/Folio.CAT", true);
      for (auto [n, ed] :
           {std::pair{"1121", "01/05/2009"}, {"2182A", "15/06/2009"}, {"60", "01/01/2009"}}) {
        testenv::WriteFileBytes(pkg + "Charts/" + n + "/" + n + ".GTX", "new");
        update.InsertEntry(Entry(n, ed), false);
      }
    }
    georeftest::Run("cd " + georeftest::Quote(pkg) + " && zip -qr " + georeftest::Quote(package) +
                    " Charts");
  }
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
  dlg.LoadUpdateFile();
  CListCtrl* list = dlg.GetList();
  ASSERT_EQ(list->GetItemCount(), 3);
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
  EXPECT_EQ(testenv::ReadFileBytes(c.charts + "1121/1121.GTX"), "new");
  EXPECT_FALSE(fs::exists(c.charts + "60"));
  qttest::SaveScreenshot(&dlg, "InstallUpdateDlgInstalled");
  dlg.findChild<QPushButton*>("1")->click();
}

TEST(InstallUpdateDlg, EntriesLeftOutOfThePackageAreNamed) {
  if (georeftest::Run("command -v zip").empty()) GTEST_SKIP() << "zip is not installed";
  Charts c;
  // The same package with an entry that would land outside its folder.
  testenv::WriteFileBytes(c.root + "outside.txt", "escape");
  georeftest::Run("cd " + georeftest::Quote(c.root + "pkg/") + " && zip -q " +
                  georeftest::Quote(c.package) + " ../outside.txt");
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
  dlg.LoadUpdateFile();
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
