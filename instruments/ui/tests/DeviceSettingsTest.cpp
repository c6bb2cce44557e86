// The device settings sheet: which pages show, and every page's values
// through the settings store whichever button closes it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "controls/EditReal.h"
#include "foundation/SettingsStore.h"
#include "instruments/ui/DeviceSettings.h"
#include "platform/core/Profile.h"
#include "testsupport/qt/QtTestSupport.h"

namespace {

// The tests flip running between two sheets; it starts at 0, the state in which the page hides its
// Garmin choice.
class FakeGarmin : public CGarminStatusSource {
 public:
  int IsRunning() const override { return running; }
  std::string GetDescription() const override { return "GPSMAP 64s Software Version 4.20"; }
  int running = 0;
};

// A monitor stand-in: a plain window.
class MonitorWnd : public QWidget, public CWnd {
 public:
  // The interface asks for a mutable widget from a const method. The cast is sound because the
  // tests create their monitors as non-const objects.
  QWidget* GetWidget() const override { return const_cast<MonitorWnd*>(this); }
};

QTabWidget* Tabs(QWidget* sheet) { return sheet->findChild<QTabWidget*>(); }

// The index counts the pages actually added: with only an ARPA decoder given, its page is 0, not
// 2.
QWidget* Page(QWidget* sheet, int index) { return Tabs(sheet)->widget(index); }

// Imitates a user typing a time-out. QLineEdit's setText does not emit editingFinished, so the
// entered flag and the signal are supplied by hand. The AIS and ARPA pages both have the field
// under id 5372, so the helper serves both.
void Edit(QWidget* page, int value) {
  auto* e = FindControl<CEditInt>(page, 5372);
  e->setText(QString::number(value));
  e->m_bEntered = true;
  emit e->editingFinished();
}

class DeviceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryKey("Test Company"); }
  // Leave the devices enabled and labelling, as a fresh installation has them.
  void TearDown() override {
    // New devices read these values from the store, as the tests below show, so a 0 left behind by
    // one test would reach the devices of the next.
    for (const char* section : {"AIS", "ARPA"}) {
      CSettingsStore::WriteInt(section, "Enable", 1);
      CSettingsStore::WriteInt(section, "Label Targets", 1);
    }
  }
};

TEST_F(DeviceSettingsTest, OnlyTheGivenDevicesGetPages) {
  COruk gps;
  FakeGarmin garmin;
  MonitorWnd mon, aisMon;
  std::vector<std::string> tabs;
  // Must be set up before EditDeviceSettings, which does not return until the sheet is closed. The
  // callback runs on the open sheet and has to end it with a button: id 1 is OK and gives the
  // result 1, id 2 is Cancel and gives 0.
  qttest::OnNextModal([&](QWidget* sheet) {
    for (int i = 0; i < Tabs(sheet)->count(); ++i)
      tabs.push_back(Tabs(sheet)->tabText(i).toStdString());
    EXPECT_EQ(sheet->windowTitle(), "Device Settings");
    FindControl<QPushButton>(sheet, 2)->click();
  });
  EXPECT_EQ(EditDeviceSettings(&gps, &garmin, nullptr, nullptr, &mon, &aisMon), 0);
  // The tab reads "GPS", not "GPS Settings", the default title of the page's constructor.
  EXPECT_EQ(tabs, std::vector<std::string>{"GPS"});

  CAis ais;
  CARPA arpa;
  tabs.clear();
  qttest::OnNextModal([&](QWidget* sheet) {
    for (int i = 0; i < Tabs(sheet)->count(); ++i)
      tabs.push_back(Tabs(sheet)->tabText(i).toStdString());
    Tabs(sheet)->setCurrentIndex(1);
    // The layout of a page that has just been shown is settled by posted events; without
    // delivering them the geometry read below could be out of date.
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    {
      // The time-out field stands beside its label and its unit, not over them.
      QWidget* a = Page(sheet, 1);
      const QRect label = FindControl<QLabel>(a, 5373)->geometry();
      const QRect edit = FindControl<CEditInt>(a, 5372)->geometry();
      const QRect unit = FindControl<QLabel>(a, 5371)->geometry();
      EXPECT_LE(label.right(), edit.left());
      EXPECT_LE(edit.right(), unit.left());
      EXPECT_LE(FindControl<QLabel>(a, 5373)->sizeHint().width(), label.width());
      // Nor squeezed onto the rows below it.
      EXPECT_GE(edit.height(), FindControl<CEditInt>(a, 5372)->minimumSizeHint().height());
      EXPECT_LE(edit.bottom(), FindControl<QCheckBox>(a, 32073)->geometry().top());
      qttest::SaveScreenshot(sheet, "instruments_device_settings_ais");
    }
    Tabs(sheet)->setCurrentIndex(2);
    sheet->resize(480, 420);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    Tabs(sheet)->setCurrentIndex(0);
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    qttest::SaveScreenshot(sheet, "instruments_device_settings");
    FindControl<QPushButton>(sheet, 1)->click();
  });
  EXPECT_EQ(EditDeviceSettings(&gps, &garmin, &ais, &arpa, &mon, &aisMon), 1);
  EXPECT_EQ(tabs, (std::vector<std::string>{"GPS", "AIS", "ARPA"}));
}

TEST_F(DeviceSettingsTest, GpsAndAisChangesAreStoredAtOnceEvenOnCancel) {
  COruk gps;
  FakeGarmin garmin;
  CAis ais;
  MonitorWnd mon, aisMon;
  // Gives the decoder one target (the result is its MMSI), so that the check for no targets at the
  // end proves the clear button worked.
  ASSERT_EQ(ais.Decode("!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A", 1), 371798000u);
  // A label flag stored earlier: the page no longer offers it and leaves it.
  ais.SetLabelTargets(false);
  const std::string section = gps.GetSection();
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    FindControl<QCheckBox>(p, 5211)->click();  // checksums off
    auto* format = FindControl<QComboBox>(p, 5471);
    format->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit format->activated(2);
    FindControl<QRadioButton>(p, 5089)->click();  // AIS input
    // AIS input still leaves the checksum choice open but greys the output format; Garmin input,
    // tested further down, greys the checksum box.
    EXPECT_TRUE(FindControl<QCheckBox>(p, 5211)->isEnabled());
    EXPECT_FALSE(format->isEnabled());
    EXPECT_FALSE(FindControl<QRadioButton>(p, 5340)->isChecked());
    EXPECT_FALSE(FindControl<QRadioButton>(p, 5224)->isVisible());  // no Garmin running

    Tabs(sheet)->setCurrentIndex(1);
    QWidget* a = Page(sheet, 1);
    EXPECT_EQ(FindControl<CEditInt>(a, 5372)->GetInteger(), 300);
    FindControl<QCheckBox>(a, 32073)->click();  // enable off
    // The label box, id 5248 on the ARPA page, does not exist here; the enable box is the page's
    // only check box.
    EXPECT_EQ(a->findChild<QWidget*>("5248"), nullptr);
    EXPECT_EQ(a->findChildren<QCheckBox*>().size(), 1);
    Edit(a, 900);
    FindControl<QPushButton>(a, 5131)->click();  // clear targets
    FindControl<QPushButton>(sheet, 2)->click();
  });
  EXPECT_EQ(EditDeviceSettings(&gps, &garmin, &ais, nullptr, &mon, &aisMon), 0);

  // The default of -1 tells a missing key from a stored 0, which is the value expected for several
  // of these settings.
  EXPECT_EQ(CSettingsStore::GetInt(section.c_str(), "Compute Checksums", -1), 0);
  EXPECT_EQ(CSettingsStore::GetInt(section.c_str(), "GPS Output Mode", -1), 2);
  EXPECT_EQ(CSettingsStore::GetInt(section.c_str(), "GPS Input Mode", -1), 1);
  EXPECT_EQ(CSettingsStore::GetInt("AIS", "Enable", -1), 0);
  // This 0 comes from SetLabelTargets before the sheet was opened; it shows that the page did not
  // overwrite the flag.
  EXPECT_EQ(CSettingsStore::GetInt("AIS", "Label Targets", -1), 0);
  EXPECT_EQ(ais.GetTargetTimeout().GetTimeoutInterval(), 900);
  EXPECT_EQ(ais.GetNoTargets(), 0);
  // The stored values come back into new devices.
  COruk gps2;
  EXPECT_EQ(gps2.GetGpsInputMode(), GPS_INPUT_AIS);
  EXPECT_FALSE(gps2.GetComputeChecksums());
  CAis ais2;
  EXPECT_FALSE(ais2.GetEnable());
  EXPECT_FALSE(ais2.GetLabelTargets());
}

TEST_F(DeviceSettingsTest, ArpaChangesApplyOnlyOnOk) {
  CARPA arpa;
  // Taken from the device and not written as a number, so the Cancel check below compares with
  // whatever the device started with.
  const int timeout = arpa.GetTargetTimeout().GetTimeoutInterval();
  // Ticking and unticking leaves nothing modified.
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    FindControl<QCheckBox>(p, 32073)->click();
    FindControl<QCheckBox>(p, 32073)->click();
    FindControl<QPushButton>(sheet, 1)->click();
  });
  EXPECT_EQ(EditDeviceSettings(nullptr, nullptr, nullptr, &arpa, nullptr, nullptr), 1);
  EXPECT_TRUE(arpa.GetEnable());
  // Cancel keeps the device as it was.
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    // Both edits are still pending on the page when Cancel is clicked, so neither the tick nor the
    // 1200 may reach the decoder.
    FindControl<QCheckBox>(p, 32073)->click();
    Edit(p, 1200);
    FindControl<QPushButton>(sheet, 2)->click();
  });
  EXPECT_EQ(EditDeviceSettings(nullptr, nullptr, nullptr, &arpa, nullptr, nullptr), 0);
  EXPECT_TRUE(arpa.GetEnable());
  EXPECT_EQ(arpa.GetTargetTimeout().GetTimeoutInterval(), timeout);
  // OK applies and stores.
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    FindControl<QCheckBox>(p, 32073)->click();
    // Unlike the AIS page, this one offers the label box, so three changes are pending when OK is
    // clicked.
    FindControl<QCheckBox>(p, 5248)->click();
    Edit(p, 1200);
    FindControl<QPushButton>(sheet, 1)->click();
  });
  EXPECT_EQ(EditDeviceSettings(nullptr, nullptr, nullptr, &arpa, nullptr, nullptr), 1);
  EXPECT_FALSE(arpa.GetEnable());
  EXPECT_FALSE(arpa.GetLabelTargets());
  EXPECT_EQ(arpa.GetTargetTimeout().GetTimeoutInterval(), 1200);
  EXPECT_EQ(CSettingsStore::GetInt("ARPA", "Enable", -1), 0);
  EXPECT_EQ(CSettingsStore::GetInt("ARPA", "Label Targets", -1), 0);
  // A second decoder built from the store alone shows that OK saved the value as well as changing
  // the running device.
  CARPA again;
  EXPECT_FALSE(again.GetEnable());
}

TEST_F(DeviceSettingsTest, GpsPageFollowsTheReceiverAndTheMonitors) {
  COruk gps;
  FakeGarmin garmin;
  MonitorWnd mon, aisMon;
  CAis ais;
  // Stored Garmin mode without a running receiver falls back to serial.
  gps.SetGpsInputMode(GPS_INPUT_GARMIN_USB);
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    EXPECT_TRUE(FindControl<QRadioButton>(p, 5340)->isChecked());
    EXPECT_FALSE(FindControl<QRadioButton>(p, 5224)->isVisible());
    // Test button: the sentence monitor in serial mode.
    FindControl<QPushButton>(p, 5374)->click();
    EXPECT_TRUE(mon.isVisible());
    EXPECT_FALSE(aisMon.isVisible());
    // Shown by hand, because in serial mode the button opened only the sentence monitor. Otherwise
    // the check that leaving the tab hides both would prove nothing for this one.
    aisMon.show();
    // Leaving the GPS tab hides both monitors.
    Tabs(sheet)->setCurrentIndex(1);
    EXPECT_FALSE(mon.isVisible());
    EXPECT_FALSE(aisMon.isVisible());
    // The AIS page's test button toggles the AIS monitor; leaving it hides nothing.
    FindControl<QPushButton>(Page(sheet, 1), 5374)->click();
    EXPECT_TRUE(aisMon.isVisible());
    Tabs(sheet)->setCurrentIndex(0);
    EXPECT_TRUE(aisMon.isVisible());
    FindControl<QPushButton>(sheet, 2)->click();
  });
  EditDeviceSettings(&gps, &garmin, &ais, nullptr, &mon, &aisMon);
  // The sheet was cancelled, yet the fallback to serial stands in the decoder and in the store,
  // where sentence input is 0.
  EXPECT_EQ(gps.GetGpsInputMode(), GPS_INPUT_SENTENCES);
  EXPECT_EQ(CSettingsStore::GetInt(gps.GetSection().c_str(), "GPS Input Mode", -1), 0);

  // A running receiver: its choice shows with its description and greys the
  // checksum box and the output format.
  garmin.running = 1;
  // Set again, because the first sheet moved the decoder to serial input.
  gps.SetGpsInputMode(GPS_INPUT_GARMIN_USB);
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    EXPECT_TRUE(FindControl<QRadioButton>(p, 5224)->isChecked());
    EXPECT_EQ(FindControl<QLabel>(p, 5401)->text().toStdString(), garmin.GetDescription());
    EXPECT_FALSE(FindControl<QCheckBox>(p, 5211)->isEnabled());
    // Choosing serial must undo both effects of the Garmin choice: the checksum box is enabled
    // again and the description is emptied.
    FindControl<QRadioButton>(p, 5340)->click();
    EXPECT_TRUE(FindControl<QCheckBox>(p, 5211)->isEnabled());
    EXPECT_EQ(FindControl<QLabel>(p, 5401)->text(), "");
    FindControl<QPushButton>(sheet, 1)->click();
  });
  EditDeviceSettings(&gps, &garmin, nullptr, nullptr, &mon, &aisMon);
  EXPECT_EQ(gps.GetGpsInputMode(), GPS_INPUT_SENTENCES);

  // While the decoder is active nothing of the input can be changed.
  gps.SetActive(true);
  qttest::OnNextModal([&](QWidget* sheet) {
    QWidget* p = Page(sheet, 0);
    for (int id : {5340, 5089, 5224})
      EXPECT_FALSE(FindControl<QRadioButton>(p, id)->isEnabled()) << id;
    EXPECT_FALSE(FindControl<QCheckBox>(p, 5211)->isEnabled());
    EXPECT_FALSE(FindControl<QComboBox>(p, 5471)->isEnabled());
    FindControl<QPushButton>(sheet, 2)->click();
  });
  EditDeviceSettings(&gps, &garmin, nullptr, nullptr, &mon, &aisMon);
}

}  // namespace
