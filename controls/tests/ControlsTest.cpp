// Tests of the controls library: value and angle edits, lists with sorting
// and CSV, progress windows, message boxes, strings, read-out windows,
// printer settings and the path dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>

#include "controls/AlphaWnd.h"
#include "controls/AsciiListBox.h"
#include "controls/ColourPickerComboEx.h"
#include "controls/ControlsStrings.h"
#include "controls/EditAngle.h"
#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "controls/PrinterSettings.h"
#include "controls/ProgressBar.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "foundation/NoValue.h"
#include "foundation/PositionText.h"
#include "platform/core/FileIO.h"
#include "platform/core/Resources.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Radians in one degree. The angle edits take and return radians, so tests write degrees and
// multiply: 50.50834 * kDeg is about 0.8815.
constexpr double kDeg = 0.017453292519943;

// Presses the button with the given id on the next modal window that shows.
void PressLater(int id, int delayMs = 0) { qttest::PressOnNextModal(id, delayMs); }

// Ends in a slash so that callers can append a file name directly. The variable is read on each
// call, with /tmp as the fallback, and the folder is not created here.
std::string TempDir() {
  const char* tmp = std::getenv("XDG_DATA_HOME");
  return std::string(tmp ? tmp : "/tmp") + "/";
}

}  // namespace

TEST(ControlsStrings, NoValueTextIsStringAndFeedsAppServices) {
  EXPECT_EQ(controls::NoValueText(), "---");
  std::string s;
  ASSERT_TRUE(LoadResString(31115, &s));
  EXPECT_EQ(GetNoValueText(), controls::NoValueText());
  // EXPECT rather than ASSERT, so one run lists each id whose text is empty.
  for (uint32_t id :
       {31114u, 31204u, 31206u, 25888u, 25889u, 25808u, 25842u, 25891u, 25849u, 25850u, 25859u})
    EXPECT_FALSE(controls::LoadControlsString(id).empty()) << id;
}

// One edit is reused through each block, so settings such as the sign rule and the maximum carry
// over from step to step until they are changed.
TEST(ValueEdits, AcceptAndRejectByType) {
  CEditReal real;
  real.SetFormat(0, 2);
  struct Case {
    const char* text;
    bool signedOk;
    bool valid;
    double value;
  };
  // Columns are the text, whether a sign is allowed, whether it must pass, and the value. "-1.25"
  // stands twice because only the sign setting decides its fate, while "+.5" passes with signs
  // off. The value of a refused row is not used: the loop expects DBL_MAX there.
  const Case reals[] = {{"12.5", false, true, 12.5},  {"12,5", false, true, 12.5},
                        {" 3 ", false, true, 3},      {"-1.25", false, false, 0},
                        {"-1.25", true, true, -1.25}, {"1.2.3", true, false, 0},
                        {"abc", true, false, 0},      {"", true, false, 0},
                        {"+.5", false, true, 0.5},    {"1e5", true, false, 0}};
  for (const Case& c : reals) {
    real.SetSigned(c.signedOk);
    real.setText(c.text);
    EXPECT_EQ(real.IsValid(), c.valid) << c.text;
    if (c.valid)
      EXPECT_DOUBLE_EQ(real.GetReal(), c.value) << c.text;
    else
      EXPECT_EQ(real.GetReal(), DBL_MAX) << c.text;
  }
  // The last row left signs allowed, so the rule is reset before the maximum is tried on its own.
  real.SetSigned(false);
  real.SetMax(100);
  real.setText("100.5");
  EXPECT_FALSE(real.IsValid());
  // SetReal is the program's way in: it formats to the two decimals set above and leaves
  // m_bEntered false. The setText that follows counts as entry and raises the flag.
  real.SetReal(3.14159);
  EXPECT_EQ(real.GetText(), "3.14");
  EXPECT_FALSE(real.m_bEntered);
  real.setText("7");
  EXPECT_TRUE(real.m_bEntered);

  CEditInt integer;
  integer.SetLength(3);
  const std::pair<const char*, bool> ints[] = {
      {"123", true}, {"-12", false}, {"1a", false}, {"", false}};
  for (const auto& [t, ok] : ints) {
    integer.setText(t);
    EXPECT_EQ(integer.IsValid(), ok) << t;
  }
  // A fourth digit stays in the field as typed, never cut to "123", and is
  // refused as beyond the range the three digits hold.
  integer.setText("1234");
  EXPECT_EQ(integer.GetText(), "1234");
  EXPECT_FALSE(integer.IsValid());
  // No range was set, so the text's limits come from the length: three digits hold at most 999.
  EXPECT_EQ(integer.AcceptedText(), "a whole number from 0 to 999");
  integer.SetSigned(true);
  integer.setText("-12");
  EXPECT_TRUE(integer.IsValid());
  EXPECT_EQ(integer.GetInteger(), -12);
  // The text is still "-12" and signs are still allowed; the new range alone makes the field
  // invalid, without the text being set again.
  integer.SetRange(0, 50);
  EXPECT_FALSE(integer.IsValid());

  CEditTime time;
  time.SetTime(3600 * 13 + 60 * 5 + 9);
  EXPECT_EQ(time.GetText(), "13:05:09");
  // 13 * 3600 + 5 * 60 + 9 = 47109 seconds since midnight.
  EXPECT_EQ(time.GetSSM(), 47109);
  // A refused time gives -1, because 0 is a real time, midnight. The first three texts are one
  // field out of range each, the last two are malformed.
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:61", "ab:cd", "12-00-00"}) {
    time.setText(bad);
    EXPECT_EQ(time.GetSSM(), -1) << bad;
  }
  // In this mode a text without seconds is complete: "07:30" gives 27000.
  time.SetMode(1);
  time.setText("07:30");
  EXPECT_EQ(time.GetSSM(), 7 * 3600 + 30 * 60);

  CEditDate date;
  date.SetDate(29, 2, 2024);
  int d = 0, m = 0, y = 0;
  EXPECT_TRUE(date.GetDate(&d, &m, &y));
  // Packs the three parts into one number so that a single comparison checks them: 29 * 10000 + 2
  // * 100 + 24 = 290224.
  EXPECT_EQ(d * 10000 + m * 100 + (y % 100), 290224);
  // No 29 February in 2023, no 31 April, no day 0, no month 13, and a text that is no date.
  for (const char* bad : {"29/02/2023", "31/04/2024", "00/01/2024", "1/13/2024", "x"}) {
    date.setText(bad);
    EXPECT_FALSE(date.IsValid()) << bad;
  }

  CEditAlphaNumeric alpha;
  alpha.setText("Route 12-A");
  EXPECT_TRUE(alpha.IsValid());
  alpha.setText("bad;text");
  EXPECT_FALSE(alpha.IsValid());
}

// Crosses four styles with seven kinds, so 28 formats go through the same round trip: the angle is
// shown, read back, emptied and typed again.
TEST(AngleEdits, ParseEveryStyleOfTheAngleFormats) {
  // West is negative: -4.25 degrees is the 004 15.000W used further down.
  const double lat = 50.50834 * kDeg, lon = -4.25 * kDeg, brg = 123.456 * kDeg;
  const struct {
    int kind;
    double value;
  } kinds[] = {{ANGLE_LATITUDE, lat},         {ANGLE_LONGITUDE, lon}, {ANGLE_BEARING, brg},
               {ANGLE_UNSIGNED_DEGREES, brg}, {ANGLE_SIGNED, -0.3},   {ANGLE_SIGNED_LATITUDE, -lat},
               {ANGLE_SIGNED_LONGITUDE, lon}};
  for (int style : {ANGLE_DMS, ANGLE_DM, ANGLE_DEGREES, ANGLE_GRADS}) {
    for (const auto& k : kinds) {
      const int format = k.kind | style;
      CEditAngle edit(nullptr, 0, format);
      edit.SetDecimals(4);
      edit.SetAngle(k.value);
      const std::string shown = edit.GetText();
      ASSERT_FALSE(shown.empty()) << format;
      // The text reads as the same angle.
      double read = 0;
      EXPECT_TRUE(edit.ReadText(shown, &read)) << shown << " format " << format;
      // The shown text is rounded, so its reading only comes near the value. Rounding to four
      // decimals of a degree is off by up to 0.00005 degree, about 8.7e-7 radians, which the
      // tolerance leaves room for.
      EXPECT_NEAR(read, k.value, 2e-6) << shown << " format " << format;
      EXPECT_TRUE(edit.IsValid()) << shown << " format " << format;
      // Emptied, the field holds no value; the shown text typed back is the
      // angle it was given again, not its rounded reading.
      edit.setText("");
      EXPECT_EQ(edit.GetAngle(), kNoValue) << format;
      edit.setText(QString::fromStdString(shown));
      // Compared exactly, unlike the reading above: a rounded reading would fail here for a value
      // that the text cannot hold in full.
      EXPECT_EQ(edit.GetAngle(), k.value) << shown << " format " << format;
      // Another text is read as it stands.
      edit.setText(QString::fromStdString(shown + " "));
      // The added blank makes the text differ from the shown one without changing its reading, so
      // the result must match the rounded reading and not the angle that was set.
      EXPECT_NEAR(edit.GetAngle(), read, 1e-15) << shown << " format " << format;
    }
  }
  // The preferred styles follow the user's choice.
  CEditLat editLat;
  editLat.SetAngle(lat);
  EXPECT_TRUE(editLat.IsValid());
  CEditLon editLon;
  editLon.setText("004 15.000W");
  EXPECT_TRUE(editLon.IsValid());
  // A tolerance of 0 makes this an exact comparison: a new edit starts with 0 radians.
  EXPECT_NEAR(CEditAngle(nullptr, 0, ANGLE_LONGITUDE_DM).m_Angle.m_radians, 0, 0);
  double r = 0;
  EXPECT_TRUE(CEditAngle::ParseAngleText("004 15.000W", ANGLE_LONGITUDE_DM, &r));
  // 4 degrees and 15 / 60 make 4.25, and the W turns the sign.
  EXPECT_NEAR(r, lon, 1e-9);

  // Refused: no number, a latitude above 90, grads above 100 for a
  // latitude, minutes or seconds of 60, a letter O for a zero, a longitude's
  // letter, an exponent, two letters.
  for (const char* bad : {"", "N", "abc", "91 00.000N", "101g", "41 60.000N", "41 30 60N",
                          "0 60.000N", "41 3O.000N", "071 20.000W", "1e9", "S 41 30 N"}) {
    // A new edit for each text, so no state from the text before can decide the result. "101g"
    // fails because 100 grads are 90 degrees.
    CEditLat e;
    e.setText(bad);
    EXPECT_FALSE(e.IsValid()) << bad;
  }
  // Zero is a proper latitude and must not be mistaken for an empty field.
  CEditLat zero;
  zero.setText("00 00.000N");
  EXPECT_TRUE(zero.IsValid());
  CEditGyro gyro;
  for (const char* bad : {"361", "045 60", "045 30 60"}) {
    gyro.setText(bad);
    EXPECT_FALSE(gyro.IsValid()) << bad;
  }
}

TEST(DisplayStatics, ShowValuesAndTheNoValueText) {
  CDispAngle angle(nullptr, 0, ANGLE_LATITUDE_DM);
  angle.SetAngle(DBL_MAX);
  EXPECT_EQ(angle.GetText(), controls::NoValueText());
  // A position shows three decimals of a minute unless others are chosen.
  angle.SetAngle(0.8814);
  // 0.8814 radians are 50 degrees and 30.0300036 minutes, hence .030 here and .030004 with six
  // decimals below. The two bytes after 50 are the degree sign in UTF-8.
  EXPECT_EQ(angle.GetText(), "50\xC2\xB0 30'.030N");
  angle.SetDecimals(6);
  angle.SetAngle(0.8814);
  EXPECT_EQ(angle.GetText(), "50\xC2\xB0 30'.030004N");
  CDispReal real(nullptr, 0, 2);
  real.SetReal(1.005);
  // The double nearest to 1.005 lies just below it, so two decimals give 1.00 and not 1.01.
  EXPECT_EQ(real.GetText(), "1.00");
  real.SetReal(DBL_MAX);
  EXPECT_EQ(real.GetText(), "---");
}

namespace {

// The texts are chosen to be awkward: a comma, quotes and a line break for the CSV export, and
// "1A" among numbers for the sort.
void FillList(CMyListCtrl& list) {
  list.InsertColumn(0, "No.");
  list.InsertColumn(1, "Title");
  const char* rows[][2] = {
      {"10", "Plymouth, \"Sound\""}, {"2", "alpha"}, {"1A", "Beta\nline"}, {"3", "gamma"}};
  for (int i = 0; i < 4; ++i) {
    list.InsertItem(i, rows[i][0]);
    list.SetItemText(i, 1, rows[i][1]);
    // The data marks the row's first position, so a test can tell after a sort where a row came
    // from.
    list.SetItemData(i, static_cast<uintptr_t>(100 + i));
  }
}

std::vector<std::string> Column(const CListCtrl& list, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(list.GetItemText(r, col));
  return out;
}

}  // namespace

TEST(ListCtrl, SortsByColumnKeepingRowsAndSelection) {
  CMyListCtrl list;
  FillList(list);
  SetListItemSelectedState(&list, 1, true);  // "2 alpha"
  list.SortByColumn(0, true);
  // Numbers as numbers where both read whole; "1A" is text.
  const auto numbers = Column(list, 0);
  // Looks up places instead of comparing the whole column, which leaves the place of "1A" among
  // the numbers open.
  const auto pos = [&](const char* s) {
    return std::find(numbers.begin(), numbers.end(), s) - numbers.begin();
  };
  EXPECT_LT(pos("2"), pos("3"));
  // Compared as text, "10" would come before "2" and "3".
  EXPECT_LT(pos("3"), pos("10"));
  list.SortByColumn(1, true);
  // Letter case does not count: by character code "Beta" and "Plymouth" would come before "alpha".
  EXPECT_EQ(Column(list, 1),
            (std::vector<std::string>{"alpha", "Beta\nline", "gamma", "Plymouth, \"Sound\""}));
  EXPECT_EQ(list.GetSortArrowColumn(), 1);
  EXPECT_EQ(list.GetSortArrowDirection(), 1);
  // The row's other texts, data and selection went with it.
  EXPECT_EQ(list.GetItemText(0, 0), "2");
  // 101 is 100 + 1, the data given to "alpha" when it was row 1.
  EXPECT_EQ(list.GetItemData(0), 101u);
  std::vector<int> selected;
  // The call returns the count and fills the vector with the rows as they now stand, so the
  // selection made on row 1 is found on row 0.
  EXPECT_EQ(GetSelectedItemIndexes(selected, &list), 1);
  EXPECT_EQ(selected, std::vector<int>{0});
  // A heading click on the same column reverses the order.
  emit list.columnClicked(1);
  EXPECT_EQ(list.GetItemText(0, 1), "Plymouth, \"Sound\"");
  EXPECT_EQ(list.GetSortArrowDirection(), -1);
  ClearAllListItemStates(&list);
  EXPECT_EQ(GetSelectedItemIndexes(selected, &list), 0);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST(ListCtrl, CsvExportReadsBack) {
  CMyListCtrl list;
  FillList(list);
  const std::string path = TempDir() + "list.csv";
  ASSERT_EQ(ExportListToCsv(&list, path), 1);
  // Binary mode keeps the line ends as the export wrote them, so the parser sees the file's real
  // bytes.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto rows = ParseCsvText(ss.str());
  // One heading row and four data rows. The line break inside "Beta\nline" must not start a sixth.
  // ASSERT guards the indexing below.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"No.", "Title"}));
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(rows[size_t(r) + 1],
              (std::vector<std::string>{list.GetItemText(r, 0), list.GetItemText(r, 1)}));
  // The export does not create missing folders; it returns -11.
  EXPECT_EQ(ExportListToCsv(&list, TempDir() + "missing/folder/list.csv"), -11);
}

TEST(ListCtrl, ColumnStateSurvivesAndBadStateIsRefused) {
  CMyListCtrl list;
  FillList(list);
  list.SetColumnWidth(0, 77);
  list.SetColumnOrder({1, 0});
  ASSERT_TRUE(SaveListColumnState(&list, "Test List"));
  // The second list needs its columns before the restore, since a state is refused when the column
  // count differs, as the three-column list below shows.
  CMyListCtrl again;
  FillList(again);
  ASSERT_TRUE(RestoreListColumnState(&again, "Test List"));
  EXPECT_EQ(again.GetColumnWidth(0), 77);
  EXPECT_EQ(again.GetColumnOrder(), (std::vector<int>{1, 0}));
  CMyListCtrl three;
  FillList(three);
  three.InsertColumn(2, "Scale");
  EXPECT_FALSE(RestoreListColumnState(&three, "Test List"));  // stored for two columns
  EXPECT_FALSE(RestoreListColumnState(&three, "Never Stored"));
}

TEST(ListCtrl, PrintsAsManyPagesAsNeeded) {
  CMyListCtrl list;
  list.InsertColumn(0, "No.");
  for (int i = 0; i < 200; ++i) list.InsertItem(i, std::to_string(i));
  QPrinter printer(QPrinter::HighResolution);
  // Printing to a PDF file lets the test run without a printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(TempDir() + "list.pdf"));
  EXPECT_GT(PrintList(&list, "Charts", &printer), 1);
}

TEST(Progress, ModelessReportsCancelAndModalRunsToTheEnd) {
  QWidget owner;
  CModelessProgressBar bar;
  ASSERT_NE(bar.Create(&owner, "Copying", 10.0, PROGRESS_CANCEL), 0);
  bar.SetPos(3.0, "Chart 3");
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.GetText(), "Chart 3");
  // The bar counts in finer steps than the caller's units: 3.0 of 10.0 stands at 300.
  EXPECT_EQ(bar.GetBar()->value(), 300);
  bar.SetPos(50.0);
  EXPECT_DOUBLE_EQ(bar.GetPos(), 10.0);  // kept inside the range
  EXPECT_FALSE(bar.IsCancelled());
  // The click is reported through IsCancelled, which the owner has to ask for; the test takes the
  // window down itself with DestroyWindow.
  FindControl<QPushButton>(&bar, IDCANCEL)->click();
  EXPECT_TRUE(bar.IsCancelled());
  bar.DestroyWindow();
  EXPECT_FALSE(bar.isVisible());

  CProgressDlg done(nullptr, "Working", 5);
  int steps = 0;
  // Run repeats the function while it returns true. The fifth call sets position 5 and returns
  // false, which ends the run with IDOK.
  EXPECT_EQ(done.Run([&](CProgressDlg& d) {
    d.SetPos(++steps);
    return steps < 5;
  }),
            IDOK);
  EXPECT_EQ(steps, 5);

  CProgressDlg cancelled(nullptr, "Working", 1000);
  int count = 0;
  // Must be set up before Run, which does not return until the end. The timer can fire only if Run
  // lets events through between steps; otherwise this test would never finish.
  QTimer::singleShot(30, [&] { cancelled.GetCancelButton()->click(); });
  EXPECT_EQ(cancelled.Run([&](CProgressDlg& d) {
    // The remainder keeps the position between 0 and 999, inside the range of 1000, however often
    // the step runs.
    d.SetPos(++count % 1000);
    return true;  // never finishes by itself
  }),
            IDCANCEL);
  EXPECT_TRUE(cancelled.IsCancelled());
}

TEST(MyMessageBox, ReturnsTheButtonPressed) {
  const struct {
    unsigned style;
    int press;
  } cases[] = {{MB_YESNO, IDNO},
               {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
               {MB_ABORTRETRYIGNORE, IDIGNORE},
               {MB_RETRYCANCEL | MB_ICONHAND, IDRETRY},
               {MB_OKCANCEL, IDCANCEL}};
  for (const auto& c : cases) {
    // The press is arranged first because the message box blocks until it is answered.
    PressLater(c.press);
    EXPECT_EQ(MyMessageBox(nullptr, "Proceed?", "Question", c.style), c.press) << c.style;
  }
  // The close box answers the set's cancel choice.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  // Yes/No has no Cancel button, so closing the box counts as No.
  EXPECT_EQ(MyMessageBox(nullptr, "Text", "Caption", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxButtons(MB_RETRYCANCEL | MB_HELP),
            (std::vector<int>{IDRETRY, IDCANCEL, IDHELP}));
  // A style that names no known button set gives an empty list.
  EXPECT_TRUE(MessageBoxButtons(9).empty());
}

TEST(MyMessageBox, FileErrorTextsNameTheFile) {
  // Backslashes in the path are shown as forward slashes.
  EXPECT_NE(FileErrorText(-11, "C:\\charts\\a.wpt").find("C:/charts/a.wpt"), std::string::npos);
  EXPECT_NE(FileErrorText(-13, "x.rte").find("written"), std::string::npos);
  // A code without a text of its own still shows its number, so the user can report it.
  EXPECT_NE(FileErrorText(-99, "x").find("-99"), std::string::npos);
  PressLater(IDOK);
  EXPECT_EQ(MemoryErrorMessage(-1), IDOK);
}

TEST(AlphaWnd, RowsShowBoundValuesAndRepaintOnTheMessage) {
  CAlphaWnd wnd;
  // The window is given the addresses of these variables, not their values, so they must outlive
  // its use of them. Later assignments show up without adding the rows again. The latitude is in
  // degrees here, unlike in the angle edits.
  double lat = 50.5, depth = DBL_MAX;
  int sats = 7, valid = 1;
  char name[16] = "Sea Bird";
  wnd.AddLabel("Lat");
  wnd.Add(0x201, 2, ALPHA_FORMAT_LATITUDE, 0, 0, &lat);
  wnd.AddLabel("Sats");
  wnd.Add(ALPHA_INT, 2, 0, 2, 0, &sats);
  wnd.AddLabel("Depth");
  wnd.Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_DEPTH, 8, 2, &depth);
  wnd.AddLabel("Name");
  wnd.Add(ALPHA_STRING, 2, 0, 24, 0, name);
  wnd.m_pDataValid = &valid;
  wnd.SetDisplayData();
  EXPECT_EQ(wnd.GetRowText(0), FormatPositionAngle(50.5 * kDeg, ANGLE_LATITUDE_PREFERRED));
  // The width of 2 pads the single digit with a blank in front.
  EXPECT_EQ(wnd.GetRowText(1), " 7");
  EXPECT_EQ(wnd.GetRowText(2), "---");
  EXPECT_EQ(wnd.GetRowText(3), "Sea Bird");
  depth = 12.345;
  // Width 8 with two decimals: "12.35" takes five characters and three blanks fill the front.
  EXPECT_EQ(wnd.GetRowText(2), "   12.35");
  // Clearing the shared flag hides a row whose own variable still holds 7.
  valid = 0;
  EXPECT_EQ(wnd.GetRowText(1), "---");
  // The null ends the list and is not counted. The array is a temporary that is gone after this
  // statement, so the window must not read it later.
  wnd.SetOptionNames(std::vector<const char*>{"Lat", "Sats", nullptr}.data());
  EXPECT_EQ(wnd.GetOptionCount(), 2);
  wnd.UpdateDisplay();
  // The repaint comes through the event loop after UpdateDisplay has returned, so the count is
  // waited for.
  EXPECT_TRUE(qttest::WaitFor([&] { return wnd.m_PaintCount == 1; }, 10000));
}

TEST(AsciiListBox, ShowsControlCharactersAndKeepsTheNewestLines) {
  CAsciiListBox box;
  box.SetMaxLines(2);
  box.AddASCII("$GPGGA,1\r\n");
  box.AddASCII("a\tb\x01");
  // The second argument limits the text to three characters. As the box keeps two lines, this
  // third one pushes out the first.
  box.AddASCII("third", 3);
  ASSERT_EQ(box.GetCount(), 2);
  EXPECT_EQ(box.GetText(0), "a<TAB>b<01>");
  EXPECT_EQ(box.GetText(1), "thi");
}

TEST(ColourCombos, SelectionIsTheTableIndexAndStyle) {
  CColourPickerComboEx colours;
  EXPECT_EQ(colours.count(), COLOUR_CHOICE_COUNT);
  colours.SetColour(GetColourChoice(9));
  EXPECT_EQ(colours.currentIndex(), 9);
  EXPECT_EQ(colours.GetColour(), GetColourChoice(9));
  CPatternComboEx pattern;
  // Styles start below zero, so a style cannot be the same number as its row in the combo.
  for (int style = -2; style <= 5; ++style) {
    pattern.SetStyle(style);
    EXPECT_EQ(pattern.GetStyle(), style);
  }
}

TEST(PrinterSettings, WritesReadsAndReportsErrors) {
  CPrinterSettings out;
  out.SetFolder(TempDir());
  out.SetFileName("Printer.dat");
  PrinterDevMode mode;
  mode.orientation = 2;
  mode.paperSize = 8;
  mode.copies = 3;
  out.SetDevMode(mode);
  out.SetDevNames({"driver", "Office Printer", ""});
  ASSERT_EQ(out.Write(), 1);
  CPrinterSettings in;
  in.SetFolder(TempDir());
  in.SetFileName("Printer.dat");
  ASSERT_EQ(in.Read(), 1);
  EXPECT_EQ(in.GetDevModeCopy(), mode);
  EXPECT_EQ(in.GetDevNamesCopy().device, "Office Printer");
  CPrinterSettings missing;
  missing.SetFolder(TempDir() + "nowhere");
  EXPECT_EQ(missing.Read(), -11);
  // Writing does not create the missing folder either.
  EXPECT_EQ(missing.Write(), -11);
  // A file far larger than any settings file is refused whole, not read in
  // part; the settings stay as they were.
  {
    std::string big =
        "ZARN printer settings 1\nCopies=7\n" + std::string(70000, '#') + "\nCopies=9\n";
    ASSERT_TRUE(SaveFileAtomic(TempDir() + "Big.dat", big));
    CPrinterSettings large;
    large.SetFolder(TempDir());
    large.SetFileName("Big.dat");
    // The text starts with a proper heading and Copies=7, so a partial read would have found
    // settings to take. The error together with the still invalid object shows that none were
    // taken.
    EXPECT_EQ(large.Read(), -12);
    EXPECT_FALSE(large.IsValid());
  }
  EXPECT_TRUE(in.MakeDefault());
  EXPECT_EQ(CPrinterSettings::GetDefault()->GetDevModeCopy().copies, 3);
  // The default is shared by the whole program, so it is put back to none for the tests that
  // follow.
  EXPECT_TRUE(in.RestoreDefault());
  EXPECT_EQ(CPrinterSettings::GetDefault(), nullptr);
}

TEST(PathDialogs, ExtensionAddedAndFolderRemembered) {
  std::string asked;
  // The hook answers in place of the dialog. It returns a path without an extension, so the one in
  // the result must have been added by GetExportPath.
  SetPathDialogHook([&](const std::string& title, bool save, const std::string& proposed) {
    asked = proposed;
    EXPECT_TRUE(save);
    EXPECT_EQ(title, "Export");
    return TempDir() + "export/route";
  });
  std::string path;
  ASSERT_EQ(GetExportPath("Export", path, "route.RTE", nullptr, 1), 1);
  // "route" takes its extension from the proposed "route.RTE", capitals included.
  EXPECT_EQ(path, TempDir() + "export/route.RTE");
  // The folder is kept under the number given as the last argument, 1, and ends in a slash.
  EXPECT_EQ(GetRememberedFolder(1), TempDir() + "export/");
  SetPathDialogHook([](const std::string&, bool, const std::string&) { return std::string(); });
  // An empty path from the hook stands for a cancelled dialog, and the result is 0.
  EXPECT_EQ(GetImportPath("Import", path, "csv", nullptr, 1), 0);
  // An empty function removes the hook, which would otherwise stay in force for later tests.
  SetPathDialogHook({});
  EXPECT_TRUE(IsImageFile("a/b/PICTURE.JPG"));
  // Only an extension at the end of the last name counts, not a dot in a folder's name.
  EXPECT_FALSE(IsImageFile("a.jpg/readme"));
}
