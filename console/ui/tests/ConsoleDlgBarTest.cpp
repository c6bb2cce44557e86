// The docked console: docking side, a fresh start, values pushed in,
// paging on a short bar, the context menu and storing at destruction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <set>

#include "app/ui/tests/AisLines.h"
#include "console/ConsoleFormat.h"
#include "console/ui/ConsoleDlgBar.h"
#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "foundation/DateTime.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/GpsUpload.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/Waypoint.h"
#include "platform/core/Profile.h"
#include "platform/qt/DialogBar.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/StatusBar.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Degrees to radians. The vessel and target setters below are given radians, while the expected
// texts are formatted from degrees.
constexpr double kRad = 3.14159265358979323846 / 180.0;

// Gives each test its own shown main frame and vessel data; the bar itself is made by MakeBar, so
// a test can first set up the stored settings or the second GPS answer.
class ConsoleBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program options are global and steer the formatting, so they are put back to defaults
    // before each test.
    g_ProgramOptions = tagProgramOptions{};
    g_ProgramOptions.nBearingMode = 0;
    frame = new CMDIFrameWnd;
    // High enough for the groups to fit on one page; the paging test shrinks the frame itself.
    frame->resize(900, 1400);
    frame->show();
  }
  void TearDown() override {
    // The bar goes first, while the frame it is docked in still exists.
    bar.reset();
    delete frame;
    // The second GPS answer is global too; clearing it keeps one test's branding out of the next.
    SetConsoleInclude2ndGpsFunction({});
  }
  // A null align makes Create read the side from the settings. The posted events are delivered so
  // that docking and layout are done before a test looks at them. A failed ASSERT leaves only this
  // helper, not the calling test.
  void MakeBar(const int32_t* align = nullptr) {
    bar = std::make_unique<CConsoleDlgBar>();
    ASSERT_EQ(bar->Create(frame, align), 1);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
  }
  // A vessel at 50°N 1°30'W heading for a waypoint 10' north.
  void Feed() {
    // Positions are x longitude and y latitude, west being negative.
    vessel.SetPosition({-1.5 * kRad, 50.0 * kRad});
    vessel.SetCourse(45.0 * kRad);
    vessel.SetSpeed(6.0);
    vessel.SetCOG(47.0 * kRad);
    vessel.SetSOG(6.5);
    vessel.SetHeading(44.0 * kRad);
    waypoint.m_sName = "Fairway";
    // Ten minutes of latitude are ten nautical miles, which is where the expected range of "10.00
    // NM" comes from.
    waypoint.m_Position = {-1.5 * kRad, (50.0 + 10.0 / 60.0) * kRad};
    vessel.SetActiveWaypoint(&waypoint);
    // The waypoint is made active before the computation and the push comes last, so that the
    // cells receive the computed bearing and range.
    vessel.ComputeNavigation(3600.0 * 10);
    bar->UpdateNavigationData(&gps, &vessel, nullptr);
  }

  CMDIFrameWnd* frame = nullptr;
  std::unique_ptr<CConsoleDlgBar> bar;
  CVessel vessel;
  CWaypoint waypoint;
  CGPS gps;
};

}  // namespace

// Nothing is stored and no alignment is passed, so this checks the defaults: left side, one page,
// no second GPS.
TEST_F(ConsoleBar, FreshStartShowsEveryGroupDockedLeft) {
  MakeBar();
  EXPECT_EQ(frame->dockWidgetArea(bar->GetDockBar()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(bar->GetDockBar()->windowTitle().toStdString(), "Navigation Console");
  EXPECT_EQ(bar->GetDockBar()->objectName().toStdString(), std::to_string(0xE801));
  EXPECT_EQ(bar->GetStatusText(), "Offline");
  EXPECT_EQ(bar->GetAgeText(), "");
  EXPECT_EQ(bar->GetOptions()->secondGpsMask, 0);  // no branding with a second GPS
  // Row 1 of a position item is its longitude; before the first push it already holds the no-value
  // text.
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 0, 1), GetNoValueText());
  EXPECT_EQ(bar->GetPageCount(), 1);
  // With a single page there is nothing to turn to.
  EXPECT_TRUE(bar->GetPageButton()->isHidden());
  EXPECT_FALSE(bar->GetValueCell(CONSOLE_SECOND_GPS, 0)->isVisible());
  EXPECT_TRUE(bar->GetValueCell(CONSOLE_VESSEL, 5)->isVisible());
}

// The program answers the console's question from its branding object.
TEST_F(ConsoleBar, FreshStartWithASecondGpsShowsItsPosition) {
  // Set before the bar is made, because the default switches are worked out with this answer.
  SetConsoleInclude2ndGpsFunction([] { return true; });
  MakeBar();
  // A mask of 1 has bit 0 alone: the position row shows, and the course row (bit 1) does not.
  EXPECT_EQ(bar->GetOptions()->secondGpsMask, 1);
  EXPECT_TRUE(bar->GetValueCell(CONSOLE_SECOND_GPS, 0)->isVisible());
  EXPECT_FALSE(bar->GetValueCell(CONSOLE_SECOND_GPS, 1)->isVisible());
}

TEST_F(ConsoleBar, StoredSideIsTakenAndAnyOtherCodeDocksLeft) {
  // 8192 is 0x2000, neither the left code 0x1000 nor the right code 0x4000, so it is replaced by
  // 0x1000.
  WriteProfileInt("Console Options", "Align", 8192);
  MakeBar();
  EXPECT_EQ(bar->GetOptions()->alignment, 0x1000);
  EXPECT_EQ(frame->dockWidgetArea(bar->GetDockBar()), Qt::LeftDockWidgetArea);
  const int32_t right = 0x4000;
  // Create on a bar that already exists docks it at the given side, and the first menu text then
  // offers the opposite one.
  ASSERT_EQ(bar->Create(frame, &right), 1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(frame->dockWidgetArea(bar->GetDockBar()), Qt::RightDockWidgetArea);
  EXPECT_EQ(bar->GetContextMenuTexts()[0], "Dock Left");
}

TEST_F(ConsoleBar, NoVesselClearsAndTheTideTitleStays) {
  MakeBar();
  // The cells are filled first; on a fresh bar the checks below would pass even if nothing were
  // cleared.
  Feed();
  bar->UpdateNavigationData(nullptr, nullptr, nullptr);
  EXPECT_EQ(bar->GetStatusText(), "Offline");
  EXPECT_EQ(bar->GetStatusColour(), 0u);
  EXPECT_EQ(bar->GetAgeText(), "");
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 0), GetNoValueText());
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 0), GetNoValueText());
  EXPECT_EQ(bar->GetValueText(CONSOLE_TIDE, 0), GetNoValueText());
  EXPECT_EQ(bar->GetGroupTitle(CONSOLE_TIDE), "Tide");
}

TEST_F(ConsoleBar, PushedValuesAppearInTheirCells) {
  MakeBar();
  Feed();
  const tagXY pos{-1.5 * kRad, 50.0 * kRad};
  // The vessel has a position, but the gps object was given no fix, and that decides the status
  // here.
  EXPECT_EQ(bar->GetStatusText(), "No Position");
  EXPECT_EQ(bar->GetStatusColour(), RGB(255, 0, 0));
  // Searching backwards from index 0 finds the text only at the very start, so this is a prefix
  // test; the age behind it depends on the clock and is not compared.
  EXPECT_EQ(bar->GetAgeText().rfind("Position Age: ", 0), 0u) << bar->GetAgeText();
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 0, 0), FormatAngleEx(50.0 * kRad, 520, 3));
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 0, 1), FormatAngleEx(-1.5 * kRad, 528, 3));
  // The expected text comes from the same formatter with the course in degrees and the vessel's
  // position, so the test checks the value and its cell, not the wording of a bearing.
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 1), FormatBearing(45.0, &pos, 1));
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 2), "6.0 Kts");
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 3), FormatBearing(47.0, &pos, 1));
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 4), "6.5 Kts");
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 0), "Fairway");
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 1, 0),
            FormatAngleEx((50.0 + 10.0 / 60.0) * kRad, 520, 3));
  EXPECT_NE(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 2).find("Rhumb Line"), std::string::npos);
  EXPECT_NE(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 3).find("10.00 NM"), std::string::npos)
      << bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 3);
  // Steered to from where the vessel is: no cross-track error, so no side to
  // steer to.
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 7), "0.00 NM");
  EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_WAYPOINT, 8), ">><<");
  EXPECT_EQ(bar->GetGroupTitle(CONSOLE_TIDE), "Tide");

  // Dead reckoning: blue "DR", the DR age and the marks on COG and SOG.
  vessel.SetDRMode(1);
  // The start lies before the present moment so that there is an age to show; again just its
  // prefix is checked.
  vessel.SetDRStartTime(GetCurrentTimeValue() - 4);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  EXPECT_EQ(bar->GetStatusText(), "DR");
  EXPECT_EQ(bar->GetStatusColour(), RGB(0, 0, 255));
  EXPECT_EQ(bar->GetAgeText().rfind("DR Mode Age: ", 0), 0u);
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 4), "6.5 Kts DR");
  vessel.SetDRMode(0);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);

  // A switched-off item keeps its text.
  bar->GetOptions()->vesselMask &= ~2;
  // The value 2 is bit 1, the course. With it off, the new 90 degrees are not written and the cell
  // still reads 45.
  vessel.SetCourse(90.0 * kRad);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL, 1), FormatBearing(45.0, &pos, 1));
  bar->GetOptions()->vesselMask |= 2;

  tagCursorRangeBearing cursor;
  // 1852 metres are one nautical mile, hence "1.00 NM". The bearing is in degrees, and the two
  // bearings left unset stay at DBL_MAX, which is no value.
  cursor.range = 1852.0;
  cursor.trueBearing = 90.0;
  const tagXY at{-1.4 * kRad, 50.0 * kRad};
  bar->UpdateCursorData(&cursor, &at);
  EXPECT_EQ(bar->GetValueText(CONSOLE_VESSEL_CURSOR, 2), "1.00 NM Rhumb Line");
  bar->UpdateActiveTargetData(nullptr);
  EXPECT_EQ(bar->GetGroupTitle(CONSOLE_ACTIVE_TARGET), "No - Active Target");
  bar->UpdateAisTargetData(nullptr);

  const int32_t left = 0x1000;
  bar->Create(frame, &left);
  // The values are pushed again after Create so that the screenshot shows filled cells at the new
  // side.
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  bar->UpdateCursorData(&cursor, &at);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(frame, "console_docked_left");
  const int32_t right = 0x4000;
  bar->Create(frame, &right);
  bar->UpdateNavigationData(&gps, &vessel, nullptr);
  bar->UpdateCursorData(&cursor, &at);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  qttest::SaveScreenshot(frame, "console_docked_right");
}

// A name and a destination of twenty characters, as long as AIS carries,
// show whole in their cells: smaller where they would not fit.
TEST_F(ConsoleBar, AisTargetsLongestNameAndDestinationShowWhole) {
  MakeBar();
  CAis ais;
  const long mmsi = 244123456;
  // The report may take several sentences, so each line is decoded before the target is looked up
  // by its number.
  for (const std::string& line :
       aislines::StaticReport(mmsi, "MAASMOND WWWWWWWWWWW", "PA1234", "WWWW ROTTERDAM WWWWW", 1))
    ais.Decode(line.c_str(), 1);
  CAisTarget* target = nullptr;
  ASSERT_EQ(ais.GetTarget((unsigned long)mmsi, &target), 1);
  ASSERT_NE(target, nullptr);
  bar->UpdateAisTargetData(target);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // Two texts of twenty wide characters and one short number, which serves below as the cell that
  // needs no smaller font.
  const struct {
    int bit;
    const char* text;
  } cells[] = {{3, "MAASMOND WWWWWWWWWWW"}, {17, "WWWW ROTTERDAM WWWWW"}, {0, "244123456"}};
  for (const auto& c : cells) {
    QLabel* cell = bar->GetValueCell(CONSOLE_AIS_TARGET, c.bit);
    ASSERT_NE(cell, nullptr) << c.bit;
    EXPECT_EQ(cell->text().toStdString(), c.text);
    // Measured in the cell's own font, so a text made smaller to fit passes and one that is cut
    // off fails.
    EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(cell->text()), cell->width()) << c.text;
  }
  // The Update row tells the messages heard and the age of the last one.
  bar->GetOptions()->aisTargetMask |= 1 << 6;
  // Switching a bit on writes nothing by itself; the cell gets its text at the next push.
  bar->UpdateAisTargetData(target);
  EXPECT_EQ(bar->GetValueText(CONSOLE_AIS_TARGET, 6), target->GetAgeText());
  EXPECT_NE(bar->GetValueText(CONSOLE_AIS_TARGET, 6).find(" Secs"), std::string::npos)
      << bar->GetValueText(CONSOLE_AIS_TARGET, 6);
  // A short value keeps the console's own size.
  EXPECT_EQ(bar->GetValueCell(CONSOLE_AIS_TARGET, 0)->font().pointSizeF(),
            bar->GetValueCell(CONSOLE_AIS_TARGET, 0)->parentWidget()->font().pointSizeF());
  qttest::SaveScreenshot(frame, "console_ais_long_destination");
}

// Every caption stands at least a space clear of its value, the long AIS
// captions ("Call Sign:", "Accuracy:") too, with values of their longest.
TEST_F(ConsoleBar, CaptionsStandApartFromTheirValues) {
  MakeBar();
  Feed();
  CAis ais;
  const long mmsi = 244123456;
  for (const std::string& line :
       aislines::StaticReport(mmsi, "MAASMOND WWWWWWWWWWW", "WWWWWWW", "WWWW ROTTERDAM WWWWW", 1))
    ais.Decode(line.c_str(), 1);
  CAisTarget* target = nullptr;
  ASSERT_EQ(ais.GetTarget((unsigned long)mmsi, &target), 1);
  // -1 has every bit set, so each AIS item is switched on.
  bar->GetOptions()->aisTargetMask = -1;
  bar->UpdateAisTargetData(target);
  // The mask was changed directly in the record, so OnSize is called with the present size to lay
  // the rows out anew.
  bar->OnSize(SIZE_RESTORED, bar->GetPanel()->width(), bar->GetPanel()->height());
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  std::set<std::string> seen;
  for (int g = CONSOLE_VESSEL; g < CONSOLE_GROUP_COUNT; ++g) {
    for (const tagConsoleItem& item : ConsoleGroupItems(g)) {
      for (int row = 0; row < int(item.captions.size()); ++row) {
        QLabel* value = bar->GetValueCell(g, item.bit, row);
        ASSERT_NE(value, nullptr);
        // Rows of switched-off items are skipped; the set of seen captions makes sure that the
        // skipping does not leave the test empty.
        if (!value->isVisible()) continue;
        // A caption's object name is its value's number less one. The search stays among the
        // direct children of the same group box, and the text check below confirms the pair.
        auto* caption = value->parentWidget()->findChild<QLabel*>(
            QString::number(value->objectName().toInt() - 1), Qt::FindDirectChildrenOnly);
        ASSERT_NE(caption, nullptr);
        ASSERT_EQ(caption->text().toStdString(), item.captions[size_t(row)]);
        const QFontMetrics fm(caption->font());
        // Uses the width of the text, not of the label, since a label may be wider than what is
        // drawn in it. The gap to the value must be at least one space in the same font.
        const int captionEnd = caption->x() + fm.horizontalAdvance(caption->text());
        EXPECT_GE(value->x() - captionEnd, fm.horizontalAdvance(' '))
            << ConsoleGroupCaption(g) << " " << item.captions[size_t(row)] << " \""
            << value->text().toStdString() << "\"";
        // A value starts at its cell's left: no blanks pad it there.
        EXPECT_FALSE(value->text().startsWith(' '))
            << ConsoleGroupCaption(g) << " " << item.captions[size_t(row)] << " \""
            << value->text().toStdString() << "\"";
        seen.insert(item.captions[size_t(row)]);
      }
    }
  }
  // These captions must have been visible, or the loop above proved nothing about them.
  for (const char* caption : {"Call Sign:", "Accuracy:", "Range:", "Name:"})
    EXPECT_TRUE(seen.count(caption)) << caption << " was not shown";
  qttest::SaveScreenshot(frame, "console_captions_apart");
}

// The active target's bearing, range, course, speed and heading: what the
// target does not know reads as no value, never as a figure made of the mark.
TEST_F(ConsoleBar, ActiveTargetShowsNoValueForWhatTheTargetDoesNotKnow) {
  MakeBar();
  // 0x7F sets bits 0 to 6, the seven items of this group.
  bar->GetOptions()->activeTargetMask = 0x7F;
  const tagXY pos{-1.5 * kRad, 50.0 * kRad};
  struct Case {
    const char* label;
    bool known;
  } cases[] = {{"reported", true}, {"reset", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CZARNTarget t;
    // After Reset the target knows none of the five figures. Name, kind and position are then set
    // in both cases, so the cases differ only in those figures.
    t.Reset(0);
    t.SetTargetKind(1);
    t.SetName("T#05");
    t.SetLatitude(pos.y);
    t.SetLongitude(pos.x);
    if (c.known) {
      // Set in radians and expected in degrees: 30 * kRad here must read as a bearing of 30.
      t.SetBearing(30.0 * kRad);
      t.SetRange(1852.0);
      t.SetCOG(200.0 * kRad);
      t.SetSOG(7.5);
      t.SetHeading(210.0 * kRad);
    }
    bar->UpdateActiveTargetData(&t);
    // The title depends on the kind, not on the figures, so it is the same in both cases.
    EXPECT_EQ(bar->GetGroupTitle(CONSOLE_ACTIVE_TARGET), "ARPA - Active Target");
    const std::string none = GetNoValueText();
    // An unknown bearing must give exactly the no-value text; a formatted no-value mark would
    // differ from it.
    EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_TARGET, 2),
              c.known ? FormatBearing(30.0, &pos, 1) : none);
    EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_TARGET, 3), c.known ? "1.00 NM" : none);
    EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_TARGET, 4),
              c.known ? FormatBearing(200.0, &pos, 1) : none);
    EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_TARGET, 5),
              c.known ? FormatSpeed(7.5, 1, &pos.y) : none);
    EXPECT_EQ(bar->GetValueText(CONSOLE_ACTIVE_TARGET, 6),
              c.known ? FormatBearing(210.0, &pos, 1) : none);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    qttest::SaveScreenshot(frame, std::string("console_active_target_") + c.label);
  }
}

TEST_F(ConsoleBar, ShortBarSpreadsGroupsOverPages) {
  MakeBar();
  Feed();
  // The lower frame reaches the bar through its resize events, so they are delivered before the
  // pages are counted.
  frame->resize(900, 800);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(bar->GetPageCount(), 2);
  QPushButton* button = bar->GetPageButton();
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text().toStdString(), "Page 1 >>");
  // No shown group box runs past the bottom edge.
  const int height = bar->GetPanel()->height();
  // The search also returns the boxes of the other page; these are hidden and keep whatever
  // geometry they had, so they are skipped.
  for (QGroupBox* box : bar->GetPanel()->findChildren<QGroupBox*>()) {
    if (box->isVisible()) {
      EXPECT_LE(box->geometry().bottom(), height) << box->title().toStdString();
    }
  }
  qttest::SaveScreenshot(frame, "console_two_pages_1");
  button->click();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(bar->GetCurrentPage(), 2);
  // On the last page the button's arrows point back, as its next click leads to page 1.
  EXPECT_EQ(button->text().toStdString(), "Page 2 <<");
  for (QGroupBox* box : bar->GetPanel()->findChildren<QGroupBox*>()) {
    if (box->isVisible()) {
      EXPECT_LE(box->geometry().bottom(), height) << box->title().toStdString();
    }
  }
  qttest::SaveScreenshot(frame, "console_two_pages_2");
  while (bar->GetCurrentPage() != 1) button->click();
  // From page 2 of 2 one click wraps round to the first page, which ends the loop.
  EXPECT_EQ(bar->GetCurrentPage(), 1);
}

TEST_F(ConsoleBar, DestroyingStoresTheSwitchesAndSide) {
  MakeBar();
  // Bit 0 is Set and bit 1 is Drift, so a mask of 1 must be stored as Set 1 and Drift 0.
  bar->GetOptions()->tideMask = 1;
  bar->GetOptions()->alignment = 0x4000;
  bar->GetOptions()->aisTargetMask = 5;
  bar->DestroyWindow();
  EXPECT_EQ(bar->IsCreated(), 0);
  // The default of -1 tells a stored 0 from an entry that was not written.
  EXPECT_EQ(GetProfileInt("Console Options", "Tide Drift", -1), 0);
  EXPECT_EQ(GetProfileInt("Console Options", "Tide Set", -1), 1);
  EXPECT_EQ(GetProfileInt("Console Options", "Align", -1), 0x4000);
  // The AIS switches are stored as one number, the whole mask, unlike the tide's two separate
  // entries.
  EXPECT_EQ(GetProfileInt("Console Options", "AIS Target Items", -1), 5);
  // Inert while destroyed.
  bar->UpdateNavigationData(nullptr, nullptr, nullptr);
  // The object outlives its window, so pushes and size calls can still arrive and have to return
  // without touching controls.
  bar->OnSize(SIZE_RESTORED, 100, 100);
}

TEST_F(ConsoleBar, CustomiseMeasuresAgainAfterAConfirmedChange) {
  const int32_t left = 0x1000;
  MakeBar(&left);
  bar->GetOptions()->tideMask = 3;
  // The mask was written straight into the record, so the heights are measured by hand to get a
  // starting point above 0.
  bar->CalcGroupHeights();
  EXPECT_EQ(bar->GetContextMenuTexts(),
            (std::vector<std::string>{"Dock Right", "Hide", "", "Customise"}));
  ASSERT_GT(bar->GetGroupHeight(CONSOLE_TIDE), 0);
  // Registered before the menu item is run, because that call does not return until the modal
  // sheet is closed.
  qttest::OnNextModal([](QWidget* w) {
    auto* tabs = w->findChild<QTabWidget*>();
    // Without a second GPS its page is left out, so the tabs are Vessel 0, Vessel Cursor 1, Active
    // Waypoint 2 and Tide 3. With one, Tide would be tab 4.
    tabs->setCurrentIndex(3);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    // The boxes carry their control ids as object names: 376 is Set and 222 is Drift. Both start
    // checked, so the two clicks take the mask from 3 to 2 to 0.
    tabs->widget(3)->findChild<QCheckBox*>("376")->click();
    tabs->widget(3)->findChild<QCheckBox*>("222")->click();
    // The button named "1" is OK (IDOK); only through it is the edited copy written back.
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->objectName() == "1") b->click();
  });
  bar->OnContextMenuItem(3);
  EXPECT_EQ(bar->GetOptions()->tideMask, 0);
  // A group with no item switched on takes no height at all, so the groups below it move up.
  EXPECT_EQ(bar->GetGroupHeight(CONSOLE_TIDE), 0);
  EXPECT_FALSE(bar->GetValueCell(CONSOLE_TIDE, 0)->isVisible());
}

// The program's window colours change with the palette: the console's own
// controls (the page button among them) follow them, however the bar's
// style is made.
TEST_F(ConsoleBar, ControlsFollowTheProgramsWindowColours) {
  // The palette belongs to the whole application, so it is kept here and put back at the end for
  // the tests that follow.
  const QPalette day = QApplication::palette();
  MakeBar();
  QPushButton* button = bar->GetPageButton();
  ASSERT_NE(button, nullptr);
  QPalette night = day;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = QPalette::ColorRole(role);
    // A factor of 300 divides a colour's brightness by three, so a light grey of 240 becomes 80.
    night.setColor(r, day.color(r).darker(300));
  }
  QApplication::setPalette(night);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // The palette check shows that the colours arrived; the picture below shows that the drawing
  // uses them.
  EXPECT_EQ(button->palette().color(QPalette::Button), night.color(QPalette::Button));
  EXPECT_EQ(button->palette().color(QPalette::ButtonText), night.color(QPalette::ButtonText));
  EXPECT_EQ(bar->GetPanel()->palette().color(QPalette::Window), night.color(QPalette::Window));
  // Drawn in the dimmed colours: nothing near white is left (the day
  // button is light grey, the dimmed one a third of it).
  const QImage shot = button->grab().toImage();
  // Counts the pixels brighter than 128 of 255, about the middle of the grey scale; a button still
  // drawn in day colours would have many.
  int over = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) over += qGray(shot.pixel(x, y)) > 128 ? 1 : 0;
  EXPECT_EQ(over, 0);
  QApplication::setPalette(day);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  // The way back is checked too: a colour fixed at the first change would stay dark here.
  EXPECT_EQ(button->palette().color(QPalette::Button), day.color(QPalette::Button));
}

// The navigation data comes twice a second, mostly as it was: the window is
// sent again only the cells whose text changed (nothing of the bar's frame,
// its status cell or the main window's edge beside it), and a changed value
// is sent.
TEST_F(ConsoleBar, AnUpdateDrawsAgainOnlyTheCellsWhoseTextChanged) {
  MakeBar();
  Feed();
  // The first full drawing is finished before measuring starts, so it is not counted as part of an
  // update.
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  QWidget* panel = bar->GetPanel();
  // Takes down the text of each label so that the cells changed by a push can be found by
  // comparison.
  auto texts = [&] {
    std::vector<std::pair<QLabel*, QString>> out;
    for (QLabel* label : panel->findChildren<QLabel*>()) out.emplace_back(label, label->text());
    return out;
  };
  // The cells whose text differs from before, as a region of the frame.
  auto changedCells = [&](const std::vector<std::pair<QLabel*, QString>>& before) {
    // The changed cells are worked out from the texts, not assumed, because an age may move on
    // with the clock even when the values stay the same.
    QRegion changed;
    for (const auto& [label, text] : before)
      if (label->text() != text && label->isVisible())
        changed += QRect(label->mapTo(frame, QPoint(0, 0)), label->size());
    return changed;
  };
  // Feed set a speed of 6.0, so the first two rounds push nothing new and the third changes the
  // speed cell.
  const struct {
    const char* what;
    double speed;
  } cases[] = {{"the same values", 6.0}, {"again the same", 6.0}, {"a new speed", 7.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = texts();
    // Recording starts after the old texts are taken and ends with the round, so each case sees
    // its own drawing alone.
    qttest::CPaintedRegion painted(frame);
    vessel.SetSpeed(c.speed);
    bar->UpdateNavigationData(&gps, &vessel, nullptr);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    // The second delivery handles what the first one may have posted in turn, such as a delayed
    // repaint.
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const QRegion changed = changedCells(before);
    const QRect box = painted.Region().boundingRect();
    // Taking the changed cells away from the painted region must leave nothing; whatever is left
    // was drawn without need.
    EXPECT_TRUE((painted.Region() - changed).isEmpty())
        << "drawn again beyond the changed cells: " << box.x() << "," << box.y() << " "
        << box.width() << "x" << box.height();
    // Without this half a console that never repainted would pass. Comparing with 6.0 is exact, as
    // the same constant stands in the table.
    if (c.speed != 6.0) {
      QLabel* speed = bar->GetValueCell(CONSOLE_VESSEL, 2);
      EXPECT_TRUE(
          painted.Region().intersects(QRect(speed->mapTo(frame, QPoint(0, 0)), speed->size())));
    }
  }
}

// The clock's pane changes every second beside the docked console: the
// window is sent that pane again, not the edge between the console and the
// chart windows.
TEST_F(ConsoleBar, TheClockBesideTheDockedConsoleDrawsOnlyItsPane) {
  CStatusBar* status = frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  status->SetIndicators({0, 1, 2}, {"Ready", "METRES", "12:00:00 UTC"});
  // The pane gets a fixed width for its longest text, so a new time does not shift the panes
  // beside it.
  status->SetPaneWidthForText(2, "00:00:00 UTC");
  MakeBar();
  Feed();
  // The first change and its drawing are done before recording begins.
  status->SetPaneText(2, "11:59:59 UTC");
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  QLabel* pane = status->GetPane(2);
  for (const char* time : {"12:00:01 UTC", "12:00:02 UTC", "12:00:03 UTC"}) {
    SCOPED_TRACE(time);
    qttest::CPaintedRegion painted(frame);
    status->SetPaneText(2, time);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const QRect paneRect(pane->mapTo(frame, QPoint(0, 0)), pane->size());
    const QRect box = painted.Region().boundingRect();
    // Two checks belong together: the pane must be drawn again, and the next one shows that
    // nothing outside it was.
    EXPECT_TRUE(painted.Region().intersects(paneRect));
    EXPECT_TRUE((painted.Region() - paneRect).isEmpty())
        << "drawn again: " << box.x() << "," << box.y() << " " << box.width() << "x"
        << box.height();
  }
}
