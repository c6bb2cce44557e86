// The splash window (picture sources, texts, palette, closing by click and
// by its timer) and the terms acceptance dialog.
#include "app/startup/ui/StartupWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "foundation/ClientBase.h"
#include "foundation/ColourPalette.h"
#include "platform/core/Resources.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

constexpr const char* kModule = "TestBranding";

class TestClient : public CClientBase {
 public:
  std::string GetModuleHandleA() const override { return kModule; }
  std::string GetSplashVersionText() const override { return "Version: 9.8.7.6"; }
  std::string GetSplashBodyText() const override {
    return "Charts and software are for the use of the holder of this licence only.";
  }
  std::string GetTermsAndConditionsText() const override {
    return "1. This program is an aid to navigation.\n\n2. Keep a proper look-out && use "
           "official charts.";
  }
  std::string GetLogoFileName() const override { return ""; }
  IconHandle GetDefaultIconHandle() const override { return {}; }
  bool Include2ndGps() const override { return false; }
  bool IncludeChartImport() const override { return false; }
  std::string GenInfoMenuItemText(int) const override { return ""; }
  std::string GenInfoFileName(int) const override { return ""; }
};

// The branding module holds the given resources ("IDB_SPLASH_BITMAP",
// "#174"), each answered with the branding library's splash picture.
void BrandingHolds(std::vector<std::string> resources) {
  SetPaletteBitmapResolver([resources](const std::string& resource, const char* module) {
    if (!module || std::string(module) != kModule) return std::string();
    for (const std::string& r : resources)
      if (r == resource) return CalvoroBitmapPath(IDB_SPLASH_BITMAP);
    return std::string();
  });
}

template <class T>
void OnModal(std::function<void(T*)> action, int delayMs = 0) {
  QTimer::singleShot(delayMs, [action] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      action(w);
      return;
    }
    OnModal<T>(action, 10);
  });
}

void Click(QWidget* w, Qt::MouseButton button) {
  const QPointF at(20, 20);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

class StartupWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPaletteBitmapResolver(nullptr);
    ResetColourPalette();
  }
  TestClient client;
};

}  // namespace

TEST_F(StartupWindows, SplashFallsBackToBitmap174ThenToNone) {
  struct Case {
    std::vector<std::string> held;
    const char* source;
  };
  for (const Case& c :
       {Case{{"IDB_SPLASH_BITMAP", "#174"}, "IDB_SPLASH_BITMAP"}, Case{{"#174"}, "#174"}}) {
    SCOPED_TRACE(c.source);
    BrandingHolds(c.held);
    CSplashDlg splash(&client);
    ASSERT_TRUE(splash.OnInitDialog());
    EXPECT_EQ(splash.GetSource(), c.source);
    EXPECT_EQ(splash.windowTitle().toStdString(), "ZARN Splash Dialog");
    EXPECT_EQ(splash.GetPicture().size(), QSize(630, 400));
    EXPECT_EQ(splash.size(), QSize(630, 400));
    EXPECT_NE(splash.GetTimerId(), 0);
  }
  // Neither: no window, the start goes on.
  BrandingHolds({});
  // At once: no window shows (one that showed would stay for the splash's
  // own time, and the watch below would find it).
  bool shown = false;
  qttest::OnNextModal([&](QWidget*) { shown = true; });
  CSplashDlg splash(&client);
  EXPECT_EQ(splash.DoModal(), IDCANCEL);
  EXPECT_EQ(splash.GetSource(), "");
  EXPECT_EQ(splash.GetTimerId(), 0);
  ShowSplashDlg(&client);  // returns at once as well
  qttest::CancelPendingModalActions();
  EXPECT_FALSE(shown);
}

TEST_F(StartupWindows, SplashCarriesTheTextsAndIsDimmedAtNight) {
  BrandingHolds({"IDB_SPLASH_BITMAP"});
  CSplashDlg day(&client);
  ASSERT_TRUE(day.OnInitDialog());
  // The texts were drawn onto the picture: it differs from the plain picture
  // in the band below y 110.
  const QImage plain = DrawCalvoroBitmap(IDB_SPLASH_BITMAP).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(plain.size(), day.GetPicture().size());
  int changedAbove = 0, changedBelow = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (plain.pixel(x, y) != day.GetPicture().pixel(x, y))
        ++(y < 110 ? changedAbove : changedBelow);
  EXPECT_EQ(changedAbove, 0);
  EXPECT_GT(changedBelow, 100);

  SetColourPalette(2);
  CSplashDlg night(&client);
  ASSERT_TRUE(night.OnInitDialog());
  // Every colour is at most the day colour, and the brightest is dimmed.
  int brightestDay = 0, brightestNight = 0;
  for (int y = 0; y < plain.height(); y += 3)
    for (int x = 0; x < plain.width(); x += 3) {
      brightestDay = std::max(brightestDay, qGray(day.GetPicture().pixel(x, y)));
      brightestNight = std::max(brightestNight, qGray(night.GetPicture().pixel(x, y)));
    }
  EXPECT_GT(brightestDay, 150);
  EXPECT_LT(brightestNight, brightestDay / 2);
  qttest::SaveScreenshot(&night, "splash_night");
}

TEST_F(StartupWindows, SplashClosesOnAClickAndAfterFiveSeconds) {
  BrandingHolds({"IDB_SPLASH_BITMAP"});
  {
    CSplashDlg splash(&client);
    // The click, not the splash's time, closes it: it ends as the click is
    // taken.
    bool closedByClick = false;
    OnModal<CSplashDlg>([&](CSplashDlg* s) {
      qttest::SaveScreenshot(s, "splash");
      ASSERT_TRUE(s->isVisible());
      Click(s, Qt::LeftButton);
      closedByClick = !s->isVisible();
    });
    EXPECT_EQ(splash.DoModal(), IDOK);
    EXPECT_TRUE(closedByClick);
    EXPECT_EQ(splash.GetTimerId(), 0);  // stopped: no timer message follows
    EXPECT_TRUE(splash.GetPicture().isNull());
  }
  {
    // A right click closes it too; a middle click does not.
    CSplashDlg splash(&client);
    OnModal<CSplashDlg>([](CSplashDlg* s) {
      Click(s, Qt::MiddleButton);
      EXPECT_NE(s->GetTimerId(), 0);
      EXPECT_TRUE(s->isVisible());
      Click(s, Qt::RightButton);
    });
    EXPECT_EQ(splash.DoModal(), IDOK);
  }
  {
    QElapsedTimer clock;
    clock.start();
    ShowSplashDlg(&client);
    // Not before its time (a timer never fires early; the test's own
    // limit guards a hang).
    EXPECT_GE(clock.elapsed(), CSplashDlg::kTimerInterval - 100);
  }
}

TEST_F(StartupWindows, TermsCancelEndsTheStartAndAcceptGoesOn) {
  std::string heading, line, terms, caption;
  OnModal<CDisclaimerDlg>([&](CDisclaimerDlg* d) {
    caption = d->windowTitle().toStdString();
    heading = FindControl<QLabel>(d, IDC_TERMS_HEADING)->text().toStdString();
    line = FindControl<QLabel>(d, IDC_TERMS_ACCEPT_LINE)->text().toStdString();
    terms = FindControl<QLabel>(d, IDC_TERMS_TEXT)->text().toStdString();
    EXPECT_EQ(FindControl<QLabel>(d, IDC_TERMS_HEADING)->font().pointSize(), 18);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    qttest::SaveScreenshot(d, "terms_acceptance");
    FindControl<QPushButton>(d, IDCANCEL)->click();
  });
  EXPECT_EQ(ShowDisclaimerDlg(&client), IDCANCEL);
  EXPECT_EQ(caption, "Licence Acceptance");
  // The heading is the string table's (the program's own text wins over the
  // branding library's).
  std::string expected;
  if (!LoadResString(IDS_TERMS_PLEASE_READ, &expected)) expected = "Please read carefully!";
  EXPECT_EQ(heading, expected);
  EXPECT_EQ(line, "I have read and accept the terms & conditions:");
  EXPECT_EQ(terms,
            "1. This program is an aid to navigation.\n\n2. Keep a proper look-out & use "
            "official charts.");

  OnModal<CDisclaimerDlg>([](CDisclaimerDlg* d) {
    auto* accept = FindControl<QPushButton>(d, IDOK);
    EXPECT_EQ(accept->text().toStdString(), "&Accept");
    accept->click();
  });
  EXPECT_EQ(ShowDisclaimerDlg(&client), IDOK);

  // Closing the window counts as Cancel.
  OnModal<CDisclaimerDlg>([](CDisclaimerDlg* d) { d->close(); });
  EXPECT_EQ(ShowDisclaimerDlg(&client), IDCANCEL);

  // Terms that carry the heading's words, as the branding's do, do not
  // repeat them under the heading.
  struct HeadedClient : TestClient {
    std::string GetTermsAndConditionsText() const override {
      std::string heading;
      if (!LoadResString(IDS_TERMS_PLEASE_READ, &heading)) heading = "Please read carefully!";
      return "An aid to navigation.\n" + heading + "\nThe maker gives no warranty.\n";
    }
  } headed;
  OnModal<CDisclaimerDlg>([&](CDisclaimerDlg* d) {
    terms = FindControl<QLabel>(d, IDC_TERMS_TEXT)->text().toStdString();
    d->close();
  });
  ShowDisclaimerDlg(&headed);
  EXPECT_EQ(terms, "An aid to navigation.\nThe maker gives no warranty.\n");
}
