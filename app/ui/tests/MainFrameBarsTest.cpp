// The main frame's tool bars (sizes, rows, toggles, palette), the console
// toggle, the panes, the menu texts and the settings through the frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "app/FrameBars.h"
#include "app/FrameSettings.h"
#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/CommandRegistrar.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MainFrameBars.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/ColourPalette.h"
#include "foundation/ProgramOptions.h"
#include "platform/core/Profile.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/StatusBar.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ExtToolBar.h"

namespace {

// Drives the bars by command id or menu item, then reads back the option in g_ProgramOptions, the
// toolbar slot and the command's check mark. BarsFixture does this on a complete CMainFrame with a
// chart template, and BarsPartFixture further down on CMainFrameBars with a plain window. Both
// make the startup globals first, then the branding, then the window, and take them down from the
// window back to the globals. Because the options are global, the fixtures set the flags they rely
// on before the bars are made.
struct BarsFixture : ::testing::Test {
  void SetUp() override {
    tagStartupFactories f;
    f.makeClient = [] { return new Quorvane::Calvoro::CCalvoroClient(); };
    ASSERT_EQ(CreateStartupGlobals(f), 1);
    InstallBrandingResources(g_pClient);
    // Set before OnCreate so that the Wrecks bar is among the bars made with the frame; the tests
    // expect a bar in each slot.
    g_ProgramOptions.bDisplayWrecksToolbar = 1;
    frame = new CMainFrame();
    ASSERT_EQ(frame->OnCreate(), 0);
    // Frame and template hold each other by plain pointer, while the fixture owns both, so
    // TearDown has to end them in a fixed order.
    tmpl = MakeChartTemplate(*frame);
    tmpl->SetMainFrame(frame);
    frame->SetChartTemplate(tmpl.get());
    frame->resize(1400, 800);
    frame->show();
    // The resize and show above post layout work; it has to run before a test reads a bar's
    // geometry.
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  // Documents close while the frame they are shown in still exists, then the frame goes, then the
  // template. The check on tmpl matters because gtest runs TearDown even when an ASSERT ended
  // SetUp early.
  void TearDown() override {
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  // An empty slot gives -1, which no expected size matches, so a missing bar fails the comparison
  // instead of crashing the test.
  int IconSize(int slot) {
    CExtToolBar* bar = frame->GetToolBar(slot);
    return bar ? bar->iconSize().width() : -1;
  }
  // Counts rows as the number of different top coordinates among the visible bars: tops of 0, 0,
  // 40, 40 and 40 give 2. Hidden bars and empty slots take no part.
  int Rows() {
    std::set<int> tops;
    for (int slot = 0; slot < TOOLBAR_COUNT; ++slot)
      if (CExtToolBar* bar = frame->GetToolBar(slot))
        if (!bar->isHidden()) tops.insert(bar->geometry().top());
    return int(tops.size());
  }
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(BarsFixture, FiveBarsInLargeAndSmallButtons) {
  for (int slot = 0; slot < TOOLBAR_COUNT; ++slot) {
    ASSERT_NE(frame->GetToolBar(slot), nullptr) << slot;
    EXPECT_EQ(IconSize(slot), 32) << slot;
  }
  EXPECT_EQ(frame->GetToolBar(TOOLBAR_STANDARD)->windowTitle().toStdString(), "Standard Toolbar");
  // The mark means large buttons, the opposite sense of bSmallToolbarIcons: checked here with
  // 32-pixel icons, unchecked below once the option is 1.
  EXPECT_TRUE(qttest::QueryCommand(frame, 32873).m_checked);
  // UpdateGpsButtons takes no argument, so the GPS state has to be given through UpdateGpsMenuText
  // first. Off shows 32007 and hides 32005; the console test checks the reverse.
  frame->Bars().UpdateGpsMenuText(false);
  frame->Bars().UpdateGpsButtons();
  EXPECT_TRUE(frame->GetToolBar(TOOLBAR_INTERFACING)->IsButtonVisible(32007));
  EXPECT_FALSE(frame->GetToolBar(TOOLBAR_INTERFACING)->IsButtonVisible(32005));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_NE(qttest::SaveScreenshot(frame, "main_window_large_buttons"), "");

  ASSERT_TRUE(qttest::SendCommand(frame, 32873));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(g_ProgramOptions.bSmallToolbarIcons, 1);
  EXPECT_FALSE(qttest::QueryCommand(frame, 32873).m_checked);
  // Every bar, the Wrecks bar too, at once.
  for (int slot = 0; slot < TOOLBAR_COUNT; ++slot) EXPECT_EQ(IconSize(slot), 16) << slot;
  EXPECT_NE(qttest::SaveScreenshot(frame, "main_window_small_buttons"), "");
}

TEST_F(BarsFixture, ToggleDestroysAndRecreatesAtTheCurrentSize) {
  ASSERT_TRUE(qttest::SendCommand(frame, 32871));
  // The slot is null as soon as the command returns, with no events delivered in between, so a bar
  // pointer fetched earlier must not be used after a toggle.
  EXPECT_EQ(frame->GetToolBar(TOOLBAR_INTERFACING), nullptr);
  EXPECT_EQ(g_ProgramOptions.bDisplayInterfacingToolbar, 0);
  EXPECT_FALSE(qttest::QueryCommand(frame, 32871).m_checked);
  // The size changes while the Interfacing slot is empty, so the bar made next has to take its 16
  // pixels from the option, not from an earlier bar.
  ASSERT_TRUE(qttest::SendCommand(frame, 32873));  // small buttons
  ASSERT_TRUE(qttest::SendCommand(frame, 32871));
  ASSERT_NE(frame->GetToolBar(TOOLBAR_INTERFACING), nullptr);
  EXPECT_EQ(IconSize(TOOLBAR_INTERFACING), 16);
  EXPECT_EQ(g_ProgramOptions.bDisplayInterfacingToolbar, 1);
  EXPECT_TRUE(qttest::QueryCommand(frame, 32871).m_checked);
  // The Wrecks bar too: made again, now small.
  ASSERT_TRUE(qttest::SendCommand(frame, 32945));
  ASSERT_TRUE(qttest::SendCommand(frame, 32945));
  EXPECT_EQ(IconSize(TOOLBAR_WRECKS), 16);
  EXPECT_TRUE(frame->GetToolBar(TOOLBAR_WRECKS)->IsButtonVisible(32946));
  EXPECT_FALSE(frame->GetToolBar(TOOLBAR_WRECKS)->IsButtonVisible(32947));
  // A floating bar closed by the user: its flag is cleared.
  frame->Bars().OnToolBarClosed(304);
  // OnToolBarClosed takes the bar's own id, not its slot: 304 empties the Nav Aids slot and clears
  // its option, just as the menu toggle would.
  EXPECT_EQ(frame->GetToolBar(TOOLBAR_NAV_AIDS), nullptr);
  EXPECT_EQ(g_ProgramOptions.bDisplayNavAidsToolbar, 0);
  // A bar that cannot be made leaves its slot empty.
  EXPECT_EQ(frame->CreateToolBar(999, TOOLBAR_TIDE), 0);
  // The Tide slot was filled until this call, so a failed creation also removes the bar that was
  // there.
  EXPECT_EQ(frame->GetToolBar(TOOLBAR_TIDE), nullptr);
}

TEST_F(BarsFixture, BarsWrapIntoRowsOnANarrowFrame) {
  // Size hints do not depend on the frame's width, so one measurement serves for all the widths
  // tried below.
  std::vector<int> widths;
  for (int slot = 0; slot < TOOLBAR_COUNT; ++slot)
    widths.push_back(frame->GetToolBar(slot)->sizeHint().width());
  for (int width : {2600, 1400, 700, 300}) {
    frame->resize(width, 800);
    // Laid out anew for the width the frame took.
    const auto wanted = [&] { return ArrangeToolBarRows(widths, frame->width()).back() + 1; };
    // ArrangeToolBarRows gives a row index for each bar, so the last index plus one is the number
    // of rows: 0, 0, 1, 1, 2 means 3. The target is worked out again at each poll, since the
    // frame's width may still be changing.
    EXPECT_TRUE(
        qttest::WaitFor([&] { return qttest::DeliverPostedEvents() && Rows() == wanted(); }, 10000))
        << width;
    // Repeats the comparison outside the wait so that a failure prints both row counts and not
    // just "false".
    EXPECT_EQ(Rows(), wanted()) << width;
    // The bars keep their order: a later bar never sits in an earlier row.
    int lastTop = -1;
    // Bars in one row share a top, hence "greater or equal"; starting from -1 lets the first bar
    // sit at 0.
    for (int slot = 0; slot < TOOLBAR_COUNT; ++slot) {
      const int top = frame->GetToolBar(slot)->geometry().top();
      EXPECT_GE(top, lastTop) << width << " slot " << slot;
      lastTop = top;
    }
    EXPECT_GT(frame->Bars().GetToolBarRowsHeight(), 0);
  }
}

TEST_F(BarsFixture, NightPixelsAreTheDayPixelsTimesTheFactor) {
  CExtToolBar* bar = frame->GetToolBar(TOOLBAR_STANDARD);
  ASSERT_NE(bar, nullptr);
  // Taken before the palette changes, as the reference for the night image. QImage is a value, so
  // later repainting of the bar does not alter it.
  const QImage day = bar->GetButtonImage(32839);
  ASSERT_FALSE(day.isNull());
  SetColourPalette(2);
  EXPECT_EQ(frame->ApplyPaletteToToolBars(), 1);
  frame->SetChartsPaletteMode(2);
  frame->RecreateChartObjectPens();
  const QImage night = bar->GetButtonImage(32839);
  // The palette is global. It is reset as soon as the night image is taken, before the ASSERT
  // below could leave the test with the night palette still on.
  ResetColourPalette();
  // Index 2 is the palette number set above, so the factor belongs to the image being compared.
  const double f = GetPaletteBrightnessFactors()[2];
  // Both images are read at the same coordinates, so a size mismatch must stop the test before the
  // loop.
  ASSERT_EQ(day.size(), night.size());
  int compared = 0;
  for (int y = 0; y < day.height(); ++y)
    for (int x = 0; x < day.width(); ++x) {
      const QRgb d = day.pixel(x, y), n = night.pixel(x, y);
      // A fully transparent pixel shows no colour, so its channels are not compared.
      if (qAlpha(d) == 0) continue;
      // Each channel is scaled and rounded to nearest, not cut off: with a factor of 0.5, a day
      // value of 201 gives 100.5 and so 101.
      EXPECT_EQ(qRed(n), int(std::lround(qRed(d) * f))) << x << "," << y;
      EXPECT_EQ(qGreen(n), int(std::lround(qGreen(d) * f)));
      EXPECT_EQ(qBlue(n), int(std::lround(qBlue(d) * f)));
      ++compared;
    }
  // Without this, a button image that is transparent throughout would pass with nothing compared.
  EXPECT_GT(compared, 0);
}

TEST_F(BarsFixture, ConsoleToggleAndPanes) {
  // The console object stays the same through both toggles and IsCreated tells whether its window
  // exists, so this one pointer serves throughout, unlike a toolbar pointer.
  CConsoleDlgBar* console = frame->Bars().GetConsoleBar();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->IsCreated(), 1);
  ASSERT_TRUE(qttest::SendCommand(frame, 32856));
  EXPECT_EQ(console->IsCreated(), 0);
  EXPECT_EQ(g_ProgramOptions.bDisplayConsoleBar, 0);
  ASSERT_TRUE(qttest::SendCommand(frame, 32856));
  EXPECT_EQ(console->IsCreated(), 1);
  EXPECT_TRUE(qttest::QueryCommand(frame, 32856).m_checked);

  CStatusBar* status = frame->GetStatusBar();
  frame->UpdateZoomPane();
  // No document has been opened in this test, so the pane reports that there is no chart.
  EXPECT_EQ(status->GetPaneText(PANE_WARNINGS), "No Chart Selected");
  frame->Bars().UpdateDepthUnitsPane();
  EXPECT_EQ(status->GetPaneText(PANE_DEPTH_UNITS), "DEPTH UNITS");
  // With GPS off, the UTC panes hold their captions instead of a time and date, so the state is
  // set before they are updated.
  frame->Bars().UpdateGpsMenuText(false);
  frame->Bars().UpdateUtcPanes();
  EXPECT_EQ(status->GetPaneText(PANE_UTC_TIME), "UTC TIME");
  EXPECT_EQ(status->GetPaneText(PANE_UTC_DATE), "UTC DATE");
  // The status bar is hidden and shown, not destroyed, so the pointer fetched above stays valid.
  ASSERT_TRUE(qttest::SendCommand(frame, 59393));
  EXPECT_TRUE(status->isHidden());
  ASSERT_TRUE(qttest::SendCommand(frame, 59393));
  EXPECT_FALSE(status->isHidden());

  // Makes an action under the GPS command's id, so that UpdateGpsMenuText has an item to rewrite.
  // Going from on to off replaces the ending: "GPS Mode - OFF", not a second suffix after "ON".
  QAction* gps = frame->CreateCommandAction(32843, "GPS Mode", frame);
  frame->Bars().UpdateGpsMenuText(true);
  EXPECT_EQ(gps->text().toStdString(), "GPS Mode - ON");
  frame->Bars().UpdateGpsButtons();
  EXPECT_FALSE(frame->GetToolBar(TOOLBAR_INTERFACING)->IsButtonVisible(32007));
  EXPECT_TRUE(frame->GetToolBar(TOOLBAR_INTERFACING)->IsButtonVisible(32005));
  frame->Bars().UpdateGpsMenuText(false);
  EXPECT_EQ(gps->text().toStdString(), "GPS Mode - OFF");
}

TEST_F(BarsFixture, SettingsThroughTheFrame) {
  QRect rect;
  int show = 0;
  frame->LoadSettings(&rect, &show);
  EXPECT_EQ(g_ProgramOptions.bBoundaryAlarmsByPredictor, 1);
  EXPECT_EQ(g_ProgramOptions.bDisplayWrecksToolbar, 1);
  EXPECT_EQ(g_ProgramOptions.nBearingMode, 0);
  EXPECT_EQ(show, 1);
  EXPECT_GT(rect.width(), 0);
  // The three values live in different places (model, vessel, print options), so SaveSettings has
  // to collect from each of them.
  frame->Model().m_nWaypointSortMode = 4;
  frame->Model().Vessel().SetPredictorDuration(30);
  frame->GetPrintOptions()->routes = 1;
  frame->SaveSettings();
  // The fallback of 0 differs from each value expected here, so a key that was never written fails
  // the check.
  EXPECT_EQ(GetProfileInt("Settings", "Waypoint Sort Mode", 0), 4);
  EXPECT_EQ(GetProfileInt("Vessel Properties", "Vessel Predictor Duration", 0), 30);
  EXPECT_EQ(GetProfileInt("Print Options", "Routes", 0), 1);
  // Starts from a non-zero value, so the 0 read afterwards proves that WriteDefaultSettings
  // cleared it.
  frame->Model().m_nRestoreOptions = 0x02;
  frame->WriteDefaultSettings();
  EXPECT_EQ(frame->Model().m_nRestoreOptions, 0);
}

namespace {

// The popup of a top-level menu by its caption (null when there is none).
QMenu* TopMenu(CMainFrame* frame, const QString& caption) {
  // The caption is compared with its mnemonic mark, so callers pass "&View", not "View".
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->text() == caption) return a->menu();
  return nullptr;
}

// What a menu holds, one line an item: "-" a separator, ">caption" a popup,
// "caption id [x]" an item (checked when [x]).
std::vector<std::string> Items(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator())
      out.push_back("-");
    else if (a->menu())
      out.push_back(">" + a->text().toStdString());
    else
      out.push_back(a->text().toStdString() + " " +
                    std::to_string(a->property("commandId").toUInt()) +
                    (a->isChecked() ? " [x]" : ""));
  }
  return out;
}

// Looks at this menu's own items and does not go down into popups, so a toolbar item must be
// sought in the Toolbars popup, not in View. Gives null when no item has the id.
QAction* ItemOf(QMenu* menu, uint32_t id) {
  for (QAction* a : menu->actions())
    if (!a->menu() && a->property("commandId").toUInt() == id) return a;
  return nullptr;
}

}  // namespace

// The View menu as a chart window's menu bar holds it: the tool bars, the
// status bar and the console with their check marks, then the palette; each
// item works from the menu and its mark follows.
TEST_F(BarsFixture, ViewMenuShowsAndHidesEveryBar) {
  // Both options are set before the bars are made again, so that the check marks expected below
  // start from a known state.
  g_ProgramOptions.bDisplayStatusbar = 1;
  g_ProgramOptions.bDisplayConsoleBar = 1;
  frame->Bars().CreateFrameBars();
  ASSERT_NE(tmpl->OpenDocumentFile(nullptr, true), nullptr);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  QMenu* view = TopMenu(frame, "&View");
  ASSERT_NE(view, nullptr);
  // The menu is never opened on screen, so the signal that refreshes its marks is sent by hand. It
  // has to be sent again after each change, before isChecked is read.
  emit view->aboutToShow();
  EXPECT_EQ(Items(view), (std::vector<std::string>{">&Toolbars", "&Status Bar 59393 [x]",
                                                   "&Console 32856 [x]", "-", ">&Palette"}));
  QMenu* bars = nullptr;
  for (QAction* a : view->actions())
    if (a->menu() && a->text() == "&Toolbars") bars = a->menu();
  ASSERT_NE(bars, nullptr);
  emit bars->aboutToShow();
  EXPECT_EQ(Items(bars),
            (std::vector<std::string>{"&Standard 32870 [x]", "&Interfacing 32871 [x]",
                                      "&Nav Aids 32872 [x]", "&Wrecks 32945 [x]", "&Tide 32938 [x]",
                                      "-", "Display &Large Buttons 32873 [x]"}));

  // The status bar, off and on again from the menu.
  CStatusBar* status = frame->GetStatusBar();
  // Runs the item as a click would, so the path from menu to command is tested as well as the
  // handler.
  ItemOf(view, 59393)->trigger();
  EXPECT_TRUE(status->isHidden());
  emit view->aboutToShow();
  EXPECT_FALSE(ItemOf(view, 59393)->isChecked());
  ItemOf(view, 59393)->trigger();
  EXPECT_FALSE(status->isHidden());
  emit view->aboutToShow();
  EXPECT_TRUE(ItemOf(view, 59393)->isChecked());

  // A bar hidden from the menu comes back from it; so does the console.
  ItemOf(bars, 32872)->trigger();
  EXPECT_EQ(frame->GetToolBar(TOOLBAR_NAV_AIDS), nullptr);
  emit bars->aboutToShow();
  EXPECT_FALSE(ItemOf(bars, 32872)->isChecked());
  ItemOf(bars, 32872)->trigger();
  // Stops here if the bar did not come back. This is a new object, as the old one went with the
  // first toggle.
  ASSERT_NE(frame->GetToolBar(TOOLBAR_NAV_AIDS), nullptr);
  emit bars->aboutToShow();
  EXPECT_TRUE(ItemOf(bars, 32872)->isChecked());
  ItemOf(view, 32856)->trigger();
  EXPECT_EQ(frame->Bars().GetConsoleBar()->IsCreated(), 0);
  emit view->aboutToShow();
  EXPECT_FALSE(ItemOf(view, 32856)->isChecked());
  ItemOf(view, 32856)->trigger();
  EXPECT_EQ(frame->Bars().GetConsoleBar()->IsCreated(), 1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  emit view->aboutToShow();
  qttest::SaveScreenshot(frame, "zarn-view-menu-frame");
  // No menu of the bar holds an item twice.
  for (QAction* top : frame->menuBar()->actions()) {
    if (!top->menu()) continue;
    std::set<std::string> seen;
    for (const std::string& item : Items(top->menu())) {
      // Separators repeat by nature and are left out. For the rest, insert reports false on a
      // repeat; two entries are the same when caption, id and mark all agree.
      if (item != "-") {
        EXPECT_TRUE(seen.insert(item).second) << top->text().toStdString() << ": " << item;
      }
    }
  }
}

namespace {

// The bars as a part of their own: a plain window, a command table of the
// test's own and a model over lists of its own, no main frame.
struct BarsPartFixture : ::testing::Test {
  // Keeps the handlers in maps by id so that a test can call them directly, without a menu or a
  // message. Registering an id again replaces the earlier handler.
  struct Registrar : CCommandRegistrar {
    void RegisterCommand(uint32_t id, std::function<void()> handler) override {
      commands[id] = std::move(handler);
    }
    void RegisterCommandUpdate(uint32_t id, std::function<void(CCmdUI&)> handler) override {
      updates[id] = std::move(handler);
    }
    // Drops the message handler and returns an empty one; the tests below use commands and window
    // resizing, not messages.
    MessageHandler RegisterMessage(uint32_t, MessageHandler) override { return {}; }
    std::map<uint32_t, std::function<void()>> commands;
    std::map<uint32_t, std::function<void(CCmdUI&)>> updates;
  };
  void SetUp() override {
    tagStartupFactories f;
    f.makeClient = [] { return new Quorvane::Calvoro::CCalvoroClient(); };
    ASSERT_EQ(CreateStartupGlobals(f), 1);
    InstallBrandingResources(g_pClient);
    // Set before InitFrameBars, so that a bar is made for each slot whatever the options held
    // before.
    for (int slot = 0; slot < TOOLBAR_COUNT; ++slot) *Flag(slot) = 1;
    window = std::make_unique<CMDIFrameWnd>();
    bars = std::make_unique<CMainFrameBars>(*window, registrar, model, [] { return DBL_MAX; });
    bars->InitFrameBars();
    window->resize(1400, 800);
    window->show();
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  void TearDown() override {
    // The part goes before the window it works on. A test may already have reset it, and a second
    // reset does nothing.
    bars.reset();
    window.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  // Gives the address of the slot's option, so a caller can set it as well as read it. The list
  // must follow the order of the TOOLBAR_ slots; if TOOLBAR_COUNT grew without a new entry here,
  // the last pointer would be null.
  static uint8_t* Flag(int slot) {
    uint8_t* flags[TOOLBAR_COUNT] = {
        &g_ProgramOptions.bDisplayStandardToolbar, &g_ProgramOptions.bDisplayInterfacingToolbar,
        &g_ProgramOptions.bDisplayNavAidsToolbar, &g_ProgramOptions.bDisplayWrecksToolbar,
        &g_ProgramOptions.bDisplayTideToolbar};
    return flags[slot];
  }
  Registrar registrar;
  tagProgramLists lists;
  // Built from lists, which therefore has to be declared before it, as members are constructed in
  // the order they are declared.
  CProgramModel model{lists};
  std::unique_ptr<CMDIFrameWnd> window;
  std::unique_ptr<CMainFrameBars> bars;
};

}  // namespace

// Each View > Toolbars item reaches the bars through the command table they
// were handed: the bar goes and its option is cleared, then both come back.
TEST_F(BarsPartFixture, EachToolBarToggleRunsThroughTheHandedCommandTable) {
  for (int slot = 0; slot < TOOLBAR_COUNT; ++slot) {
    const uint32_t id = FrameToolBarDef(slot).menuId;
    ASSERT_NE(bars->GetToolBar(slot), nullptr) << slot;
    EXPECT_EQ(bars->GetToolBar(slot)->parentWidget(), window.get()) << slot;
    // Checked before the call because operator[] on a missing id would insert an empty function,
    // and calling that throws.
    ASSERT_EQ(registrar.commands.count(id), 1u) << slot;
    ASSERT_EQ(registrar.updates.count(id), 1u) << slot;
    registrar.commands[id]();
    EXPECT_EQ(bars->GetToolBar(slot), nullptr) << slot;
    EXPECT_EQ(*Flag(slot), 0) << slot;
    // The same handler both removes and restores, choosing by the current state, so a second call
    // must bring back bar and option together.
    registrar.commands[id]();
    EXPECT_NE(bars->GetToolBar(slot), nullptr) << slot;
    EXPECT_EQ(*Flag(slot), 1) << slot;
  }
}

// The window keeps its bars and console after the part is gone (the frame's
// members go before its children): resizing it then must not reach the
// part any more.
TEST_F(BarsPartFixture, AWindowThatOutlivesItsBarsResizesSafely) {
  // Fetched while the part still exists, as the slot cannot be asked once it is gone.
  CExtToolBar* standard = bars->GetToolBar(TOOLBAR_STANDARD);
  ASSERT_NE(standard, nullptr);
  bars.reset();
  // Each width differs from the one before, starting from the fixture's 1400, so each step is a
  // real resize in which a handler left behind would run.
  for (int width : {700, 300, 1400}) {
    window->resize(width, 600);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  // Compares addresses without touching the bar, so the check itself would fail cleanly if the bar
  // had been deleted along with the part.
  EXPECT_TRUE(window->findChildren<CExtToolBar*>().contains(standard));
}
