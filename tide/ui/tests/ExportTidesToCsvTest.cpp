// The CSV export dialog: settings read and written, one port or the ticked
// ports exported, the question before quitting with two ports ticked, and
// problems told to the user.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>

#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "foundation/AppInfo.h"
#include "foundation/SettingsStore.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TideEngine.h"
#include "tide/tests/TideFixtures.h"
#include "tide/ui/ExportTidesToCsv.h"
#include "tide/ui/PortComboBoxes.h"

using namespace tidetest;
namespace fs = std::filesystem;

namespace {

// Drives the CSV export dialog the way a user would, but mostly by calling its handlers directly:
// SetData, then OnInitDialog, then clicks and OnExport. The fixture writes three ports for one
// year and stores an output folder as the dialog's path. State passes between dialog instances
// only through the settings store, so one instance writes and a later one must read the same
// values back. Exports are judged by the files found in the output folder, and problems by the
// texts collected in a list.
constexpr int kYear = 2024;

// Keeps each reported text in call order, so a test can check both how many problems there were
// and how they were worded.
class QuietExport : public CExportTidesToCsv {
 public:
  std::vector<std::string> problems;

 protected:
  void ReportProblem(const std::string& text) override { problems.push_back(text); }
};

class ExportTidesToCsvTest : public ::testing::Test {
 protected:
  // The order matters: the year's port data must exist before SetYear reads them, and the path
  // must be stored before a dialog's OnInitDialog looks for it. The folder text ends in a slash
  // because the tests append file names straight to it.
  void SetUp() override {
    WriteStreamYear(kYear, {Port("0001", "DOVER"), Port("0002", "Calais"), Port("0003", "RYE")});
    engine.SetYear(kYear);
    dir = GetTidesDataFolder() + "out/";
    fs::create_directories(dir);
    CSettingsStore::WriteString(CExportTidesToCsv::m_SectionTxt, CExportTidesToCsv::m_PathTxt, dir);
  }
  CTideEngine engine;
  std::string dir;
};

}  // namespace

TEST_F(ExportTidesToCsvTest, DefaultsAndSettingsRoundTrip) {
  const char* S = CExportTidesToCsv::m_SectionTxt;
  {
    QuietExport dlg;
    dlg.SetData(&engine);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_nDateMode, 3);
    EXPECT_TRUE(dlg.m_pJulian->isChecked());
    EXPECT_TRUE(dlg.m_pSeconds->isChecked());
    EXPECT_EQ(dlg.m_pInterval->GetInteger(), 15);
    EXPECT_TRUE(dlg.m_pCsv->isChecked());
    EXPECT_FALSE(dlg.m_pHiLow->isChecked());
    EXPECT_EQ(dlg.m_start.dayOfYear, 1);
    EXPECT_EQ(dlg.m_start.year, kYear);
    // The name is built from the port's number and name, here "0001" and "DOVER".
    EXPECT_EQ(dlg.m_pFileName->text(), "0001 - DOVER");
    EXPECT_EQ(dlg.m_pDateShort->text(), "01/01/2024");
    dlg.show();
    qttest::SaveScreenshot(&dlg, "tide_export_csv");
    // Change everything, then write.
    dlg.m_pDateLong->click();
    dlg.m_pHHMM->click();
    dlg.m_pInterval->SetInteger(30);
    dlg.m_pHiLow->setChecked(true);
    dlg.m_pCsv->setChecked(false);
    // The fields are set directly rather than through the pickers. Days count from 1, so day 40 of
    // 2024 is 9 February and 3600 seconds is 01:00; the end is 11 February at 02:00.
    dlg.m_start.dayOfYear = 40;
    dlg.m_start.secondsOfDay = 3600;
    dlg.m_stop.dayOfYear = 42;
    dlg.m_stop.year = kYear;
    dlg.m_stop.secondsOfDay = 7200;
    // This click must store its own setting at once, since it is checked before WriteRegistry
    // runs. It also swaps the single port selector for the list.
    dlg.m_pMultiple->click();
    EXPECT_EQ(CSettingsStore::GetInt(S, "Multiple Ports", 0), 1);
    EXPECT_TRUE(dlg.m_pList->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.m_pName->isVisibleTo(&dlg));
    dlg.WriteRegistry();
  }
  // Each fallback differs from the value expected, so a missing entry cannot pass as a stored one.
  // That is why "CSV File" falls back to 1 where 0 is expected.
  EXPECT_EQ(CSettingsStore::GetInt(S, "Date Mode", 0), 2);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Time Mode", 0), 1);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Start Day", 0), 40);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Start Year", 0), kYear);
  EXPECT_EQ(CSettingsStore::GetDouble(S, "Start Seconds", 0), 3600);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Stop Day", 0), 42);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Stop Year", 0), kYear);
  EXPECT_EQ(CSettingsStore::GetDouble(S, "Stop Seconds", 0), 7200);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Interval", 0), 30);
  EXPECT_EQ(CSettingsStore::GetInt(S, "CSV File", 1), 0);
  EXPECT_EQ(CSettingsStore::GetInt(S, "Hi Low File", 0), 1);
  EXPECT_EQ(CSettingsStore::GetString(S, "Path", ""), dir);
  // A fresh dialog has nothing but the store to go by, which proves the reading half of the round
  // trip.
  QuietExport again;
  again.SetData(&engine);
  again.OnInitDialog();
  EXPECT_EQ(again.m_nDateMode, 2);
  EXPECT_TRUE(again.m_pHHMM->isChecked());
  EXPECT_EQ(again.m_pInterval->GetInteger(), 30);
  EXPECT_EQ(again.m_start.dayOfYear, 40);
  EXPECT_EQ(again.m_stop.dayOfYear, 42);
  EXPECT_DOUBLE_EQ(again.m_stop.secondsOfDay, 7200);
  EXPECT_TRUE(again.m_pHiLow->isChecked());
  EXPECT_FALSE(again.m_pCsv->isChecked());
  EXPECT_TRUE(again.m_pMultiple->isChecked());
}

// Every stored number the dialog reads, over the whole int (and double)
// range: one its field or choice can hold is shown, another gives way to the
// default and is named once in the event log. The choices: four date radios
// (0 to 3, 3 built in), two time radios (0 to 1, 0), an interval of 1 to
// 1440 minutes (a day, 15), the date pickers' years 1752 to 9999 (the
// engine's year) and a time of day from 0 up to 86400 seconds (0).
TEST_F(ExportTidesToCsvTest, EveryStoredValueIsTakenOrReplacedByItsDefault) {
  const char* S = CExportTidesToCsv::m_SectionTxt;
  std::vector<std::string> notes;
  eventlog::SetHookForTest([&](const EventLogReport& r) { notes.push_back(r.text); });
  // Counts the notes that name an entry, then empties the list, so each call covers only what was
  // logged since the last one. The quotes around the name keep a short entry such as Path from
  // matching inside a longer word.
  const auto naming = [&](const char* entry) {
    int n = 0;
    for (const std::string& t : notes)
      if (t.find('"' + std::string(entry) + '"') != std::string::npos) ++n;
    notes.clear();
    return n;
  };
  // Both ends of the range are legal values; got reads back what the dialog made of the stored
  // number.
  struct Row {
    const char* entry;
    int low, high, fallback;
    std::function<int(const QuietExport&)> got;
  };
  const Row rows[] = {
      {"Date Mode", 0, 3, 3, [](const QuietExport& d) { return d.m_nDateMode; }},
      {"Time Mode", 0, 1, 0, [](const QuietExport& d) { return d.m_nTimeMode; }},
      {"Interval", 1, 1440, 15, [](const QuietExport& d) { return d.m_pInterval->GetInteger(); }},
      {"Start Year", 1752, 9999, kYear, [](const QuietExport& d) { return d.m_start.year; }},
  };
  const int values[] = {INT_MIN, -65536, -1,   0,    1,     2,     3,     4,      1440,
                        1441,    1751,   1752, 9999, 10000, 65535, 99999, 100000, INT_MAX};
  // For Interval, 1440 is kept without a note, while 1441 gives 15 and exactly one note. For Start
  // Year, 1751 gives 2024.
  for (const Row& row : rows) {
    for (int v : values) {
      CSettingsStore::WriteInt(S, row.entry, v);
      CSettingsStore::WriteInt(S, "Stop Year", kYear);
      QuietExport dlg;
      dlg.SetData(&engine);
      dlg.OnInitDialog();
      const bool legal = v >= row.low && v <= row.high;
      EXPECT_EQ(row.got(dlg), legal ? v : row.fallback) << row.entry << " " << v;
      EXPECT_EQ(naming(row.entry), legal ? 0 : 1) << row.entry << " " << v;
      // Puts a legal value back, so the row's last value, INT_MAX, does not stay in the store
      // while the next row runs.
      CSettingsStore::WriteInt(S, row.entry, row.fallback);
    }
  }
  const double seconds[] = {0.0,   -0.0,    5e-324,   1.5,          86399.999, 86400.0,  -1.0,
                            1e300, DBL_MAX, -DBL_MAX, std::nan(""), HUGE_VAL,  -HUGE_VAL};
  for (double v : seconds) {
    CSettingsStore::WriteDouble(S, "Stop Seconds", v);
    QuietExport dlg;
    dlg.SetData(&engine);
    dlg.OnInitDialog();
    // Negative zero passes because it compares equal to 0, and 86399.999 is still inside the day.
    // NaN fails both comparisons and so counts as illegal, as 86400 does.
    const bool legal = v >= 0 && v < 86400;
    EXPECT_DOUBLE_EQ(dlg.m_stop.secondsOfDay, legal ? v : 0.0) << v;
    EXPECT_EQ(naming("Stop Seconds"), legal ? 0 : 1) << v;
  }
  // A folder text holding a line break gives way to the program's folder.
  CSettingsStore::WriteString(S, "Path", "/tmp/a\nb/");
  // Checked only where the store hands the line break back unchanged; otherwise the dialog would
  // never see the text under test.
  if (CSettingsStore::GetString(S, "Path", "") == "/tmp/a\nb/") {
    QuietExport dlg;
    dlg.SetData(&engine);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_path, GetAppFolder());
    EXPECT_EQ(naming("Path"), 1);
  }
  // The hook refers to the local list of notes, so it must be removed before that list is
  // destroyed.
  eventlog::SetHookForTest({});
}

TEST_F(ExportTidesToCsvTest, SingleAndTickedPortsAndTheQuestion) {
  QuietExport dlg;
  dlg.SetData(&engine);
  dlg.OnInitDialog();
  // With the default start on day 1, this keeps the exported span short.
  dlg.m_stop.dayOfYear = 2;
  // One port, chosen in the selector: the file name follows.
  dlg.OnSelectPort(1);
  // Choosing in the selector also moves the engine's current port, which the check after the
  // ticked export relies on.
  EXPECT_EQ(engine.GetCurrentPortIndex(), 1);
  EXPECT_EQ(dlg.m_pFileName->text(), "0002 - Calais");
  dlg.OnExport();
  EXPECT_TRUE(fs::exists(dir + "0002 - Calais Hts UT(GMT).csv"));
  EXPECT_TRUE(dlg.problems.empty());
  // Ticked ports.
  dlg.m_pMultiple->click();
  dlg.OnListClick(0);
  dlg.OnListClick(2);
  EXPECT_EQ(dlg.GetTickedCount(), 2);
  dlg.OnExport();
  EXPECT_TRUE(fs::exists(dir + "0001 - DOVER Hts UT(GMT).csv"));
  EXPECT_TRUE(fs::exists(dir + "0003 - RYE Hts UT(GMT).csv"));
  // The selector ends on the last ticked port, index 2, while the engine stays on index 1, chosen
  // earlier. The two may therefore differ after an export of several ports.
  EXPECT_EQ(dlg.m_pName->currentIndex(), 2);
  EXPECT_EQ(engine.GetCurrentPortIndex(), 1);  // unchanged
  // OK with two ticked asks; No keeps the dialog.
  std::string asked;
  // Set up before OK is clicked, because a modal question would otherwise wait with nobody to
  // answer it. The text stays empty if no box with a label appears, so the later check fails.
  qttest::OnNextModal([&](QWidget* w) {
    asked = w->findChild<QLabel*>() ? "yes" : "";
    qttest::PressOnNextModal(IDNO);
  });
  dlg.show();
  QPushButton* ok = FindControl<QPushButton>(&dlg, IDOK);
  ASSERT_NE(ok, nullptr);
  ok->click();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(asked, "yes");
  EXPECT_TRUE(dlg.isVisible());
  // A folder that cannot be written is told.
  dlg.m_path = dir + "no/such/";
  // Back to one port, so a single failed file gives a single problem.
  dlg.m_pSingle->click();
  dlg.OnExport();
  // The list only grows, so a count of one also shows that the ticked export before it reported
  // nothing.
  ASSERT_EQ(dlg.problems.size(), 1u);
  EXPECT_NE(dlg.problems[0].find("could not be written"), std::string::npos);
}
