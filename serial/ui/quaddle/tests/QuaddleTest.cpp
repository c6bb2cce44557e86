// The test program's run: no ports, and a port on a pseudo-terminal that
// streams a recorded NMEA log into the setup's monitor list.
#include "serial/ui/quaddle/QuaddleApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <fstream>

#include <sstream>
#include <thread>
#include "navigation/comms/ComsThread.h"

#include "controls/AsciiListBox.h"
#include "foundation/SettingsStore.h"
#include "navigation/comms/ComArray.h"
#include "navigation/comms/tests/PtyPort.h"
#include "serial/ui/Rs232Setup.h"
#include "testsupport/qt/QtTestSupport.h"

TEST(Quaddle, NoPortsSaysSoAndEnds) {
  ptytest::FreshSettings();
  CComArray ports;  // enumerated as empty
  std::mutex lock;
  std::string shown;
  qttest::OnNextModal([&](QWidget* box) {
    shown = qttest::DumpControlTree(box);
    static_cast<QDialog*>(box)->accept();
  });
  EXPECT_EQ(RunQuaddle(ports, lock, false), 0);
  EXPECT_NE(shown.find("No COM Ports Detected"), std::string::npos) << shown;
}

TEST(Quaddle, StreamedSentencesShowInTheMonitor) {
  ptytest::FreshSettings();
  ptytest::PtyDevice dev(testenv::Root() + "ttyQ");
  ptytest::MapPort(1, dev.Link());
  CSettingsStore::WriteInt("COM01", "Status", 1);
  CSettingsStore::WriteInt("COM01", "Port Number", 1);
  CSettingsStore::WriteInt("COM01", "Baud Rate", 4800);
  // Units framed by the terminator (line feed), one sentence a line.
  CSettingsStore::WriteInt("COM01", "Ignore Term Char", 0);
  std::ifstream file(std::string(ZARN_SOURCE_DIR "/navigation/comms/tests/data/haicom-hi305n.nmea"),
                     std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream log;
  log << file.rdbuf();
  std::vector<std::string> sentences;
  std::string line;
  std::istringstream lines(log.str());
  while (std::getline(lines, line)) sentences.push_back(line + "\n");
  ASSERT_GT(sentences.size(), 20u);

  CComArray ports;
  std::mutex lock;
  bool shownSentence = false;
  qttest::OnNextModal([&](QWidget* w) {
    // The machine's own serial devices may add ports: then a sheet, with
    // COM01 on its first page.
    if (auto* tabs = w->findChild<QTabWidget*>()) tabs->setCurrentIndex(0);
    CAsciiListBox* list = nullptr;
    for (CAsciiListBox* l : w->findChildren<CAsciiListBox*>())
      if (l->isVisible()) list = l;
    ASSERT_TRUE(list);
    // The port's device is shown, and can be changed, in the page.
    QComboBox* device = nullptr;
    for (QComboBox* c : w->findChildren<QComboBox*>(QString::number(CRS232Form::kDeviceId)))
      if (c->isVisible()) device = c;
    ASSERT_TRUE(device);
    EXPECT_EQ(device->currentText().toStdString(), dev.Link());
    EXPECT_TRUE(device->isEditable());
    std::thread feeder([&] {
      for (size_t i = 0; i < 40 && i < sentences.size(); ++i) {
        dev.Send(sentences[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const std::string wanted = sentences[39].substr(0, sentences[39].find('\r'));
    shownSentence = qttest::WaitFor(
        [&] {
          for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetText(i) == wanted) return true;
          return false;
        },
        20000);
    feeder.join();

    qttest::SaveScreenshot(w, "Quaddle");
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(RunQuaddle(ports, lock), 1);
  EXPECT_TRUE(shownSentence);
  EXPECT_FALSE(ports.GetAt(0)->HasListeners());
}
