#pragma once
// Test helpers for the transfers to the GPS receiver: a watch over the waits
// of a transfer (every pump of WaitPumpingMessages runs the events, then
// calls the watch with the transfer's progress window when one shows), the
// two ways a running transfer is cancelled (its Cancel button clicked, the
// session's end), a receiver that waits for a cancel, and the order of what a
// receiver got.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/ProgressBar.h"
#include "dialogs/ui/tests/FakeGpsReceiver.h"
#include "foundation/DateTime.h"
#include "navigation/comms/ComPort.h"
#include "navigation/objects/GpsUpload.h"
#include "platform/qt/SessionEnd.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace transfertest {

// The transfer's window, when one shows.
inline CModelessProgressBar* Bar() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* bar = dynamic_cast<CModelessProgressBar*>(w); bar && bar->isVisible()) return bar;
  return nullptr;
}

// For its lifetime every pump of a wait calls onPump with the transfer's
// window (nullptr when none shows).
class CPumpWatch {
 public:
  explicit CPumpWatch(std::function<void(CModelessProgressBar*)> onPump) {
    Current() = std::move(onPump);
    SetMessagePumpFunction([]() -> bool {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (Current()) Current()(Bar());
      return true;
    });
  }
  ~CPumpWatch() {
    SetMessagePumpFunction(nullptr);
    Current() = nullptr;
  }
  CPumpWatch(const CPumpWatch&) = delete;
  CPumpWatch& operator=(const CPumpWatch&) = delete;

 private:
  static std::function<void(CModelessProgressBar*)>& Current() {
    static std::function<void(CModelessProgressBar*)> onPump;
    return onPump;
  }
};

// A way to cancel a running transfer, given its window.
struct tagCancelWay {
  const char* how;
  std::function<void(CModelessProgressBar*)> cancel;
};

inline std::vector<tagCancelWay> CancelWays() {
  return {{"Cancel button",
           [](CModelessProgressBar* bar) {
             // A click as the window system delivers one: only the
             // transfer's own window takes input while it runs.
             QPushButton* button = bar->GetCancelButton();
             if (!button || !button->isVisible() || !button->isEnabled()) return;
             qttest::ClickWithMouse(button);
           }},
          // What the session's end does first with every window, loop and
          // running task.
          {"session end",
           [](CModelessProgressBar*) { CSessionEndNotifier::EndPopupsAndModalLoops(); }}};
}

// A Magellan receiver on a pseudo-terminal of that name in the test's
// folder, port `number` mapped to it, switched on and loaded, and the GPS
// that sends to it waiting far longer than any test: only a cancel ends a
// transfer.
struct CCancelRig {
  CCancelRig(const std::string& name, unsigned number) : receiver(testenv::Root() + name) {
    ptytest::MapPort(number, testenv::Root() + name);
    ptytest::SwitchPortOn(number);
    port.LoadPortSettings(number);
    gps.SetOutputMode(GPS_OUTPUT_MAGELLAN);
    gps.SetHandshakeTimes(600.0, 600.0, 600.0);
  }
  // The receiver's lines once it has had everything the port sent so far:
  // a marker line goes out through the port behind it all (the port opened
  // for it when closed, and left as it was), and the lines are taken when
  // the marker is among them (as long as a hang allows). The marker carries
  // no checksum, so no receiver answers it; it is the last line unless
  // something was sent after it.
  static constexpr const char* kMarker = "$PZRNT,MARK";
  std::vector<std::string> LinesThroughMarker() {
    const unsigned status = port.GetStatus();
    const bool wasOpen = port.IsOpen() == 1;
    if (status == 0)
      port.SetStatus(1);
    else if (!wasOpen)
      port.Open();
    const std::string line = std::string(kMarker) + "\r\n";
    const bool sent = port.Write(line.data(), unsigned(line.size())) == int(line.size()) &&
                      port.FlushWrites(10000);
    if (status == 0)
      port.SetStatus(0);
    else if (!wasOpen)
      port.Close();
    std::vector<std::string> lines;
    if (sent)
      ptytest::WaitUntil(
          [&] {
            lines = receiver.Lines();
            return std::find(lines.begin(), lines.end(), kMarker) != lines.end();
          },
          10000);
    return lines;
  }

  FakeGpsReceiver receiver;
  CComPort port;
  CGPS gps;
};

// Collects every box (modal window) that shows while it lives, and closes it.
class CBoxCatcher {
 public:
  CBoxCatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (QWidget* box = QApplication::activeModalWidget(); box && box != m_ignore) {
        m_shown.push_back(box->windowTitle().toStdString());
        box->close();
      }
    });
    m_timer.start(5);
  }
  // A modal window the test opened itself (a sheet) is no box.
  void Ignore(QWidget* window) { m_ignore = window; }
  const std::vector<std::string>& Shown() const { return m_shown; }

 private:
  QTimer m_timer;
  QWidget* m_ignore = nullptr;
  std::vector<std::string> m_shown;
};

// The receiver's lines in short: N handshake on, W waypoint, R route, F
// handshake off, - anything else (a repeated handshake sentence counted
// once).
inline std::string Order(const std::vector<std::string>& lines) {
  std::string order;
  for (const std::string& l : lines) {
    const char k = l.rfind("$PMGNCMD,HANDON", 0) == 0    ? 'N'
                   : l.rfind("$PMGNCMD,HANDOFF", 0) == 0 ? 'F'
                   : l.rfind("$PMGNWPL", 0) == 0         ? 'W'
                   : l.rfind("$PMGNRTE", 0) == 0         ? 'R'
                                                         : '-';
    if (order.empty() || order.back() != k || k == 'W' || k == 'R') order += k;
  }
  return order;
}

}  // namespace transfertest
