// The value boxes and the six wreck pages, offscreen: what each page shows
// and hides for a full and a sparse record and for the awkward cases between
// them, the sheet's page count, and the box background under the night
// palette. Every page and the sheet leave a screenshot and a control dump.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "controls/MyPropertySheet.h"
#include "foundation/ColourPalette.h"
#include "platform/qt/QtDC.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/Wreck.h"
#include "wrecks/ui/WreckPropertyPages.h"
#include "wrecks/ui/WreckValueStatic.h"

namespace {

// A record text with '|' standing for the field separator.
CWreck WreckPropertyPagesDecoded(std::string text) {
  // The swap is one character for one, so the text keeps its length and the size passed to Decode
  // still fits.
  for (char& c : text)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  CWreck w;
  // A failed decode is reported with the text but does not stop the test: the wreck comes back as
  // Decode left it, and later checks may then fail as well.
  EXPECT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size())) << text;
  return w;
}

// Every value the pages can show.
CWreck FullRecord() {
  // Each field is two digits followed directly by its value, ended by the separator. "26Anna
  // Kristina|" is field 26, which the General page shows in box 32155, and "25 1950|" is field 25,
  // shown on the History page in box 1063. The literals join into one text, so a field may run
  // over a line break, as "09 100" does.
  CWreck w = WreckPropertyPagesDecoded(
      "FE4711 Wreck|01 2|03LIVE|04 18|05 1|0651.12,1.31|07OGB|0851.1205,1.3088|09 "
      "100|1251.1,1.3|13DGPS|"
      "14 2|15 5.5|16 12.4|17 0.8|18 3.2|19 3|20 2|21 0.5|22 28|23 3|24 23|25 1950|26Anna Kristina|"
      "27Steamship|28Norwegian|29 85.3|30 12|31 5.4|35 200.7|36 1450|37 1|38Coal|39 1|40 1|"
      "4114/02/1918|42 1|49 1.5|50 20|51 45|52Debris spread to the north|60Buoy|"
      "61Torpedoed in fog.|62Surveyed by side scan sonar.|63Lies on her port side.|64WK|"
      "65Charted as dangerous wreck.|6601/03/2020|6702/04/2019|");
  // These five are set after decoding, so nothing Decode writes can replace them.
  w.SetSonarLength(80);
  w.SetSonarWidth(14);
  w.SetShadowHeight(4);
  w.SetSonarSignalStrength(2);
  w.SetBottomTexture(3);
  return w;
}

// An obstruction with hardly anything: a name and its position.
CWreck SparseRecord() { return WreckPropertyPagesDecoded("FE90 Obstn|02 7|0651.2,1.4|26Snag|"); }

// Asks whether the control would show if the page did, so a control inside a hidden group counts
// as hidden too. An id the page lacks fails the test here and returns false, so a check that
// something is hidden cannot pass on a mistyped id.
bool Shown(CWreckPage& page, int id) {
  QWidget* w = page.Control(id);
  EXPECT_NE(w, nullptr) << id;
  return w && w->isVisibleTo(&page);
}

// The text is read according to the widget's kind. An unknown id or any other kind of widget gives
// "?", because qobject_cast passes null through, so a wrong id shows up as a failed comparison
// instead of a crash.
std::string Text(CWreckPage& page, int id) {
  QWidget* w = page.Control(id);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText().toStdString();
  return "?";
}

// A page filled with the record, shown at a usual size.
template <class Page>
std::unique_ptr<Page> Filled(CWreck* w) {
  // The page gets only a pointer to the record. The tests declare the record before the page, so
  // it outlives the page. Events run last so that the layout has settled before a test reads
  // geometry or takes a screenshot.
  auto page = std::make_unique<Page>();
  page->SetData(w);
  page->resize(420, 520);
  page->show();
  page->UpdateDisplay();
  qttest::ProcessEvents();
  return page;
}

}  // namespace

TEST(WreckValueStatic, ShowsWithOneBlankOrHidesWithItsCaption) {
  QWidget parent;
  auto* caption = new QLabel("Name", &parent);
  auto* value = new CWreckValueStatic(&parent, 1013);
  // isVisible is true only when the parents are shown as well, so without this every visibility
  // check below would read false.
  parent.show();
  struct Case {
    const char* text;
    bool shown;
    const char* box;
  };
  // The order matters: the last case follows two that hide the box, so it also proves that box and
  // caption come back. " Wreck" shows that a text already starting with a blank does not get a
  // second one.
  const Case cases[] = {{"Wreck", true, " Wreck"},
                        {" Wreck", true, " Wreck"},
                        {"", false, nullptr},
                        {nullptr, false, nullptr},
                        {"Anna", true, " Anna"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShowWreckValue(value, c.text, caption), c.shown) << (c.text ? c.text : "null");
    EXPECT_EQ(value->isVisible(), c.shown);
    EXPECT_EQ(caption->isVisible(), c.shown);
    if (c.box) {
      EXPECT_EQ(value->text().toStdString(), c.box);
    }
  }
  // Without a caption only the box changes.
  EXPECT_FALSE(ShowWreckValue(value, "", nullptr));
  // The last case above left the caption visible, so finding it still visible shows that the call
  // with a null caption left it alone.
  EXPECT_FALSE(value->isVisible());
  EXPECT_TRUE(caption->isVisible());
}

TEST(WreckValueStatic, BackgroundDimsWithTheNightPaletteAtTheNextRepaint) {
  SaveSystemColours();
  CWreckValueStatic box(nullptr, 1);
  box.resize(120, 24);
  ShowWreckValue(&box, "Wreck");
  box.show();
  // grab draws the box anew at each call, so every sample uses the palette set at that moment. For
  // the 120 by 24 box the pixel is at 114, 12.
  auto centreRight = [&box] {
    // Right of the text, inside the frame.
    return box.grab().toImage().pixelColor(box.width() - 6, box.height() / 2);
  };
  EXPECT_EQ(centreRight(), QColor(255, 255, 255));
  SetColourPalette(2);
  // Must come after the palette change, as the mapping depends on the palette in force. The check
  // that the result is no longer white keeps the two comparisons after it from passing when
  // nothing has dimmed.
  const COLORREF night = MapPaletteColour(0xFFFFFF);
  EXPECT_NE(night, 0xFFFFFFu);
  EXPECT_EQ(CWreckValueStatic::BackgroundColour(), night);
  EXPECT_EQ(centreRight(), CQtDC::ToQColor(night));
  qttest::SaveScreenshot(&box, "WreckValueStatic_night");
  // The palette is shared by the whole program, so it is put back here; the same box must then
  // draw white again without being refilled.
  ResetColourPalette();
  EXPECT_EQ(centreRight(), QColor(255, 255, 255));
}

TEST(WreckPages, FullRecordShowsEveryValueOnSixPages) {
  CWreck w = FullRecord();
  auto general = Filled<CWreckGeneralPP>(&w);
  EXPECT_EQ(Text(*general, 32155), " Anna Kristina");
  EXPECT_EQ(Text(*general, 1072), " Norwegian");
  for (int id :
       {1090, 1083, 1073, 1084, 1085, 1141, 1280, 1279, 1281, 1076, 1077, 1079, 1078, 1080, 1075})
    EXPECT_TRUE(Shown(*general, id)) << id;
  // A label can be visible and still have no image, so the pixmap itself is checked too.
  EXPECT_FALSE(static_cast<QLabel*>(general->Control(1279))->pixmap().isNull());
  qttest::SaveScreenshot(general.get(), "WreckGeneral_full");

  auto position = Filled<CWreckPositionPP>(&w);
  for (int id : {1102, 1010, 1011, 1012, 1093, 1013, 1104, 1277, 1174, 1075, 1052, 1050, 1051})
    EXPECT_TRUE(Shown(*position, id)) << id;
  // Comparing with the record's own text would also pass if both were empty, hence the second
  // check.
  EXPECT_EQ(Text(*position, 1010), w.GetHorizontalDatumStr());
  EXPECT_FALSE(Text(*position, 1010).empty());
  EXPECT_EQ(Text(*position, 1013), "WGS84 Datum - Original");
  qttest::SaveScreenshot(position.get(), "WreckPosition_full");

  auto seabed = Filled<CWreckSeabedPP>(&w);
  for (int id : {1024, 1027, 1028, 1026, 1025, 1022, 19423, 1015, 1054, 1108, 32387, 1278})
    EXPECT_TRUE(Shown(*seabed, id)) << id;
  EXPECT_EQ(Text(*seabed, 1028), "Lowest Astronomical Tide");
  EXPECT_FALSE(Shown(*seabed, 1055));  // no sediment thickness in a record
  qttest::SaveScreenshot(seabed.get(), "WreckSeabed_full");

  auto survey = Filled<CWreckSurveyPP>(&w);
  for (int id : {1131, 1136, 1140, 1041, 1034, 1035, 1036, 1039, 1037, 1038, 1066, 1058})
    EXPECT_TRUE(Shown(*survey, id)) << id;
  // Long texts come back exactly as the record holds them, without the leading blank that the
  // value boxes put before theirs.
  EXPECT_EQ(Text(*survey, 1058), "Surveyed by side scan sonar.");
  qttest::SaveScreenshot(survey.get(), "WreckSurvey_full");

  auto history = Filled<CWreckHistoryPP>(&w);
  for (int id : {1045, 1042, 1063, 1043, 1066}) EXPECT_TRUE(Shown(*history, id)) << id;
  EXPECT_EQ(Text(*history, 1063), " 1950");
  qttest::SaveScreenshot(history.get(), "WreckHistory_full");

  auto charting = Filled<CWreckChartingPP>(&w);
  for (int id : {1117, 1068, 1116, 1069}) EXPECT_TRUE(Shown(*charting, id)) << id;
  EXPECT_EQ(Text(*charting, 1069), "Charted as dangerous wreck.");
  qttest::SaveScreenshot(charting.get(), "WreckCharting_full");
}

TEST(WreckPages, SparseRecordHidesEverythingItLacks) {
  CWreck w = SparseRecord();
  auto general = Filled<CWreckGeneralPP>(&w);
  EXPECT_TRUE(Shown(*general, 32155));
  // Obstruction category only: no category text, so the value, its caption
  // and its icon go, and with nothing else the group goes too.
  for (int id : {1003, 1086, 1280, 1141, 1076, 1075, 1072, 1081, 1073, 1013, 1083})
    EXPECT_FALSE(Shown(*general, id)) << id;
  qttest::SaveScreenshot(general.get(), "WreckGeneral_sparse");

  auto position = Filled<CWreckPositionPP>(&w);
  // This record has field 06 but no field 08, so the box for the chart position shows while 1013,
  // filled from the WGS 84 position, stays hidden. The test of the position groups below covers
  // the opposite case.
  EXPECT_TRUE(Shown(*position, 1010));
  for (int id : {1102, 1093, 1013, 1104, 1277, 1174, 1075})
    EXPECT_FALSE(Shown(*position, id)) << id;
  qttest::SaveScreenshot(position.get(), "WreckPosition_sparse");

  auto seabed = Filled<CWreckSeabedPP>(&w);
  for (int id : {1024, 1027, 1028, 1054, 1108}) EXPECT_FALSE(Shown(*seabed, id)) << id;
  EXPECT_TRUE(Shown(*seabed, 1278));  // the submerged symbol always shows
  qttest::SaveScreenshot(seabed.get(), "WreckSeabed_sparse");

  // The position check below relies on Filled having shown the page and run the events, since only
  // then has the layout moved the details up.
  auto survey = Filled<CWreckSurveyPP>(&w);
  for (int id : {1131, 1136, 1140}) EXPECT_FALSE(Shown(*survey, id)) << id;
  // The surveying details start where the sonar group would.
  EXPECT_EQ(survey->Control(1058)->geometry().top(), survey->layout()->contentsMargins().top());
  qttest::SaveScreenshot(survey.get(), "WreckSurvey_sparse");

  auto history = Filled<CWreckHistoryPP>(&w);
  for (int id : {1045, 1042, 1113, 1063, 1043, 1066}) EXPECT_FALSE(Shown(*history, id)) << id;
  qttest::SaveScreenshot(history.get(), "WreckHistory_sparse");
}

TEST(WreckPages, PositionGroupsFollowWhichPositionsTheRecordHas) {
  // WGS 84 position, no chart position.
  CWreck w = WreckPropertyPagesDecoded("FE5 Wreck|0851.1,1.3|09 6|");
  auto position = Filled<CWreckPositionPP>(&w);
  EXPECT_FALSE(Shown(*position, 1010));
  EXPECT_FALSE(Shown(*position, 1011));
  EXPECT_TRUE(Shown(*position, 1013));
  EXPECT_TRUE(Shown(*position, 1014));
  // Field 09 holds 6 here and 100 in the full record, whose title ends in "Original" instead.
  EXPECT_EQ(Text(*position, 1013), "WGS84 Datum - Block Shift");
  qttest::SaveScreenshot(position.get(), "WreckPosition_wgs84only");
}

TEST(WreckPages, ConspicuityBoxesFollowEachRecordBothWays) {
  // Field 40 alone ticks box 1051 and field 39 alone ticks 1050. Either one brings up both boxes,
  // so the unticked box is seen as a plain no.
  CWreck radar = WreckPropertyPagesDecoded("FE6 Wreck|40 1|");
  auto position = Filled<CWreckPositionPP>(&radar);
  // These pointers are used again after each refill, so the page has to update its existing boxes
  // and not create new ones.
  auto* visual = static_cast<QCheckBox*>(position->Control(1050));
  auto* radarBox = static_cast<QCheckBox*>(position->Control(1051));
  EXPECT_TRUE(Shown(*position, 1050));
  EXPECT_TRUE(Shown(*position, 1051));
  EXPECT_FALSE(visual->isChecked());
  EXPECT_TRUE(radarBox->isChecked());
  EXPECT_FALSE(Shown(*position, 1052));
  EXPECT_TRUE(Shown(*position, 1075));
  qttest::SaveScreenshot(position.get(), "WreckPosition_radaronly");

  // Refilled for another wreck (as the docked tab bar does): no tick of the
  // previous record stays.
  CWreck visualOnly = WreckPropertyPagesDecoded("FE7 Wreck|39 1|");
  position->SetData(&visualOnly);
  position->UpdateDisplay();
  EXPECT_TRUE(visual->isChecked());
  EXPECT_FALSE(radarBox->isChecked());
  // Only a name: with neither field present both boxes must go, along with 1075, although the two
  // earlier fills had shown them.
  CWreck none = WreckPropertyPagesDecoded("FE8 Wreck|26X|");
  position->SetData(&none);
  position->UpdateDisplay();
  EXPECT_FALSE(Shown(*position, 1050));
  EXPECT_FALSE(Shown(*position, 1075));
}

// Field 35 alone must bring up 1076 and its own box 24182, while the other dimension boxes stay
// hidden.
TEST(WreckPages, DimensionsShowWithOrientationAlone) {
  CWreck w = WreckPropertyPagesDecoded("FE9 Wreck|35 200.7|");
  auto general = Filled<CWreckGeneralPP>(&w);
  EXPECT_TRUE(Shown(*general, 1076));
  EXPECT_TRUE(Shown(*general, 24182));
  for (int id : {1017, 1019, 1032, 1077, 1079, 1078}) EXPECT_FALSE(Shown(*general, id)) << id;
  qttest::SaveScreenshot(general.get(), "WreckGeneral_orientationonly");
}

TEST(WreckPropertySheet, ChartingPageOnlyWithSomethingToChart) {
  struct Case {
    const char* name;
    CWreck wreck;
    int pages;
  };
  // Field 64 or field 65 is each enough for the sixth page. The sparse record has neither and
  // stays at five.
  Case cases[] = {{"full", FullRecord(), 6},
                  {"sparse", SparseRecord(), 5},
                  {"symbols", WreckPropertyPagesDecoded("FE11 Wreck|64WK|"), 6},
                  {"comments", WreckPropertyPagesDecoded("FE12 Wreck|65Lit buoy nearby|"), 6}};
  for (Case& c : cases) {
    // Stays at -1 if no sheet opens or the window is of another type, so the page count check then
    // fails.
    int pages = -1;
    std::string title;
    std::string lastCaption;
    // Has to be set up before DisplayWreckProperties, which returns only once the sheet is closed.
    // The callback runs while the sheet is open and copies out what is checked afterwards, when
    // the sheet can no longer be asked.
    qttest::OnNextModal([&](QWidget* window) {
      auto* sheet = qobject_cast<CMyPropertySheet*>(window);
      ASSERT_NE(sheet, nullptr);
      pages = sheet->GetPageCount();
      title = sheet->windowTitle().toStdString();
      lastCaption = sheet->GetPage(pages - 1)->GetCaption();
      if (std::string(c.name) == "full") {
        for (int i = 0; i < pages; ++i) {
          sheet->SetActivePage(i);
          qttest::ProcessEvents();
          qttest::SaveScreenshot(sheet, "WreckPropertySheet_" + sheet->GetPage(i)->GetCaption());
        }
        sheet->SetActivePage(0);
      }
      if (std::string(c.name) == "sparse")
        qttest::SaveScreenshot(sheet, "WreckPropertySheet_sparse");
      // Closes the sheet so that the call below returns.
      sheet->EndDialog(IDOK);
    });
    DisplayWreckProperties(&c.wreck);
    EXPECT_EQ(pages, c.pages) << c.name;
    EXPECT_EQ(title, c.wreck.GetObjectIDStr()) << c.name;
    // With five pages the last one is History, which shows that Charting is the page left out and
    // that it otherwise comes last.
    EXPECT_EQ(lastCaption, c.pages == 6 ? "Charting" : "History") << c.name;
  }
  // No callback is set up for this call, so it has to return by itself without opening a sheet.
  DisplayWreckProperties(nullptr);  // nothing to show, nothing shown
}
