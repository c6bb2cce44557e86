#pragma once
// The main frame on its own for the tests of the live data path: fresh
// settings, the start-up globals, a frame with the chart template, ports on
// pseudo-terminals; and the small readers of sentence fields and positions
// placed with GeographicLib's GeodSolve (Debian geographiclib-tools) that
// those tests share.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/model/ProgramLists.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/ProgramFrame.h"
#include "foundation/AppServices.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/comms/tests/PtyPort.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"
#include "testsupport/TestEnv.h"
#include "testsupport/qt/QtTestSupport.h"

namespace navframe {

using ptytest::MapPort;
using ptytest::PtyDevice;

constexpr double kDeg = M_PI / 180.0;

inline std::string SourceFile(const std::string& relative) {
  return std::string(ZARN_SOURCE_DIR) + "/" + relative;
}

// ddmm.mmmm and the hemisphere as radians.
inline double Angle(const std::string& value, const std::string& hemisphere, int degreeDigits) {
  const double degrees = std::stod(value.substr(0, size_t(degreeDigits)));
  const double minutes = std::stod(value.substr(size_t(degreeDigits)));
  const double v = (degrees + minutes / 60.0) * kDeg;
  return hemisphere == "S" || hemisphere == "W" ? -v : v;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, ',')) out.push_back(f);
  return out;
}

struct NavFixture : ::testing::Test {
  void SetUp() override {
    ptytest::FreshSettings();
    ASSERT_NO_FATAL_FAILURE(frametest::MakeProgramFrame(tmpl, frame));
    frame->resize(1000, 700);
    eventlog::SetHookForTest([this](const EventLogReport& r) { reports.push_back(r); });
  }
  void TearDown() override {
    // The databases' modified flags are process-wide.
    ProgramLists().waypoints.SetModified(false);
    ProgramLists().routes.SetModified(false);
    ProgramLists().boundaries.SetModified(false);
    eventlog::SetHookForTest({});
    CMainFrame::SetExitTraceForTest({});
    if (tmpl) tmpl->CloseAllDocuments();
    delete frame;
    tmpl.reset();
    InstallBrandingResources(nullptr);
    FreeStartupGlobals();
  }
  // An enabled (or disabled) port n on a pseudo-terminal.
  PtyDevice* AddPort(unsigned n, int status = 1) {
    auto dev = std::make_unique<PtyDevice>(testenv::Root() + "tty" + std::to_string(n));
    MapPort(n, dev->Link());
    char section[8];
    snprintf(section, sizeof section, "COM%02u", n);
    CSettingsStore::WriteInt(section, "Status", status);
    CSettingsStore::WriteInt(section, "Port Number", int(n));
    devices.push_back(std::move(dev));
    return devices.back().get();
  }
  int IndexOfPort(unsigned n) {
    for (int i = 0; i < frame->Model().Ports().GetSize(); ++i)
      if (frame->Model().Ports().GetAt(i)->GetPortNumber() == n) return i;
    return -1;
  }
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  std::vector<std::unique_ptr<PtyDevice>> devices;
  std::vector<EventLogReport> reports;
};

// Waits until the port's reader has read everything sent to it before the
// call (two more passes of its loop) and the window has taken every line the
// reader queued. The bound only guards against a reader that stopped.
inline bool Delivered(CComPort* port) {
  CComsThread* reader = port ? port->GetThread() : nullptr;
  if (!reader) return false;
  const uint64_t from = reader->GetPassCount();
  if (!qttest::WaitFor(
          [&] { return reader->GetPassCount() >= from + 2 && port->GetLineQueueCount() == 0; },
          20000))
    return false;
  // What the reader posted on its last pass (a time-out) is taken as well.
  qttest::ProcessEvents();
  return true;
}

// What a test sends to a port, followed to the window: a listener of its
// own adds up the bytes of every unit the port's reader frames, so Taken
// knows when everything sent so far has been framed and the window has taken
// its lines, without waiting for the reader's passes.
class CSentToPort {
 public:
  CSentToPort(PtyDevice* dev, CComPort* port) : m_dev(dev), m_port(port) {
    port->AddListener(this, CComPort::kLineListener,
                      [this](const char*, unsigned length) { m_framed += length; });
  }
  ~CSentToPort() { m_port->RemoveListeners(this); }
  CSentToPort(const CSentToPort&) = delete;
  CSentToPort& operator=(const CSentToPort&) = delete;
  bool Send(const std::string& text) {
    m_sent += text.size();
    return m_dev->Send(text);
  }
  // The bound only guards against a reader that stopped.
  bool Taken() {
    return qttest::WaitFor(
        [&] { return m_framed.load() >= m_sent && m_port->GetLineQueueCount() == 0; }, 20000);
  }

 private:
  PtyDevice* m_dev;
  CComPort* m_port;
  size_t m_sent = 0;
  std::atomic<size_t> m_framed{0};
};

// The clock timer's work at this moment: every time-out polled and the
// console's position age shown (the timer itself runs as well).
inline void ClockTick(CMainFrame* frame) {
  frame->PollGpsTimeouts();
  frame->RefreshConsoleAge();
}

// GeodSolve is on the path (the tests that need it skip without it).
inline bool HaveGeodSolve() { return std::system("command -v GeodSolve >/dev/null 2>&1") == 0; }

// Degrees in, radians out (x longitude, y latitude).
inline tagXY GeodDirect(double latDeg, double lonDeg, double aziDeg, double metres) {
  const std::string cmd =
      Format("echo %.12f %.12f %.12f %.6f | GeodSolve -p 12", latDeg, lonDeg, aziDeg, metres);
  FILE* p = popen(cmd.c_str(), "r");
  double lat = 0, lon = 0, azi = 0;
  if (!p || std::fscanf(p, "%lf %lf %lf", &lat, &lon, &azi) != 3) ADD_FAILURE() << cmd;
  if (p) pclose(p);
  return {lon * kDeg, lat * kDeg};
}

}  // namespace navframe
