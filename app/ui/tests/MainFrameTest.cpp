// The main frame: status panes, branding icon, timers, the layout file at
// close, the yes/no boxes and the help page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <cstdlib>

#include <QPushButton>
#include "app/StartupGlobals.h"
#include "app/WindowLayout.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNApp.h"
#include "app/ui/tests/ProgramFrame.h"
#include "chartframework/ui/tests/ChartUiSupport.h"
#include "foundation/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Messages.h"
#include "platform/core/Profile.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/StatusBar.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TidalDiamond.h"
#include "tide/TideEngine.h"
#include "widgets/MessageBox.h"

namespace {

struct FrameFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    frame->resize(1000, 700);
  }
  void TearDown() override {
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  // A chart window showing a chart of its own number.
  CZARNDoc* OpenChart(const std::string& number) {
    const std::string path =
        chartui::WriteNumberedChart(testenv::MakeDir(number) + number + ".tif", 600, 400, number);
    auto* doc = dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr));
    if (!doc) return nullptr;
    auto* view = dynamic_cast<CZARNView*>(doc->GetFirstView());
    if (!view || view->LoadChart(path) != 1) return nullptr;
    return doc;
  }
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(FrameFixture, StatusPanesIconCaptionAndTimers) {
  CStatusBar* bar = frame->GetStatusBar();
  ASSERT_EQ(bar->GetCount(), 6);
  const char* names[] = {"", "WARNINGS", "DEPTH UNITS", "UTC TIME", "UTC DATE", "DATE"};
  for (int i = 1; i < 6; ++i) EXPECT_EQ(bar->GetPaneText(i), names[i]) << i;
  EXPECT_FALSE(frame->windowIcon().isNull());
  EXPECT_FALSE(frame->windowTitle().isEmpty());

  frame->StartTimers();
  EXPECT_TRUE(frame->IsTimerRunning(3));
  EXPECT_TRUE(frame->IsTimerRunning(5));
  EXPECT_TRUE(frame->IsTimerRunning(6));
  EXPECT_FALSE(frame->IsTimerRunning(4));  // only while dead reckoning
  EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$")
                  .match(QString::fromStdString(bar->GetPaneText(PANE_DATE)))
                  .hasMatch())
      << bar->GetPaneText(PANE_DATE);
  frame->show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_NE(qttest::SaveScreenshot(frame, "zarn-main-frame"), "");
}

TEST_F(FrameFixture, CloseWritesOneRecordPerChartWindowWithAChart) {
  ASSERT_NE(OpenChart("GB101"), nullptr);
  ASSERT_NE(OpenChart("GB202"), nullptr);
  ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);  // no chart: no record
  frame->show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_NE(qttest::SaveScreenshot(frame, "zarn-main-frame-charts"), "");
  ASSERT_TRUE(frame->close());
  const std::string bytes = testenv::ReadFileBytes(GetWindowLayoutPath());
  ASSERT_EQ(bytes.size(), 184u);
  tagWindowLayout layout;
  ASSERT_EQ(ReadWindowLayout(GetWindowLayoutPath().c_str(), layout), 1);
  ASSERT_EQ(layout.Count(), 2);
  EXPECT_EQ(layout.records[0].chartNumber, "GB101");
  EXPECT_EQ(layout.records[1].chartNumber, "GB202");
  EXPECT_TRUE(layout.records[0].HasUsableZoom());
  EXPECT_EQ(layout.records[0].placement.length, 44);
  EXPECT_GT(layout.records[0].placement.normalPosition.right,
            layout.records[0].placement.normalPosition.left);
}

TEST_F(FrameFixture, CloseWithoutChartsOrAfterAFatalErrorRemovesTheLayout) {
  for (bool fatal : {false, true}) {
    testenv::WriteFileBytes(GetWindowLayoutPath(), std::string(92, 'x'));
    if (fatal) {
      ASSERT_NE(OpenChart("GB303"), nullptr);  // a chart, but no layout after a fatal error
    }
    frame->SetFatalError(fatal);
    frame->show();
    ASSERT_TRUE(frame->close()) << fatal;
    EXPECT_EQ(testenv::ReadFileBytes(GetWindowLayoutPath()), "") << fatal;
  }
}

// What the command objects register through the frame's registrar is the
// frame's own: routed and updated as the frame's commands. A second
// registration replaces the first; a message handler that stands in hands
// back the one it replaced, which can be put back.
TEST_F(FrameFixture, RegistrarFillsTheFramesTablesAndTheLastRegistrationCounts) {
  CCommandRegistrar& registrar = *frame;
  constexpr uint32_t kId = 59990;
  ASSERT_FALSE(frame->HasCommand(kId));
  std::vector<std::string> ran;
  registrar.RegisterCommand(kId, [&] { ran.push_back("first"); });
  EXPECT_TRUE(frame->HasCommand(kId));
  EXPECT_TRUE(frame->OnCmdMsg(kId, nullptr));
  registrar.RegisterCommand(kId, [&] { ran.push_back("second"); });
  EXPECT_TRUE(frame->OnCmdMsg(kId, nullptr));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

  registrar.RegisterCommandUpdate(kId, [](CCmdUI& ui) { ui.Enable(true); });
  registrar.RegisterCommandUpdate(kId, [](CCmdUI& ui) {
    ui.Enable(false);
    ui.SetCheck(1);
  });
  CCmdUI ui(kId);
  EXPECT_TRUE(frame->OnCmdMsg(kId, &ui));
  EXPECT_FALSE(ui.m_enabled);
  EXPECT_TRUE(ui.m_checked);

  const uint32_t msg = RegisterWindowMessage("ZARN registrar test message");
  EXPECT_FALSE(
      registrar.RegisterMessage(msg, [](uintptr_t w, intptr_t) { return intptr_t(w + 1); }));
  CCommandRegistrar::MessageHandler previous =
      registrar.RegisterMessage(msg, [](uintptr_t w, intptr_t) { return intptr_t(w * 10); });
  ASSERT_TRUE(previous);
  EXPECT_EQ(frame->SendMessage(msg, 4), 40);
  registrar.RegisterMessage(msg, std::move(previous));
  EXPECT_EQ(frame->SendMessage(msg, 4), 5);
}

TEST(AppBoxes, YesNoBoxesAndTheSaveQuestion) {
  struct Case {
    int press;
    bool cancel;
  };
  for (const Case& c : {Case{IDYES, false}, Case{IDNO, false}, Case{IDYES, true}, Case{IDNO, true},
                        Case{IDCANCEL, true}}) {
    std::string caption;
    std::string text;
    int buttons = 0;
    qttest::OnNextModal([&](QWidget* w) {
      auto* box = qobject_cast<CMessageBox*>(w);
      if (!box) return;
      caption = box->GetCaption();
      text = box->GetText();
      buttons = box->GetButtonCount();
      for (int i = 0; i < box->GetButtonCount(); ++i)
        if (box->GetButtonId(i) == c.press) box->GetButton(i)->click();
    });
    const int answer = c.cancel ? AskSaveChanges("Harbour Marks", nullptr)
                                : AppYesNoBox("Go on?", nullptr, 0x300020);
    EXPECT_EQ(answer, c.press);
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(buttons, c.cancel ? 3 : 2);
    if (c.cancel) {
      EXPECT_EQ(text, "Save changes to Harbour Marks?");
    }
  }
}

TEST(AppHelp, FirstInstalledHelpPage) {
  const std::string data = testenv::MakeDir("installed");
  ::setenv("ZARN_DATA_DIR", data.c_str(), 1);
  EXPECT_EQ(FindHelpFile(), "");
  testenv::WriteFileBytes(data + "help/b.html", "<html></html>");
  testenv::WriteFileBytes(data + "help/a.html", "<html></html>");
  testenv::WriteFileBytes(data + "help/0.txt", "not a page");
  EXPECT_EQ(FindHelpFile(), data + "help/a.html");
  // Nothing on this desktop opens a page (the offscreen platform has no
  // desktop services, as a machine without a browser): the box says where
  // the help file is.
  std::string told;
  qttest::OnNextModal([&](QWidget* box) {
    for (QLabel* l : box->findChildren<QLabel*>()) told += l->text().toStdString() + "\n";
    box->close();
  });
  EXPECT_FALSE(OpenHelpFile());
  EXPECT_NE(told.find("no web browser"), std::string::npos) << told;
  EXPECT_NE(told.find(data + "help/a.html"), std::string::npos) << told;
}

// Restore Defaults with "Tides Settings" ticked: the next start shows no
// tide ports and no tidal diamonds, on the UTC clock, whatever the last run
// saved (the tide engine read its settings before the restore ran).
TEST_F(FrameFixture, RestoringTidesSettingsHidesTidePortsAndDiamonds) {
  CSettingsStore store;
  CSettingsStore::WriteBool("Tides", "DisplayPorts", 1);
  CSettingsStore::WriteString("Tides", "TimeZoneMode", "Local");
  CSettingsStore::WriteString("Tides", "DaylightSavingMode", "On");
  WriteProfileInt("Tides Settings", "Tidal Diamond Display Mode", DIAMOND_SHOW);
  CTideEngine* engine = &frame->Model().TideEngine();
  engine->SetDisplayPorts(true);
  engine->SetTimeZoneMode(TZ_MODE_LOCAL);
  g_ProgramOptions.bShowTidalPorts = 1;

  frame->Model().m_nRestoreOptions = 0x08;
  frame->WriteDefaultSettings();
  QRect rect;
  int show = 0;
  frame->LoadSettings(&rect, &show);
  EXPECT_FALSE(engine->GetDisplayPorts());
  EXPECT_EQ(engine->GetTimeZoneMode(), TZ_MODE_UTC);
  EXPECT_EQ(engine->GetDaylightSavingMode(), DST_MODE_OFF);  // none on the UTC clock
  EXPECT_EQ(g_ProgramOptions.bShowTidalPorts, 0);
  EXPECT_EQ(frame->Model().TidalDiamonds().GetDisplayMode() & DIAMOND_SHOW, 0);
  EXPECT_FALSE(CSettingsStore::GetBool("Tides", "DisplayPorts", 1));
  EXPECT_EQ(CSettingsStore::GetString("Tides", "TimeZoneMode", ""), "UTC");
  EXPECT_EQ(CSettingsStore::GetString("Tides", "DaylightSavingMode", ""), "Auto");
  EXPECT_EQ(frame->Model().m_nRestoreOptions, 0);
}
