// The main frame's registered messages: the serial lines and time-outs, the
// Garmin records, the modeless boxes' answers, the worker threads' and the
// other windows' notices.
#include "app/ui/MainFrame.h"

#include <cfloat>
#include <cmath>
#include <exception>

#include "app/GarminFix.h"
#include "app/SentenceRoute.h"
#include "app/ui/MainFrameMessageIds.h"
#include "app/ui/VesselCommands.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartInstall.h"
#include "foundation/DateTime.h"
#include "foundation/MagVar.h"
#include "foundation/NoValue.h"
#include "instruments/FieldTokenizer.h"
#include "instruments/Timeout.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "instruments/ui/SatInfoDlg.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/BoundaryAlarm.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/EventLog.h"
#include "platform/core/Messages.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "widgets/MessageBox.h"

namespace framemsg {
#define ZARN_FRAME_MESSAGE(fn, name)                        \
  uint32_t fn() {                                           \
    static const uint32_t id = RegisterWindowMessage(name); \
    return id;                                              \
  }
ZARN_FRAME_MESSAGE(CloseSatInfo, "UWM_CLOSE_SAT_INFO_WND-{B0EBB800-E343-4CEF-9755-6D78B92AA6B5}")
ZARN_FRAME_MESSAGE(DockConsole, "UWM_DOCK_CONSOLE-{91CF2F00-A08B-4D76-B798-1F9EDD763986}")
ZARN_FRAME_MESSAGE(
    KeepTrying,
    "UWM_KEEP_TRYING_GPS_CONNECT_YN_MODALESS_MSG_BOX-{07114DFE-C603-4F7E-8F60-1FDBF824B855}")
ZARN_FRAME_MESSAGE(
    CloseDeviceStatus,
    "UWM_CLOSE_DEVICE_CONNECT_STATUS_MODALESS_MSG_BOX-{B374F94F-33BB-4A9F-ABF3-38FE97A07215}")
ZARN_FRAME_MESSAGE(NoGpsWarning,
                   "UWM_NO_GPS_WARNING_MODALESS_MSG_BOX-{4903BC25-C19D-4397-BB10-9DE16FF08559}")
ZARN_FRAME_MESSAGE(
    ClosePortOpenError,
    "UWM_CLOSE_COMMPORT_OPEN_ERROR_MODALESS_MSG_BOX-{84F01422-B9C5-4716-965C-C29250D91CC8}")
ZARN_FRAME_MESSAGE(
    ClosePortWriteError,
    "UWM_CLOSE_COMMPORT_WRITE_ERROR_MODALESS_MSG_BOX-{0EE852BE-CB52-4B4F-9BC1-99A39C76744A}")
ZARN_FRAME_MESSAGE(FatalError, "UWM_ZARN_FATAL_ERROR-{86C1BEB9-6E63-490C-AED8-4561B37B5E69}")
ZARN_FRAME_MESSAGE(CloseFatalError,
                   "UWM_CLOSE_FATAL_ERROR_MODALESS_MSG_BOX-{B448E073-DA76-4F3E-AEAB-23D293BA805A}")
ZARN_FRAME_MESSAGE(IdentifyWindow,
                   "UWM_ZARN_IDENTIFY_WINDOW-{1D0D4DBE-E48E-43C4-A474-BE0A5CFE40BF}")
ZARN_FRAME_MESSAGE(CloseFloatingToolbar,
                   "UWM_CLOSE_FLOATING_TOOLBAR-{E457ED2F-326E-42E5-ACA9-B1770A02A45F}")
ZARN_FRAME_MESSAGE(TideStreamClock,
                   "UM_TIDESTREAM_CLOCK_UPDATE-{272ABE05-6BAB-4672-BDA3-29A4D3E7BF7B}")
ZARN_FRAME_MESSAGE(RealisePalette, "UWM_REALISE_PALETTE-{3C8F6525-B9F6-4199-B300-A3B5120C9F74}")
ZARN_FRAME_MESSAGE(CloseImagePreview,
                   "UWM_CLOSE_IMAGE_PREVIEW_DLG-{17F02B7E-4920-482A-9A1E-2E61F6FF194E}")
#undef ZARN_FRAME_MESSAGE
}  // namespace framemsg

namespace {

// Without its line end.
std::string Trimmed(const std::string& line) {
  size_t n = line.size();
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  return line.substr(0, n);
}

}  // namespace

void CMainFrame::RegisterHandlers() {
  OnMessage(CComsThread::GetDataMessage(),
            [this](uintptr_t w, intptr_t l) { return OnSerialData(w, l); });
  OnMessage(CComsThread::GetTimeoutMessage(),
            [this](uintptr_t w, intptr_t l) { return OnSerialTimeout(w, l); });
  OnMessage(CGarminThread::GetMessage(),
            [this](uintptr_t w, intptr_t l) { return OnGarminData(w, l); });
  OnMessage(CActiveWaypointThread::GetUpdateMessage(), [this](uintptr_t, intptr_t) -> intptr_t {
    RequestChartRedraw();
    return 1;
  });
  OnMessage(framemsg::CloseSatInfo(), [this](uintptr_t, intptr_t) -> intptr_t {
    EnableFrameWindow(true);
    return 1;
  });
  m_alarmBoxes->RegisterHandlers();
  // "Do you want to keep trying?": Yes keeps the GPS on (dead reckoning goes
  // on until fixes return); No switches GPS mode off.
  OnMessage(framemsg::NoGpsWarning(), [this](uintptr_t wParam, intptr_t) -> intptr_t {
    m_alarmBoxes->ShowNoSignalWarning(NoSignalAction::Close);
    m_model.NoSignalAnswered();
    if (LOWORD(wParam) == IDNO && m_model.Gps().IsActive()) OnCmdMsg(ID_TOOLS_GPS_MODE, nullptr);
    return 1;
  });
  OnMessage(framemsg::ClosePortOpenError(), [this](uintptr_t, intptr_t) -> intptr_t {
    m_alarmBoxes->CloseBox(MB_COMMPORT_OPEN_ERROR);
    if (m_updateConsole) m_updateConsole(false);
    EnableFrameWindow(true);
    return 1;
  });
  OnMessage(framemsg::ClosePortWriteError(), [this](uintptr_t, intptr_t) -> intptr_t {
    m_alarmBoxes->CloseBox(MB_COMMPORT_WRITE_ERROR);
    EnableFrameWindow(true);
    return 1;
  });
  OnMessage(framemsg::FatalError(),
            [this](uintptr_t w, intptr_t) { return OnFatalErrorMessage(w); });
  OnMessage(framemsg::CloseFatalError(), [this](uintptr_t, intptr_t) -> intptr_t {
    m_alarmBoxes->CloseBox(MB_FATAL_ERROR);
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
    return 1;
  });
  OnMessage(framemsg::IdentifyWindow(),
            [](uintptr_t, intptr_t) -> intptr_t { return framemsg::IdentifyWindow(); });
  // Registered here for the views and the image preview's owner.
  (void)framemsg::RealisePalette();
  (void)framemsg::CloseImagePreview();
}

// ---------------------------------------------------------------------------
// Serial lines

namespace {

// Reports a received line that made the data path throw (the same category
// and id), with its port and the exception's text.
void ReportDataPathFault(int portNumber, const std::string& line, const char* what) {
  ReportEventLog(EVENTLOG_ERROR_TYPE, 103, 300,
                 Format("CMainFrame::OnSerialData() COM%02d: %s; line skipped: %s", portNumber,
                        what ? what : "", Trimmed(line).c_str()));
}

}  // namespace

intptr_t CMainFrame::OnSerialData(uintptr_t /*wParam*/, intptr_t lParam) {
  // A message that arrives while lines are being handled returns at once:
  // the running loop takes its lines.
  if (m_bSentenceBusy) return 0;
  m_bSentenceBusy = true;
  // The lines that came together show in the panes and the console once, as
  // the last of them leaves them.
  m_panesDue.gathering = true;
  struct ClearBusy {
    bool& busy;
    bool& gathering;
    ~ClearBusy() { busy = gathering = false; }
  } clear{m_bSentenceBusy, m_panesDue.gathering};

  bool taken = false;
  int lastNumber = 0;
  std::string last;
  const auto drain = [&](CComPort* port) {
    const int number = int(port->GetPortNumber());
    std::string line;
    while (port->GetNextLine(line, '\n') > 0) {
      taken = true;
      lastNumber = number;
      last = line;
      // A line that makes anything on its way throw is reported with its
      // port and skipped; the next line is handled as usual.
      try {
        ShowAnswer(m_model.TakeLine(number, line, m_alarmBoxes->Shown()));
      } catch (const std::exception& e) {
        ReportDataPathFault(number, line, e.what());
      } catch (...) {
        ReportDataPathFault(number, line, "unknown exception");
      }
    }
  };
  if (CComPort* port = m_model.Ports().GetAt(int(lParam))) drain(port);
  // Lines that other ports queued meanwhile (their messages found the
  // handler busy) are taken as well.
  for (int i = 0; i < m_model.Ports().GetSize(); ++i)
    if (CComPort* port = m_model.Ports().GetAt(i); port && port->GetLineQueueCount() > 0)
      drain(port);
  // An answer of nothing shows what is due; a fault on the way is reported
  // with the last line, as a line's own would be.
  m_panesDue.gathering = false;
  if (!taken) return 0;
  try {
    ShowAnswer(ModelAnswer(), false);
  } catch (const std::exception& e) {
    ReportDataPathFault(lastNumber, last, e.what());
  } catch (...) {
    ReportDataPathFault(lastNumber, last, "unknown exception");
  }
  return 0;
}

void CMainFrame::DispatchLine(const std::string& line, CGPS* decoder) {
  ShowAnswer(m_model.TakeLine(0, line, m_alarmBoxes->Shown(), decoder));
}

intptr_t CMainFrame::OnSerialTimeout(uintptr_t wParam, intptr_t lParam) {
  // The port object must be one of the set's (it names the silent port).
  CComPort* silent = nullptr;
  for (int i = 0; i < m_model.Ports().GetSize(); ++i)
    if (reinterpret_cast<intptr_t>(m_model.Ports().GetAt(i)) == lParam)
      silent = m_model.Ports().GetAt(i);
  const int number = silent ? int(silent->GetPortNumber()) : int(LOWORD(wParam));
  if (number != m_model.GetGpsWatchedPort()) return 0;
  if (m_model.Gps().IsConnecting()) {
    if (m_updateGpsMenuText) m_updateGpsMenuText(0);
    m_alarmBoxes->AskKeepTrying(ORUK_DEVICE_GPS);
    return 0;
  }
  OnGpsFixLost();
  return 0;
}

// ---------------------------------------------------------------------------
// Garmin records

intptr_t CMainFrame::OnGarminData(uintptr_t wParam, intptr_t /*lParam*/) {
  CGarminThread* thread = m_devices.GetGarminThread();
  if (wParam != 51 || !thread) return 0;
  // The thread hands over a copy of its latest record under its own lock.
  tagGarminPvt pvt;
  if (!thread->TakePvt(&pvt)) return 0;
  if (m_model.Gps().GetGpsInputMode() != GPS_INPUT_GARMIN_USB) return 0;
  try {
    ProcessGarminPvt(pvt);
  } catch (const std::exception& e) {
    ReportEventLog(EVENTLOG_ERROR_TYPE, 103, 300,
                   std::string("CMainFrame::OnGarminData() USB: ") + e.what() + "; record skipped");
  } catch (...) {
    ReportEventLog(EVENTLOG_ERROR_TYPE, 103, 300,
                   "CMainFrame::OnGarminData() USB: unknown exception; record skipped");
  }
  return 0;
}

void CMainFrame::ProcessGarminPvt(const tagGarminPvt& pvt) {
  ShowAnswer(m_model.TakeGarminPvt(pvt, m_alarmBoxes->Shown()));
}

intptr_t CMainFrame::OnFatalErrorMessage(uintptr_t wParam) {
  if (m_bFatalError) return 1;
  m_bFatalError = true;
  const int code = int(intptr_t(wParam));
  std::string text;
  unsigned style = 0x30;  // warning
  if (code == -108) {
    FormatChartErrorMessage(-108, std::string(), text);
  } else if (code == -2) {
    text = Format(LoadResString(25812).c_str(), GetAppTitle().c_str());
    style = 0x10;  // error
  } else {
    text = Format(LoadResString(25813).c_str(), GetAppTitle().c_str(), code);
    style = 0x10;
  }
  m_alarmBoxes->RaiseBox(MB_FATAL_ERROR, GetAppTitle(), text, style, framemsg::CloseFatalError());
  return 1;
}
