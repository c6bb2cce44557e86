#include "app/ui/GpsExport.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/FrameDevices.h"
#include "controls/ProgressBar.h"
#include "dialogs/ui/GpsExportPort.h"
#include "foundation/DateTime.h"
#include "navigation/comms/ComsThread.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/SessionEnd.h"
#include "widgets/MessageBox.h"

namespace {

// Puts handler in place of the frame's serial data handler; returns the one
// it replaced.
std::function<intptr_t(uintptr_t, intptr_t)> SetDataHandler(
    CCommandHost* host, std::function<intptr_t(uintptr_t, intptr_t)> handler) {
  return host->RegisterMessage(CComsThread::GetDataMessage(), std::move(handler));
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

// The waits between sentences.
constexpr double kStepWait = 0.125;
constexpr double kEndWait = 0.5;

}  // namespace

CFrameTransferGuard::CFrameTransferGuard(CCommandHost* host, QWidget* transferWindow)
    : m_host(host), m_transferWindow(transferWindow) {
  m_frameHandler = SetDataHandler(host, [this](uintptr_t, intptr_t port) -> intptr_t {
    m_held.insert(port);
    return 0;
  });
  qApp->installEventFilter(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

CFrameTransferGuard::~CFrameTransferGuard() {
  QApplication::restoreOverrideCursor();
  qApp->removeEventFilter(this);
  // The frame's own handler back, and the data messages kept back go out
  // again behind everything already posted.
  SetDataHandler(m_host, std::move(m_frameHandler));
  for (intptr_t port : m_held)
    m_host->Window()->PostMessage(CComsThread::GetDataMessage(), 0, port);
}

bool CFrameTransferGuard::IsTransferWindow(QObject* watched) const {
  if (!m_transferWindow) return false;
  if (watched == m_transferWindow->windowHandle()) return true;
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == m_transferWindow || m_transferWindow->isAncestorOf(widget));
}

bool CFrameTransferGuard::eventFilter(QObject* watched, QEvent* event) {
  // The transfer's own window takes its Cancel (click or key).
  if (IsUserInput(event->type())) return !IsTransferWindow(watched);
  if (event->type() == QEvent::Close && watched == m_host->Window()) {
    event->ignore();
    return true;
  }
  return false;
}

int ExportWaypointsToGps(CCommandHost* host, const CWaypointList* waypoints) {
  const int count = waypoints ? waypoints->GetCount() : 0;
  if (count == 0) return 0;
  CMDIFrameWnd* frame = host->Window();
  CComPort* port = host->GetGpsPort();
  if (!port) {
    ErrorMessageBox(kGpsCommsError, frame, 0x300010);
    return -11;
  }
  // A port switched Off was switched off by the user: nothing is sent
  // through it behind their back, and they are told why nothing was sent.
  if (port->GetStatus() == 0) {
    std::string problem = host->Devices().GetGpsPortProblem();
    if (problem.empty()) problem = "The GPS port is Off.";
    ErrorMessageBox(problem +
                        "\n\nNo waypoints were sent. Switch the port on in Tools > Comms Setup "
                        "and export again.",
                    frame, 0x300010);
    return -11;
  }
  // The waypoints as they are now: nothing the waits let run changes what
  // is sent.
  std::vector<CWaypoint> items(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i)
    if (const CWaypoint* w = waypoints->GetListItemAt(i)) items[size_t(i - 1)].Copy(w);
  int result = 1;
  {
    CGpsExportPort line(port);
    if (!line.IsOpen()) {
      result = -11;
    } else {
      CModelessProgressBar bar;
      if (!bar.Create(frame,
                      count == 1 ? "Exporting Waypoint" : "Exporting Waypoints Please Wait...",
                      double(count), PROGRESS_CANCEL)) {
        ReportErrorCode(-10, frame);
        return -10;
      }
      CFrameTransferGuard guard(host, &bar);
      // A session end cancels the transfer as the Cancel button does.
      CSessionEndTask task([&bar] { bar.Cancel(); });
      CGPS* gps = &host->Model().Gps();
      bar.SetPos(0, "Initialising GPS for waypoint transfer...");
      WaitPumpingMessages(kStepWait);
      const bool handshake = gps->GetOutputMode() == 2 && !bar.IsCancelled();
      if (handshake) result = gps->MagellanHandshake(&line, 1);
      for (int i = 1; i <= count && result == 1 && !bar.IsCancelled(); ++i) {
        CWaypoint& w = items[size_t(i - 1)];
        bar.SetPos(double(i), Format("%s: %05d %s.", "Exporting Waypoint", i, w.m_sName.c_str()));
        WaitPumpingMessages(kStepWait);
        if (bar.IsCancelled()) break;
        result = gps->UploadWaypoint(&line, &w, i, 0);
      }
      // A receiver that was told the transfer begins is told it ends.
      if (handshake && result == 1) result = gps->MagellanHandshake(&line, 4);
      if (result == 1 && bar.IsCancelled()) result = kGpsExportCancelled;
      if (result == 1) WaitPumpingMessages(kEndWait);
      bar.DestroyWindow();
    }
  }
  if (result != 1 && result != kGpsExportCancelled)
    ErrorMessageBox(kGpsCommsError, frame, 0x300010);
  return result;
}
