// The vessel sheet with scripted edits on real objects: the vector
// triangle on the motion pages, bearings through the magnetic variation, the
// write-back choices, the deviation file, track and range rings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppInfo.h"
#include "foundation/AppServices.h"
#include "foundation/ColourPalette.h"
#include "foundation/MagVar.h"
#include "foundation/ProgramOptions.h"
#include "instruments/MagHdgDevnGraph.h"
#include "instruments/Oruk.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/VesselTrack.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"
#include "properties/VesselMotion.h"
#include "properties/ui/ObjectPage.h"
#include "properties/ui/VesselOutlineDlg.h"
#include "properties/ui/VesselProperties.h"
#include "properties/ui/tests/SheetTestSupport.h"

using namespace sheettest;

namespace {

// Whether a field is drawn on the "not valid" tint.
bool VesselSheetDrawnTinted(QWidget* field) {
  // Grabbing renders the widget into an image, so the answer comes from what is painted and not
  // from a validity flag or the text. The caller must therefore set the text and the read-only and
  // enabled states first.
  const QImage image = field->grab().toImage();
  // One pixel of exactly this colour is enough, because text, frame and cursor cover part of the
  // background. The mask drops the alpha byte, so only red, green and blue are compared.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) == 0xffd8d8) return true;
  return false;
}

// Degrees times kRad gives radians, and dividing by it goes back. The vessel and the angle fields
// hold radians, while a tidal diamond's direction and the deviation table's headings are in plain
// degrees.
constexpr double kRad = M_PI / 180.0;

// The application's model replaced by one whose declination at 0 N 0 E is
// the given value (degrees, east positive) now and for a century.
void UseDeclination(double declination) {
  // A field of degree one only. At 0 N 0 E its north part is -g10 and its east part is -h11, so
  // the declination is atan(h11 / g10). For -5 degrees h11 is about +2625, which gives 30000 north
  // and -2625 east, a declination of 5 degrees west.
  const double g10 = -30000.0;
  const double h11 = g10 * std::tan(declination * kRad);
  std::string header = Format("   %-10s%7.2f%3d%3d  0%8.2f%8.2f   -1.0  600.0", "TEST", 2000.0, 1,
                              0, 2000.0, 2100.0);
  // The formatted header is 59 characters long and is filled with blanks up to 80.
  header.resize(80, ' ');
  std::ofstream out(GetGlobalDataFolder() + "declination.cof", std::ios::binary);
  // One row for each coefficient pair: degree, order, g, h and their yearly changes. The changes
  // are zero, so the declination stays the same whatever date the test runs on.
  out << header << "\n"
      << Format("%2d%2d%10.2f%10.2f%10.2f%10.2f", 1, 0, g10, 0.0, 0.0, 0.0) << "\n"
      << Format("%2d%2d%10.2f%10.2f%10.2f%10.2f", 1, 1, 0.0, h11, 0.0, 0.0) << "\n";
  // Closing writes out the buffered text. Without it the load below could find an empty or partial
  // file.
  out.close();
  // The model belongs to the whole process, not to the fixture, so a test that calls this has to
  // put it back itself. A failed ASSERT here leaves only this function, and the calling test
  // carries on.
  GetAppMagVar().SetFileName("declination.cof");
  ASSERT_TRUE(GetAppMagVar().LoadModels());
}

// Holds the objects the sheet edits. The sheet gets pointers to them, so after Run a test reads
// the members directly to see what was written back. Each test gets fresh members, but the program
// options, the magnetic model and the deviation file outlive the fixture.
class VesselSheet : public ::testing::Test {
 protected:
  // Starts from bearing mode 0 (true), speeds in knots and distances in nautical miles, with a
  // known position and the GPS off. A test that needs magnetic bearings, kilometres or a live
  // receiver changes this before it calls Run.
  void SetUp() override {
    SetInitialProgramOptions(&g_ProgramOptions);
    g_ProgramOptions.nBearingMode = 0;
    g_ProgramOptions.nSpeedUnits = 0;
    g_ProgramOptions.nDistanceUnits = 0;
    vessel.SetPosition({0.0, 0.0});
    gps.SetActive(false);
  }
  // The options are global, so a bearing mode or distance unit set by one test would otherwise
  // carry over into the next.
  void TearDown() override { SetInitialProgramOptions(&g_ProgramOptions); }

  // Runs the sheet with the action; returns the result.
  int Run(std::function<void(CPropertySheet*)> action, int page = 0, bool single = false) {
    // The action has to be queued first, because the next call shows the sheet modally and returns
    // only when it closes. The timer fires inside the sheet's own event loop. Each action must
    // therefore end by pressing a button, or Run does not return.
    OnSheet(std::move(action));
    // Returns the id of the button that closed the sheet. With single set the sheet holds just the
    // chosen page, which then has index 0 whatever its code is; otherwise all six pages are there
    // and keep their own indexes.
    return DisplayVesselProperties(&vessel, &gps, &diamonds, &track, &table, &outlineMode, &dr,
                                   &changed, page, single);
  }

  CVessel vessel;
  COruk gps;
  CTidalDiamond diamonds;
  CVesselTrack track;
  CMagHdgDevnGraph table;
  int outlineMode = 0;
  // Both are written by the sheet: dr is 1 when it was closed with dead reckoning on, and changed
  // is 1 when OK wrote something back.
  uint8_t dr = 0, changed = 0;
};

// Binary mode keeps the carriage returns, so the result can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Line(const std::string& file, int n) {
  size_t pos = 0;
  for (int i = 1; i < n; ++i) pos = file.find("\r\n", pos) + 2;
  return file.substr(pos, file.find("\r\n", pos) - pos);
}

}  // namespace

TEST_F(VesselSheet, DrModeVectorTriangleAndScreenshotsOfEveryPage) {
  vessel.SetDRMode(1);
  vessel.SetCourse(0.0);
  vessel.SetSpeed(6.0);
  // The direction the stream runs towards, in radians, then its rate in knots: here due east at 2
  // knots.
  const double setDrift[2] = {90 * kRad, 2.0};
  vessel.SetTidalSetDrift(setDrift);
  table.SetDeviation(30, 4.0);
  table.SetDeviation(120, -2.5);
  const char* names[6] = {"General", "DRMode", "GPSMode", "Track", "RangeRings", "Deviation"};
  double cog = 0, sog = 0;
  EXPECT_EQ(Run([&](CPropertySheet* sheet) {
              auto* page = PageOf<CVesselDRModePP>(sheet, 0);
              ASSERT_TRUE(sheet->SetActivePage(1));
              page = PageOf<CVesselDRModePP>(sheet, 1);
              cog = page->GetCOG();
              sog = page->GetSOG();
              EXPECT_TRUE(page->Item<CEditGyro>(IDC_DR_COG)->isReadOnly());
              for (int i = 0; i < 6; ++i) {
                ASSERT_TRUE(sheet->SetActivePage(i));
                qttest::SaveScreenshot(sheet, std::string("VesselSheet_") + names[i]);
              }
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);
  // Course north at 6 knots plus a stream east at 2 knots: the track is atan(2 / 6) = 18.4 degrees
  // and the speed is the root of 36 + 4, which is 6.32 knots.
  EXPECT_NEAR(cog / kRad, 18.4, 0.05);
  EXPECT_NEAR(sog, 6.32, 0.005);
  // Looking through all the pages and cancelling must not count as a change.
  EXPECT_EQ(changed, 0);
}

TEST_F(VesselSheet, GpsModeCourseFromGroundTrackAndStream) {
  gps.SetActive(true);
  gps.MarkData();
  vessel.SetCOG(90 * kRad);
  vessel.SetSOG(5.0);
  // The stream runs north at 1 knot.
  const double setDrift[2] = {0.0, 1.0};
  vessel.SetTidalSetDrift(setDrift);
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* page = PageOf<CVesselGpsModePP>(sheet, 2);
              // The course through the water is the ground vector less the stream. East 5 with
              // north 0 - 1 = -1 points to 101.3 degrees, and the speed is the root of 26, which
              // is 5.10 knots.
              EXPECT_NEAR(page->GetCourse() / kRad, 101.3, 0.05);
              EXPECT_NEAR(page->GetSpeed(), 5.10, 0.005);
              // The page's timer runs only while the page is the active one, so turning to another
              // page has to stop it.
              EXPECT_TRUE(page->IsTimerRunning());
              ASSERT_TRUE(sheet->SetActivePage(0));
              EXPECT_FALSE(page->IsTimerRunning());
              Press(sheet, IDOK);
            }),
            IDOK);
  // The recomputed course counts as a change and is written back.
  EXPECT_EQ(changed, 1);
  // The test never set a course or speed on the vessel, so these values can only have come from
  // the GPS Mode page.
  EXPECT_NEAR(vessel.GetCourse() / kRad, 101.3, 0.05);
  EXPECT_NEAR(vessel.GetSpeed(), 5.10, 0.005);
}

// Out of dead reckoning both motion pages show the receiver's track over
// the ground and the same course and speed through the water, whichever
// stream applies: the stored one, or a tidal diamond's that differs from
// the one the vessel's course was worked out with. Switching to dead
// reckoning then goes on along the same track.
TEST_F(VesselSheet, GpsModePagesAgreeWithTheReceiverAndEachOther) {
  gps.SetActive(true);
  gps.MarkData();
  struct Case {
    const char* what;
    double storedSet, storedDrift;  // degrees, knots
    bool diamond;                   // a diamond with a stream of 358 at 0.24 kn
  };
  // The two diamond cases differ in the stored stream. In both the diamond has to win, and the
  // vessel's own course, worked out from the stored stream, is then out of date.
  const Case cases[] = {
      {"no stream", 0, 0, false},
      {"stored stream", 120, 0.8, false},
      {"diamond over a still stored stream", 0, 0, true},
      {"diamond over another stored stream", 200, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The diamonds live as long as the fixture, so the one added by an earlier case would still
    // apply in the next.
    diamonds.Records().clear();
    if (c.diamond) {
      TidalDiamondDef rec;
      rec.m_Name = "A";
      rec.m_Position = {0.001, 0.001};
      // Degrees, unlike the stored stream, which is set in radians.
      rec.m_dDirection = 358.0;
      rec.m_dRate = 0.24;
      diamonds.Records().push_back(rec);
    }
    // A fresh vessel drops the dead reckoning state and the course the previous case wrote back.
    // It is assigned into the same object, whose address the sheet is given.
    vessel = CVessel();
    vessel.SetPosition({0.0, 0.0});
    vessel.SetCOG(30 * kRad);
    vessel.SetSOG(6.0);
    const double stored[2] = {c.storedSet * kRad, c.storedDrift};
    vessel.SetTidalSetDrift(stored);
    // The course through the water as the vessel's update works it out,
    // from the stored stream.
    double course = 0, speed = 0;
    // Takes the stream away from the ground vector. In the second case the stream to 120 at 0.8
    // knots lies square to the track of 030 at 6 knots, so the course is 30 - 7.6 = 22.4 degrees
    // and the speed 6.05 knots.
    ComputeWaterVector(30 * kRad, 6.0, stored[0], stored[1], &course, &speed);
    vessel.SetCourse(course);
    vessel.SetSpeed(speed);
    double drShown[4] = {}, drValues[4] = {}, gpsValues[2] = {}, enabled[2] = {};
    EXPECT_EQ(Run([&](CPropertySheet* sheet) {
                ASSERT_TRUE(sheet->SetActivePage(1));
                auto* dr = PageOf<CVesselDRModePP>(sheet, 1);
                // The fields and the page's getters are read separately, because the fields hold
                // rounded figures. That is why the shown values are checked to 0.05 and the page's
                // own values to 1e-9.
                drShown[0] = dr->Item<CEditGyro>(IDC_DR_COG)->GetAngle() / kRad;
                drShown[1] = dr->Item<CEditSpeed>(IDC_DR_SOG)->GetSpeed();
                drShown[2] = dr->Item<CEditGyro>(IDC_DR_COURSE)->GetAngle() / kRad;
                drShown[3] = dr->Item<CEditSpeed>(IDC_DR_SPEED)->GetSpeed();
                drValues[0] = dr->GetCOG();
                drValues[1] = dr->GetSOG();
                drValues[2] = dr->GetCourse();
                drValues[3] = dr->GetSpeed();
                ASSERT_TRUE(sheet->SetActivePage(2));
                auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
                gpsValues[0] = gpsPage->GetCourse();
                gpsValues[1] = gpsPage->GetSpeed();
                // Dead reckoning from here on.
                ASSERT_TRUE(sheet->SetActivePage(1));
                dr->Item<QCheckBox>(IDC_DR_ENABLE)->setChecked(true);
                // The answer must be queued before the handler is called: with the GPS active the
                // handler opens a message box and waits there until it is closed.
                AnswerNextBox(IDYES);
                dr->OnEnableDR();
                // Read after the switch. The page now adds the stream to the course through the
                // water, and the sum has to give back the receiver's 030 at 6 knots.
                enabled[0] = dr->GetCOG();
                enabled[1] = dr->GetSOG();
                Press(sheet, IDOK);
              }),
              IDOK);
    EXPECT_NEAR(drShown[0], 30.0, 0.05);
    EXPECT_NEAR(drShown[1], 6.0, 0.05);
    EXPECT_NEAR(drValues[0] / kRad, 30.0, 1e-9);
    EXPECT_NEAR(drValues[1], 6.0, 1e-9);
    // The two pages have to agree in all four cases, including those where a diamond replaces the
    // stored stream.
    EXPECT_NEAR(drValues[2], gpsValues[0], 1e-9);
    EXPECT_NEAR(drValues[3], gpsValues[1], 1e-9);
    EXPECT_NEAR(drShown[2], gpsValues[0] / kRad, 0.05);
    EXPECT_NEAR(drShown[3], gpsValues[1], 0.05);  // shown to a tenth
    // With a diamond the pages rightly differ from the vessel's stored course. In the third case
    // that course is 030 at 6 knots, while the diamond's stream makes it about 31.3 degrees at
    // 5.80 knots.
    if (!c.diamond) {
      // The stream the vessel's own update used: the same course.
      EXPECT_NEAR(drValues[2], course, 1e-9);
      EXPECT_NEAR(drValues[3], speed, 1e-9);
    }
    EXPECT_NEAR(enabled[0] / kRad, 30.0, 1e-6);
    EXPECT_NEAR(enabled[1], 6.0, 1e-9);
    EXPECT_EQ(dr, 1);
    // Dead reckoning ended switched on, so OK writes the DR Mode page's track to the vessel, and
    // it must still be the receiver's.
    EXPECT_NEAR(vessel.GetCOG() / kRad, 30.0, 1e-6);
    EXPECT_NEAR(vessel.GetSOG(), 6.0, 1e-9);
  }
  diamonds.Records().clear();
}

TEST_F(VesselSheet, MagneticCourseTypedIsStoredTrue) {
  UseDeclination(-5.0);  // 5 degrees west
  g_ProgramOptions.nBearingMode = 1;
  vessel.SetDRMode(1);
  vessel.SetCourse(0.0);
  vessel.SetSpeed(5.0);
  double shownCog = 0;
  EXPECT_EQ(Run([&](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(1));
              auto* page = PageOf<CVesselDRModePP>(sheet, 1);
              auto* course = page->Item<CEditGyro>(IDC_DR_COURSE);
              // In magnetic mode the field holds a magnetic angle, so this stands for typing 100
              // magnetic. Setting the field is followed by a direct call of the page's edit
              // handler, which takes the value over.
              course->SetAngle(100 * kRad);
              page->OnCourseEdited();
              shownCog = page->Item<CEditGyro>(IDC_DR_COG)->GetAngle() / kRad;
              Press(sheet, IDOK);
            }),
            IDOK);
  // True is magnetic plus the east-positive declination: 100 + (-5) = 95.
  EXPECT_NEAR(vessel.GetCourse() / kRad, 95.0, 0.01);
  // No stream: COG is the course, shown magnetic again.
  EXPECT_NEAR(shownCog, 100.0, 0.01);
  // Takes the test's declination out of the process-wide model again, so that later tests do not
  // convert bearings with it.
  GetAppMagVar().SetFileName("missing.cof");
  GetAppMagVar().FreeModels();
}

TEST_F(VesselSheet, DiamondsSupplySetAndDriftReadOnly) {
  TidalDiamondDef rec;
  rec.m_Name = "A";
  rec.m_Position = {0.001, 0.001};
  rec.m_dDirection = 45.0;
  rec.m_dRate = 1.5;
  diamonds.Records().push_back(rec);
  // Dead reckoning is on, when the stream could otherwise be typed. The set and drift fields must
  // be read-only all the same, because a diamond supplies them.
  vessel.SetDRMode(1);
  vessel.SetCourse(0.0);
  vessel.SetSpeed(4.0);
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(1));
              auto* dr = PageOf<CVesselDRModePP>(sheet, 1);
              EXPECT_TRUE(dr->Item<CEditGyro>(IDC_DR_SET)->isReadOnly());
              EXPECT_TRUE(dr->Item<CEditSpeed>(IDC_DR_DRIFT)->isReadOnly());
              // The diamond's 45 degrees have been converted to radians for the field, and its
              // rate of 1.5 knots is taken as it is.
              EXPECT_NEAR(dr->Item<CEditGyro>(IDC_DR_SET)->GetAngle() / kRad, 45.0, 1e-6);
              EXPECT_NEAR(dr->Item<CEditSpeed>(IDC_DR_DRIFT)->GetSpeed(), 1.5, 1e-6);
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
              EXPECT_TRUE(gpsPage->Item<CEditGyro>(IDC_GPS_SET)->isReadOnly());
              EXPECT_FALSE(gpsPage->Control(IDC_GPS_SET_CAP)->isEnabled());
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);
}

TEST_F(VesselSheet, PagesByCodeAndPredictorInterval) {
  // Page code 5 on its own: the sheet has one page, and that page is found at index 0, not 5.
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  EXPECT_EQ(sheet->GetPageCount(), 1);
                  EXPECT_EQ(sheet->GetPage(0)->GetCaption(), "Deviation");
                  Press(sheet, IDCANCEL);
                },
                5, true),
            IDCANCEL);
  vessel.SetPredictorDuration(10);
  // The interval is longer than the duration on purpose. The page limits it to the duration, so it
  // opens with 10 and not 15.
  vessel.SetPredictorInterval(15);
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  EXPECT_EQ(sheet->GetPageCount(), 6);
                  // The sheet was opened with page code 7, which is none of the six pages, and
                  // falls back to the first one.
                  EXPECT_EQ(sheet->GetActiveIndex(), 0);
                  auto* g = PageOf<CVesselGeneralPP>(sheet, 0);
                  EXPECT_EQ(g->Item<CEditInt>(IDC_VG_INTERVAL)->GetInteger(), 10);
                  // Shortening the duration pulls the interval down with it once the field loses
                  // the focus: 10 becomes 6.
                  g->Item<CEditInt>(IDC_VG_DURATION)->SetInteger(6);
                  g->OnKillFocusDuration();
                  EXPECT_EQ(g->Item<CEditInt>(IDC_VG_INTERVAL)->GetInteger(), 6);
                  // 9 is above the duration of 6, so the field is not valid. Leaving it does not
                  // store the 9, and the page keeps its last good interval of 6.
                  g->Item<CEditInt>(IDC_VG_INTERVAL)->SetInteger(9);
                  EXPECT_FALSE(g->Item<CEditInt>(IDC_VG_INTERVAL)->IsValid());
                  g->OnKillFocusInterval();
                  EXPECT_EQ(g->GetInterval(), 6);
                  Press(sheet, IDOK);
                },
                7),
            IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(vessel.GetPredictorDuration(), 6);
  EXPECT_EQ(vessel.GetPredictorInterval(), 6);
}

TEST_F(VesselSheet, EnablingDrWithActiveGpsAsks) {
  gps.SetActive(true);
  gps.MarkData();
  // The list is static and shared by the tests in the process, so it must be emptied before the
  // boxes of this test can be counted.
  Boxes().clear();
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(1));
              auto* page = PageOf<CVesselDRModePP>(sheet, 1);
              auto* enable = page->Item<QCheckBox>(IDC_DR_ENABLE);
              enable->setChecked(true);
              AnswerNextBox(IDNO);
              page->OnEnableDR();
              // Answering No takes the tick out again and leaves the course read-only, as if the
              // box had never been ticked.
              EXPECT_FALSE(enable->isChecked());
              EXPECT_TRUE(page->Item<CEditGyro>(IDC_DR_COURSE)->isReadOnly());
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(dr, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "You are currently in GPS mode.\nAre you sure you want to change to Dead Reckoning "
            "mode?");
}

// The DR Mode page was edited but dead reckoning ended switched off: its
// values are not written, and the GPS Mode page's edits are not lost.
TEST_F(VesselSheet, DrChangedButSwitchedOffWritesGpsPage) {
  gps.SetActive(true);
  gps.MarkData();
  vessel.SetCOG(0.0);
  vessel.SetSOG(4.0);
  vessel.SetCourse(0.0);
  vessel.SetSpeed(4.0);
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(1));
              auto* page = PageOf<CVesselDRModePP>(sheet, 1);
              auto* enable = page->Item<QCheckBox>(IDC_DR_ENABLE);
              enable->setChecked(true);
              AnswerNextBox(IDYES);
              page->OnEnableDR();
              // A course that must be thrown away. If the DR Mode page were written on OK, the
              // vessel would end up on 200 degrees.
              page->Item<CEditGyro>(IDC_DR_COURSE)->SetAngle(200 * kRad);
              page->OnCourseEdited();
              // Switching dead reckoning off asks nothing, so no answer is queued here. One left
              // waiting would answer some later box instead.
              enable->setChecked(false);
              page->OnEnableDR();
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
              // Each edit is followed by its own handler, so the course is worked out after the
              // drift and again after the set. The result below needs both.
              gpsPage->Item<CEditSpeed>(IDC_GPS_DRIFT)->SetSpeed(1.0);
              gpsPage->OnDriftEdited();
              gpsPage->Item<CEditGyro>(IDC_GPS_SET)->SetAngle(90 * kRad);
              gpsPage->OnSetEdited();
              Press(sheet, IDOK);
            }),
            IDOK);
  EXPECT_EQ(dr, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_NEAR(vessel.GetTidalSetDrift()[0] / kRad, 90.0, 1e-6);
  EXPECT_NEAR(vessel.GetTidalSetDrift()[1], 1.0, 1e-9);
  // Course through the water from COG 0 at 4 kn against a stream to 090.
  EXPECT_NEAR(vessel.GetCourse() / kRad, 360 - std::atan2(1.0, 4.0) / kRad, 0.01);
}

TEST_F(VesselSheet, DeviationFileGoldenBytes) {
  const std::string path = GetDeviationFilePath();
  // The file stays on disk between tests, so one written earlier would spoil the check that it
  // does not exist.
  std::filesystem::remove(path);
  // OK without touching the page rewrites nothing.
  EXPECT_EQ(Run([](CPropertySheet* sheet) { Press(sheet, IDOK); }, VESSEL_PAGE_DEVIATION, true),
            IDOK);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(changed, 0);

  // -3 at 20, 1.5 at 10, and 2 typed after stepping up from 350 (to 360,
  // which edits the entry for 0 and 360 alike).
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselDeviationPP>(sheet, 0);
                  auto* value = page->Item<CEditReal>(IDC_DEV_VALUE);
                  // Sets the text and then calls the handler, because setText does not emit the
                  // signal QLineEdit sends for typing.
                  auto type = [&](const char* text) {
                    value->setText(text);
                    page->OnDeviationEdited();
                  };
                  page->OnSpinDelta(10);
                  type("1.5");
                  page->OnSpinDelta(10);
                  type("-3");
                  // From 20 up by 330 gives 350, the last entry before the scale closes.
                  page->OnSpinDelta(330);
                  EXPECT_EQ(page->GetShownHeading(), 350);
                  // The step from 350 goes to 360 and does not wrap round to 0.
                  page->OnSpinDelta(10);
                  EXPECT_EQ(page->GetShownHeading(), 360);
                  type("2");
                  qttest::SaveScreenshot(sheet, "VesselSheet_DeviationGraph");
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_DEVIATION, true),
            IDOK);
  EXPECT_EQ(changed, 1);
  std::string file = ReadFile(path);
  std::string expected;
  // One line for each table heading from 0 to 360 in tens, 37 in all, with one decimal. The first
  // and last lines are equal because 0 and 360 are the same entry.
  for (int h = 0; h <= 360; h += 10)
    expected += h == 0 || h == 360 ? "2.0\r\n"
                : h == 10          ? "1.5\r\n"
                : h == 20          ? "-3.0\r\n"
                                   : "0.0\r\n";
  EXPECT_EQ(file, expected);
  EXPECT_EQ(Line(file, 3), "-3.0");
  // OK updates the table in memory as well as the file, so the new deviations apply at once.
  EXPECT_EQ(table.GetDeviation(20), -3.0);
  EXPECT_EQ(table.GetDeviation(360), 2.0);

  // Cancel after edits leaves the live table as it was.
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselDeviationPP>(sheet, 0);
                  // A fresh press of the spin steps to the next table entry.
                  const int before = page->GetShownHeading();
                  page->Item<CDeviationSpin>(IDC_DEV_SPIN)->stepBy(1);
                  EXPECT_EQ(page->GetShownHeading(), (before + 10) % 361);
                  // The reset clears only what the page is editing. The table and the file change
                  // on OK, so cancelling after it must leave both as they were.
                  page->OnReset();
                  Press(sheet, IDCANCEL);
                },
                VESSEL_PAGE_DEVIATION, true),
            IDCANCEL);
  EXPECT_EQ(table.GetDeviation(20), -3.0);
  EXPECT_EQ(ReadFile(path), expected);

  // Reset and OK: 37 lines of 0.0.
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  PageOf<CVesselDeviationPP>(sheet, 0)->OnReset();
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_DEVIATION, true),
            IDOK);
  std::string zeros;
  // A reset still writes a full file, one line for each of the 37 headings, and not an empty or
  // missing one.
  for (int i = 0; i < 37; ++i) zeros += "0.0\r\n";
  EXPECT_EQ(ReadFile(path), zeros);
}

TEST(DeviationSpin, HeldLongerStepsFurther) {
  // Every click reaches the next 10-degree entry of the table.
  EXPECT_EQ(CDeviationSpin::AcceleratedDelta(0), 10);
  EXPECT_EQ(CDeviationSpin::AcceleratedDelta(999), 10);
  EXPECT_EQ(CDeviationSpin::AcceleratedDelta(1000), 10);
  EXPECT_EQ(CDeviationSpin::AcceleratedDelta(2999), 10);
  // The step doubles only when the spin has been held this long. Both step sizes are multiples of
  // 10, so starting from an entry the heading always lands on another entry.
  EXPECT_EQ(CDeviationSpin::AcceleratedDelta(3000), 20);
}

TEST_F(VesselSheet, DeviationBetweenTableHeadingsCannotBeTypedAndIsNotLost) {
  const std::string path = GetDeviationFilePath();
  std::filesystem::remove(path);
  // Starts from an all-zero table, so the loop at the end can name the expected value of every
  // heading.
  table.Reset();
  table.SetDeviation(230, 1.0);
  table.SetDeviation(240, 2.0);
  // The indicator stands between two entries (the compass heading put it
  // there).
  table.SetIndicatorPosition(237);
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselDeviationPP>(sheet, 0);
                  auto* value = page->Item<CEditReal>(IDC_DEV_VALUE);
                  EXPECT_EQ(page->GetShownHeading(), 237);
                  // The table has no entry for 237, so there is nothing a typed value could be
                  // stored in. The field shows dashes, untinted, because a display-only field is
                  // not in error.
                  EXPECT_TRUE(value->isReadOnly());
                  EXPECT_EQ(value->text().toStdString(), "---");
                  EXPECT_TRUE(!VesselSheetDrawnTinted(value));
                  // Forces a text into the read-only field and runs the handler. The 5 must not
                  // reach the entry on either side.
                  value->setText("5");
                  page->OnDeviationEdited();
                  // Steps go to the entries on either side, which can be typed.
                  page->OnSpinDelta(10);
                  // The step goes to the next entry above 237 and not to 237 + 10 = 247. From 240
                  // the step of -10 is then a plain move to 230.
                  EXPECT_EQ(page->GetShownHeading(), 240);
                  EXPECT_FALSE(value->isReadOnly());
                  EXPECT_EQ(value->GetReal(), 2.0);
                  page->OnSpinDelta(-10);
                  EXPECT_EQ(page->GetShownHeading(), 230);
                  EXPECT_EQ(value->GetReal(), 1.0);
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_DEVIATION, true),
            IDOK);
  // Moving the heading alone is not an edit, so OK neither reports a change nor writes the file.
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Goes through the whole table, since the stray 5 could have landed in an entry other than the
  // two that were shown.
  for (int h = 0; h <= 360; h += 10)
    EXPECT_EQ(table.GetDeviation(h), h == 230 ? 1.0 : h == 240 ? 2.0 : 0.0) << h;
}

TEST_F(VesselSheet, UnknownValuesShowNoValueInDisplayOnlyFields) {
  // Position unknown, at rest, no stream: magnetic bearings cannot be
  // worked out and there is no course through the water.
  g_ProgramOptions.nBearingMode = 1;
  // DBL_MAX is the mark for an unknown value, here for both parts of the position.
  vessel.SetPosition({DBL_MAX, DBL_MAX});
  vessel.SetCOG(0.0);
  vessel.SetSOG(0.0);
  const double still[2] = {0.0, 0.0};
  vessel.SetTidalSetDrift(still);
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              auto* general = sheet->GetPage(0);
              for (int id : {int(IDC_VG_LATITUDE), int(IDC_VG_LONGITUDE)}) {
                auto* e = FindControl<CValueEdit>(general, id);
                ASSERT_NE(e, nullptr) << id;
                EXPECT_EQ(e->text().toStdString(), "---") << id;
                EXPECT_TRUE(!VesselSheetDrawnTinted(e)) << id;
              }
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
              // The receiver is off and the position unknown, so the page has no ground vector to
              // take a stream from.
              EXPECT_EQ(gpsPage->Item<CValueEdit>(IDC_GPS_COURSE)->text().toStdString(), "---");
              for (int id : {IDC_GPS_COG, IDC_GPS_SOG, IDC_GPS_COURSE, IDC_GPS_SPEED}) {
                auto* e = gpsPage->Item<CValueEdit>(id);
                EXPECT_TRUE(e->isReadOnly()) << id;
                EXPECT_TRUE(!VesselSheetDrawnTinted(e)) << id << " " << e->text().toStdString();
                // Drawn in the window colour (sampled right of the text).
                const QImage shot = e->grab().toImage();
                // Eight pixels in from the right edge at mid height lies on bare background, clear
                // of the left-aligned dashes.
                EXPECT_EQ(QColor(shot.pixel(shot.width() - 8, shot.height() / 2)),
                          gpsPage->palette().color(QPalette::Window))
                    << id;
              }
              qttest::SaveScreenshot(sheet, "VesselSheet_GpsModeUnknown");
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);

  // A known position shows three decimals of a minute, as on every screen.
  vessel.SetPosition({-1.25 * kRad, 50.5 * kRad});
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              auto* general = sheet->GetPage(0);
              // A position is longitude then latitude, in radians, with east and north positive.
              // So 50.5 reads 50 degrees 30 minutes north, and -1.25 reads 1 degree 15 minutes
              // west. The two escaped bytes are the degree sign in UTF-8.
              EXPECT_EQ(FindControl<CValueEdit>(general, IDC_VG_LATITUDE)->text().toStdString(),
                        "50\xC2\xB0 30'.000N");
              EXPECT_EQ(FindControl<CValueEdit>(general, IDC_VG_LONGITUDE)->text().toStdString(),
                        "001\xC2\xB0 15'.000W");
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);

  // At a known position, with the GPS off, nothing over the ground is known:
  // no COG, SOG, course or speed is shown as if it were.
  vessel.SetPosition({0.0, 0.0});
  // Back to true bearings, so that dashes can no longer come from a magnetic conversion that
  // fails. What remains is the GPS being off.
  g_ProgramOptions.nBearingMode = 0;
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
              for (int id : {IDC_GPS_COG, IDC_GPS_SOG, IDC_GPS_COURSE, IDC_GPS_SPEED})
                EXPECT_EQ(gpsPage->Item<CValueEdit>(id)->text().toStdString(), "---") << id;
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);
  // With the GPS on, a still vessel has a course of "---"; its COG is shown.
  gps.SetActive(true);
  gps.MarkData();
  vessel.SetCOG(0.0);
  vessel.SetSOG(0.0);
  EXPECT_EQ(Run([](CPropertySheet* sheet) {
              ASSERT_TRUE(sheet->SetActivePage(2));
              auto* gpsPage = PageOf<CVesselGpsModePP>(sheet, 2);
              // A vector of zero length has no direction, so there is no course to show. The COG
              // of 0 is a value from the receiver and is shown as a number.
              EXPECT_EQ(gpsPage->Item<CValueEdit>(IDC_GPS_COURSE)->text().toStdString(), "---");
              EXPECT_NE(gpsPage->Item<CValueEdit>(IDC_GPS_COG)->text().toStdString(), "---");
              Press(sheet, IDCANCEL);
            }),
            IDCANCEL);
}

TEST(ValueEdit, OnlyWritableFieldsAreTintedAndShowEmptyForNoValue) {
  CEditReal edit;
  edit.SetFormat(5, 1);
  // The same unknown value in the three states a field can be in. Only the writable one asks the
  // user for something, so only that one is empty and tinted.
  const struct {
    const char* what;
    bool readOnly, disabled;
    const char* shown;
    bool tinted;
  } cases[] = {
      {"writable", false, false, "", true},
      {"read-only", true, false, "---", false},
      {"disabled", false, true, "---", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both states are set in every case because the cases share one field and would otherwise
    // inherit the state of the case before.
    edit.setReadOnly(c.readOnly);
    edit.setEnabled(!c.disabled);
    edit.SetReal(DBL_MAX);
    EXPECT_EQ(edit.text().toStdString(), c.shown);
    EXPECT_EQ(VesselSheetDrawnTinted(&edit), c.tinted);
    // Whether the field is empty or shows dashes, it must read back as unknown and not as zero.
    EXPECT_EQ(edit.GetReal(), DBL_MAX);
  }
  // A field made writable again offers an empty field to type into.
  edit.setEnabled(true);
  edit.setReadOnly(true);
  edit.SetReal(DBL_MAX);
  // Changing the state alone has to replace the dashes by an empty text, without another SetReal,
  // or the user would have to delete them before typing.
  edit.setReadOnly(false);
  EXPECT_EQ(edit.text().toStdString(), "");
  edit.SetReal(2.5);
  edit.setReadOnly(true);
  // A known number stays as it is when the field becomes read-only; dashes stand only for an
  // unknown one. The text is trimmed because the format may pad it.
  EXPECT_EQ(edit.text().trimmed().toStdString(), "2.5");
}

TEST_F(VesselSheet, TrackMinutesKilometresAndClear) {
  // Distance unit 2 is kilometres: the interval is stored in metres, so 1852 shows as 1.852 and a
  // typed 2 comes back as 2000.
  g_ProgramOptions.nDistanceUnits = 2;
  track.SetTimeInterval(90.0);
  track.SetDistanceInterval(1852.0);
  track.SetRecordTrack(true);
  track.SetLogMode(7);
  const tagXY p{0.01, 0.01};
  track.AddTrackPoint(&p);
  const int points = track.GetWriteIndex();
  // The track must hold something, or the check that Cancel keeps it would pass without testing
  // anything.
  ASSERT_GT(points, 0);
  // Clear, then Cancel: the track stays.
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  // Clearing on the page only takes effect on OK, so the write index has to be
                  // unchanged after Cancel.
                  PageOf<CVesselTrackPP>(sheet, 3)->OnClearTrack();
                  Press(sheet, IDCANCEL);
                },
                VESSEL_PAGE_TRACK),
            IDCANCEL);
  EXPECT_EQ(track.GetWriteIndex(), points);
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselTrackPP>(sheet, 3);
                  // The field holds whole minutes, so 90 seconds show as 1.
                  EXPECT_EQ(page->Item<CEditInt>(IDC_TRK_MINUTES)->GetInteger(), 1);
                  auto* metres = page->Item<CEditReal>(IDC_TRK_METRES);
                  EXPECT_EQ(metres->text().trimmed().toStdString(), "1.852");
                  metres->setText("2");
                  page->OnKillFocusDistance();
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_TRACK),
            IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_DOUBLE_EQ(track.GetDistanceInterval(), 2000.0);
  // OK writes the shown minute back as 60 seconds, although the field was not touched: the half
  // minute is lost.
  EXPECT_DOUBLE_EQ(track.GetTimeInterval(), 60.0);
  EXPECT_EQ(track.GetWriteIndex(), points);
  // In nautical miles the interval is in international miles: 1852 m reads
  // 1.000 (not the mile of the last latitude, which is process-wide state a
  // test must not leave behind).
  g_ProgramOptions.nDistanceUnits = 0;
  track.SetDistanceInterval(1852.0);
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselTrackPP>(sheet, 3);
                  auto* metres = page->Item<CEditReal>(IDC_TRK_METRES);
                  EXPECT_EQ(metres->text().trimmed().toStdString(), "1.000");
                  // Half an international mile is 0.5 x 1852 = 926 metres, the value checked after
                  // OK.
                  metres->setText("0.5");
                  page->OnKillFocusDistance();
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_TRACK),
            IDOK);
  EXPECT_DOUBLE_EQ(track.GetDistanceInterval(), 926.0);
}

TEST_F(VesselSheet, RangeRingsLimitAndDisabledValuesKept) {
  vessel.SetShowRangeRings(1);
  vessel.SetRangeRingsMaxDistance(10.0);
  vessel.SetRangeRingsInterval(8.0);
  EXPECT_EQ(Run(
                [](CPropertySheet* sheet) {
                  auto* page = PageOf<CVesselRangeRingsPP>(sheet, 4);
                  // The new limit of 5 lies below the interval of 8. Leaving the field brings the
                  // interval down to 5, so that at least one ring fits.
                  page->Item<CEditReal>(IDC_RR_MAX)->SetReal(5.0);
                  page->OnKillFocusMax();
                  EXPECT_EQ(page->Item<CEditReal>(IDC_RR_INTERVAL)->GetReal(), 5.0);
                  // Hiding the rings disables the fields but keeps their numbers, and OK still
                  // writes them. The user finds the same 5 and 5 when the rings are shown again.
                  page->Item<QCheckBox>(IDC_RR_DISPLAY)->setChecked(false);
                  page->OnCheck();
                  for (int id : {IDC_RR_MAX, IDC_RR_INTERVAL, IDC_RR_STYLE, IDC_RR_LABELS})
                    EXPECT_FALSE(page->Control(id)->isEnabled()) << id;
                  EXPECT_EQ(page->Item<CEditReal>(IDC_RR_MAX)->GetReal(), 5.0);
                  Press(sheet, IDOK);
                },
                VESSEL_PAGE_RANGE_RINGS),
            IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(vessel.GetShowRangeRings(), 0);
  EXPECT_EQ(vessel.GetRangeRingsMaxDistance(), 5.0);
  EXPECT_EQ(vessel.GetRangeRingsInterval(), 5.0);
}

TEST(VesselOutline, PreviewCancelAndNightPalette) {
  CVessel vessel;
  vessel.CreateGdiObjects(1, 1);
  int block[6] = {int(RGB(255, 255, 255)), int(RGB(255, 0, 0)), 0, 0, 1, 1};
  // A copy taken before the dialog runs, to show at the end that Cancel left the whole block
  // alone.
  const int before[6] = {block[0], block[1], block[2], block[3], block[4], block[5]};
  int mode = 0;
  // Neither 0 nor 1, so a 0 afterwards shows that the dialog wrote the flag even though it was
  // cancelled.
  uint8_t changed = 9;
  QRgb whiteCorner = 0, redCorner = 0;
  // Queued before the dialog is opened, since the call that shows it does not return until the
  // action has pressed a button.
  qttest::OnNextModal([&](QWidget* w) {
    auto* dlg = qobject_cast<CVesselOutlineDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    // A corner pixel lies outside the outline, so it gives the preview's background, which is
    // chosen to contrast with the outline colour.
    whiteCorner = dlg->GetPreview()->Render().pixel(1, 1);
    qttest::SaveScreenshot(dlg, "VesselOutlineDlg");
    dlg->OnMode(1);
    redCorner = dlg->GetPreview()->Render().pixel(1, 1);
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowVesselOutlineDlg(&vessel, block, &mode, &changed), 0);
  EXPECT_EQ(whiteCorner, qRgb(0, 0, 0));      // a white outline on black
  EXPECT_EQ(redCorner, qRgb(255, 255, 255));  // others on white
  // The mode is kept even on Cancel, unlike the colours and sizes in the block: it says which
  // outline is being looked at.
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(std::equal(block, block + 6, before));

  // A change and OK writes the block; the night palette dims the preview.
  tag2ndGpsOutline second{int(RGB(255, 0, 0)), 1, 2};
  QRgb dayFill = 0, nightFill = 0, nightCorner = 0;
  qttest::OnNextModal([&](QWidget* w) {
    auto* dlg = qobject_cast<C2ndGpsOutlineDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    QImage day = dlg->GetPreview()->Render();
    dayFill = day.pixel(day.width() / 2 + 8, day.height() / 2);  // inside the circle
    qttest::SaveScreenshot(dlg, "SecondGpsOutlineDlg");
    // The dialog stays open while the palette changes, so the second rendering differs from the
    // first in the palette alone. The palette is global and must be reset before later tests draw
    // anything.
    SetColourPalette(2);
    QImage night = dlg->GetPreview()->Render();
    nightFill = night.pixel(night.width() / 2 + 8, night.height() / 2);
    nightCorner = night.pixel(1, 1);
    ResetColourPalette();
    Press(dlg, IDOK);
  });
  EXPECT_EQ(Show2ndGpsOutlineDlg(&vessel, &second, &changed), 1);
  // OK returns 1 whether or not anything was edited. The flag stays 0 because no value was altered
  // in the dialog.
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(qRed(dayFill), 255);
  // The red fill is full by day. At night it has to lie strictly between 0 and 255: dimmed, but
  // not blacked out.
  EXPECT_LT(qRed(nightFill), 255);
  EXPECT_GT(qRed(nightFill), 0);
  EXPECT_LT(qRed(nightCorner), 255);
}

// On a page with a style sheet of its own (display-only fields in the window
// colour), a writable field typed wrong is drawn tinted, and mended it is
// drawn as before, again and again.
TEST(ValueEdit, MendedFieldOnAStyledPageIsDrawnAsBefore) {
  CObjectPage page("Page");
  // The page is the parent and deletes the field, so the test must not.
  auto* edit = new CEditReal(&page);
  edit->SetFormat(7, 2);
  // The page lays out its own fields: the field joins its layout.
  ASSERT_NE(page.layout(), nullptr);
  page.layout()->addWidget(edit);
  edit->SetReal(1.5);
  // The page has to be shown and its events handled before the first sample, so that style sheet
  // and layout are applied to the field being measured.
  page.show();
  qttest::ProcessEvents();
  auto background = [&] {
    const QImage shot = edit->grab().toImage();
    return QColor(shot.pixel(shot.width() - 6, shot.height() / 2));
  };
  // The reference colour, taken while the field holds a good value. Each mended text below is
  // compared with it.
  const QColor writable = background();
  EXPECT_FALSE(VesselSheetDrawnTinted(edit));
  // Wrong and good texts alternate, so each return to a good text is checked after a tint. The
  // empty text counts as wrong because the field is writable.
  for (const char* text : {"1..5", "1.50", "x", "2.00", "", "3.00"}) {
    edit->setText(text);
    qttest::ProcessEvents();
    const bool bad =
        std::string(text) != "1.50" && std::string(text) != "2.00" && std::string(text) != "3.00";
    EXPECT_EQ(VesselSheetDrawnTinted(edit), bad) << text;
    if (!bad) {
      // Losing the tint is not enough: a field left in the page's display-only window colour would
      // pass the check above but fail this one.
      EXPECT_EQ(background(), writable) << text;
    }
  }
}
