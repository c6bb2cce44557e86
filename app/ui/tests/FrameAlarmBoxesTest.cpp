// The frame's boxes as a part of their own, on a plain window with a model
// and message table of the test's: what the answers of the keep-trying
// question and of the connection status window start in the window that
// owns them, and what they leave of the connection.
#include "app/ui/FrameAlarmBoxes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/model/ProgramLists.h"
#include "app/ui/CommandRegistrar.h"
#include "app/ui/MainFrameMessageIds.h"
#include "instruments/Oruk.h"
#include "platform/core/DialogIds.h"
#include "platform/qt/MDIFrameWnd.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace {

// The message table: the handlers the boxes enter, run as the window runs
// them.
struct MessageTable : CCommandRegistrar {
  std::map<uint32_t, MessageHandler> handlers;
  void RegisterCommand(uint32_t, std::function<void()>) override {}
  void RegisterCommandUpdate(uint32_t, std::function<void(CCmdUI&)>) override {}
  MessageHandler RegisterMessage(uint32_t msg, MessageHandler handler) override {
    MessageHandler old = std::move(handlers[msg]);
    handlers[msg] = std::move(handler);
    return old;
  }
  void Send(uint32_t msg, uintptr_t wParam) {
    ASSERT_TRUE(handlers.count(msg)) << msg;
    handlers[msg](wParam, 0);
  }
};

struct BoxesOnAPlainWindow : ::testing::Test {
  CMDIFrameWnd window;
  tagProgramLists lists;
  CProgramModel model{lists};
  MessageTable table;
  std::vector<bool> enabled;  // each call of the enable hook
  int givenUp = 0;
  CFrameAlarmBoxes boxes{window, model, table, Hooks()};

  CFrameAlarmBoxes::Hooks Hooks() {
    CFrameAlarmBoxes::Hooks hooks;
    hooks.enableFrameWindow = [this](bool on) { enabled.push_back(on); };
    hooks.gpsPort = [] { return nullptr; };
    hooks.cancelPendingChartTool = [] {};
    hooks.connectingGivenUp = [this] { ++givenUp; };
    return hooks;
  }
  void SetUp() override {
    window.show();
    boxes.RegisterHandlers();
  }
};

// Each answer while connecting to the GPS: Yes to "keep trying?" connects
// again behind the status window with the window's controls off; No, or the
// status window closed, gives the window its controls back, and only the
// status window's Cancel (0) gives up connecting.
TEST_F(BoxesOnAPlainWindow, TheConnectingAnswersReachTheWindowThatOwnsTheBoxes) {
  struct Case {
    const char* what;
    bool keepTrying;  // else the status window's close
    uintptr_t wParam;
    bool enabledAfter;
    bool statusWindowAfter;
    bool connectingAfter;
    int givenUpAfter;
  };
  const Case cases[] = {
      {"keep trying: yes", true, uintptr_t(IDYES), false, true, true, 0},
      {"keep trying: no", true, uintptr_t(IDNO), true, false, false, 0},
      {"status window: cancel", false, 0, true, false, false, 1},
      {"status window: gyro", false, 1, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enabled.clear();
    givenUp = 0;
    model.Gps().SetConnecting(1);
    if (c.keepTrying) {
      boxes.AskKeepTrying(ORUK_DEVICE_GPS);
      ASSERT_NE(boxes.GetBox(MB_KEEP_TRYING_GPS), nullptr);
      EXPECT_EQ(boxes.GetBox(MB_KEEP_TRYING_GPS)->parentWidget(), &window);
      table.Send(framemsg::KeepTrying(), c.wParam);
      EXPECT_EQ(boxes.GetBox(MB_KEEP_TRYING_GPS), nullptr);
    } else {
      boxes.ShowDeviceStatus(DeviceStatusAction::Open, ORUK_DEVICE_GPS);
      ASSERT_NE(boxes.GetDeviceStatusWindow(), nullptr);
      table.Send(framemsg::CloseDeviceStatus(), c.wParam);
    }
    EXPECT_EQ(enabled, std::vector<bool>{c.enabledAfter});
    EXPECT_EQ(boxes.GetDeviceStatusWindow() != nullptr, c.statusWindowAfter);
    EXPECT_EQ(model.Gps().IsConnecting() != 0, c.connectingAfter);
    EXPECT_EQ(givenUp, c.givenUpAfter);
    EXPECT_EQ(boxes.Shown().noSignal, false);
    boxes.CloseAll();
    EXPECT_EQ(boxes.GetDeviceStatusWindow(), nullptr);
  }
}

}  // namespace
