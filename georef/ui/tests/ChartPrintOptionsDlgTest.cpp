// The chart print options: the stored record and the dialog's Accept and
// Decline.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "foundation/SettingsStore.h"
#include "georef/ui/ChartPrintOptionsDlg.h"
#include "platform/core/Profile.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// Controls are found by object name, which is the numeric ID in decimal, so Box(w, 5260) looks for
// a child named "5260". Callers use the pointer unchecked, so the ID must exist in the dialog.
QCheckBox* Box(QWidget* dlg, int id) { return dlg->findChild<QCheckBox*>(QString::number(id)); }

}  // namespace

TEST(ChartPrintOptions, StoredValuesLoadWithTheirRules) {
  CSettingsStore store;
  tagChartPrintOptions options;
  LoadChartPrintOptions(&options);
  EXPECT_EQ(options, tagChartPrintOptions());  // all 0 by default
  // Label mode 3 is one past the combo's last index, 2, and loads as 0, while 7 in an on/off field
  // loads as 1.
  WriteProfileInt("Print Options", "Label Mode", 3);
  WriteProfileInt("Print Options", "Routes", 7);
  WriteProfileInt("Print Options", "Tidal Streams", 1);
  LoadChartPrintOptions(&options);
  EXPECT_EQ(options.labelMode, 0);
  EXPECT_EQ(options.routes, 1);
  EXPECT_EQ(options.tidalStreams, 1);
  EXPECT_EQ(options.waypoints, 0);
  options.labelMode = 2;
  options.manOverboard = 1;
  EXPECT_TRUE(SaveChartPrintOptions(options));
  // Starts from defaults, so the label mode of 2 can only have come from the store.
  tagChartPrintOptions back;
  LoadChartPrintOptions(&back);
  EXPECT_EQ(back, options);
  // The fallback of -1 tells a stored 0 from a missing key: saving writes the options that are off
  // too.
  EXPECT_EQ(GetProfileInt("Print Options", "EBLR's", -1), 0);
}

TEST(ChartPrintOptionsDlg, AcceptStoresTheChoices) {
  tagChartPrintOptions options;
  options.labelMode = 1;
  options.vessel = 1;
  options.routes = 2;  // not exactly 1: unchecked
  // Must be registered before the dialog is shown, because the modal call returns only after this
  // handler clicks a button.
  qttest::OnNextModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Chart Print Options");
    auto* combo = w->findChild<QComboBox*>("5254");
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(Box(w, 5260)->isChecked());
    EXPECT_FALSE(Box(w, 5256)->isChecked());
    EXPECT_EQ(Box(w, 5267)->text(), "Vessel Range Rings");
    qttest::SaveScreenshot(w, "ChartPrintOptionsDlg");
    combo->setCurrentIndex(2);
    Box(w, 5255)->setChecked(true);
    Box(w, 5260)->setChecked(false);
    Box(w, 5269)->setChecked(true);
    w->findChild<QPushButton*>("1")->click();
  });
  EXPECT_EQ(ShowChartPrintOptionsDlg(&options), 1);
  EXPECT_EQ(options.labelMode, 2);
  EXPECT_EQ(options.waypoints, 1);
  EXPECT_EQ(options.vessel, 0);
  // The box for routes was never touched: 2 showed as unchecked, and Accept writes that back as 0.
  EXPECT_EQ(options.routes, 0);
  EXPECT_EQ(options.tidalStreams, 1);
}

TEST(ChartPrintOptionsDlg, DeclineChangesNothing) {
  tagChartPrintOptions options;
  options.anchorAlarms = 1;
  const tagChartPrintOptions before = options;
  qttest::OnNextModal([](QWidget* w) {
    // Real edits come first, so an unchanged record proves that Decline discards them.
    w->findChild<QComboBox*>("5254")->setCurrentIndex(1);
    Box(w, 5262)->setChecked(false);
    Box(w, 5263)->setChecked(true);
    auto* decline = w->findChild<QPushButton*>("2");
    EXPECT_EQ(decline->text(), "Decline");
    // As the default button, Decline is what Enter triggers.
    EXPECT_TRUE(decline->isDefault());
    decline->click();
  });
  EXPECT_EQ(ShowChartPrintOptionsDlg(&options), 0);
  EXPECT_EQ(options, before);
}
