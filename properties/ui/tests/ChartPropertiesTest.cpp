// The chart properties of synthesized charts: catalogue values and the
// general notices and corrections as rich text.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdio>
#include <fstream>

#include "chartframework/tests/ChartTestSupport.h"
#include "chartframework/ui/MapolinDoc.h"
#include "controls/ControlsStrings.h"
#include "navigation/objects/ChartCorrection.h"
#include "properties/RichTextDocument.h"
#include "properties/tests/UnrtfText.h"
#include "properties/ui/ChartProperties.h"
#include "properties/ui/tests/SheetTestSupport.h"
#include "widgets/RichTextCtrl.h"

using namespace sheettest;

namespace {

std::string WriteChart(const std::string& name, const std::string& edition,
                       const std::string& print) {
  chartwriter::ChartSpec spec = charttest::MercatorChart(80, 60);
  chartwriter::CatalogueFacts facts;
  facts.number = "ZR 101";
  facts.title = "Approaches to Test Harbour";
  facts.area = "South Coast";
  facts.scale = 3500;
  facts.depthUnit = 1;
  facts.editionDate = edition;
  facts.printDate = print;
  spec.keys.push_back(
      chartwriter::AsciiKey(ChartCatalogueGeoKey, chartwriter::CatalogueRecord(facts)));
  const std::string path = testenv::MakeDir(name) + "CHART.tif";
  EXPECT_TRUE(chartwriter::WriteChart(path, spec));
  return path;
}

template <class Item, class List>
void AddItem(List& list, const std::string& title, const std::string& body, tagXY where) {
  Item item;
  item.m_sLabelText = title;
  item.m_sFullText = body;
  SetChartItemPosition(&item, &where);
  list.Add(&item);
}

std::string Label(CPropertyPage* page, int id) {
  return FindControl<QLabel>(page, id)->text().toStdString();
}

}  // namespace

TEST(ChartProperties, GeneralNoticesAndCorrectionsOfASynthesizedChart) {
  CMapolinDoc doc;
  ASSERT_EQ(doc.LoadChart(WriteChart("chart1", "17111998", "05032004")), 1);
  CChartNoteList notes;
  CChartCorrectionList corrections;
  AddItem<CChartNote>(notes, "Notice 1", "Keep clear of\r\nthe dredged channel", {0, 0});
  AddItem<CChartNote>(notes, "Local", "Tied to a place", {0.01, 0.8});
  AddItem<CChartNote>(notes, "Notice 2", "Magnetic 3\xC2\xB0 W {2004}", {0, 0});
  AddItem<CChartCorrection>(corrections, "NM 12/04", "Light altered", {0, 0});
  AddItem<CChartCorrection>(corrections, "NM 13/04", "Wreck", {0.02, 0.8});

  std::string noticesDoc, correctionsDoc;
  OnSheet([&](CPropertySheet* sheet) {
    CPropertyPage* general = sheet->GetPage(0);
    EXPECT_EQ(Label(general, IDC_CHART_NUMBER), "ZR 101");
    EXPECT_EQ(Label(general, IDC_CHART_NAME), "Approaches to Test Harbour");
    EXPECT_EQ(Label(general, IDC_CHART_AREA), "South Coast");
    EXPECT_EQ(Label(general, IDC_CHART_SCALE), "1:3500");
    EXPECT_EQ(Label(general, IDC_CHART_DATUM), "WGS84");
    EXPECT_EQ(Label(general, IDC_CHART_DEPTH_UNITS), "Metres");
    EXPECT_EQ(Label(general, IDC_CHART_EDITION), "1998");
    EXPECT_EQ(Label(general, IDC_CHART_PRINT), "March 2004");
    qttest::SaveScreenshot(sheet, "ChartProperties_General");
    ASSERT_TRUE(sheet->SetActivePage(1));
    noticesDoc = PageOf<CChartPropertiesTextPP>(sheet, 1)->GetDocument();
    qttest::SaveScreenshot(sheet, "ChartProperties_Notices");
    ASSERT_TRUE(sheet->SetActivePage(2));
    correctionsDoc = PageOf<CChartPropertiesTextPP>(sheet, 2)->GetDocument();
    const QString shown = PageOf<CChartPropertiesTextPP>(sheet, 2)->GetControl()->toPlainText();
    EXPECT_TRUE(shown.contains("Light altered"));
    EXPECT_FALSE(shown.contains("Wreck"));
    qttest::SaveScreenshot(sheet, "ChartProperties_Corrections");
    EXPECT_EQ(FindControl<QPushButton>(sheet, IDCANCEL), nullptr);
    Press(sheet, IDOK);
  });
  EXPECT_EQ(DisplayChartProperties(&doc, &notes, &corrections), IDOK);
  EXPECT_EQ(noticesDoc,
            RichTextHeader() +
                "Notice 1\\par Keep clear of\\par the dredged channel\\par \\par Notice 2\\par "
                "Magnetic 3\\'b0 W {2004}\\par }");
  EXPECT_EQ(correctionsDoc, RichTextHeader() + "NM 12/04\\par Light altered\\par }");
  // An independent reader gets the plain text back, degree sign included.
  EXPECT_EQ(
      Unrtf(noticesDoc),
      "Notice 1\nKeep clear of\nthe dredged channel\n\nNotice 2\nMagnetic 3\xC2\xB0 W 2004\n");
  EXPECT_EQ(Unrtf(correctionsDoc), "NM 12/04\nLight altered\n");
  EXPECT_EQ(
      noticesDoc.rfind(
          "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fnil\\fcharset0 ", 0),
      0u);
}

TEST(ChartProperties, EmptyDateAndNoChart) {
  CMapolinDoc doc;
  ASSERT_EQ(doc.LoadChart(WriteChart("chart2", "", "05032004")), 1);
  OnSheet([](CPropertySheet* sheet) {
    EXPECT_EQ(Label(sheet->GetPage(0), IDC_CHART_EDITION), controls::NoValueText());
    Press(sheet, IDOK);
  });
  EXPECT_EQ(DisplayChartProperties(&doc, nullptr, nullptr), IDOK);

  // Without a chart the text pages stay empty.
  CMapolinDoc empty;
  CChartNoteList notes;
  AddItem<CChartNote>(notes, "Notice", "Body", {0, 0});
  OnSheet([](CPropertySheet* sheet) {
    ASSERT_TRUE(sheet->SetActivePage(1));
    EXPECT_EQ(PageOf<CChartPropertiesTextPP>(sheet, 1)->GetDocument(), "");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(DisplayChartProperties(&empty, &notes, nullptr), IDOK);
}
