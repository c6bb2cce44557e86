// The wreck examination report form, offscreen: a Display and a Save without
// edits change nothing (also what the form cannot show exactly), each edit
// reaches its field, the orientation axis, the captions and pickers that
// follow the two boxes, and Erase working on the form's copy only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "foundation/NoValue.h"
#include "platform/core/Text.h"
#include "testsupport/qt/QtTestSupport.h"
#include "wrecks/Wreck.h"
#include "wrecks/ui/WreckReportDlg.h"

namespace {

constexpr double kDeg = 0.017453292519943;

CWreck WreckReportDlgDecoded(std::string text) {
  for (char& c : text)
    if (c == '|') c = static_cast<char>(kWreckFieldSeparator);
  CWreck w;
  EXPECT_TRUE(w.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  return w;
}

// Values the form shows only roughly or not at all.
CWreck Awkward() {
  CWreck w = WreckReportDlgDecoded(
      "FE4711 Wreck|0651.123456,1.312345|0851.1205,1.3088|13EDM|19 7|22 17|26Anna|"
      "60Buoy|61Lost in fog.|63Intact.|");
  w.SetWgs84Flag(false);
  w.SetHeight(3.14159f);
  w.SetDepth(12.345f);
  w.SetSonarLength(80.125f);
  w.SetSonarWidth(14.5f);
  w.SetShadowHeight(4.004f);
  w.SetExactLength(true);
  w.SetOrientation(200.7f);
  w.SetSonarSignalStrength(9);  // no item of the list
  w.SetMagneticAnomaly(2);
  w.SetBottomTexture(10);  // listed as "n/a"
  w.SetScourDepth(1.555f);
  w.SetScourLength(20);
  w.SetScourOrientation(45.25f);
  w.SetDebrisLength(30.333f);
  w.SetDebrisDirection(90.5f);
  w.SetGeneralArea("Dover Strait");
  w.SetDepthDate(45, 2026);
  w.SetTimeDepth(50000);  // 13:53:20, beyond what 16 bits hold
  w.SetLocatedDate(100, 2025);
  w.SetExaminedDate(101, 2025);
  w.SetDived(true);
  return w;
}

// Every field the form touches, as text.
std::vector<std::string> Fields(const CWreck& w) {
  return {
      Format("%d %d %d", w.GetExactWidth(), w.GetExactLength(), w.GetExactHeight()),
      Format("%.9g %.9g %.9g %.9g", w.GetSonarLength(), w.GetSonarWidth(), w.GetShadowHeight(),
             w.GetOrientation()),
      Format("%d %d %d %d", w.GetSonarSignalStrength(), w.GetMagneticAnomaly(),
             w.GetBottomTexture(), w.GetDived()),
      w.GetPositionMethodCode() + Format(" %d %d", w.GetPositionMethod(), w.GetAgreeWithChart()),
      w.GetName() + "|" + w.GetCircumstancesOfLossStr() + "|" + w.GetGeneralCommentsStr() + "|" +
          w.GetMarkersStr(),
      Format("%d %.12g %.12g %.12g %.12g", w.GetWgs84Flag(), w.GetPositionLatitude(),
             w.GetPositionLongitude(), w.GetWgs84PositionLatitude(), w.GetWgs84PositionLongitude()),
      Format("%d %d %.9g %.9g %d", w.GetDepthMethod(), w.GetWaterDepth(), w.GetHeight(),
             w.GetDepth(), w.GetTideCorrected()),
      Format("%.9g %.9g %.9g", w.GetScourLength(), w.GetScourDepth(), w.GetScourOrientation()),
      Format("%d/%d %d %d/%d %d/%d", w.GetJulianDayDepth(), w.GetYearDepth(), w.GetTimeDepth(),
             w.GetJulianDayLocated(), w.GetYearLocated(), w.GetJulianDayExamined(),
             w.GetYearExamined()),
      w.GetGeneralArea() + Format(" %.9g %.9g", w.GetDebrisLength(), w.GetDebrisDirection())};
}

// Runs the form on the wreck; steps act on it while it shows.
int RunForm(CWreckReportDlg& dlg, const CWreck& wreck, const std::function<void()>& steps) {
  dlg.SetWreck(wreck);
  qttest::OnNextModal([&](QWidget*) { steps(); });
  return dlg.DoModal();
}

}  // namespace

TEST(WreckReport, DisplayThenSaveWithoutEditsChangesNothing) {
  const CWreck original = Awkward();
  CWreckReportDlg dlg;
  const int r = RunForm(dlg, original, [&] {
    EXPECT_EQ(dlg.Control<QLabel>(1323)->text().toStdString(), "200 / 020 \u00b0");
    EXPECT_EQ(dlg.Control<QComboBox>(1291)->currentIndex(), 0);  // "EDM" is none of the list
    EXPECT_EQ(dlg.Control<QComboBox>(1310)->currentText().toStdString(), "n/a");
    EXPECT_EQ(dlg.Control<QComboBox>(1288)->currentText().toStdString(), "Dived");
    EXPECT_FALSE(dlg.Control<QCheckBox>(1292)->isChecked());
    EXPECT_EQ(dlg.Control<QLabel>(1285)->text().toStdString(), "4711");
    qttest::ProcessEvents();
    qttest::SaveScreenshot(&dlg, "WreckReportDlg");
    dlg.Save();  // as Print does
    dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(Fields(dlg.GetWreck()), Fields(original));
}

TEST(WreckReport, EditsReachTheirFields) {
  CWreck original = Awkward();
  CWreckReportDlg dlg;
  RunForm(dlg, original, [&] {
    dlg.Control<QComboBox>(1308)->setCurrentIndex(1);  // width Measured
    dlg.Control<QComboBox>(1306)->setCurrentIndex(0);  // length Estimated
    dlg.Control<CEditReal>(1017)->SetReal(75.5);
    dlg.Control<CEditGyro>(24182)->SetAngle(90 * kDeg);
    dlg.Control<QComboBox>(1291)->setCurrentIndex(2);  // DGPS
    dlg.Control<QComboBox>(1305)->setCurrentIndex(4);
    dlg.Control<CEditLat>(1007)->SetAngle(51.5 * kDeg);
    dlg.Control<QLineEdit>(32155)->setText("Anna Maria");
    dlg.Control<QPushButton>(IDOK)->click();
  });
  const CWreck w = dlg.GetWreck();
  EXPECT_TRUE(w.GetExactWidth());
  EXPECT_FALSE(w.GetExactLength());
  EXPECT_FLOAT_EQ(w.GetSonarLength(), 75.5f);
  EXPECT_NEAR(w.GetOrientation(), 90.0f, 1e-4);
  EXPECT_EQ(w.GetPositionMethodCode(), "DGPS");
  EXPECT_EQ(w.GetSonarSignalStrength(), 4);
  EXPECT_EQ(w.GetName(), "Anna Maria");
  // Not WGS 84: the edits were the charted position and go back there.
  EXPECT_FALSE(w.GetWgs84Flag());
  EXPECT_NEAR(w.GetPositionLatitude(), 51.5 * kDeg, 1e-9);
  EXPECT_DOUBLE_EQ(w.GetWgs84PositionLatitude(), original.GetWgs84PositionLatitude());
  // Untouched fields kept as they were.
  EXPECT_EQ(w.GetDepthMethod(), 7);
  EXPECT_FLOAT_EQ(w.GetHeight(), 3.14159f);
  EXPECT_EQ(w.GetTimeDepth(), 50000);
}

TEST(WreckReport, Wgs84BoxSetsTheRecordsFlag) {
  CWreckReportDlg dlg;
  RunForm(dlg, Awkward(), [&] {
    dlg.Control<QCheckBox>(1292)->click();
    dlg.Control<QPushButton>(IDOK)->click();
  });
  const CWreck w = dlg.GetWreck();
  EXPECT_TRUE(w.GetWgs84Flag());
  // The edits held the charted position, now taken as the WGS 84 one.
  EXPECT_NEAR(w.GetWgs84PositionLatitude(), Awkward().GetPositionLatitude(), 1e-6);
}

TEST(WreckReport, EchoSounderAndTideBoxes) {
  CWreck echo = Awkward();
  echo.SetDepthMethod(1);
  echo.SetTideCorrected(true);
  CWreckReportDlg dlg;
  RunForm(dlg, echo, [&] {
    EXPECT_EQ(dlg.Control<QLabel>(1314)->text().toStdString(), "Least Depth by echo sounder");
    EXPECT_EQ(dlg.Control<QLabel>(1315)->text().toStdString(), "General Depth by echo sounder");
    EXPECT_EQ(dlg.Control<CEditReal>(1298)->GetReal(), 17.0);
    for (int id : {1324, 1301, 1302}) EXPECT_FALSE(dlg.Control<QWidget>(id)->isVisible()) << id;
    dlg.Control<QCheckBox>(1296)->click();  // not corrected: the pickers show
    for (int id : {1324, 1301, 1302}) EXPECT_TRUE(dlg.Control<QWidget>(id)->isVisible()) << id;
    dlg.Control<QCheckBox>(1295)->click();  // depth gauge
    EXPECT_EQ(dlg.Control<QLabel>(1314)->text().toStdString(), "Depth to bottom by Depth Gauge");
    EXPECT_EQ(dlg.Control<QLabel>(1315)->text().toStdString(), "Height of wreck by Depth Gauge");
    dlg.Control<QPushButton>(IDOK)->click();
  });
  const CWreck w = dlg.GetWreck();
  EXPECT_EQ(w.GetDepthMethod(), 4);
  EXPECT_FLOAT_EQ(w.GetHeight(), 17.0f);
  EXPECT_FALSE(w.GetTideCorrected());
}

TEST(WreckReport, OrientationAxisTexts) {
  struct Case {
    double degrees;
    const char* text;
  };
  for (const Case c :
       {Case{200.7, "200 / 020 \u00b0"}, Case{90, "090 / 270 \u00b0"}, Case{0, "000 / 180 \u00b0"},
        Case{179.9, "179 / 359 \u00b0"}, Case{180, "180 / 000 \u00b0"}})
    EXPECT_EQ(CWreckReportDlg::ContactOrientationText(c.degrees), c.text) << c.degrees;
}

TEST(WreckReport, EraseClearsOnlyTheFormsCopy) {
  const CWreck original = Awkward();
  CWreck callers = original;
  CWreckReportDlg dlg;
  const int r = RunForm(dlg, callers, [&] {
    qttest::PressOnNextModal(IDNO);
    dlg.Control<QPushButton>(1327)->click();
    EXPECT_EQ(dlg.Control<QLineEdit>(32155)->text().toStdString(), "Anna");  // No keeps the form
    qttest::PressOnNextModal(IDYES);
    dlg.Control<QPushButton>(1327)->click();
    EXPECT_TRUE(dlg.Control<QLineEdit>(32155)->text().isEmpty());
    EXPECT_EQ(dlg.Control<QLabel>(1285)->text().toStdString(), dlg.GetWreck().GetObjectIDStr());
    dlg.Control<QPushButton>(IDCANCEL)->click();
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(Fields(callers), Fields(original));
  EXPECT_TRUE(dlg.GetWreck().GetName().empty());
}

// The share of a field's drawn pixels in the "not valid" tint.
double WreckReportTintedShare(QWidget* field) {
  const QImage image = field->grab().toImage();
  const QRgb tint = qRgb(0xff, 0xd8, 0xd8);
  long tinted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      tinted += (image.pixel(x, y) & 0xffffff) == (tint & 0xffffff);
  return double(tinted) / (image.width() * image.height());
}

// The form's number and angle fields open on the normal colour when they
// hold the record's values, also for a cleared record (no wreck selected)
// and for values the form shows only roughly: what is drawn, not only the
// field's own flag. A text typed that is no value is drawn tinted, and the
// tint goes when the text is mended.
TEST(WreckReport, ValidValuesOpenOnTheNormalColour) {
  CWreck cleared;
  cleared.Clear();
  for (const CWreck& wreck :
       {Awkward(), cleared, WreckReportDlgDecoded("FE12 Wreck|0103|26BRAVO|")}) {
    CWreckReportDlg dlg;
    std::vector<std::string> tinted, drawnTinted;
    RunForm(dlg, wreck, [&] {
      qttest::ProcessEvents();
      for (CValueEdit* field : dlg.findChildren<CValueEdit*>()) {
        if (!field->isVisible()) continue;
        const std::string what = field->FieldName() + " \"" + field->GetText() + "\"";
        if (field->property("invalid").toBool()) tinted.push_back(what);
        if (WreckReportTintedShare(field) > 0) drawnTinted.push_back(what);
      }
      CEditReal* depth = dlg.Control<CEditReal>(1297);
      const std::string shown = depth->GetText();
      depth->setText("1..2");
      qttest::ProcessEvents();
      EXPECT_GT(WreckReportTintedShare(depth), 0.25) << "a typed \"1..2\" is drawn tinted";
      depth->setText(QString::fromStdString(shown));
      qttest::ProcessEvents();
      EXPECT_EQ(WreckReportTintedShare(depth), 0) << "the mended text is drawn untinted";
      dlg.Control<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_TRUE(tinted.empty()) << tinted.size() << " tinted, first " << tinted.front();
    EXPECT_TRUE(drawnTinted.empty())
        << drawnTinted.size() << " drawn tinted, first " << drawnTinted.front();
  }
}

// A direction emptied key by key, or typed with a sign, is refused naming
// the field; nothing typed on the way is stored, and the report keeps the
// record's directions.
TEST(WreckReport, EmptiedOrSignedDirectionsAreRefusedNamingTheField) {
  const struct {
    int id;
    const char* name;
    const char* text;  // null: emptied key by key
    const char* words;
  } cases[] = {
      {24182, "Bows", nullptr, "Bows: no value entered; enter a bearing from 0 to 360."},
      {1039, "Scour Direction", nullptr, "Scour Direction (Towards): no value entered"},
      {1041, "Debris Field Direction", nullptr, "Debris Field Direction: no value entered"},
      {24182, "Bows", "-5", "Bows: \"-5\" is not valid: a bearing takes no sign"},
      {1039, "Scour Direction", "-90",
       "Scour Direction (Towards): \"-90\" is not valid: a bearing takes no "
       "sign; enter a bearing from 0 to 360."},
      {1041, "Debris Field Direction", "+5", "a bearing takes no sign"},
      {1039, "Scour Direction", "361", "enter a bearing from 0 to 360 degrees"},
      {1039, "Scour Direction", "090M", "marks a magnetic bearing"},
  };
  const CWreck original = Awkward();
  for (const auto& c : cases) {
    const std::string what = std::string(c.name) + " " + (c.text ? c.text : "(emptied)");
    CWreckReportDlg dlg;
    std::vector<std::string> boxes;
    double angleWhenEmpty = 0;
    const int r = RunForm(dlg, original, [&] {
      auto* field = dlg.Control<CEditGyro>(c.id);
      field->setFocus();
      field->end(false);
      if (c.text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromUtf8(c.text));
      } else {
        // Backspace by backspace: the texts on the way ("04", "0") are angles.
        while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        angleWhenEmpty = field->GetAngle();
      }
      qttest::CModalAnswers answers({IDOK});
      dlg.Control<QPushButton>(IDOK)->click();
      qttest::WaitFor([&] { return !answers.texts.empty() || !dlg.isVisible(); });
      boxes = answers.texts;
      for (std::string& box : boxes)  // the dump writes a quote as \"
        for (size_t at = box.find("\\\""); at != std::string::npos; at = box.find("\\\"", at))
          box.erase(at, 1);
      if (dlg.isVisible()) dlg.Control<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_EQ(r, IDCANCEL) << what;
    ASSERT_EQ(boxes.size(), 1u) << what;
    EXPECT_NE(boxes[0].find(c.words), std::string::npos) << what << ": " << boxes[0];
    EXPECT_NE(boxes[0].find(dlg.Control<CEditGyro>(c.id)->FieldName() + ":"), std::string::npos)
        << what << ": " << boxes[0];
    if (!c.text) {
      EXPECT_EQ(angleWhenEmpty, kNoValue) << what;
    }
    EXPECT_EQ(Fields(dlg.GetWreck()), Fields(original)) << what;
  }
}

// A bearing typed with the letter of its reference, as the program shows
// bearings, is stored as the bearing.
TEST(WreckReport, DirectionsTakeTheTrueReferenceLetter) {
  CWreckReportDlg dlg;
  const int r = RunForm(dlg, Awkward(), [&] {
    auto* scour = dlg.Control<CEditGyro>(1039);
    scour->selectAll();
    QTest::keyClicks(scour, QString::fromUtf8("270 \u00b0T"));
    auto* debris = dlg.Control<CEditGyro>(1041);
    debris->selectAll();
    QTest::keyClicks(debris, "010t");
    dlg.Control<QPushButton>(IDOK)->click();
  });
  ASSERT_EQ(r, IDOK);
  EXPECT_NEAR(dlg.GetWreck().GetScourOrientation(), 270.0f, 1e-4);
  EXPECT_NEAR(dlg.GetWreck().GetDebrisDirection(), 10.0f, 1e-4);
}
