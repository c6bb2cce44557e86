#pragma once
// The waypoint database sent to the GPS receiver from the main frame.
//
// The transfer (CGpsTransfer: its window's Cancel and a session end stop
// it) runs on the window thread and waits between sentences. While it runs
// no window but its progress window takes input, and the frame's serial
// dispatch is held off: the lines the port readers queue stay queued in
// their ports, and the data messages that arrive meanwhile are posted again
// when the transfer ends, so every line is handled afterwards in its order.
// Timers and paints go on during the waits, so the progress window stays
// live.
//
// Threads: window thread only.
#include <QObject>
#include <cstdint>
#include <functional>
#include <set>

class CCommandHost;
class CWaypointList;

// For its lifetime: the frame is not closed, and the frame's serial data
// messages are kept back.
class CFrameTransferGuard : public QObject {
 public:
  explicit CFrameTransferGuard(CCommandHost* host);
  ~CFrameTransferGuard() override;
  CFrameTransferGuard(const CFrameTransferGuard&) = delete;
  CFrameTransferGuard& operator=(const CFrameTransferGuard&) = delete;
  // The ports (indexes) whose data messages were kept back so far.
  const std::set<intptr_t>& HeldPorts() const { return m_held; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CCommandHost* m_host;
  std::set<intptr_t> m_held;
  // The frame's serial data handler, put back when the transfer ends.
  std::function<intptr_t(uintptr_t, intptr_t)> m_frameHandler;
};

// Sends every waypoint of the list to the receiver on the frame's GPS port
// with a progress window ("Exporting Waypoint: 00001 NAME."), reporting a
// failure in a box. The window's Cancel, or the session's end, stops the
// transfer after the waypoint being sent. 1 when sent, 0 with nothing to
// send, GPS_UPLOAD_CANCELLED when cancelled (no box), GPS_UPLOAD_REFUSED
// when the GPS input takes no uploads or the port is switched Off (said so
// in words), else the failure: -6 or -9 from the receiver's line, -10 no
// progress window, -11 no port or the port would not open.
int ExportWaypointsToGps(CCommandHost* host, const CWaypointList* waypoints);
