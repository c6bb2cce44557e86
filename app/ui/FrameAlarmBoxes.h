#pragma once
// The main frame's modeless boxes: the navigation alarms' boxes (cross-track
// error, waypoint arrival, boundary entry and exit, anchor watch), the
// no-signal warning, the keep-trying question, the port and fatal error
// boxes, and the device connection status window. The frame makes one and
// owns it; the model's data path is told which boxes are shown (Shown) and
// what the model answered about them is shown here (ShowAlarms,
// ShowNoSignalWarning, ShowDeviceStatus).
//
// Each alarm shows in one modeless box that stays open while its condition
// lasts; closing it acknowledges the alarm until the condition has ended
// once. The boxes are windows of their own, placed clear of each other, and
// stay answerable under a dialog; the modal window on top always stands
// above them (CModelessBoxes, as for every modeless box).
//
// Threads: window thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/model/ProgramModel.h"

class CCommandRegistrar;
class CComPort;
class CDeviceConnectionStatusModelessDlg;
class CMDIFrameWnd;
class CMessageBox;

// The modeless alarm and warning boxes of the frame, by index.
enum enumModelessBox {
  MB_XTE_ALARM = 0,
  MB_PROJECTED_XTE_ALARM = 1,
  MB_WPT_ARRIVAL_ALARM = 2,
  MB_VESSEL_BNDRY_ALARM = 4,
  MB_PROJECTED_BNDRY_ALARM = 5,
  MB_ANCHOR_ALARM = 6,
  MB_KEEP_TRYING_GPS = 7,
  MB_NO_GPS_WARNING = 8,
  MB_COMMPORT_OPEN_ERROR = 12,
  MB_COMMPORT_WRITE_ERROR = 13,
  MB_FATAL_ERROR = 14,
  MB_COUNT = 15
};

class CFrameAlarmBoxes {
 public:
  // What the boxes' answers start in the frame.
  struct Hooks {
    // The frame's own controls take input (false while connecting).
    std::function<void(bool on)> enableFrameWindow;
    // The first GPS's port (null when there is none).
    std::function<CComPort*()> gpsPort;
    // Ends any mouse tool in progress in the active chart view.
    std::function<void()> cancelPendingChartTool;
    // Connecting to the GPS was given up in the status window: the GPS mode
    // menu text, the console and the Interfacing bar show it.
    std::function<void()> connectingGivenUp;
    // The chart views redrawn now (an answer moved the route on).
    std::function<void()> redrawChartViews;
  };

  // The boxes of frame (their parent and owner), showing what model
  // answers; their close messages go through registrar (RegisterHandlers).
  CFrameAlarmBoxes(CMDIFrameWnd& frame, CProgramModel& model, CCommandRegistrar& registrar,
                   Hooks hooks);
  ~CFrameAlarmBoxes();
  CFrameAlarmBoxes(const CFrameAlarmBoxes&) = delete;
  CFrameAlarmBoxes& operator=(const CFrameAlarmBoxes&) = delete;

  // The close message of each alarm's box (the arrival's answer, or the box
  // closed and the alarm acknowledged), the keep-trying answer and the
  // status window's close.
  void RegisterHandlers();

  // The modeless box of an index (null when not open).
  CMessageBox* GetBox(int index) const;
  bool IsBoxOpen(int index) const;
  bool IsBoxVisible(int index) const;
  // The modeless boxes: raise (create and show), refresh (new text, beep),
  // close (destroy and forget).
  void RaiseBox(int index, const std::string& caption, const std::string& text, unsigned style,
                uint32_t closeMessage);
  void RefreshBox(int index, const char* caption, const char* text);
  void CloseBox(int index);
  // Every box closed and the status window gone.
  void CloseAll();

  // The boxes as shown, for the model's data path.
  ShownBoxes Shown() const;
  // What the alarms answered done with their boxes.
  void ShowAlarms(const AlarmAnswers& answers);
  // The navigation alarm check of that name (CNavigationAlarms::Checks) run,
  // its answers shown.
  void CheckNavigationAlarm(const std::string& name);

  // The signal boxes and the connection status window.
  void AskKeepTrying(int deviceType);
  void CloseKeepTrying();
  void ShowNoSignalWarning(NoSignalAction action);
  void ShowDeviceStatus(DeviceStatusAction action, int device);
  CDeviceConnectionStatusModelessDlg* GetDeviceStatusWindow() const { return m_pDeviceStatus; }

 private:
  // The navigation alarms' boxes as they are shown.
  AlarmBoxStates AlarmBoxes() const;
  // Closes box 2 and answers the arrival (perpendicular false) or the
  // passed-perpendicular question.
  intptr_t OnArrivalAnswer(uintptr_t wParam, bool perpendicular);
  intptr_t OnKeepTryingAnswer(uintptr_t wParam);
  intptr_t OnDeviceStatusClosed(uintptr_t wParam);

  CMDIFrameWnd& m_frame;
  CProgramModel& m_model;
  CCommandRegistrar& m_registrar;
  Hooks m_hooks;
  std::array<std::unique_ptr<CMessageBox>, MB_COUNT> m_boxes;
  CDeviceConnectionStatusModelessDlg* m_pDeviceStatus = nullptr;
};
