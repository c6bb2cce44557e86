// The palette brightness dialog, and the frame's palette, chart layer and
// chart commands over chart windows of synthesized charts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChartWindowFixture.h"
#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/dialogs/PaletteBrightnessDlg.h"
#include "controls/EditReal.h"
#include "controls/PrinterSettings.h"
#include "controls/PrinterSetup.h"
#include "foundation/ChartCorrectionFile.h"
#include "foundation/ColourPalette.h"
#include "georef/ui/ChartListDlg.h"
#include "navigation/objects/ChartCorrection.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"

namespace {

// Tests the brightness dialog and the palette, layer, chart and print commands by working them as
// a user would: a command id is sent to the frame, and a function queued beforehand with
// OnNextModal operates the controls of the dialog that opens. The queueing has to come before the
// call that opens the dialog, since that call returns after the dialog closes. Results are then
// read back from widgets, grabbed pictures, settings files and process-wide state such as the
// current palette, the brightness factors and the program options. The fixture puts much of that
// state back after each of its tests.
QPushButton* Button(QWidget* w, int id) { return FindControl<QPushButton>(w, id); }

// Counts the paints of a widget and everything inside it.
class PaintCounter : public QObject {
 public:
  // The filter sits on the application object rather than on the watched widget, because a filter
  // on the widget alone would miss the paints of its children. The watched widget has to outlive
  // the counter.
  explicit PaintCounter(QWidget* watched) : m_watched(watched) {
    QApplication::instance()->installEventFilter(this);
  }
  ~PaintCounter() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    // isAncestorOf is false for the widget itself, so the equality test is needed to count its own
    // paints. The filter returns false below, which lets the paint go on as usual.
    if (e->type() == QEvent::Paint && w && (w == m_watched || m_watched->isAncestorOf(w))) ++count;
    return false;
  }
  int count = 0;

 private:
  QWidget* m_watched;
};

// The mean of red + green + blue over a picture.
double MeanBrightness(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  // Takes one pixel in nine, stepping by three both ways, which is enough for a mean. The result
  // lies between 0 for black and 765 for white and serves to compare pictures of the same size.
  for (int y = 0; y < rgb.height(); y += 3)
    for (int x = 0; x < rgb.width(); x += 3) {
      const QRgb c = rgb.pixel(x, y);
      sum += qRed(c) + qGreen(c) + qBlue(c);
    }
  return sum / ((rgb.height() / 3 + 1) * (rgb.width() / 3 + 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// The brightness dialog

TEST(PaletteBrightnessSample, RecolourTable) {
  tagPaletteBitmap256 sample;
  ASSERT_EQ(LoadBrightnessSample(&sample), 1);
  // The first four entries are overwritten below, so the loaded sample needs at least that many
  // colours.
  ASSERT_GE(sample.header.biClrUsed, 4u);
  // Colours chosen for the rounding: 128 x 0.6 = 76.8, 5 x 0.5 = 2.5,
  // 255 x 0.5 = 127.5.
  const RGBQUAD base[] = {{1, 5, 255, 0}, {128, 200, 3, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};
  // RGBQUAD stores blue first, so the first entry {1, 5, 255} is red 255, green 5, blue 1, which
  // is how the cases below list it. Recolouring works from these base colours and not from the
  // last result: factor 0.6 still gives red 153 after factor 0 has turned the same colour black.
  for (int i = 0; i < 4; ++i) sample.base[i] = base[i];
  const struct {
    double factor;
    int index;
    int red, green, blue;
  } cases[] = {
      {1.0, 0, 255, 5, 1},  {1.5, 1, 3, 200, 128},    // 1 or more: as loaded
      {0.0, 0, 0, 0, 0},    {0.0, 3, 0, 0, 0},        // 0: black
      {0.6, 0, 153, 3, 1},  {0.6, 1, 2, 120, 77},     // rounded: 76.8 -> 77, 0.6 -> 1
      {0.5, 0, 128, 3, 1},  {0.5, 3, 128, 128, 128},  // halves away from zero
      {0.3, 3, 77, 77, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " colour " << c.index);
    ASSERT_EQ(RecolourBrightnessSample(&sample, c.factor), 1);
    const RGBQUAD& got = sample.colours[c.index];
    EXPECT_EQ(int(got.rgbRed), c.red);
    EXPECT_EQ(int(got.rgbGreen), c.green);
    EXPECT_EQ(int(got.rgbBlue), c.blue);
    // The bitmap's own colour table carries the same colour.
    const uint8_t* table = sample.bitmap.data() + 40 + 4 * c.index;
    // The colour table follows the 40-byte bitmap header with four bytes per colour in the order
    // blue, green, red, unused. Colour 3 therefore starts at byte 52, and its red is byte 54.
    EXPECT_EQ(int(table[2]), c.red);
    EXPECT_EQ(int(table[1]), c.green);
    EXPECT_EQ(int(table[0]), c.blue);
  }
  // No bitmap to write the table into.
  tagPaletteBitmap256 empty;
  // The colour count is set so that there is something to recolour, and the -1 comes from the
  // missing bitmap bytes rather than from an empty table.
  empty.header.biClrUsed = 2;
  EXPECT_EQ(RecolourBrightnessSample(&empty, 0.5), -1);
}

TEST(PaletteBrightnessDlg, RestoreDefaultsThenOkGivesTheDefaultsWithTheFlag) {
  // Both factors start away from the defaults of 0.6 and 0.3. Only the twilight button is checked
  // in the dialog, so the night value going back to 0.3 shows that one click restores both.
  double twilight = 0.8, night = 0.1;
  uint8_t changed = 0;
  qttest::OnNextModal([](QWidget* w) {
    // Starts on the twilight factor: 80 %, the track bar at 100 - 80.
    EXPECT_TRUE(FindControl<QRadioButton>(w, IDC_BRIGHTNESS_TWILIGHT)->isChecked());
    EXPECT_EQ(FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->value(), 20);
    EXPECT_EQ(FindControl<QLineEdit>(w, IDC_BRIGHTNESS_PERCENT)->text().toStdString(), "80");
    qttest::SaveScreenshot(w, "zarn-palette-brightness-dialog");
    Button(w, IDC_BRIGHTNESS_DEFAULTS)->click();
    EXPECT_EQ(FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->value(), 40);
    Button(w, IDOK)->click();
  });
  EXPECT_EQ(ShowPaletteBrightnessDlg(&twilight, &night, &changed), 1);
  EXPECT_DOUBLE_EQ(twilight, 0.6);
  EXPECT_DOUBLE_EQ(night, 0.3);
  EXPECT_EQ(changed, 1);
}

TEST(PaletteBrightnessDlg, SwitchingPalettesOnlyLeavesFactorsAndFlagAlone) {
  // In floating point 0.29 x 100 is 28.999..., which would show as 28 if cut off instead of
  // rounded. Moving between the palettes fills the slider and the percent field by program; that
  // must not count as an edit, or the flag would rise and the factor could be replaced by its
  // rounded percentage.
  double twilight = 0.29, night = 0.45;
  uint8_t changed = 0;
  qttest::OnNextModal([](QWidget* w) {
    FindControl<QRadioButton>(w, IDC_BRIGHTNESS_NIGHT)->click();
    EXPECT_FALSE(FindControl<QRadioButton>(w, IDC_BRIGHTNESS_TWILIGHT)->isChecked());
    EXPECT_EQ(FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->value(), 55);
    EXPECT_EQ(FindControl<QLineEdit>(w, IDC_BRIGHTNESS_PERCENT)->text().toStdString(), "45");
    FindControl<QRadioButton>(w, IDC_BRIGHTNESS_TWILIGHT)->click();
    // 0.29 shows as 29 %, not 28.
    EXPECT_EQ(FindControl<QLineEdit>(w, IDC_BRIGHTNESS_PERCENT)->text().toStdString(), "29");
    Button(w, IDOK)->click();
  });
  EXPECT_EQ(ShowPaletteBrightnessDlg(&twilight, &night, &changed), 1);
  EXPECT_DOUBLE_EQ(twilight, 0.29);
  EXPECT_DOUBLE_EQ(night, 0.45);
  EXPECT_EQ(changed, 0);
}

TEST(PaletteBrightnessDlg, TrackBarAndPercentEditTheCheckedFactorCancelKeepsBoth) {
  uint8_t flag = 0;
  // The dialog is built directly here, so its factors, flag and sample can be read while it is
  // still open. The show helper gives results back only after it closes.
  CPaletteBrightnessDlg dlg(0.6, 0.3, &flag);
  qttest::OnNextModal([&](QWidget* w) {
    auto* slider = FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER);
    auto* percent = FindControl<CEditInt>(w, IDC_BRIGHTNESS_PERCENT);
    // The slider runs opposite to the percentage: position 30 means 100 - 30 = 70 %, a factor of
    // 0.7. The percent field, the factor and the flag all follow at once, without waiting for OK.
    slider->setValue(30);  // twilight 70 %
    EXPECT_EQ(percent->text().toStdString(), "70");
    EXPECT_DOUBLE_EQ(dlg.GetTwilightFactor(), 0.7);
    EXPECT_EQ(flag, 1);
    FindControl<QRadioButton>(w, IDC_BRIGHTNESS_NIGHT)->click();
    percent->setText("100");  // night: the sample in its colours as loaded
    EXPECT_EQ(slider->value(), 0);
    EXPECT_DOUBLE_EQ(dlg.GetNightFactor(), 1.0);
    // The reference is taken once and read again after the next edit, so it has to refer to the
    // dialog's live sample and not to a copy.
    const tagPaletteBitmap256& sample = dlg.GetSample();
    for (uint32_t i = 0; i < sample.header.biClrUsed; ++i)
      EXPECT_EQ(sample.colours[i].rgbRed, sample.base[i].rgbRed) << i;
    percent->setText("0");  // black
    EXPECT_EQ(slider->value(), 100);
    for (uint32_t i = 0; i < sample.header.biClrUsed; ++i) {
      // The channels are unsigned, so their sum is 0 only when all three are 0.
      EXPECT_EQ(sample.colours[i].rgbRed + sample.colours[i].rgbGreen + sample.colours[i].rgbBlue,
                0)
          << i;
    }
    EXPECT_DOUBLE_EQ(dlg.GetTwilightFactor(), 0.7);  // the other factor kept
    Button(w, IDCANCEL)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);

  // Through the show helper: Cancel after edits leaves the caller's values.
  double twilight = 0.6, night = 0.3;
  uint8_t changed = 0;
  qttest::OnNextModal([](QWidget* w) {
    FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->setValue(90);
    Button(w, IDC_BRIGHTNESS_DEFAULTS)->click();
    Button(w, IDCANCEL)->click();
  });
  // The dialog raises its flag at the first edit, as the first half shows, yet the caller's flag
  // must still be 0 after Cancel. The helper may therefore pass on neither the factors nor the
  // flag until OK is pressed.
  EXPECT_EQ(ShowPaletteBrightnessDlg(&twilight, &night, &changed), 0);
  EXPECT_DOUBLE_EQ(twilight, 0.6);
  EXPECT_DOUBLE_EQ(night, 0.3);
  EXPECT_EQ(changed, 0);
}

// ---------------------------------------------------------------------------
// The frame's commands

namespace {

// Adds the palette commands to the chart window fixture and saves the two adjustable factors,
// index 1 for twilight and index 2 for night. Day, index 0, has no factor to save because the
// dialog does not edit it.
struct PaletteCommandsFixture : ChartWindowFixture {
  void SetUp() override {
    ChartWindowFixture::SetUp();
    // The commands attach to the frame, which the base SetUp has to create first.
    commands = new CPaletteCommands(frame);
    commands->SetChartTemplate(tmpl.get());
    factors[0] = GetPaletteBrightnessFactors()[1];
    factors[1] = GetPaletteBrightnessFactors()[2];
  }
  void TearDown() override {
    ResetColourPalette();
    GetPaletteBrightnessFactors()[1] = factors[0];
    GetPaletteBrightnessFactors()[2] = factors[1];
    // The factors are kept in two places, the global array and the document class, so both are put
    // back. Despite the function's name it is given a fraction such as 0.6, not 60.
    CMapolinDoc::SetPaletteBrightnessPercentage(factors[0], PALETTE_TWILIGHT);
    CMapolinDoc::SetPaletteBrightnessPercentage(factors[1], PALETTE_NIGHT);
    g_ProgramOptions.bShowChartCorrections = 1;
    g_ProgramOptions.bShowChartNotes = 1;
    // Drops the dialog function a print test may have installed, so that it does not answer for a
    // later test.
    SetPrinterSetupDialog({});
    ChartWindowFixture::TearDown();
  }
  CPaletteCommands* commands = nullptr;
  double factors[2] = {0.6, 0.3};
};

}  // namespace

TEST_F(PaletteCommandsFixture, PalettesRecolourTheChartAndTheCurrentOneRedrawsNothing) {
  CZARNDoc* doc = Open("1234", 25000);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  ASSERT_EQ(GetColourPalette(), 0);
  const QColor window = QApplication::palette().color(QPalette::Window);
  const double day = MeanBrightness(view->grab().toImage());
  qttest::SaveScreenshot(frame, "zarn-palette-day");
  {
    // The counter lives only in this block, since grabbing the view paints it too and would be
    // counted. Posted events are delivered before the count is read: a repaint still waiting in
    // the queue would otherwise let the check pass wrongly.
    PaintCounter paints(view);
    EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_EQ(paints.count, 0);
  }
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_TWILIGHT));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(GetColourPalette(), 1);
  // The menu item and the tool bar button have separate ids but show the same state. The test
  // alternates between the two sorts of id when sending, so both routes are covered.
  EXPECT_TRUE(qttest::QueryCommand(frame, ID_PALETTE_TWILIGHT).m_checked);
  EXPECT_TRUE(qttest::QueryCommand(frame, ID_PALETTE_TWILIGHT_BUTTON).m_checked);
  EXPECT_FALSE(qttest::QueryCommand(frame, ID_PALETTE_DAY).m_checked);
  const double twilight = MeanBrightness(view->grab().toImage());
  // The program's own window colours follow (the desktop's are not touched).
  EXPECT_LT(QApplication::palette().color(QPalette::Window).value(), window.value());
  qttest::SaveScreenshot(frame, "zarn-palette-twilight");
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT_BUTTON));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(GetColourPalette(), 2);
  const double night = MeanBrightness(view->grab().toImage());
  qttest::SaveScreenshot(frame, "zarn-palette-night");
  // Greyed fields stay readable at Night: their text stands clearly off the
  // dimmed window, and lighter than it.
  {
    const QPalette p = QApplication::palette();
    // The difference is signed, text minus background, so text darker than its background fails
    // however strong the contrast. On a background of lightness 50 the text needs at least 90.
    const struct {
      QPalette::ColorRole text, under;
    } greyed[] = {{QPalette::WindowText, QPalette::Window},
                  {QPalette::Text, QPalette::Base},
                  {QPalette::ButtonText, QPalette::Button}};
    for (const auto& g : greyed)
      EXPECT_GE(p.color(QPalette::Disabled, g.text).lightness() -
                    p.color(QPalette::Disabled, g.under).lightness(),
                40)
          << int(g.text);
  }
  // Each palette must take off more than a fifth of the one before. With a day mean of 600,
  // twilight has to be under 480, and a twilight of 400 would need a night under 320.
  EXPECT_LT(twilight, day * 0.8);
  EXPECT_LT(night, twilight * 0.8);
  {
    PaintCounter paints(view);
    EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_EQ(paints.count, 0);
  }
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY_BUTTON));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(GetColourPalette(), 0);
  EXPECT_NEAR(MeanBrightness(view->grab().toImage()), day, 1.0);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
}

TEST_F(PaletteCommandsFixture, BrightnessInDayModeIsStoredAndChangesNothingOnScreen) {
  CZARNDoc* doc = Open("1234", 25000);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  const QImage before = view->grab().toImage();
  auto lowerBoth = [](QWidget* w) {
    FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->setValue(80);  // twilight 20 %
    FindControl<QRadioButton>(w, IDC_BRIGHTNESS_NIGHT)->click();
    FindControl<QSlider>(w, IDC_BRIGHTNESS_SLIDER)->setValue(90);  // night 10 %
    Button(w, IDOK)->click();
  };
  // The update count catches a redraw even when it would produce the same picture; the image
  // comparison below catches a changed picture however it came about.
  const int updates = view->GetDisplayUpdateCount();
  qttest::OnNextModal(lowerBoth);
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PALETTE_BRIGHTNESS));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(view->GetDisplayUpdateCount(), updates);
  EXPECT_DOUBLE_EQ(GetPaletteBrightnessFactors()[1], 0.2);
  EXPECT_DOUBLE_EQ(GetPaletteBrightnessFactors()[2], 0.1);
  EXPECT_EQ(view->grab().toImage(), before);

  // In twilight the new factor shows at once.
  commands->SetPalette(1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  const double dim = MeanBrightness(view->grab().toImage());
  qttest::OnNextModal([](QWidget* w) {
    Button(w, IDC_BRIGHTNESS_DEFAULTS)->click();  // twilight back to 60 %
    Button(w, IDOK)->click();
  });
  commands->AdjustBrightness();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(GetColourPalette(), 1);
  EXPECT_GT(MeanBrightness(view->grab().toImage()), dim * 1.5);
}

TEST_F(PaletteCommandsFixture, LayersFollowTheActivePanelChartAndItsFiles) {
  // The folders are process-wide, so the old ones are kept for the last line of the test. The
  // setter takes the notes folder first and the corrections folder second.
  const std::string corrections0 = GetChartCorrectionsFolder(), notes0 = GetChartNotesFolder();
  SetChartCorrectionFolders(dir + "Charts", dir + "Corrections");
  CZARNDoc* doc = Open("1234 B", 25000);
  ASSERT_NE(doc, nullptr);
  // Both files of chart 1234 (one record per kind of fact), written where
  // the loaded chart looks for them, then the chart loaded again.
  const std::string date = doc->GetPrintDateText();
  auto record = [](int number, int chartFlag, int panelB, int notice) {
    ChartCorrectionRecord r;
    r.SetNumber(number);
    r.SetLabel("Item " + std::to_string(number));
    r.SetChartFlag(chartFlag);
    r.SetPanelFlag(1, panelB);
    r.SetHidden(notice);
    r.SetLatitude(0.8);
    r.SetLongitude(-0.02);
    return r;
  };
  // The explicit length of 12 keeps the closing zero byte after the 11 characters. Without it the
  // string would end one byte early and every record after it would be read out of place.
  std::string bytes("Ver:1.0.0.1\0", 12);
  // The same four records go into both files, and the flags decide which list takes them. On panel
  // B, item 2 has the panel flag and is not hidden, so it becomes the correction; item 3 has the
  // panel flag and is hidden, so it becomes the notice. Items 1 and 4 lack the panel flag and
  // appear in neither list.
  for (const ChartCorrectionRecord& r :
       {record(1, 1, 0, 0), record(2, 0, 1, 0), record(3, 1, 1, 1), record(4, 0, 0, 1)})
    bytes.append(reinterpret_cast<const char*>(r.raw), ChartCorrectionRecord::kSize);
  for (int type : {CChartCorrectionFile::kCorrections, CChartCorrectionFile::kNotices}) {
    CChartCorrectionFile f;
    f.SetType(type);
    std::ofstream(f.GetFileName("1234", date.c_str()), std::ios::binary) << bytes;
  }
  ASSERT_EQ(doc->LoadChartByNumber(catalogue.get(), "1234 B", 25000, true, false), 1);
  ASSERT_EQ(doc->GetCorrections().GetRecordCount(), 4);
  ASSERT_EQ(frame->GetActiveChartFrame(), Child(doc));
  ASSERT_EQ(doc->GetNumber(), "1234 B");

  // Drawing brings the lists up to date: panel B's correction, and the
  // notice that lies on panel B.
  View(doc)->UpdateDisplay(true);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CChartCorrectionList* corrections = &ProgramLists().corrections;
  CChartNoteList* notes = &ProgramLists().notes;
  ASSERT_EQ(corrections->GetCount(), 1);
  // List items are numbered from 1, so this is the first and only one.
  EXPECT_EQ(corrections->GetChartListItem(1)->m_sLabelText, "Item 2");
  ASSERT_EQ(notes->GetCount(), 1);
  EXPECT_EQ(notes->GetChartListItem(1)->m_sLabelText, "Item 3");
  // Unchanged corrections are not built again unless forced.
  EXPECT_EQ(commands->BuildChartCorrectionList(false), 0);
  EXPECT_EQ(commands->BuildChartCorrectionList(true), 4);

  // The layer buttons switch the lists' display and stay enabled.
  EXPECT_TRUE(qttest::QueryCommand(frame, ID_CHART_CORRECTIONS_LAYER).m_checked);
  EXPECT_TRUE(qttest::SendCommand(frame, ID_CHART_CORRECTIONS_LAYER));
  EXPECT_EQ(g_ProgramOptions.bShowChartCorrections, 0);
  CCmdUI off = qttest::QueryCommand(frame, ID_CHART_CORRECTIONS_LAYER);
  EXPECT_FALSE(off.m_checked);
  EXPECT_TRUE(off.m_enabled);
  EXPECT_TRUE(qttest::SendCommand(frame, ID_CHART_CORRECTIONS_LAYER));
  EXPECT_EQ(g_ProgramOptions.bShowChartCorrections, 1);
  // Switching the layer off and on leaves the list's contents in place, as only its display
  // changes.
  EXPECT_EQ(corrections->GetCount(), 1);
  EXPECT_TRUE(qttest::SendCommand(frame, ID_CHART_NOTES_LAYER));
  EXPECT_EQ(g_ProgramOptions.bShowChartNotes, 0);
  EXPECT_FALSE(qttest::QueryCommand(frame, ID_CHART_NOTES_LAYER).m_checked);

  // Without an active chart window the lists are left as they are.
  tmpl->CloseAllDocuments();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(commands->BuildChartNoteList(), 0);
  EXPECT_EQ(notes->GetCount(), 1);
  // The lists belong to the program and not to the chart, so they outlive the closed window and
  // have to be emptied by hand before the next test.
  notes->DeleteAllChartListItems();
  corrections->DeleteAllChartListItems();
  SetChartCorrectionFolders(notes0, corrections0);
}

TEST_F(PaletteCommandsFixture, ChartManagerLoadsIntoTheActiveWindowOrOpensOne) {
  AddChart("5678", 50000);
  // The global catalogue pointer borrows the fixture's object. It is cleared at the end of the
  // test, because the fixture destroys that object and the pointer would be left dangling.
  g_pChartCatalogue = catalogue.get();
  CZARNDoc* doc = Open("1234", 25000);
  ASSERT_NE(doc, nullptr);
  frame->Model().m_strCurrentChartNumber = "5678";
  // Accepts the chart list without selecting anything, so the chart that opens is the one named by
  // the model's current chart number.
  auto openChosen = [](QWidget* w) {
    auto* dlg = dynamic_cast<CChartListDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    dlg->OnOK();
  };
  qttest::OnNextModal(openChosen);
  EXPECT_TRUE(qttest::SendCommand(frame, ID_CHART_MANAGER));
  EXPECT_EQ(doc->GetNumber(), "5678");
  // The count stays at one because the chosen chart replaced the one in the active window. With no
  // window open, the same command further down creates one.
  EXPECT_EQ(frame->GetChartDocuments().size(), 1u);

  tmpl->CloseAllDocuments();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_TRUE(frame->GetChartDocuments().empty());
  frame->Model().m_strCurrentChartNumber = "1234";
  qttest::OnNextModal(openChosen);
  commands->ChartManager();
  ASSERT_EQ(frame->GetChartDocuments().size(), 1u);
  EXPECT_EQ(frame->GetChartDocuments()[0]->GetNumber(), "1234");
  g_pChartCatalogue = nullptr;
}

TEST_F(PaletteCommandsFixture, NavigationalWarningAndMenus) {
  std::string caption, text;
  qttest::OnNextModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    if (auto* label = FindControl<QLabel>(w, 1150)) text = label->text().toStdString();
    qttest::SaveScreenshot(w, "zarn-navigational-warning");
    Button(w, IDOK)->click();
  });
  EXPECT_TRUE(qttest::SendCommand(frame, ID_NAVIGATIONAL_WARNING));
  EXPECT_EQ(caption, "Navigational Warning");
  // Searching backwards from position 0 can only match at the start, so this checks that the text
  // begins with the phrase.
  EXPECT_EQ(text.rfind("As any prudent mariner knows", 0), 0u);
  EXPECT_NE(text.find("circle of probable position."), std::string::npos);
  // The branding library names no pages: page n does nothing.
  EXPECT_TRUE(qttest::SendCommand(frame, ID_NAVIGATIONAL_WARNING + 1));

  // The items merge into the window's own popups, new ones before Window.
  const std::vector<CMenuItem> menu = MergePaletteChartMenus(
      {CMenuItem(0, "&Charts", {CMenuItem(1, "Zoom")}), CMenuItem(0, "&Window", {})});
  // Charts and Window exist already, and View does not, so View is created and put between them.
  // Zoom keeps its place at the top of Charts, with the new items after a separator.
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].items.size(), 5u);  // Zoom, separator, manager, information, print
  EXPECT_EQ(menu[0].items[2].id, ID_CHART_MANAGER);
  EXPECT_EQ(menu[1].text, "&View");
  ASSERT_EQ(menu[1].items.size(), 1u);
  EXPECT_EQ(menu[1].items[0].items.back().id, ID_PALETTE_BRIGHTNESS);
}

TEST_F(PaletteCommandsFixture, PrintSetupWritesTheSettingsOrReportsWhyNot) {
  const std::string folder = testenv::MakeDir("print-setup");
  CPrinterSettings* printer = commands->GetPrinterSettings();
  printer->SetFolder(folder);
  printer->SetFileName("ZARN.PSF");
  const std::string path = folder + "ZARN.PSF";
  // A file left by an earlier run would make the check after Cancel fail, so it is removed first.
  std::filesystem::remove(path);

  // Cancelled: nothing written.
  SetPrinterSetupDialog([](QPrinter*, QWidget*) { return false; });
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PRINT_SETUP));
  EXPECT_FALSE(std::filesystem::exists(path));

  // Chosen: landscape A3 kept in the file.
  SetPrinterSetupDialog([](QPrinter* p, QWidget*) {
    // PDF output lets the test run on a machine with no printer, and the page size does not depend
    // on what a device supports.
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName("/tmp/zarn-print-setup.pdf");
    p->setPageOrientation(QPageLayout::Landscape);
    p->setPageSize(QPageSize(QPageSize::A3));
    return true;
  });
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PRINT_SETUP));
  // A second settings object reads the file, so the values checked come from disk and not from the
  // memory of the one that wrote them. Orientation 2 is landscape and paper size 8 is A3.
  CPrinterSettings read;
  read.SetFolder(folder);
  read.SetFileName("ZARN.PSF");
  ASSERT_EQ(read.Read(), 1);
  EXPECT_EQ(read.GetDevModeCopy().orientation, 2);
  EXPECT_EQ(read.GetDevModeCopy().paperSize, 8);

  // A folder that cannot hold the file: the error is shown, the settings stay.
  printer->SetFolder(path + "/not-a-folder");
  std::string error;
  qttest::OnNextModal([&](QWidget* w) {
    if (auto* label = FindControl<QLabel>(w, 1150)) error = label->text().toStdString();
    Button(w, IDOK)->click();
  });
  EXPECT_TRUE(qttest::SendCommand(frame, ID_PRINT_SETUP));
  EXPECT_EQ(error, "Failed to write printer settings file.");
  EXPECT_EQ(printer->GetDevModeCopy().orientation, 2);
}

TEST_F(PaletteCommandsFixture, StartUpMakesTheSavedPrinterTheDefaultOrSaysItCannotReadIt) {
  const std::string folder = testenv::MakeDir("print-setup-start");
  CPrinterSettings* printer = commands->GetPrinterSettings();
  printer->SetFolder(folder);
  printer->SetFileName("ZARN.PSF");
  PrinterDevMode mode;
  mode.orientation = 2;
  printer->SetDevMode(mode);
  ASSERT_EQ(printer->Write(), 1);
  // Resets the settings in memory after saving them, so the landscape value found after start-up
  // can only have come from the file.
  printer->SetDevMode(PrinterDevMode());
  frame->InstallFrameHooks();
  const CPrinterSettings* before = CPrinterSettings::GetDefault();

  EXPECT_EQ(frame->m_startUpHooks.settings(), 1);
  EXPECT_EQ(printer->GetDevModeCopy().orientation, 2);
  ASSERT_NE(CPrinterSettings::GetDefault(), before);
  ASSERT_NE(CPrinterSettings::GetDefault(), nullptr);
  EXPECT_EQ(CPrinterSettings::GetDefault()->GetDevModeCopy().orientation, 2);
  // Takes the saved printer off the default again, so the last check can tell that a failed read
  // leaves the default untouched.
  printer->RestoreDefault();

  // A damaged file: said, and the start-up goes on.
  testenv::WriteFileBytes(folder + "ZARN.PSF", std::string("not printer settings"));
  std::string error;
  qttest::OnNextModal([&](QWidget* w) {
    if (auto* label = FindControl<QLabel>(w, 1150)) error = label->text().toStdString();
    Button(w, IDOK)->click();
  });
  // The hook returns 1 here as it did for a good file; the failure is reported by the message
  // alone.
  EXPECT_EQ(frame->m_startUpHooks.settings(), 1);
  EXPECT_EQ(error, "Failed to read printer settings file.");
  EXPECT_EQ(CPrinterSettings::GetDefault(), before);
}

// ---------------------------------------------------------------------------
// The commands serve the window that hands them its services

namespace {

// A window that is not the program's main frame, with a model of its own,
// keeping the commands entered in its table and the services asked of it.
class RecordingCommandHost : public CMDIFrameWnd, public CCommandHost {
 public:
  RecordingCommandHost() : m_model(m_lists) {}
  void RegisterCommand(uint32_t id, std::function<void()> handler) override {
    commands[id] = std::move(handler);
  }
  void RegisterCommandUpdate(uint32_t, std::function<void(CCmdUI&)>) override {}
  MessageHandler RegisterMessage(uint32_t, MessageHandler) override { return {}; }
  CProgramModel& Model() override { return m_model; }
  CMDIFrameWnd* Window() override { return this; }
  CChildFrame* GetActiveChartFrame() const override { return nullptr; }
  void CancelPendingChartTool() override { calls.push_back("cancel tool"); }
  // The mode goes into the recorded text, so the test can check which palette was passed as well
  // as that the call was made.
  void SetChartsPaletteMode(int mode) override { calls.push_back(Format("charts %d", mode)); }
  int ApplyPaletteToToolBars() override {
    calls.push_back("tool bars");
    return 1;
  }
  void RecreateChartObjectPens() override { calls.push_back("pens"); }
  CComPort* GetGpsPort(int* index) const override {
    if (index) *index = -1;
    return nullptr;
  }
  tagStartUpHooks& StartUpHooks() override { return hooks; }
  CExtToolBar* GetToolBar(int) const override { return nullptr; }
  int CreateToolBar(int, int) override { return 0; }
  void ArrangeToolBars() override {}
  void UpdateTidesMenu() override {}
  void OnFrameSize() override {}
  void SetRouteAlarmsAcknowledged(int) override {}
  void SetVesselMode(bool, bool) override {}
  void ShowModelAnswer(const ModelAnswer&) override {}
  // The palette commands reach none of the frame's parts.
  CMainFrameBars& Bars() override { std::abort(); }
  CFrameDevices& Devices() override { std::abort(); }
  CChartViewHost& ChartViews() override { std::abort(); }
  void RedrawAllChartViews() override {}
  void RequestChartRedraw() override {}

  std::map<uint32_t, std::function<void()>> commands;
  std::vector<std::string> calls;
  tagStartUpHooks hooks;

 private:
  // Must stay declared before the model: members are built in the order of declaration, and the
  // constructor hands these lists to the model.
  tagProgramLists m_lists;
  CProgramModel m_model;
};

}  // namespace

TEST(PaletteCommandsHost, APaletteChosenReachesTheWindowThatMadeTheCommands) {
  RecordingCommandHost host;
  // With no main frame in existence, the commands can reach a window only through the host they
  // were given.
  ASSERT_EQ(GetMainFrame(), nullptr);
  auto* commands = new CPaletteCommands(&host);
  EXPECT_EQ(CPaletteCommands::Of(&host), commands);
  ASSERT_EQ(host.commands.count(ID_PALETTE_NIGHT), 1u);
  host.commands[ID_PALETTE_NIGHT]();
  EXPECT_EQ(GetColourPalette(), 2);
  // The whole list is compared, so the order counts as well: the chart tool is cancelled before
  // anything is recoloured, then come the charts, the tool bars and the pens.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel tool", "charts 2", "tool bars", "pens"}));
  // The palette shown already: the tool ends, nothing is recoloured.
  host.calls.clear();
  host.commands[ID_PALETTE_NIGHT]();
  EXPECT_EQ(host.calls, std::vector<std::string>{"cancel tool"});
  // This test does not use the fixture, so it has to reset the process-wide palette itself.
  ResetColourPalette();
}
