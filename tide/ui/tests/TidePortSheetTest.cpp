// The tidal port sheet: its pages by the blocks in use, the constants with
// their markers, the co-tidal page's enabling rule, the standard port page,
// and the list of ports that opens the sheet.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>

#include "controls/EditAngle.h"
#include "controls/EditClock.h"
#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "controls/MyPropertySheet.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"
#include "tide/tools/TideFileWriter.h"
#include "tide/ui/PortComboBoxes.h"
#include "tide/ui/TidePortSheet.h"

using namespace tidetest;

namespace {

constexpr int kTidePortSheetYear = 2024;

class TidePortSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dover = Port("0001", "DOVER");
    dover.gM2 = 123.7;
    dover.gS2 = 123.7;
    dover.gK1 = 45.9;
    dover.zone = -100;
    dover.f4 = 12.6;
    dover.F4 = 0.25;
    dover.f6 = -33.4;
    dover.F6 = 0.125;
    WriteStreamYear(kTidePortSheetYear, {dover, Port("0002", "Calais")});
    double months[13];
    for (int i = 0; i < 13; ++i) months[i] = 0.1 * i - 0.3;
    Write("Seasonal", kTidePortSheetYear,
          {tidewriter::EncodeSeasonalRecord("0001", "0001", months)});
    Write("M2", kTidePortSheetYear,
          {tidewriter::EncodeConstituentRecord("0001", "g", months),
           tidewriter::EncodeConstituentRecord("0001", "Hm", months)});
    Write("S2", kTidePortSheetYear,
          {tidewriter::EncodeConstituentRecord("0001", "g", months),
           tidewriter::EncodeConstituentRecord("0001", "Hm", months)});
    double levels[8] = {3.1, 3.0, 2.9, 2.8, 2.7, 2.6, 2.5, 2.4};
    Write("TableVI", kTidePortSheetYear, {tidewriter::EncodeTableVIRecord("0001", 2, 3.0, levels)});
    engine.SetYear(kTidePortSheetYear);
    ASSERT_EQ(engine.GetPortCount(), 2);
  }
  std::vector<std::string> Tabs(CMyPropertySheet* sheet) {
    std::vector<std::string> t;
    for (int i = 0; i < sheet->GetTabControl()->count(); ++i)
      t.push_back(sheet->GetTabControl()->tabText(i).toStdString());
    return t;
  }
  CTideEngine engine;
};

}  // namespace

TEST_F(TidePortSheetTest, PagesFollowTheBlocksInUse) {
  CTidalPort* dover = engine.GetPorts()[0];
  CTidalPort* calais = engine.GetPorts()[1];
  {
    CTidalPortSheet plain(calais);
    EXPECT_EQ(Tabs(plain.GetSheet()), (std::vector<std::string>{"Details", "Constants"}));
    EXPECT_EQ(plain.GetSheet()->windowTitle(), "0002 Calais");
  }
  CTidalPortSheet sheet(dover);
  CMyPropertySheet* s = sheet.GetSheet();
  EXPECT_EQ(Tabs(s),
            (std::vector<std::string>{"Details", "Constants", "Mean Level", "M2 g", "M2 Hm", "S2 g",
                                      "S2 Hm", "Shallow Water Correction"}));
  qttest::OnNextModal([&](QWidget* w) {
    for (int i = 0; i < s->GetPageCount(); ++i) {
      s->SetActivePage(i);
      qttest::SaveScreenshot(w, "tide_port_sheet_page" + std::to_string(i + 1));
    }
    // Details.
    s->SetActivePage(0);
    EXPECT_EQ(FindControl<QLineEdit>(w, 32155)->text(), "DOVER");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19714)->text(), "0001");
    EXPECT_TRUE(FindControl<QLineEdit>(w, 32324)->isReadOnly());
    EXPECT_EQ(FindControl<QLineEdit>(w, 32155)->palette().color(QPalette::Base),
              QColor(0xFF, 0xFF, 0x99));
    // Constants: markers for the seasonal and Table VI blocks.
    s->SetActivePage(1);
    EXPECT_EQ(FindControl<QLineEdit>(w, 19443)->text(), "w");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19440)->text(), "v");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19461)->text(), "v");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19435)->text().trimmed(), "45.0");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19428)->text().trimmed(), "12.0");   // f4
    EXPECT_EQ(FindControl<QLineEdit>(w, 19430)->text().trimmed(), "0.250");  // F4
    EXPECT_EQ(FindControl<QLineEdit>(w, 19429)->text().trimmed(), "-33.0");  // f6
    EXPECT_EQ(FindControl<QLineEdit>(w, 19431)->text().trimmed(), "0.125");  // F6
    // A marker is no faulty value: the field keeps its pale yellow ground.
    EXPECT_TRUE(FindControl<QLineEdit>(w, 19443)->styleSheet().isEmpty());
    // Seasonal and shallow water values.
    s->SetActivePage(2);
    EXPECT_EQ(FindControl<QLineEdit>(s->GetPage(2), 19463)->text().trimmed(), "-0.3");
    EXPECT_EQ(FindControl<QLineEdit>(s->GetPage(2), 19475)->text().trimmed(), "0.9");
    s->SetActivePage(7);
    EXPECT_EQ(FindControl<QLineEdit>(w, 19448)->text().trimmed(), "2");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19403)->text().trimmed(), "3.00");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19422)->text().trimmed(), "2.40");
    s->EndDialog(IDOK);
  });
  sheet.DoModal();

  // Without the seasonal blocks the phases are numbers: M2 g as stored,
  // S2 g cut to whole degrees.
  dover->m_seasonalM2g.use = 0;
  dover->m_seasonalS2g.use = 0;
  CTidalPortSheet again(dover);
  qttest::OnNextModal([&](QWidget* w) {
    again.GetSheet()->SetActivePage(1);
    EXPECT_EQ(FindControl<QLineEdit>(w, 19440)->text().trimmed(), "123.7");
    EXPECT_EQ(FindControl<QLineEdit>(w, 19461)->text().trimmed(), "123.0");
    again.GetSheet()->EndDialog(IDOK);
  });
  again.DoModal();
}

TEST_F(TidePortSheetTest, SelectPortChangesTheEnginesPortAtOnce) {
  ASSERT_EQ(engine.GetCurrentPortIndex(), 0);
  qttest::OnNextModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Selet Port");
    auto* name = FindControl<CPortNameComboBoxEx>(w, 19719);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->currentIndex(), 0);
    name->setCurrentIndex(1);
    emit name->activated(1);
    EXPECT_EQ(engine.GetCurrentPortIndex(), 1);
    EXPECT_EQ(FindControl<CPortNumberComboBoxEx>(w, 19720)->currentText(), "0002");
    qttest::SaveScreenshot(w, "tide_select_port");
    FindControl<QPushButton>(w, IDCANCEL) ? FindControl<QPushButton>(w, IDCANCEL)->click()
                                          : static_cast<CDialog*>(w)->EndDialog(IDCANCEL);
  });
  SelectTidalPort(&engine);
  EXPECT_EQ(engine.GetCurrentPortIndex(), 1);  // cancelling does not undo it
}

TEST_F(TidePortSheetTest, CoTidalEnablingRuleAndLatPage) {
  CoTidalDef rec{1, 3600 * 2.5, 4.2, 1, 3600 * 8.0, 1.9};
  CCoTidalPP page;
  page.SetData(&rec);
  double lat = -0.4;
  CLatCorrectionPP latPage;
  latPage.SetData(&lat);
  CMyPropertySheet sheet("Co-tidal", 1, nullptr, 0);
  sheet.AddPage(&page);
  sheet.AddPage(&latPage);
  qttest::OnNextModal([&](QWidget* w) {
    EXPECT_TRUE(page.m_pMLWI->isEnabled());
    EXPECT_TRUE(page.m_pUseMLWI->isEnabled());
    EXPECT_EQ(page.m_pMHWI->time(), QTime(2, 30));
    qttest::SaveScreenshot(w, "tide_cotidal_page");
    page.m_pUseMHWI->click();  // off
    EXPECT_EQ(rec.useMHWI, 0);
    EXPECT_FALSE(page.m_pUseMLWI->isEnabled());
    EXPECT_FALSE(page.m_pMLWI->isEnabled());
    EXPECT_FALSE(page.m_pMSR->isEnabled());
    EXPECT_TRUE(page.m_pUseMHWI->isEnabled());
    page.m_pUseMHWI->click();
    page.m_pUseMLWI->click();  // MLWI off
    EXPECT_TRUE(page.m_pUseMLWI->isEnabled());
    EXPECT_FALSE(page.m_pMNR->isEnabled());
    EXPECT_TRUE(page.m_pMSR->isEnabled());
    page.m_pMSR->setText("5.5");
    page.m_pMSR->m_bEntered = true;
    sheet.SetActivePage(1);
    EXPECT_EQ(FindControl<QLineEdit>(w, 19437)->text().trimmed(), "-0.4");
    qttest::SaveScreenshot(w, "tide_lat_page");
    sheet.EndDialog(IDOK);
  });
  sheet.DoModal();
  EXPECT_DOUBLE_EQ(rec.MSR, 5.5);
  EXPECT_DOUBLE_EQ(rec.MHWI, 2.5 * 3600);
}

TEST_F(TidePortSheetTest, DoubleClickInThePortListOpensTheSheet) {
  CListPortsDlg dlg;
  dlg.SetData(&engine.GetPorts());
  std::string opened;
  qttest::OnNextModal([&](QWidget* w) {
    auto* list = FindControl<CMyListCtrl>(w, 19713);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 1), "Calais");
    EXPECT_EQ(list->GetItemImage(0), 1);  // DOVER: a standard port
    EXPECT_EQ(list->GetItemImage(1), 0);
    qttest::SaveScreenshot(w, "tide_list_ports");
    qttest::OnNextModal([&](QWidget* sheet) {
      opened = sheet->windowTitle().toStdString();
      static_cast<CDialog*>(sheet)->EndDialog(IDOK);
    });
    emit list->doubleClicked(1, 0);
    static_cast<CDialog*>(w)->EndDialog(IDOK);
  });
  dlg.DoModal();
  EXPECT_EQ(opened, "0002 Calais");
}
