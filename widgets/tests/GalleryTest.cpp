// One window holding every family of controls, saved as a screenshot for
// people to look at.
#include <gtest/gtest.h>

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "controls/AlphaWnd.h"
#include "controls/AsciiListBox.h"
#include "controls/ColourPickerComboEx.h"
#include "controls/CountryBitmap.h"
#include "controls/EditAngle.h"
#include "controls/EditClock.h"
#include "controls/EditReal.h"
#include "controls/ListCtrl.h"
#include "controls/ListSelectBoxDlg.h"
#include "controls/MyButton.h"
#include "controls/MyPropertySheet.h"
#include "controls/PathDialogs.h"
#include "controls/ProgressBar.h"
#include "foundation/LabelFont.h"
#include "platform/qt/QtDC.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/CardinalOrientComboEx.h"
#include "widgets/MessageBox.h"
#include "widgets/WptSymbolComboEx.h"
#include "widgets/ZARNPenStyleComboEx.h"

namespace {

// The check matrix, initialised for showing inside the gallery.
class GalleryMatrix : public CListSelectBoxDlg {
 public:
  using CListSelectBoxDlg::CListSelectBoxDlg;
  using CListSelectBoxDlg::OnInitDialog;
};

}  // namespace

// Fills a grid with group boxes of controls holding sample values, then shows the window and saves
// its picture. The checks cover only event delivery and the saved file; how the controls look is
// left to the viewer. Widgets placed in the layouts become children of the window, which deletes
// them when the test ends.
TEST(Gallery, EveryControlFamilyInOneWindow) {
  QWidget window;
  window.setWindowTitle("Controls gallery");
  auto* grid = new QGridLayout(&window);

  auto* edits = new QGroupBox("Edits and displays");
  auto* form = new QGridLayout(edits);
  int row = 0;
  // Puts a label and its control on one form row; row moves on only in the second call, so both
  // land side by side.
  auto add = [&](const char* label, QWidget* w) {
    form->addWidget(new QLabel(label), row, 0);
    form->addWidget(w, row++, 1);
  };
  auto* real = new CEditReal;
  real->SetReal(12.5);
  add("Real", real);
  auto* bad = new CEditInt;
  // Raw text goes in here instead of a number, since the trailing letter is what makes the entry
  // invalid.
  bad->setText("12x");
  add("Int (invalid)", bad);
  auto* lat = new CEditLat;
  // Angles are passed in radians: 50.5 degrees is about 0.881.
  lat->SetAngle(50.5 * M_PI / 180);
  add("Latitude", lat);
  auto* lon = new CEditLon;
  lon->SetAngle(-4.25 * M_PI / 180);
  add("Longitude", lon);
  auto* time = new CEditTime;
  // The time is a count of seconds: 13 * 3600 + 5 * 60 = 47100, which is 13:05.
  time->SetTime(13 * 3600 + 5 * 60);
  add("Time", time);
  auto* date = new CEditDate;
  date->SetDate(12, 12, 2026);
  add("Date", date);
  auto* disp = new CDispAngle(nullptr, 0, ANGLE_LATITUDE_DM);
  // DBL_MAX marks an angle that is not known, so this row shows the display without a value.
  disp->SetAngle(DBL_MAX);
  add("No value", disp);
  auto* dispReal = new CDispReal(nullptr, 0, 1);
  dispReal->SetReal(1.4);
  add("HDOP", dispReal);
  grid->addWidget(edits, 0, 0);

  auto* lists = new QGroupBox("List, progress, buttons");
  auto* lv = new QVBoxLayout(lists);
  auto* list = new CMyListCtrl;
  list->InsertColumn(0, "No.");
  list->InsertColumn(1, "Title");
  const char* rows[][2] = {
      {"2", "Approaches to Plymouth"}, {"10", "Falmouth Harbour"}, {"1A", "Channel West"}};
  for (int i = 0; i < 3; ++i) {
    list->InsertItem(i, rows[i][0]);
    list->SetItemText(i, 1, rows[i][1]);
  }
  // The rows go in as 2, 10 and 1A, an order that needs sorting. The selection is made after the
  // sort so that it is not set on a row order about to change.
  list->SortByColumn(0, true);
  list->AdjustColumnWidths();
  SetListItemSelectedState(list, 1, true);
  lv->addWidget(list);
  auto* bar = new CMyProgressBar;
  bar->SetPos(60);
  lv->addWidget(bar);
  auto* buttons = new QHBoxLayout;
  auto* ok = new COk;
  ok->SetIcon();
  auto* cancel = new CCancel;
  cancel->SetIcon();
  auto* csv = new CCsvListCtrlBtn;
  csv->SetListCtrl(list);
  auto* print = new CPrintListCtrlBtn;
  print->SetListCtrl(list);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(csv);
  buttons->addWidget(print);
  lv->addLayout(buttons);
  auto* path = new CSetPath;
  path->SetPath("/home/user/charts/");
  lv->addWidget(path);
  grid->addWidget(lists, 0, 1);

  auto* combos = new QGroupBox("Pickers");
  auto* cv = new QVBoxLayout(combos);
  auto* colour = new CColourPickerComboEx;
  colour->setCurrentIndex(9);
  auto* pattern = new CPatternComboEx;
  pattern->Initialise(RGB(0, 0, 200));
  pattern->SetStyle(4);
  auto* symbol = new CVertexSymbolComboEx;
  symbol->Initialise(RGB(200, 0, 0));
  symbol->SetSymbol(3);
  auto* select = new CColourSelect;
  select->SetColour(RGB(0, 160, 0));
  auto* speed = new CNauticalSpeedPreference;
  cv->addWidget(colour);
  cv->addWidget(pattern);
  cv->addWidget(symbol);
  cv->addWidget(select);
  cv->addWidget(speed);
  grid->addWidget(combos, 1, 0);

  auto* readouts = new QGroupBox("Read-outs");
  auto* rh = new QHBoxLayout(readouts);
  // The read-outs below are given the addresses of these variables. Static storage keeps them
  // alive until after the window has deleted its widgets.
  static double latValue = 50.5, hdop = 1.2, heading = 62.0;
  static int sats = 8, valid = 1;
  auto* alpha = new CAlphaWnd;
  // Plain widget flags take away any top-level window type, so the read-out can sit in the layout;
  // the gyro display needs the same.
  alpha->setWindowFlags(Qt::Widget);
  alpha->SetTitles("GPS", "Port 1");
  alpha->AddLabel("Lat");
  alpha->Add(ALPHA_DOUBLE, 2, ALPHA_FORMAT_LATITUDE, 0, 0, &latValue);
  alpha->AddLabel("Sats");
  alpha->Add(ALPHA_INT, 2, 0, 2, 0, &sats);
  alpha->AddLabel("HDOP");
  alpha->Add(ALPHA_DOUBLE, 2, 0, 0, 2, &hdop);
  alpha->m_pDataValid = &valid;
  alpha->SetDisplayData();
  alpha->setMinimumSize(200, 90);
  auto* gyro = new CGyroDisplay;
  gyro->setWindowFlags(Qt::Widget);
  gyro->SetData(&heading, &valid);
  gyro->setMinimumSize(120, 120);
  auto* ascii = new CAsciiListBox;
  // The sentence agrees with the panel beside it: 5030.00,N is 50 degrees 30 minutes, or 50.5,
  // with 08 satellites and an HDOP of 1.2.
  ascii->AddASCII("$GPGGA,120000,5030.00,N,00415.00,W,1,08,1.2,10,M,50,M,,*4F\r\n");
  ascii->AddASCII("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*2C\r\n");
  rh->addWidget(alpha);
  rh->addWidget(gyro);
  rh->addWidget(ascii);
  grid->addWidget(readouts, 1, 1);

  // The message box, shown inside the gallery.
  auto* box =
      new CMessageBox(nullptr, "Warning", "Anchor watch:\nthe vessel has moved 0.12 NM.", 0x300030);
  box->setParent(&window, Qt::Widget);
  box->CreateModeless(nullptr, "Warning", "Anchor watch:\nthe vessel has moved 0.12 NM.", 0x30, 0);
  // CreateModeless was given a null owner, so the box is made a plain child of the gallery again
  // afterwards. Qt hides a widget when its parent is set, which is why show() has to follow.
  box->setParent(&window, Qt::Widget);
  box->show();
  grid->addWidget(box, 2, 0, 1, 2, Qt::AlignCenter);

  auto* pictures = new QGroupBox("Picture combos and clock");
  auto* pv = new QGridLayout(pictures);
  auto* orient = new CCardinalOrientComboEx;
  // Items must exist before one is selected, because QComboBox turns an index it does not have
  // into -1. The same order holds for the two combos below.
  orient->FillItems();
  orient->setCurrentIndex(3);
  auto* pens = new CZARNPenStyleComboEx;
  pens->FillItems();
  pens->setCurrentIndex(1);
  auto* wpt = new CWptSymbolComboEx;
  wpt->FillItems();
  // Index 11 is the first of the two symbols that share a text, so the suffix " 1" shows in the
  // picture.
  wpt->setCurrentIndex(11);
  static DateTimeDef clock{};
  clock.hour = 14, clock.minute = 20, clock.day = 12, clock.month = 12, clock.year = 2026;
  // Only five fields were set by hand and the rest are zero, so the recalculation comes before the
  // struct is handed to the clock edits. Both edits point at this one static struct, one showing
  // its date and the other its time.
  RecalcDateTimeFields(clock);
  auto* clockDate = new CEditClock(nullptr, 0, CLOCK_EDIT_DATE);
  clockDate->SetFormat(1);
  clockDate->SetClock(&clock);
  auto* clockTime = new CEditClock(nullptr, 0, CLOCK_EDIT_TIME);
  clockTime->SetFormat(0);
  clockTime->SetClock(&clock);
  pv->addWidget(new QLabel("Orientation"), 0, 0);
  pv->addWidget(orient, 0, 1);
  pv->addWidget(new QLabel("Pen style"), 1, 0);
  pv->addWidget(pens, 1, 1);
  pv->addWidget(new QLabel("Symbol"), 2, 0);
  pv->addWidget(wpt, 2, 1);
  pv->addWidget(new QLabel("Clock"), 3, 0);
  auto* clocks = new QHBoxLayout;
  clocks->addWidget(clockDate);
  clocks->addWidget(clockTime);
  pv->addLayout(clocks, 3, 1);
  grid->addWidget(pictures, 3, 0);

  auto* flagsBox = new QGroupBox("Flags, tab bar and check matrix");
  auto* fv = new QVBoxLayout(flagsBox);
  static CCountryImageList flagImages;
  auto* flagRow = new QHBoxLayout;
  for (int code : {0, 7, 15, 18, 16, 20, 12, 26, 6, 10, 43, 95}) {
    auto* l = new QLabel;
    l->setPixmap(flagImages.GetImage(code));
    l->setToolTip(CountryName(code));
    flagRow->addWidget(l);
  }
  flagRow->addStretch();
  fv->addLayout(flagRow);
  // Flags on poles as the chart draws them, over a sea colour.
  static CCountryBitmap flagStrips;
  // Eight flags at a pitch of 36 pixels need 288 pixels; x runs from 6 to 6 + 7 * 36 = 258.
  QImage sea(8 * 36, 36, QImage::Format_RGB32);
  sea.fill(QColor(180, 215, 240));
  {
    // The inner block ends the painter before the image is turned into a pixmap below; the device
    // context, declared later, goes before the painter it uses.
    QPainter painter(&sea);
    CQtDC dc(&painter);
    int x = 6;
    for (int code : {1, 15, 18, 24, 25, 43, 61, 96}) {
      // The code selects both the strip, through GetBitmap, and the flag's place within that
      // strip, through GetLocalIndex.
      DrawMaskedSymbol(&dc, x, 33, flagStrips.GetLocalIndex(code), *flagStrips.GetBitmap(code), 2,
                       CCountryBitmap::m_Size.cx, CCountryBitmap::m_Size.cy,
                       CCountryBitmap::m_Offset.x, CCountryBitmap::m_Offset.y,
                       CCountryBitmap::kImageRow, CCountryBitmap::kMaskRow);
      x += 36;
    }
  }
  auto* seaLabel = new QLabel;
  seaLabel->setPixmap(QPixmap::fromImage(sea));
  fv->addWidget(seaLabel);
  auto* tabBar = new CTabDialogBar("Ports");
  // Without dock features the bar cannot be closed, moved or floated out of the grid.
  tabBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
  // One mask stands beside each of the three port names: 0x2 has one bit set, 0x5 has two and 0x0
  // has none, so the matrix is seen with different fillings.
  static std::vector<uint32_t> masks = {0x2, 0x5, 0x0};
  const std::vector<std::string> ports = {"GPS", "Autopilot", "Radar"};
  auto* matrix = new GalleryMatrix(nullptr, ports, ports, masks, 0, "Output", "", 1);
  // The matrix is embedded as a tab page and not run as a dialog, so its initialisation is called
  // by hand; GalleryMatrix makes the method public for this.
  matrix->OnInitDialog();
  tabBar->AddDialog("Mapping", matrix, 100);
  tabBar->AddDialog("Notes", new QLabel("Second tab"), 101);
  fv->addWidget(tabBar);
  grid->addWidget(flagsBox, 3, 1);

  window.resize(960, 980);
  window.show();
  // Layout and painting of a newly shown window arrive as events, so they are delivered before the
  // picture is taken.
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  const std::string file = qttest::SaveScreenshot(&window, "controls_gallery");
  // An empty name means that no picture was saved, and the test stops before looking for the file.
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  std::printf("gallery: %s\n", file.c_str());
}
