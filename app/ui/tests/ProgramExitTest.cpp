// File > Exit ends the program whatever is open: the real program, started
// as it starts for a user with its GPS port on a pseudo-terminal, with an
// anchor alarm box and the no-signal box open. The program runs in a child
// process (this test program started again for the one child test), so that
// a program that does not end is seen as a process that stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/MainFrame.h"
#include "app/ui/ZARNApp.h"
#include "navigation/comms/ComPort.h"
#include "navigation/comms/tests/PtyPort.h"
#include "platform/core/Profile.h"
#include "platform/qt/SingleInstance.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/ChildProgram.h"
#include "widgets/MessageBox.h"

namespace {

constexpr const char* kChildVariable = "ZARN_EXIT_TEST_CHILD";
constexpr uint32_t kFileExit = 57665;

// How many of this process's descriptors are open on the device.
int DescriptorsOn(const std::string& device) {
  int n = 0;
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(device, ec);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code link;
    if (std::filesystem::read_symlink(entry.path(), link) == target) ++n;
  }
  return n;
}

}  // namespace

// The child: the program's own start and File > Exit with the boxes open.
TEST(ProgramExitChild, FileExitWithBoxesOpen) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "started by ProgramExit only";
  // The GPS port COM01 on a pseudo-terminal, switched on, in the settings
  // the program reads.
  ptytest::FreshSettings();
  SetRegistryKey("Quorvane Tessaly Limited");
  ptytest::PtyDevice gps(testenv::Root() + "gps");
  ptytest::MapPort(1, gps.Link());
  CSettingsStore::WriteInt("COM01", "Status", 1);
  CSettingsStore::WriteInt("COM01", "Port Number", 1);
  const std::string device = ttyname(gps.Slave());

  // Every question of the start answered as a user in a hurry would.
  QTimer answer;
  answer.setInterval(50);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  answer.start();
  int quiet = 0;
  bool exitChosen = false;
  int portOpen = 0;
  QTimer scenario;
  scenario.setInterval(100);
  QObject::connect(&scenario, &QTimer::timeout, [&] {
    CMainFrame* frame = GetMainFrame();
    if (exitChosen || !frame || !frame->IsTimerRunning(6) || QApplication::activeModalWidget()) {
      quiet = 0;
      return;
    }
    if (++quiet < 5) return;
    // An anchor alarm and the no-signal warning, raised while a dialog of
    // the program is open (the boxes stay above it), which then closes.
    auto* dialog = new QDialog(frame);
    dialog->setModal(true);
    dialog->show();
    CVessel* vessel = &frame->Model().Vessel();
    vessel->SetActive(1);
    vessel->SetPosition({-71.40 * M_PI / 180, 41.50 * M_PI / 180});
    vessel->SetAnchorAlarm(100.0);
    vessel->SetPosition({-71.40 * M_PI / 180, 41.51 * M_PI / 180});
    frame->Boxes().CheckNavigationAlarm("anchor");
    frame->Boxes().ShowNoSignalWarning(NoSignalAction::Raise);
    QApplication::processEvents();
    delete dialog;
    QApplication::processEvents();
    if (!frame->Boxes().GetBox(MB_ANCHOR_ALARM) || !frame->Boxes().GetBox(MB_NO_GPS_WARNING))
      return;
    portOpen = DescriptorsOn(device);
    exitChosen = true;
    const std::vector<QAction*> exits = frame->ActionsOf(kFileExit);
    ASSERT_FALSE(exits.empty());
    exits.front()->trigger();
  });
  scenario.start();

  {
    CZARNApp app;
    char name[] = "ZARN";
    char* argv[] = {name, nullptr};
    app.Run(1, argv);
  }
  answer.stop();
  scenario.stop();
  ASSERT_TRUE(exitChosen);
  EXPECT_EQ(portOpen, 2);  // the program's and this test's own
  // The program let go of the port and of the instance lock.
  EXPECT_EQ(DescriptorsOn(device), 1);
  CSingleInstance next(kZarnInstanceName);
  EXPECT_EQ(next.Acquire(), CSingleInstance::First);
  std::printf("ZARN ended after File > Exit\n");
}

TEST(ProgramExit, FileExitWithAnAlarmAndTheNoSignalBoxOpenEndsTheProgram) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs its own test only";
  const std::string out = testenv::Folder("exit") + "child.txt";
  std::vector<std::string> env = qttest::EnvironmentWithout({"QT_QPA_PLATFORM="});
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back(std::string(kChildVariable) + "=1");
  // The start installs the demo data; the end must follow the Exit at once
  // (the bound guards a hang only).
  const qttest::tagChildRun run = qttest::RunThisProgram("ProgramExitChild.*", env, out, 120000);
  const std::string& log = run.output;
  ASSERT_TRUE(run.ended) << "the program did not end:\n" << log;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_NE(log.find("ZARN ended after File > Exit"), std::string::npos) << log;
}
