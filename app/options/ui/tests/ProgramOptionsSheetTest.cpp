// The program options sheet: what reaches the caller's record on OK and
// Cancel, every page's controls against their fields, the restore-defaults
// button and the alarm edits that follow their check boxes.
#include "app/options/ui/ProgramOptionsSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstring>
#include <new>

#include "controls/EditReal.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/ButtonChoicePS.h"
#include "widgets/MessageBox.h"

namespace {

// Runs action on the first modal window of type T (polled from the event loop).
template <class T>
void OnModal(std::function<void(T*)> action, int delayMs = 0) {
  // The first try is queued before the caller enters its modal call, so it runs from inside that
  // call's event loop. While another window, or none, is the active modal one, the poll repeats
  // every 10 ms.
  QTimer::singleShot(delayMs, [action] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      // The action runs once and the polling ends with it. It runs inside the timer callback, so
      // it may itself open a further modal window and wait for it.
      action(w);
      return;
    }
    OnModal<T>(action, 10);
  });
}

template <class T>
T* Find(QWidget* parent, int id) {
  // The id is looked up below the given parent, so a page can be searched on its own and the
  // sheet's own buttons through the sheet.
  T* c = FindControl<T>(parent, id);
  // An EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. The
  // id is added to the failure text to tell which control was not found.
  EXPECT_NE(c, nullptr) << id;
  return c;
}

// click() runs the connected handlers before it returns. If a handler opens a modal window, Press
// therefore returns only after that window has closed.
void Press(QWidget* sheet, int id) { Find<QPushButton>(sheet, id)->click(); }

// Shows a page of the sheet (as a tab click would).
QWidget* ShowPage(CButtonChoicePS* sheet, int index) {
  // Indexes count from 0 in tab order: 0 General, 1 Display, 2 Units, 3 Alarms, 4 Ranges/Bearings.
  EXPECT_TRUE(sheet->SetActivePage(index));
  return sheet->GetPage(index);
}

// A record whose every byte (padding included) is known, so that "copied
// nothing" can be told from "copied the same values".
struct Snapshot {
  unsigned char bytes[sizeof(tagProgramOptions)];
  explicit Snapshot(const tagProgramOptions& o) { std::memcpy(bytes, &o, sizeof bytes); }
  // This compares raw bytes, so doubles must match bit for bit and a difference in padding alone
  // makes two records unequal.
  bool operator==(const Snapshot& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
  }
};

// The storage is static and shared by all calls: a second call overwrites the first record. The
// caller ends the record's life with an explicit destructor call and must not delete the pointer.
tagProgramOptions* MarkedRecord() {
  alignas(tagProgramOptions) static unsigned char storage[sizeof(tagProgramOptions)];
  std::memset(storage, 0xA5, sizeof storage);
  // The missing parentheses matter: "tagProgramOptions()" could zero the whole object first,
  // padding included, and wipe out the 0xA5 pattern.
  auto* o = new (storage) tagProgramOptions;
  SetInitialProgramOptions(o);
  return o;
}

class ProgramOptionsSheet : public ::testing::Test {
 protected:
  // The installed function is global and the tests' lambdas capture their locals by reference, so
  // it has to be removed before another test could call it with dead references.
  void TearDown() override { SetRestoreDefaultsSelectFunction(nullptr); }
  // The action must be queued before EditProgramOptions, which blocks until the sheet closes. The
  // action therefore has to end by pressing a button that closes the sheet. As the call is
  // synchronous, actions may capture the test's locals by reference.
  int Run(tagProgramOptions* options, std::function<void(CButtonChoicePS*)> action) {
    OnModal<CButtonChoicePS>(action);
    return EditProgramOptions(options, &mask, &changed);
  }
  int mask = 0;
  // Both values carry over from one Run to the next within a test. The sheet expects the changed
  // flag to be 0 on entry, so a test that has made edits resets it before a run that checks for
  // none.
  uint8_t changed = 0;
};

}  // namespace

TEST_F(ProgramOptionsSheet, CancelLeavesTheRecordAndOkWithoutEditsCopiesNothing) {
  tagProgramOptions* options = MarkedRecord();
  const Snapshot before(*options);

  // Edits on two pages, then Cancel.
  EXPECT_EQ(Run(options,
                [](CButtonChoicePS* sheet) {
                  Find<QCheckBox>(ShowPage(sheet, 0), 1004)->click();
                  Find<QRadioButton>(ShowPage(sheet, 2), 1033)->click();
                  Press(sheet, IDCANCEL);
                }),
            IDCANCEL);
  // Edits set the caller's flag directly and Cancel does not clear it. Only the return value
  // together with the flag tells whether the record was replaced.
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(Snapshot(*options) == before);

  // OK after looking at every page without an edit.
  changed = 0;
  EXPECT_EQ(Run(options,
                [](CButtonChoicePS* sheet) {
                  // Filling the controls of a page must not count as an edit. If setting a check
                  // box or list from the record reached an edit handler, the flag would be 1 after
                  // this loop.
                  for (int i = 0; i < 5; ++i) ShowPage(sheet, i);
                  Press(sheet, IDOK);
                }),
            IDOK);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Snapshot(*options) == before);

  // A change set back still counts as a change: the same values are copied.
  EXPECT_EQ(Run(options,
                [](CButtonChoicePS* sheet) {
                  // The raw data log goes 0, 1, 0 with the two clicks, while the flag stays 1 from
                  // the first. The record is then replaced by equal values, so the field is
                  // checked here and not the bytes.
                  auto* log = Find<QCheckBox>(ShowPage(sheet, 0), 1004);
                  log->click();
                  log->click();
                  Press(sheet, IDOK);
                }),
            IDOK);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(options->bLogRawData, 0);
  // The record was made by placement new in static storage, so only its destructor is run and no
  // memory is released.
  options->~tagProgramOptions();
}

TEST_F(ProgramOptionsSheet, EveryPageWritesItsFieldsOnOk) {
  tagProgramOptions options;
  SetInitialProgramOptions(&options);
  options.nSpeedUnits = 7;  // outside 0..2: no speed button checked
  bool speedUnchecked = false;
  std::string tabs;
  ASSERT_EQ(Run(&options,
                [&](CButtonChoicePS* sheet) {
                  for (int i = 0; i < sheet->GetTabControl()->count(); ++i)
                    tabs += sheet->GetTabControl()->tabText(i).toStdString() + "|";
                  QWidget* general = ShowPage(sheet, 0);
                  auto* gps = Find<QComboBox>(general, 1001);
                  EXPECT_EQ(gps->currentIndex(), 0);
                  EXPECT_EQ(gps->itemText(2).toStdString(), "Start GPS");
                  // setCurrentIndex does not emit activated, which Qt sends only for a choice by
                  // the user. The index is set first and the signal emitted by hand, so a handler
                  // sees 2 in both the argument and the list.
                  gps->setCurrentIndex(2);
                  emit gps->activated(2);
                  Find<QCheckBox>(general, 1002)->click();  // adjoining charts off
                  Find<QCheckBox>(general, 1003)->click();  // multiple waypoints off
                  Find<QCheckBox>(general, 1004)->click();  // raw data on
                  Find<QCheckBox>(general, 1005)->click();  // divider co-ordinates off

                  QWidget* display = ShowPage(sheet, 1);
                  EXPECT_TRUE(Find<QRadioButton>(display, 1011)->isChecked());
                  EXPECT_EQ(Find<QRadioButton>(display, 1012)->text().toStdString(),
                            "3 Decimal Places");
                  Find<QRadioButton>(display, 1012)->click();
                  Find<QRadioButton>(display, 1015)->click();
                  for (int id : {1018, 1020, 1022}) {
                    auto* list = Find<QComboBox>(display, id);
                    EXPECT_EQ(list->count(), 4);
                    // Each list gets a different index (waypoint 3, route 0, boundary 2), so a
                    // list wired to another list's field would show up in the checks below.
                    list->setCurrentIndex(id == 1018 ? 3 : id == 1020 ? 0 : 2);
                    emit list->activated(list->currentIndex());
                  }
                  Find<QCheckBox>(display, 1023)->click();

                  QWidget* units = ShowPage(sheet, 2);
                  // This is read before the click on 1032 below, which checks a speed button and
                  // would hide how the out-of-range value 7 was shown.
                  speedUnchecked = !Find<QRadioButton>(units, 1031)->isChecked() &&
                                   !Find<QRadioButton>(units, 1032)->isChecked() &&
                                   !Find<QRadioButton>(units, 1033)->isChecked();
                  EXPECT_TRUE(Find<QRadioButton>(units, 1040)->isChecked());  // magnetic
                  // In each units group the stored value is the button's offset from the first:
                  // 1032 - 1031 gives speed 1, 1037 - 1035 distance 2 and 1041 - 1039 bearing mode
                  // 2.
                  Find<QRadioButton>(units, 1032)->click();
                  Find<QRadioButton>(units, 1037)->click();
                  Find<QRadioButton>(units, 1041)->click();
                  EXPECT_FALSE(Find<QRadioButton>(units, 1040)->isChecked());

                  QWidget* alarms = ShowPage(sheet, 3);
                  auto* radius = Find<CEditReal>(alarms, 1052);
                  radius->setFocus();
                  // Selecting everything makes the insert replace the shown radius instead of
                  // adding to it. The editingFinished signal is then emitted by hand, as leaving
                  // the edit would do.
                  radius->selectAll();
                  radius->insert("1.2");
                  emit radius->editingFinished();
                  Find<QCheckBox>(alarms, 1054)->click();
                  Find<QCheckBox>(alarms, 1055)->click();  // cross-track error alarm off
                  Find<QCheckBox>(alarms, 1059)->click();

                  QWidget* ranges = ShowPage(sheet, 4);
                  // All four groups start on "Rhumbline", the first button after the group id. Two
                  // are then switched to "Great Circle" at group + 2, and two are left alone to
                  // show that the groups are independent.
                  for (int group : {1070, 1073, 1076, 1079})
                    EXPECT_TRUE(Find<QRadioButton>(ranges, group + 1)->isChecked());
                  Find<QRadioButton>(ranges, 1072)->click();  // vessel to cursor: great circle
                  Find<QRadioButton>(ranges, 1081)->click();  // dividers and routes
                  EXPECT_EQ(Find<QGroupBox>(ranges, 1073)->title().toStdString(), "EBL'S");
                  Press(sheet, IDOK);
                }),
            IDOK);
  EXPECT_EQ(tabs, "General|Display|Units|Alarms|Ranges/Bearings|");
  EXPECT_TRUE(speedUnchecked);
  EXPECT_EQ(options.nGpsStartupMode, 2);
  EXPECT_EQ(options.bAutoSelectAdjoiningCharts, 0);
  EXPECT_EQ(options.bAllowMultipleWaypoints, 0);
  EXPECT_EQ(options.bLogRawData, 1);
  EXPECT_EQ(options.bDisplayDividerCoords, 0);
  EXPECT_EQ(options.nRangesDP, 3);
  EXPECT_EQ(options.nBearingsDP, 1);
  EXPECT_EQ(options.nWaypointLabelMode, 3);
  EXPECT_EQ(options.nRouteLabelMode, 0);
  EXPECT_EQ(options.nBoundaryLabelMode, 2);
  EXPECT_EQ(options.bAutoScrollObjects, 0);
  EXPECT_EQ(options.nSpeedUnits, 1);
  EXPECT_EQ(options.nDistanceUnits, 2);
  EXPECT_EQ(options.nBearingMode, 2);
  EXPECT_DOUBLE_EQ(options.dWaypointArrivalRadius, 1.2);
  EXPECT_EQ(options.bShowWaypointArrivalAlarm, 1);
  EXPECT_EQ(options.bXteAlarm, 0);
  EXPECT_EQ(options.bBoundaryAlarmsByPredictor, 1);
  // The stored values run against the button order: "Great Circle" is 0 and "Rhumbline" is 1. The
  // two groups that were clicked hold 0, the untouched ones still 1.
  EXPECT_EQ(options.nVesselToCursorCmpMode, 0);
  EXPECT_EQ(options.nRblCmpMode, 1);
  EXPECT_EQ(options.nVesselToActiveWaypointCmpMode, 1);
  EXPECT_EQ(options.nDividersRoutesCmpMode, 0);
}

TEST_F(ProgramOptionsSheet, RestoreDefaultsShowsTheRestartMessageAndItsMaskSurvivesCancel) {
  int selects = 0;
  // The pointer handed in leads to the caller's own mask, not to a copy held by the sheet. That is
  // why the value written here outlives a Cancel.
  SetRestoreDefaultsSelectFunction([&](int* m, CWnd*) {
    ++selects;
    *m = 0x10;
    return 1;
  });
  tagProgramOptions options;
  SetInitialProgramOptions(&options);
  const Snapshot before(options);
  std::string text;
  unsigned style = 0;
  EXPECT_EQ(Run(&options,
                [&](CButtonChoicePS* sheet) {
                  QWidget* general = ShowPage(sheet, 0);
                  // This poll must be queued before the button is pressed, since the press blocks
                  // in the message box's own event loop. The action also has to close the box, or
                  // the press would not return and Cancel would not be reached.
                  OnModal<CMessageBox>([&](CMessageBox* box) {
                    text = box->GetText();
                    style = box->GetStyle();
                    qttest::SaveScreenshot(box, "program_options_restart_message");
                    box->EndDialog(IDOK);
                  });
                  Press(general, 1006);
                  Press(sheet, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(text, kRestartNeededText);
  EXPECT_EQ(style, 0x300030u);
  EXPECT_EQ(mask, 0x10);
  // Restoring defaults reports through the mask alone. It does not mark the options as edited, so
  // the record stays untouched as well.
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Snapshot(options) == before);

  // A selection that is not confirmed shows no message.
  SetRestoreDefaultsSelectFunction([&](int* m, CWnd*) {
    *m = 0;
    return 0;
  });
  text.clear();
  EXPECT_EQ(Run(&options,
                [&](CButtonChoicePS* sheet) {
                  Press(ShowPage(sheet, 0), 1006);
                  // Pending events are delivered first, so that a message box opened through a
                  // posted event would be up by the time of the next check.
                  ASSERT_TRUE(qttest::DeliverPostedEvents());
                  EXPECT_EQ(dynamic_cast<CMessageBox*>(QApplication::activeModalWidget()), nullptr);
                  Press(sheet, IDOK);
                }),
            IDOK);
  // The mask still held 0x10 from the first run. Its 0 shows that the second selection function
  // was called, as that one does not count its calls.
  EXPECT_EQ(mask, 0);
  EXPECT_TRUE(text.empty());
}

TEST_F(ProgramOptionsSheet, AlarmEditsAreReadOnlyWhileTheirAlarmIsOff) {
  tagProgramOptions options;
  SetInitialProgramOptions(&options);
  options.bWaypointArrivalAlarm = 0;
  // The value is picked to differ from its display: 0.75 appears as "0.8" with one decimal place,
  // so a radius read back from the text can be told from the stored one.
  options.dWaypointArrivalRadius = 0.75;
  ASSERT_EQ(Run(&options,
                [&](CButtonChoicePS* sheet) {
                  QWidget* alarms = ShowPage(sheet, 3);
                  auto* radius = Find<CEditReal>(alarms, 1052);
                  auto* show = Find<QCheckBox>(alarms, 1054);
                  // Off: read-only but showing the radius (one decimal place).
                  EXPECT_TRUE(radius->isReadOnly());
                  // The edit is read-only but not disabled, unlike its caption, unit and "Show
                  // Alarm", which are greyed out.
                  EXPECT_TRUE(radius->isEnabled());
                  EXPECT_EQ(radius->text().trimmed().toStdString(), "0.8");
                  EXPECT_FALSE(show->isEnabled());
                  EXPECT_FALSE(Find<QLabel>(alarms, 1051)->isEnabled());
                  EXPECT_FALSE(Find<QLabel>(alarms, 1053)->isEnabled());
                  // The cross-track alarm is still on, so its edit stays writable: each check box
                  // governs its own group only.
                  EXPECT_FALSE(Find<CEditReal>(alarms, 1057)->isReadOnly());
                  qttest::SaveScreenshot(sheet, "program_options_alarms_arrival_off");
                  // On: editable with the same text.
                  Find<QCheckBox>(alarms, 1050)->click();
                  EXPECT_FALSE(radius->isReadOnly());
                  EXPECT_TRUE(show->isEnabled());
                  EXPECT_EQ(radius->text().trimmed().toStdString(), "0.8");
                  // Leaving the edit without typing keeps the stored radius.
                  emit radius->editingFinished();
                  // Cross-track off: its edit turns read-only.
                  Find<QCheckBox>(alarms, 1055)->click();
                  EXPECT_TRUE(Find<CEditReal>(alarms, 1057)->isReadOnly());
                  EXPECT_FALSE(Find<QLabel>(alarms, 1056)->isEnabled());
                  Press(sheet, IDOK);
                }),
            IDOK);
  EXPECT_EQ(options.bWaypointArrivalAlarm, 1);
  // The display text "0.8" must not be parsed back when nothing was typed. Storing it on leaving
  // the edit would turn 0.75 into 0.8.
  EXPECT_DOUBLE_EQ(options.dWaypointArrivalRadius, 0.75);
  EXPECT_EQ(options.bXteAlarm, 0);
}

TEST_F(ProgramOptionsSheet, ScreenshotsOfTheFivePages) {
  tagProgramOptions options;
  SetInitialProgramOptions(&options);
  std::vector<std::string> saved;
  EXPECT_EQ(
      Run(&options,
          [&](CButtonChoicePS* sheet) {
            // The names follow the tab order, because the loop index selects both the page and its
            // file name.
            const char* names[] = {"general", "display", "units", "alarms", "ranges_bearings"};
            for (int i = 0; i < 5; ++i) {
              ShowPage(sheet, i);
              // Delivering the posted events lets the newly shown page finish its layout and
              // painting before the picture is taken.
              ASSERT_TRUE(qttest::DeliverPostedEvents());
              saved.push_back(
                  qttest::SaveScreenshot(sheet, std::string("program_options_") + names[i]));
            }
            EXPECT_EQ(sheet->windowTitle().toStdString(), "Program Options");
            Press(sheet, IDCANCEL);
          }),
      IDCANCEL);
  // A failed ASSERT inside the lambda leaves only the lambda, so the count is checked here to make
  // sure that all five pages were saved.
  ASSERT_EQ(saved.size(), 5u);
  for (const std::string& path : saved) EXPECT_FALSE(path.empty());
}
