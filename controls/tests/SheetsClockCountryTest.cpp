// Tests of the sheets and bars, the about box, archives on media, the clock
// edit, the country flags and the check matrix dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/BaseAboutDlg.h"
#include "controls/CountryBitmap.h"
#include "controls/EditClock.h"
#include "controls/ListSelectBoxDlg.h"
#include "controls/MyPropertySheet.h"
#include "controls/PathDialogs.h"
#include "foundation/ChartInstall.h"
#include "foundation/LabelFont.h"
#include "platform/core/Folders.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"
#include "testsupport/TestMedium.h"
#include "testsupport/ZipWriter.h"
#include "testsupport/qt/QtTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs a function on the next modal window once it shows.
void OnModal(std::function<void(QWidget*)> action) { qttest::OnNextModal(std::move(action)); }

// The line of a control-tree dump for the control with the object name, or
// of the first control of the class ("" when there is none).
std::string DumpLine(const std::string& dump, const std::string& name,
                     const std::string& cls = "") {
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string n, c;
    fields >> n >> c;
    if (cls.empty() ? n == name : c == cls) return line;
  }
  return std::string();
}

void Click(QWidget* window, int id) {
  if (QPushButton* b = FindControl<QPushButton>(window, id)) b->click();
}

std::string Scratch(const std::string& name) {
  const char* base = std::getenv("XDG_DATA_HOME");
  const std::string dir = std::string(base ? base : "/tmp") + "/" + name + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A zip archive with the given entries (name, content).
void MakeZip(const std::string& path,
             const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<testzip::Entry> list;
  for (const auto& [name, content] : entries) list.push_back({name, content});
  ASSERT_TRUE(testzip::WriteZip(path, list));
}

// A page that counts its calls and can refuse to be left.
class CountingPage : public CPropertyPage {
 public:
  explicit CountingPage(const std::string& caption) : CPropertyPage(caption) {}
  bool OnInitDialog() override {
    ++inits;
    return true;
  }
  bool OnKillActive() override { return !refuseLeave; }
  bool OnOK() override {
    ++oks;
    return true;
  }
  void OnCancel() override { ++cancels; }
  int inits = 0, oks = 0, cancels = 0;
  bool refuseLeave = false;
};

class ParentWnd : public QWidget, public CWnd {
 public:
  ParentWnd() {
    OnMessage(CEditClock::Message(), [this](uintptr_t w, intptr_t) {
      ids.push_back(int(w));
      return 0;
    });
  }
  QWidget* GetWidget() const override { return const_cast<ParentWnd*>(this); }
  std::vector<int> ids;
};

}  // namespace

TEST(MyPropertySheet, ButtonsByFlagsAndPagesKeptWhenValidationFails) {
  struct Case {
    unsigned flags;
    bool ok, cancel, apply;
  } cases[] = {{0, true, true, false},
               {MPS_OK, true, false, false},
               {MPS_CANCEL | MPS_APPLY, false, true, true}};
  for (const Case& c : cases) {
    CMyPropertySheet sheet("Options", c.flags, nullptr, 1);
    CountingPage a("A"), b("B"), d("C");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&d);
    bool ok = false, cancel = false, apply = false;
    int active = -1;
    OnModal([&](QWidget* w) {
      ok = FindControl<QPushButton>(w, IDOK)->isVisible();
      cancel = FindControl<QPushButton>(w, IDCANCEL)->isVisible();
      apply = sheet.GetApplyButton()->isVisible();
      active = sheet.GetActiveIndex();
      // The first page shown is the one asked for; a page that refuses to be
      // left keeps the sheet on it.
      b.refuseLeave = true;
      EXPECT_FALSE(sheet.SetActivePage(2));
      EXPECT_EQ(sheet.GetActiveIndex(), 1);
      EXPECT_EQ(sheet.GetTabControl()->currentIndex(), 1);
      b.refuseLeave = false;
      EXPECT_TRUE(sheet.SetActivePage(2));
      sheet.EndDialog(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(ok, c.ok) << c.flags;
    EXPECT_EQ(cancel, c.cancel) << c.flags;
    EXPECT_EQ(apply, c.apply) << c.flags;
    EXPECT_EQ(active, 1);
    // Pages are initialised once, when first shown; the one never shown not.
    EXPECT_EQ(a.inits, 0);
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(d.inits, 1);
  }
}

TEST(MyPropertySheet, OkValidatesTheActivePageBeforeClosing) {
  CMyPropertySheet sheet("Options", MPS_OK | MPS_CANCEL);
  CountingPage a("A"), b("B");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  bool stayedOpen = false;
  std::string shot, dump;
  OnModal([&](QWidget* w) {
    a.refuseLeave = true;
    Click(w, IDOK);
    stayedOpen = w->isVisible();
    shot = qttest::SaveScreenshot(w, "property_sheet_page_refused_ok");
    dump = qttest::DumpControlTree(w);
    a.refuseLeave = false;
    Click(w, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(shot.empty());
  // Still on the first page, both buttons offered.
  EXPECT_NE(DumpLine(dump, "", "QTabWidget").find(" value=0 "), std::string::npos) << dump;
  EXPECT_NE(DumpLine(dump, "1").find("enabled=1"), std::string::npos) << dump;
  // Only the page that was shown takes its values.
  EXPECT_EQ(a.oks, 1);
  EXPECT_EQ(b.oks, 0);
}

TEST(TabDialogBar, DialogsBecomeTabsFoundByTheirIds) {
  CTabDialogBar bar("Wrecks");
  auto* general = new QDialog;
  auto* position = new QDialog;
  EXPECT_EQ(bar.AddDialog("General", general, 17000), 0);
  EXPECT_EQ(bar.AddDialog("Position", position, 17001), 1);
  EXPECT_EQ(bar.AddDialog("None", nullptr, 17002), -1);
  EXPECT_EQ(bar.GetTabs()->count(), 2);
  EXPECT_EQ(bar.GetTabs()->tabText(1), "Position");
  EXPECT_EQ(FindControlWidget(&bar, 17001), position);
  // A dialog inside the bar is no window of its own.
  EXPECT_FALSE(position->isWindow());
}

TEST(BaseAboutDlg, ShowsTheVersionRecordsTexts) {
  VersionRecord v{"ZARN",
                  "Zarn Chart Plotter",
                  "Chart plotter",
                  "Tessaly Limited",
                  "Copyright (C) 2026",
                  {3, 1, 4, 15},
                  true};
  CBaseAboutDlg dlg;
  std::string shown, title, shot, dump;
  OnModal([&](QWidget* w) {
    shown = FromQString(w->findChild<QLabel*>("text")->text());
    title = FromQString(w->windowTitle());
    shot = qttest::SaveScreenshot(w, "about_box");
    dump = qttest::DumpControlTree(w);
    Click(w, IDOK);
  });
  EXPECT_EQ(dlg.Display(v, "Licensed to M. Reader"), IDOK);
  EXPECT_FALSE(shot.empty());
  EXPECT_NE(DumpLine(dump, "text").find("Licensed to M. Reader"), std::string::npos) << dump;
  for (const char* part : {"Zarn Chart Plotter", "Version 3.1.4.15 (pre-release)", "Chart plotter",
                           "Tessaly Limited", "Copyright (C) 2026", "Licensed to M. Reader"})
    EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
  EXPECT_NE(title.find("Zarn Chart Plotter"), std::string::npos);
  // A release without optional texts shows no empty lines or marker.
  VersionRecord bare{"X", "Bare", "", nullptr, nullptr, {1, 0, 0, 0}, false};
  dlg.SetContent(bare);
  EXPECT_EQ(dlg.GetText(), "Bare\nVersion 1.0.0.0");
  // A company the copyright or the licence text already names is not
  // repeated.
  VersionRecord named{
      "Z",          "Zarn", "", "Tessaly Limited", "Copyright (C) 2026 Tessaly Limited",
      {1, 0, 0, 0}, false};
  dlg.SetContent(named, "Tessaly Limited\nLicensed to M. Reader");
  const std::string text = dlg.GetText();
  EXPECT_EQ(text.find("Tessaly Limited"), text.rfind("Tessaly Limited")) << text;
  EXPECT_NE(text.find("Licensed to M. Reader"), std::string::npos) << text;
  // The program's icon is shown beside the texts.
  QPixmap picture(32, 32);
  picture.fill(Qt::blue);
  const QIcon before = QApplication::windowIcon();
  QApplication::setWindowIcon(QIcon(picture));
  CBaseAboutDlg withIcon;
  auto* icon = withIcon.findChild<QLabel*>("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  QApplication::setWindowIcon(before);
}

TEST(Unzip, ExtractsEntriesAndRefusesNamesLeavingTheFolder) {
  const std::string dir = Scratch("unzip");
  const std::string zip = dir + "data.zip";
  const std::vector<std::pair<std::string, std::string>> good = {
      {"ports.dat", "port list"},
      {"sub/deep/notes.txt", std::string(5000, 'x')},
      {"v1..2.txt", "dots inside a name are fine"}};
  const std::string target = dir + "out/";
  // An archive with one name leaving the folder is refused whole, with the
  // name in the reason, and writes nothing.
  for (const auto& [bad, shown] : std::vector<std::pair<std::string, std::string>>{
           {"../escape.txt", "../escape.txt"},
           {"sub/../../escape2.txt", "sub/../../escape2.txt"},
           {"/tmp/zarn-absolute.txt", "/tmp/zarn-absolute.txt"},
           {"C:/drive.txt", "C:/drive.txt"}}) {
    SCOPED_TRACE(bad);
    auto entries = good;
    entries.push_back({bad, "no"});
    MakeZip(zip, entries);
    std::string error;
    EXPECT_EQ(UnzipArchive(zip, target, &error), -1);
    EXPECT_EQ(error, "The archive entry \"" + shown + "\" would be written outside the folder.");
    EXPECT_FALSE(fs::exists(target + "ports.dat"));
  }
  EXPECT_FALSE(fs::exists(dir + "escape.txt"));
  EXPECT_FALSE(fs::exists(dir + "escape2.txt"));
  EXPECT_FALSE(fs::exists("/tmp/zarn-absolute.txt"));
  EXPECT_FALSE(fs::exists(target + "C:"));
  MakeZip(zip, good);
  EXPECT_EQ(UnzipArchive(zip, target), 3);
  EXPECT_EQ(testenv::ReadFileBytes(target + "ports.dat"), "port list");
  EXPECT_EQ(testenv::ReadFileBytes(target + "sub/deep/notes.txt"), std::string(5000, 'x'));
  EXPECT_TRUE(fs::exists(target + "v1..2.txt"));
  // Not an archive, or missing.
  std::ofstream(dir + "bad.zip") << "not a zip";
  std::string error;
  EXPECT_EQ(UnzipArchive(dir + "bad.zip", target, &error), -1);
  EXPECT_EQ(error, "The file is not a zip archive.");
  EXPECT_EQ(UnzipArchive(dir + "missing.zip", target, &error), -1);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(Unzip, DamagedEntryLeavesTheInstalledFileAlone) {
  const std::string dir = Scratch("unzip-damaged");
  const std::string target = dir + "out/";
  const std::string zip = dir + "update.zip";
  MakeZip(zip, {{"ports.dat", "port list"}});
  ASSERT_EQ(UnzipArchive(zip, target), 1);

  // An update whose data is spoiled half way: the CRC check fails at the end.
  std::string noise(20000, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
  MakeZip(zip, {{"ports.dat", noise}});
  {
    std::fstream f(zip, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(5000);
    f.put('\x5a');
    f.seekp(5001);
    f.put('\xa5');
  }
  std::string error;
  EXPECT_EQ(UnzipArchive(zip, target, &error), -1);
  EXPECT_EQ(error, "The archive entry \"ports.dat\" is damaged or incomplete.");
  EXPECT_EQ(testenv::ReadFileBytes(target + "ports.dat"), "port list");
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
}

TEST(Unzip, DataFilesFromMediaAreFoundWithoutRegardToCase) {
  const std::string media = testenv::MakeMedium("medium");
  const std::string target = Scratch("tides");
  MakeZip(media + "TIDE DATA.tdz", {{"Ports.txt", "Plymouth"}});
  EXPECT_TRUE(UnzipDataFilesFromMedia("Tide Data", "TDZ", target, nullptr));
  EXPECT_EQ(testenv::ReadFileBytes(target + "Ports.txt"), "Plymouth");
  // Nothing of that name on any medium.
  EXPECT_FALSE(UnzipDataFilesFromMedia("Wreck Data", "WKZ", Scratch("wrecks"), nullptr));

  // After the media, the download folder; a refused archive is named with
  // its reason, and nothing of it is unpacked.
  const std::string download = folders::HomeFolder() + "Quorvane Download/";
  fs::create_directories(download);
  MakeZip(download + "Wreck Data.WKZ", {{"Sep2026.WRK", "wrecks"}});
  const std::string wrecks = Scratch("wrecks");
  EXPECT_TRUE(UnzipDataFilesFromMedia("Wreck Data", "WKZ", wrecks, nullptr));
  EXPECT_EQ(testenv::ReadFileBytes(wrecks + "Sep2026.WRK"), "wrecks");
  std::vector<std::string> shown;
  SetChartMessageFunction([&shown](const std::string& text, CWnd*) { shown.push_back(text); });
  MakeZip(media + "Wreck Data.WKZ", {{"Oct2026.WKU", "update"}, {"../Nov2026.WKU", "no"}});
  const std::string refused = Scratch("refused");
  EXPECT_FALSE(UnzipDataFilesFromMedia("Wreck Data", "WKZ", refused, nullptr));
  SetChartMessageFunction(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "Wreck Data was not unpacked.\n\n" + media +
                       "Wreck Data.WKZ\nThe archive entry \"../Nov2026.WKU\" would be written "
                       "outside the folder."});
  EXPECT_FALSE(fs::exists(refused + "Oct2026.WKU"));
}

TEST(EditClock, ChangesItsRecordInPlaceAndTellsTheParent) {
  ParentWnd parent;
  auto* date = new CEditClock(&parent, 1300, CLOCK_EDIT_DATE);
  auto* time = new CEditClock(&parent, 19452, CLOCK_EDIT_TIME);
  time->SetFormat(0);
  DateTimeDef clock{};
  clock.hour = 10, clock.minute = 30, clock.second = 15;
  clock.day = 28, clock.month = 2, clock.year = 2024;
  RecalcDateTimeFields(clock);
  date->SetClock(&clock);
  time->SetClock(&clock);
  EXPECT_TRUE(parent.ids.empty());  // showing the record is no change
  EXPECT_EQ(date->text(), "28/02/2024");
  EXPECT_EQ(time->text(), "10:30");

  // The user steps the day: the date changes, the time stays, the derived
  // fields follow.
  date->setDate(QDate(2024, 2, 29));
  EXPECT_EQ(clock.day, 29);
  EXPECT_EQ(clock.month, 2);
  EXPECT_EQ(clock.dayOfYear, 60);
  EXPECT_EQ(clock.hour, 10);
  EXPECT_EQ(clock.minute, 30);
  time->setTime(QTime(6, 45));
  EXPECT_EQ(clock.hour, 6);
  EXPECT_EQ(clock.minute, 45);
  EXPECT_DOUBLE_EQ(clock.secondsOfDay, 6 * 3600 + 45 * 60);
  EXPECT_EQ(clock.day, 29);
  EXPECT_EQ(parent.ids, (std::vector<int>{1300, 19452}));

  // English month names whatever the desktop language.
  date->SetFormat(1);
  EXPECT_EQ(date->text(), "29 Feb 2024");
  // Unbound, an edit changes nothing and tells no one.
  date->SetClock(nullptr);
  date->setDate(QDate(2025, 1, 1));
  EXPECT_EQ(clock.year, 2024);
  EXPECT_EQ(parent.ids.size(), 2u);
}

TEST(CountryFlags, CodesTextsStripsAndImages) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"British", 7},
               {"German", 15},
               {"FRENCH", 18},
               {"Dutch", 16},
               {"Holland", 16},
               {"Norwegian", 12},
               {"Irish", 6},
               {"Northern Irish", 5},
               {"Faeroese", 10},
               {"Great Britain", 1},
               {"Viking", 95},
               {"Genoa", 96},
               {"  spain ", 20},
               {"Romania", 88},
               {"Cargo from Germany", 15},
               {"", 0},
               {"Atlantis", 0}};
  CCountryImageList images;
  EXPECT_EQ(images.GetImageCount(), COUNTRY_COUNT + 1);
  for (const Case& c : cases) EXPECT_EQ(images.GetImage(c.text), c.code) << c.text;
  EXPECT_FALSE(images.GetImage(7).isNull());
  // Neighbouring flags differ.
  EXPECT_NE(images.GetImage(15).toImage(), images.GetImage(16).toImage());

  CCountryBitmap flags;
  // Every code has its own cell above 0; unknown codes have none.
  std::set<std::pair<const CDCImage*, int>> cells;
  for (int code = 1; code <= COUNTRY_COUNT; ++code) {
    const int local = flags.GetLocalIndex(code);
    ASSERT_GE(local, 1);
    ASSERT_LE(local, CCountryBitmap::kFlagsPerStrip);
    ASSERT_NE(flags.GetBitmap(code), nullptr);
    cells.insert({flags.GetBitmap(code), local});
  }
  EXPECT_EQ(cells.size(), size_t(COUNTRY_COUNT));
  for (int code : {0, -1, 97}) {
    EXPECT_EQ(flags.GetLocalIndex(code), 0);
    EXPECT_NE(flags.GetBitmap(code), nullptr);
  }
  // A cell drawn with its mask: the flag shows, the corner beside the pole
  // foot stays transparent.
  const CDCImage& strip = *flags.GetBitmap(43);
  const CDCImageData cell = MaskedSymbolCell(strip, flags.GetLocalIndex(43),
                                             CCountryBitmap::m_Size.cx, CCountryBitmap::m_Size.cy,
                                             CCountryBitmap::kImageRow, CCountryBitmap::kMaskRow);
  ASSERT_EQ(cell.Width(), CCountryBitmap::m_Size.cx);
  EXPECT_NE(cell.GetPixel(16, 8) >> 24, 0u);
  EXPECT_EQ(cell.GetPixel(CCountryBitmap::m_Size.cx - 2, CCountryBitmap::m_Size.cy - 2) >> 24, 0u);
  EXPECT_NE(cell.GetPixel(CCountryBitmap::m_Offset.x, CCountryBitmap::m_Offset.y - 1) >> 24, 0u);
}

TEST(ListSelectBoxDlg, EditsRowMasksInPlaceOnlyOnOk) {
  const std::vector<std::string> names = {"GPS", "Autopilot", "Radar"};
  std::vector<uint32_t> masks = {0x2, 0x1 | 0x80000000u,
                                 0x4};  // a bit beyond the columns, a diagonal bit
  for (int result : {IDCANCEL, IDOK}) {
    std::vector<uint32_t> edited = masks;
    CListSelectBoxDlg dlg(nullptr, names, names, edited, 0, "Output", "", 1);
    OnModal([&](QWidget* w) {
      EXPECT_TRUE(dlg.GetCheck(0, 1));
      EXPECT_TRUE(dlg.GetCheck(2, 2));
      EXPECT_FALSE(dlg.SetCheck(1, 1, true));  // own column: disabled
      EXPECT_TRUE(dlg.SetCheck(0, 2, true));
      EXPECT_TRUE(dlg.SetCheck(1, 0, false));
      Click(w, result);
    });
    EXPECT_EQ(dlg.DoModal(), result);
    if (result == IDCANCEL)
      EXPECT_EQ(edited, masks);
    else
      EXPECT_EQ(edited, (std::vector<uint32_t>{0x2 | 0x4, 0x80000000u, 0x4}));
  }
  // One tick per row.
  std::vector<uint32_t> one = {0x1, 0x0};
  CListSelectBoxDlg single(nullptr, {"A", "B"}, {"X", "Y", "Z"}, one, 1, "Pick", "Rows", 0);
  OnModal([&](QWidget* w) {
    single.SetCheck(0, 2, true);
    single.SetCheck(1, 1, true);
    Click(w, IDOK);
  });
  EXPECT_EQ(single.DoModal(), IDOK);
  EXPECT_EQ(one, (std::vector<uint32_t>{0x4, 0x2}));
}
