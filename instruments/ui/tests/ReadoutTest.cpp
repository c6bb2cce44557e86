// The instrument read-outs: bound values after sentences, AIS paging, the
// heading arithmetic of the gyro read-out and the windows' lifetime against
// their devices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <cfloat>
#include <memory>

#include "controls/ControlsStrings.h"
#include "foundation/SettingsStore.h"
#include "instruments/Ais.h"
#include "instruments/CDLGyro.h"
#include "instruments/Oruk.h"
#include "instruments/Simrad410.h"
#include "instruments/ui/AlphaAis.h"
#include "instruments/ui/AlphaEchosounder.h"
#include "instruments/ui/AlphaGps.h"
#include "instruments/ui/AlphaGyro.h"
#include "instruments/ui/AlphaMru.h"
#include "instruments/ui/AlphaUsbl.h"
#include "instruments/ui/OrukWindows.h"
#include "platform/core/KeyCodes.h"
#include "platform/core/Profile.h"
#include "platform/core/RecordingDC.h"
#include "platform/core/Text.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// A plain parent window for the read-outs.
class ReadoutParentWnd : public QWidget, public CWnd {
 public:
  ReadoutParentWnd() { resize(400, 300); }
  QWidget* GetWidget() const override { return const_cast<ReadoutParentWnd*>(this); }
};

// Recorded AIVDM position reports of three vessels (MMSI 371798000,
// 440348000, 356302000).
const char* const kReports[] = {
    "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A",
    "!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42",
    "!AIVDM,1,1,,B,25Cjtd0Oj;Jp7ilG7=UkKBoB0<06,0*60",
};

// The row text of the row labelled label ("" when there is none).
std::string RowText(const CAlphaWnd& w, const std::string& label) {
  for (int i = 0; i < w.GetRowCount(); ++i)
    if (w.GetRow(i).label == label) return w.GetRowText(i);
  return "<no row " + label + ">";
}

std::vector<std::string> Labels(const CAlphaWnd& w) {
  std::vector<std::string> out;
  for (int i = 0; i < w.GetRowCount(); ++i) out.push_back(w.GetRow(i).label);
  return out;
}

class ReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOrukWindows();
    SetRegistryKey("Test Company");
    // Devices create windows only while enabled.
    CSettingsStore::WriteInt("AIS", "Enable", 1);
  }
};

TEST_F(ReadoutTest, AisReadoutShowsTargetsAndPagesThroughThem) {
  ReadoutParentWnd parent;
  parent.show();
  CAis ais;
  ais.CreateDisplay(&parent);
  auto* w = dynamic_cast<CAlphaAis*>(ais.GetAlphaAis());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->m_WindowName, "AIS");
  EXPECT_EQ(w->GetOptionCount(), 16);
  EXPECT_EQ(Labels(*w).front(), "MMSI");
  EXPECT_EQ(Labels(*w).back(), "ETA");
  ASSERT_EQ(w->GetRowCount(), 20);

  // No targets: every value the not-available text.
  ais.UpdateDisplay();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(RowText(*w, "MMSI"), "n/a");
  EXPECT_EQ(RowText(*w, "Lat"), "n/a");

  // The first target arrives: after the refresh the window shows it.
  ASSERT_EQ(ais.Decode(kReports[0], 1), 371798000u);
  EXPECT_EQ(RowText(*w, "MMSI"), "n/a");  // not yet refreshed
  ais.UpdateDisplay();
  ASSERT_TRUE(qttest::WaitFor([&] { return RowText(*w, "MMSI") == "371798000"; }, 10000));
  EXPECT_NE(RowText(*w, "Update"), "n/a");
  EXPECT_NE(RowText(*w, "Lat"), "n/a");

  for (int i = 1; i < 3; ++i) ais.Decode(kReports[i], 1);
  ASSERT_EQ(ais.GetNoTargets(), 3);
  const unsigned long mmsi[] = {371798000, 440348000, 356302000};
  auto shown = [&] { return static_cast<unsigned long>(w->GetShownTarget().GetMMSI()); };

  // Page Up with none active selects the first; on the last it wraps to the
  // first; Page Down on the first selects the last. Keys come through Qt.
  auto press = [&](int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  press(Qt::Key_PageUp);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 0);
  EXPECT_EQ(shown(), mmsi[0]);
  press(Qt::Key_PageUp);
  press(Qt::Key_PageUp);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 2);
  EXPECT_EQ(RowText(*w, "MMSI"), "356302000");
  press(Qt::Key_PageUp);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 0);
  press(Qt::Key_PageDown);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 2);
  EXPECT_EQ(shown(), mmsi[2]);
  press(Qt::Key_PageDown);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 1);
  EXPECT_EQ(shown(), mmsi[1]);
  // Other keys change nothing.
  press(Qt::Key_Home);
  w->OnKeyDown(VK_LEFT);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 1);
  // Page Down with none active selects the first.
  ais.SetActiveTargetIndex(-1);
  w->OnKeyDown(VK_NEXT);
  EXPECT_EQ(ais.GetActiveTargetIndex(), 0);

  w->resize(420, 460);
  qttest::SaveScreenshot(w, "instruments_ais_readout");

  // Clearing the targets empties the window at the next refresh.
  ais.SetActiveTargetIndex(-1);
  ais.Free();
  w->OnPaintWindow(0, 0);
  EXPECT_EQ(RowText(*w, "MMSI"), "n/a");
}

TEST_F(ReadoutTest, PagingWithoutTargetsChangesNothing) {
  CAis ais;
  CAlphaAis w;
  w.SetData(&ais);
  w.OnKeyDown(VK_PRIOR);
  w.OnKeyDown(VK_NEXT);
  EXPECT_EQ(ais.GetActiveTargetIndex(), -1);
}

TEST_F(ReadoutTest, GpsReadoutShowsTheDecodedFix) {
  COruk gps;
  const char* lines[] = {
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
      "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
  };
  for (const char* line : lines) gps.Decode(line);
  // The caller binds its own values in degrees.
  double lat = gps.GetWgs84Lat() * 57.29577951308232, lon = gps.GetWgs84Lon() * 57.29577951308232;
  double height = gps.GetWgs84Height(), sep = gps.GetGeoidalSeparation();
  double hdop = gps.GetHDOP(), vdop = gps.GetVDOP(), pdop = gps.GetPDOP();
  int sats = gps.GetNoSatsUsed(), quality = gps.GetPqly(), valid = 1;
  CAlphaGps w;
  w.SetData("Receiver 1", &lat, &lon, &height, &sep, &sats, &hdop, &vdop, &pdop, &quality, &valid);
  EXPECT_EQ(w.m_Title, "GPS");
  EXPECT_EQ(w.m_SubTitle, "Receiver 1");
  EXPECT_EQ(w.m_FormatCode, 2);
  EXPECT_EQ(w.GetOptionCount(), 8);
  EXPECT_EQ(RowText(w, "Height"), Format("%9.3f", height));
  EXPECT_EQ(RowText(w, "HDOP"), Format("%.2f", hdop));
  EXPECT_EQ(RowText(w, "PDOP"), "2.50");
  EXPECT_EQ(RowText(w, "No. Satellites"), Format("%2d", sats));
  EXPECT_NE(RowText(w, "Lat"), "n/a");
  EXPECT_EQ(w.GetRow(0).kind, 0x201);  // Lat shares its line with Lon
  // A change of the bound value shows at once; the valid flag hides values.
  hdop = 4.25;
  EXPECT_EQ(RowText(w, "HDOP"), "4.25");
  valid = 0;
  EXPECT_EQ(RowText(w, "HDOP"), controls::NoValueText());
}

TEST_F(ReadoutTest, GyroReadoutWorksOutTrueAndGridHeadings) {
  struct Case {
    double raw, correction, convergence;
    double expectTrue, expectGrid;
  };
  const Case cases[] = {
      {350.0, 15.0, 10.0, 5.0, 355.0},         {10.0, -20.0, -5.0, 350.0, 355.0},
      {DBL_MAX, 15.0, 10.0, DBL_MAX, DBL_MAX}, {350.0, DBL_MAX, 10.0, DBL_MAX, DBL_MAX},
      {350.0, 15.0, DBL_MAX, 5.0, DBL_MAX},
  };
  for (const Case& c : cases) {
    double raw = c.raw, corr = c.correction, conv = c.convergence;
    int valid = 1;
    CAlphaGyro w;
    w.SetData("Main", &raw, &valid, &corr, &conv);
    w.OnPaintWindow(0, 0);
    EXPECT_DOUBLE_EQ(w.GetTrueHeading(), c.expectTrue) << c.raw << " " << c.correction;
    EXPECT_DOUBLE_EQ(w.GetGridHeading(), c.expectGrid) << c.raw << " " << c.convergence;
  }
  // Labels and options by what is given.
  double raw = 350.0, corr = 15.0, conv = 10.0;
  int valid = 1;
  CAlphaGyro full;
  full.SetData("Main", &raw, &valid, &corr, &conv);
  full.OnPaintWindow(0, 0);
  EXPECT_EQ(Labels(full), (std::vector<std::string>{"Raw", "Corn", "True", "Conv", "Grid"}));
  EXPECT_EQ(RowText(full, "True"), "  5.00");
  EXPECT_EQ(RowText(full, "Grid"), "355.00");
  EXPECT_EQ(full.GetOptionCount(), 5);
  CAlphaGyro plain;
  plain.SetData("Main", &raw, &valid);
  plain.OnPaintWindow(0, 0);
  EXPECT_EQ(Labels(plain), (std::vector<std::string>{"Gyro"}));
  EXPECT_DOUBLE_EQ(plain.GetGridHeading(), 350.0);
}

TEST_F(ReadoutTest, EchosounderMruAndUsblRowsFollowTheValuesGiven) {
  double tide = 1.25;
  int valid = 1;
  CAlphaEchosounder tideOnly;
  tideOnly.SetData(nullptr, nullptr, nullptr, &tide, &valid);
  EXPECT_EQ(Labels(tideOnly), (std::vector<std::string>{"Tidal Ht"}));
  EXPECT_TRUE(tideOnly.IsOptionOn("Tide Plot"));
  EXPECT_FALSE(tideOnly.IsOptionOn("Bathy Plot"));
  EXPECT_EQ(RowText(tideOnly, "Tidal Ht"), "    1.25");

  double d1 = 12.5, d2 = 13.0, draft = 2.1;
  CAlphaEchosounder two;
  two.SetData(&d1, &d2, &draft, nullptr, &valid);
  EXPECT_EQ(Labels(two), (std::vector<std::string>{"FQ1", "FQ2", "Draft"}));
  EXPECT_TRUE(two.IsOptionOn("Bathy Plot"));
  EXPECT_EQ(two.m_PlotMinText, "Min Depth");
  CAlphaEchosounder one;
  one.SetData(&d1, nullptr, nullptr, nullptr, &valid);
  EXPECT_EQ(Labels(one), (std::vector<std::string>{"Depth"}));

  double pitch = 1.5;
  CAlphaMru mru;
  mru.SetData("CDL", nullptr, &pitch, nullptr, &valid);
  EXPECT_EQ(Labels(mru), (std::vector<std::string>{"Pitch"}));
  EXPECT_EQ(mru.m_Title, "Gyro P/R");

  int code = 7;
  double x = 1, y = 2, z = 3, h = 4, p = 5, r = 6, heave = 0.5;
  CAlphaUsbl usbl;
  usbl.SetData(&code, &x, &y, &z, &h, &p, &r, &heave, &valid);
  // Code, X Y Z on one line, a blank line, then the attitude.
  ASSERT_EQ(usbl.GetRowCount(), 9);
  EXPECT_EQ(usbl.GetRowText(0), "   7");
  EXPECT_EQ(usbl.GetRow(1).kind & ALPHA_END_LINE, 0);
  EXPECT_EQ(usbl.GetRow(3).kind & ALPHA_END_LINE, ALPHA_END_LINE);
  EXPECT_TRUE(usbl.GetRow(4).blank);
  EXPECT_EQ(usbl.GetOptionCount(), 6);
}

TEST_F(ReadoutTest, DevicesNeverKeepADanglingWindow) {
  // The decoder goes first: its window goes with it.
  {
    ReadoutParentWnd parent;
    auto ais = std::make_unique<CAis>();
    ais->CreateDisplay(&parent);
    ASSERT_NE(ais->GetAlphaAis(), nullptr);
    ais->UpdateDisplay();  // a refresh still on its way
    ais.reset();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_TRUE(parent.findChildren<CAlphaAis*>().isEmpty());
  }
  // The parent goes first: the decoder forgets the window.
  {
    CAis ais;
    COruk gps;
    {
      ReadoutParentWnd parent;
      ais.CreateDisplay(&parent);
      gps.CreateDisplay(&parent, nullptr, nullptr);
      ASSERT_NE(gps.GetAlphaGps(), nullptr);
      ASSERT_NE(gps.GetAlphaGyro(), nullptr);
      ASSERT_NE(gps.GetGyroDisplay(), nullptr);
    }
    EXPECT_EQ(ais.GetAlphaAis(), nullptr);
    EXPECT_EQ(gps.GetAlphaGps(), nullptr);
    EXPECT_EQ(gps.GetGyroDisplay(), nullptr);
    ais.UpdateDisplay();
    gps.UpdateDisplay();
  }
  // Creating again replaces the set; a disabled device creates nothing.
  ReadoutParentWnd parent;
  COruk gps;
  gps.CreateGyroDisplay(&parent, nullptr, nullptr);
  gps.CreateGpsDisplay(&parent);
  EXPECT_EQ(gps.GetAlphaGyro(), nullptr);
  EXPECT_NE(gps.GetAlphaGps(), nullptr);
  EXPECT_EQ(parent.findChildren<CAlphaGps*>().size(), 1);
  gps.FreeDisplay();
  EXPECT_TRUE(parent.findChildren<CMyFrameWnd*>().isEmpty());
}

TEST_F(ReadoutTest, GyroHooksShowTheTrueHeadingWhileItIsFresh) {
  ReadoutParentWnd parent;
  COruk gps;
  gps.CreateGyroDisplay(&parent, nullptr, nullptr);
  auto* w = dynamic_cast<CAlphaGyro*>(gps.GetAlphaGyro());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_SubTitle, "Oruk Gyro");
  ASSERT_GT(gps.Decode("$HEHDT,123.4,T*2B"), 0);
  gps.UpdateGyroDisplay();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(RowText(*w, "Gyro"), "123.40");
}

TEST_F(ReadoutTest, SensorsOwnTheirReadouts) {
  ReadoutParentWnd parent;
  CCDLGyro gyro;
  gyro.Load();
  // The read-out starts without rows; the caller binds what it wants shown.
  EXPECT_EQ(gyro.SetupDisplay(), 0);
  gyro.CreateDisplay(&parent);
  auto* mru = dynamic_cast<CAlphaMru*>(gyro.GetAlphaMru());
  ASSERT_NE(mru, nullptr);
  EXPECT_TRUE(mru->isVisible());
  EXPECT_EQ(mru->GetRowCount(), 0);
  double heading = 0, pitch = 0, roll = 0;
  int valid = 1;
  mru->SetData("CDL", &heading, &pitch, &roll, &valid);
  EXPECT_EQ(mru->GetTotalRows(), 3);
  ASSERT_EQ(gyro.Decode("H3595P+0012R-0034"), 1);
  heading = gyro.GetGyro();
  EXPECT_EQ(RowText(*mru, "Heading"), "359.50");

  CSimrad410 usbl;
  usbl.Load();
  usbl.CreateDisplay(&parent);
  ASSERT_NE(dynamic_cast<CAlphaUsbl*>(usbl.GetAlphaUsbl()), nullptr);
  usbl.Simulate();  // asks the window to redraw
  // Disabling and setting up again leaves no window behind.
  usbl.SetEnable(false);
  EXPECT_EQ(usbl.SetupDisplay(), 0);
  EXPECT_EQ(usbl.GetAlphaUsbl(), nullptr);
  usbl.SetEnable(true);
  gyro.FreeDisplay();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_TRUE(parent.findChildren<CMyFrameWnd*>().isEmpty());
}

// The sensors draw their read-out's table into a drawing context as the
// window shows it: labels and values in rows, values green while the data are
// valid and red while not, nothing past the rectangle, nothing without a
// read-out.
TEST_F(ReadoutTest, SensorsDrawTheirReadoutTablesIntoADrawingContext) {
  ReadoutParentWnd parent;
  CCDLGyro gyro;
  gyro.Load();
  RecordingDC none(400, 300);
  gyro.DrawAlpha(&none, CRect(0, 0, 400, 300));  // no read-out yet
  EXPECT_TRUE(none.Drawing().empty());
  gyro.CreateDisplay(&parent);
  auto* mru = dynamic_cast<CAlphaMru*>(gyro.GetAlphaMru());
  ASSERT_NE(mru, nullptr);
  double heading = 0, pitch = 0, roll = 0;
  int valid = 1;
  mru->SetData("CDL", &heading, &pitch, &roll, &valid);
  ASSERT_EQ(gyro.Decode("H3595P+0012R-0034"), 1);
  heading = gyro.GetGyro();
  pitch = gyro.GetPitch();
  roll = gyro.GetRoll();

  RecordingDC dc(400, 300);
  const CRect box(10, 20, 310, 220);
  gyro.DrawAlpha(&dc, box);
  const std::vector<std::string> texts = dc.Texts();
  const std::vector<std::string> expected = {mru->m_Title + " " + mru->m_SubTitle,
                                             "Heading: ",
                                             RowText(*mru, "Heading"),
                                             "Pitch: ",
                                             RowText(*mru, "Pitch"),
                                             "Roll: ",
                                             RowText(*mru, "Roll")};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(RowText(*mru, "Heading"), "359.50");
  std::vector<int> baselines;
  for (const DCRecord& r : dc.Of(DCOp::TextOut)) {
    EXPECT_TRUE(box.PtInRect(r.points[0])) << r.text;
    if (r.text == "359.50") {
      EXPECT_EQ(r.textColour, RGB(0, 255, 0));
    }
    if (r.text == "Heading: ") baselines.push_back(r.points[0].y);
    if (r.text == "Roll: ") baselines.push_back(r.points[0].y);
  }
  ASSERT_EQ(baselines.size(), 2u);
  EXPECT_GT(baselines[1], baselines[0]);  // one row a line
  ASSERT_FALSE(dc.Of(DCOp::FillRect).empty());
  EXPECT_EQ(dc.Of(DCOp::FillRect)[0].rect, box);

  // Invalid data: the values in red; a short rectangle: the rows below it
  // are left out.
  valid = 0;
  RecordingDC shortDc(400, 300);
  gyro.DrawAlpha(&shortDc, CRect(0, 0, 300, 40));
  int values = 0;
  for (const DCRecord& r : shortDc.Of(DCOp::TextOut)) {
    EXPECT_LE(r.points[0].y, 40) << r.text;
    const bool label = r.text.size() >= 2 && r.text.substr(r.text.size() - 2) == ": ";
    const bool title = r.text.rfind(mru->m_Title, 0) == 0;
    if (label || title) continue;
    EXPECT_EQ(r.textColour, RGB(255, 80, 80)) << r.text;
    ++values;
  }
  EXPECT_GT(values, 0);
  EXPECT_LT(shortDc.Texts().size(), texts.size());

  // The acoustic positioning read-out draws its rows the same way.
  CSimrad410 usbl;
  usbl.Load();
  usbl.CreateDisplay(&parent);
  auto* u = dynamic_cast<CAlphaUsbl*>(usbl.GetAlphaUsbl());
  ASSERT_NE(u, nullptr);
  int code = 7;
  double x = 12.5, y = -3.25, z = 40, h = 10, p = 1, r = 2, heave = 0.5;
  int uvalid = 1;
  u->SetData(&code, &x, &y, &z, &h, &p, &r, &heave, &uvalid);
  RecordingDC udc(500, 400);
  usbl.DrawAlpha(&udc, CRect(0, 0, 500, 400));
  const std::vector<std::string> utexts = udc.Texts();
  for (const char* label : {"Code: ", "X: ", "Y: ", "Z: ", "Heading: ", "Heave: "})
    EXPECT_NE(std::find(utexts.begin(), utexts.end(), label), utexts.end()) << label;
  EXPECT_NE(std::find(utexts.begin(), utexts.end(), RowText(*u, "X")), utexts.end());
  gyro.FreeDisplay();
  usbl.FreeDisplay();
  RecordingDC after(400, 300);
  gyro.DrawAlpha(&after, CRect(0, 0, 400, 300));
  EXPECT_TRUE(after.Drawing().empty());
}

}  // namespace
