// The tide window: pixels of the plot on an offscreen grab, the keys, the
// tide bar, and the commands of the standalone form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "foundation/SettingsStore.h"
#include "platform/qt/Dialog.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/Clearance.h"
#include "tide/TideEngine.h"
#include "tide/TideTables.h"
#include "tide/tests/TideFixtures.h"
#include "tide/ui/TideComboBoxes.h"
#include "tide/ui/TideWnd.h"

using namespace tidetest;

namespace {

constexpr int kTideWndYear = 2024;

QColor Colour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

class TideWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteStreamYear(kTideWndYear, {Port("0001", "DOVER"), Port("0002", "Calais")});
    engine.SetYear(kTideWndYear);
    now = DayOfYearToTimeValue(100, kTideWndYear, 10 * 3600);
    clearance.m_use = 1;
    clearance.m_draft = 2.0;
    clearance.m_depth = 1.0;
    clearance.m_keel = 0.5;
  }
  CTideEngine engine;
  CClearance clearance;
  double now = 0;
};

}  // namespace

TEST_F(TideWndTest, PlotPixels) {
  CTideView view;
  view.SetClockSource([this] { return now; });
  view.resize(666, 400);
  view.SetData(&engine, &clearance);
  view.SetTimeSpan(86400);
  view.show();
  const QImage image = view.grab().toImage();
  const CTidePlot& plot = view.GetPlot();
  ASSERT_EQ(plot.GetPlotRect().Width(), 600);
  EXPECT_DOUBLE_EQ(plot.GetSecondsPerPixel(), 144);
  EXPECT_EQ(plot.GetAxisMin(), 0);
  // The present moment's line at its x (10:00 on a plot from 09:00).
  const int x = plot.TimeToX(now - plot.GetStartUTC());
  EXPECT_EQ(x, plot.GetPlotRect().left + 25);
  const int midY = (plot.GetPlotRect().top + plot.GetPlotRect().bottom) / 2;
  EXPECT_EQ(image.pixelColor(x, plot.GetPlotRect().top + 5), Colour(view.GetTimeNowColour()));
  // The clearance band's top edge at 1.5 m.
  const int bandY = plot.HeightToY(1.5);
  int red = 0;
  for (int dy = -1; dy <= 1; ++dy)
    red += image.pixelColor(plot.GetPlotRect().left + 40, bandY + dy) ==
           Colour(view.GetClearanceColour());
  EXPECT_GE(red, 1);
  // Above the band the plot area shows through.
  EXPECT_EQ(image.pixelColor(plot.GetPlotRect().left + 3, plot.GetPlotRect().top + 3),
            Colour(view.GetPlotAreaColour()));
  (void)midY;
  qttest::SaveScreenshot(&view, "tide_view");
}

TEST_F(TideWndTest, AllZeroHeightsAndNoPort) {
  Write("TAF", kTideWndYear, SteadyFactors(367, 0.0));
  Write("Ports", kTideWndYear, Ports({Port("0001", "FLAT")}));
  CTideEngine flat;
  flat.SetYear(kTideWndYear);
  CTideView view;
  view.resize(666, 400);
  view.SetData(&flat, nullptr);
  view.show();
  view.grab();
  EXPECT_EQ(view.GetPlot().GetAxisMin(), 0);
  EXPECT_EQ(view.GetPlot().GetAxisMax(), 1);
}

TEST_F(TideWndTest, EmbeddedFrameKeysAndBar) {
  CTideFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, &engine, &clearance));
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(frame.windowTitle(), "0001  -  DOVER");
  CTideView* view = frame.GetView();
  view->SetClockSource([this] { return now; });
  frame.show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  CTideBar* bar = frame.GetTideBar();
  EXPECT_EQ(bar->m_pSpan->count(), 7);
  EXPECT_EQ(bar->m_pSpan->itemText(6), " 7 Days");
  EXPECT_EQ(bar->m_pYear->text(), "2024");
  EXPECT_EQ(bar->m_pMonth->currentText(), "April");
  // Keys: zoom in, move left, back to now.
  view->SetTimeSpan(86400);
  Key(view, Qt::Key_Up);
  EXPECT_EQ(view->GetTimeSpan(), 43200);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(bar->m_pSpan->currentIndex(), TIDE_RANGE_12H);
  Key(view, Qt::Key_PageDown);
  EXPECT_EQ(view->GetTimeSpan(), 86400);
  const double t = engine.GetTimeUTC();
  Key(view, Qt::Key_Left);
  EXPECT_DOUBLE_EQ(engine.GetTimeUTC(), t - 3 * 3600);
  EXPECT_FALSE(view->GetTimeDisplayFollowsNow());
  Key(view, Qt::Key_Home);
  EXPECT_DOUBLE_EQ(engine.GetTimeUTC(), now);
  EXPECT_TRUE(view->GetTimeDisplayFollowsNow());
  // The bar: span and day.
  bar->m_pSpan->setCurrentIndex(TIDE_RANGE_2D);
  bar->OnSpanChange(TIDE_RANGE_2D);
  EXPECT_EQ(view->GetTimeSpan(), 172800);
  EXPECT_EQ(CSettingsStore::GetDouble("TideWnd", "TimeSpan", 0), 172800);
  bar->m_pDay->setCurrentIndex(19);
  bar->OnDayChange();
  int day = 0, year = 0;
  TimeValueToDayOfYear(engine.GetTimeDisplay(), &day, &year);
  EXPECT_EQ(day, DateToDayOfYear(20, 4, kTideWndYear));
  EXPECT_FALSE(view->GetTimeDisplayFollowsNow());
  // Switching to UTC disables the daylight-saving box.
  bar->m_pZone->setCurrentIndex(TZ_MODE_UTC);
  bar->OnTimeZoneChange();
  EXPECT_FALSE(bar->m_pDst->isEnabled());
  // The mouse read-out.
  std::string caption;
  const CRect& P = view->GetPlot().GetPlotRect();
  ASSERT_TRUE(view->GetPlot().ReadOut(P.left + 10, P.top + 10, &engine, &caption));
  EXPECT_NE(caption.find("Height:"), std::string::npos);
  EXPECT_NE(caption.find("UTC"), std::string::npos);
  qttest::SaveScreenshot(&frame, "tide_window_embedded");
  qttest::SaveScreenshot(bar, "tide_bar");
  // Esc hides the embedded form; so does its close box.
  Key(view, Qt::Key_Escape);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_FALSE(frame.isVisible());
  frame.show();
  frame.close();
  EXPECT_FALSE(frame.isVisible());
}

// The tide bar carries the window's own Close button, in sight however
// narrow the window is made: it hides the program's window (which comes back as
// it was) and closes the standalone one.
TEST_F(TideWndTest, TheBarsCloseButtonClosesEitherForm) {
  for (const bool embedded : {true, false}) {
    SCOPED_TRACE(embedded ? "embedded" : "standalone");
    CTideFrame frame;
    ASSERT_TRUE(embedded ? frame.Create(nullptr, &engine, &clearance) : frame.CreateStandalone());
    frame.show();
    // As narrow as the window goes.
    frame.resize(200, 300);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    auto* close = frame.GetTideBar()->findChild<QPushButton*>("2");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(frame.rect().contains(close->mapTo(&frame, close->rect().bottomRight())));
    if (embedded) qttest::SaveScreenshot(&frame, "tide_window_close_button");
    close->click();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_FALSE(frame.isVisible());
    if (embedded) {
      // Hidden, not gone: shown again it still has its view and bar.
      frame.show();
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      EXPECT_TRUE(frame.isVisible());
      EXPECT_EQ(frame.GetEngine(), &engine);
      frame.hide();
    }
  }
}

TEST_F(TideWndTest, StandaloneFormAndItsCommands) {
  // The standalone form loads the present year's files.
  const int year = GetLocalDateTime().year;
  WriteStreamYear(year, {Port("0001", "DOVER")});
  CTideFrame frame;
  ASSERT_TRUE(frame.CreateStandalone());
  ASSERT_NE(frame.GetToolBar(), nullptr);
  EXPECT_EQ(frame.GetToolBar()->objectName(), "19100");
  EXPECT_EQ(frame.GetEngine()->GetYear(), year);
  frame.show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(&frame, "tide_window_standalone");
  const struct {
    int command;
    const char* dialog;
  } commands[] = {
      {32797, "19020"}, {32798, "19012"}, {32799, "19004"}, {32771, "19022"}, {32002, "19008"}};
  for (const auto& c : commands) {
    std::string opened;
    qttest::OnNextModal([&](QWidget* w) {
      opened = w->objectName().toStdString();
      static_cast<CDialog*>(w)->EndDialog(IDCANCEL);
    });
    frame.OnToolCommand(c.command);
    EXPECT_EQ(opened, c.dialog) << c.command;
  }
  const bool shown = frame.GetEngine()->GetDisplayPorts();
  frame.OnToolCommand(32932);
  EXPECT_NE(frame.GetEngine()->GetDisplayPorts(), shown);
  CTideDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  frame.TidalStream(false);
  int hidden = 0;
  for (QAction* a : frame.GetToolBar()->actions()) hidden += !a->isVisible();
  EXPECT_EQ(hidden, 5);
}

// The demo's Newport (USA, UTC-05:00) on 15 July 2026, the window put on the
// port's clock with daylight saving Auto through its bar: its times are on
// summer time, UTC-04:00, as the printed tables say of the same days,
// whatever the computer's zone.
TEST(TideWndPortClock, NewportInJulyIsOnSummerTimeAsInTheTables) {
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(ZARN_SOURCE_DIR) / "data/demo/Tides";
  for (const auto& entry : fs::directory_iterator(demo))
    fs::copy_file(entry.path(), fs::path(GetTidesDataFolder()) / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  const double now = DayOfYearToTimeValue(DateToDayOfYear(15, 7, 2026), 2026, 16 * 3600);
  for (const char* tz : {"UTC", "Australia/Sydney", "America/New_York"}) {
    SCOPED_TRACE(tz);
    setenv("TZ", tz, 1);
    tzset();
    CTideEngine engine;
    engine.SetYear(2026);
    int newport = -1;
    for (size_t i = 0; i < engine.GetPorts().size(); ++i)
      if (engine.GetPorts()[i]->m_number == "2660") newport = static_cast<int>(i);
    ASSERT_GE(newport, 0);
    const CTidalPort* port = engine.SelectPort(newport);
    ASSERT_NE(port, nullptr);
    CClearance clearance;
    CTideFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, &engine, &clearance));
    CTideView* view = frame.GetView();
    view->SetClockSource([now] { return now; });
    frame.show();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    CTideBar* bar = frame.GetTideBar();
    bar->m_pZone->setCurrentIndex(TZ_MODE_PORT);
    bar->OnTimeZoneChange();
    ASSERT_EQ(bar->m_pDst->count(), 3);
    EXPECT_EQ(bar->m_pDst->itemText(DST_MODE_AUTO), "Auto");
    EXPECT_TRUE(bar->m_pDst->isEnabled());
    bar->m_pDst->setCurrentIndex(DST_MODE_AUTO);
    bar->OnDaylightSavingChange();
    ASSERT_EQ(engine.GetDaylightSavingMode(), DST_MODE_AUTO);
    Key(view, Qt::Key_Home);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    EXPECT_EQ(engine.GetTimeUTC(), now);
    EXPECT_EQ(engine.GetTimeDisplay(), now - 4 * 3600);
    EXPECT_EQ(view->GetPlot().DefaultCaption(&engine),
              "Times in UTC-04:00 (summer time). Heights in metres");
    std::string caption;
    const CRect& plot = view->GetPlot().GetPlotRect();
    ASSERT_TRUE(view->GetPlot().ReadOut(plot.left + 10, plot.top + 10, &engine, &caption));
    EXPECT_NE(caption.find("UTC-04:00 (summer time)"), std::string::npos) << caption;
    // The printed page of July says the same.
    const std::string table = tidetables::PageZoneHeading(port->m_country, port->m_zone, 2, 2026);
    EXPECT_NE(table.find("add 1 h for summer time (UTC-04:00)"), std::string::npos) << table;
    std::string shot = std::string("tide_window_newport_july_") + tz;
    std::replace(shot.begin(), shot.end(), '/', '_');
    qttest::SaveScreenshot(&frame, shot);
    frame.close();
  }
  setenv("TZ", "UTC", 1);
  tzset();
}
