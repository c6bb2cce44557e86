#pragma once
// The application object: one running copy, the program-wide objects, the
// chart window template and the main frame; at exit the frame, then the
// program-wide objects with the branding object last.
#include <memory>
#include <string>

#include "platform/qt/WinApp.h"

class CCommandHost;
class CMainFrame;
class CMultiDocTemplate;
class CSessionEndNotifier;
class CSingleInstance;

// The instance name the running copy is known by.
constexpr const char* kZarnInstanceName = "ZARN - Digital Charts";

class CZARNApp : public CWinApp {
 public:
  CZARNApp();
  ~CZARNApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  // True when this start found a running copy and handed over to it.
  bool IsSecondInstance() const { return m_secondInstance; }
  CMainFrame* GetMainFrame() const { return m_frame; }
  CMultiDocTemplate* GetChartTemplate() const { return m_pDocTemplate; }
  CSingleInstance* GetInstanceLock() const { return m_hMutex.get(); }

  // The about command: the about box with the branding object.
  void OnAppAbout();
  // File > Exit: the main frame closes (and with it the program).
  void OnAppExit();
  // SIGTERM, SIGHUP or SIGINT: File > Exit without questions; unsaved
  // database changes go to recovery copies.
  void OnSessionEnd();
  // The session's close has not ended the program in time (a device that
  // does not let go, a dialog that does not close): the unsaved database
  // changes go to recovery copies, the instance lock, the settings and the
  // temporary folders are let go, and the process ends with status 0.
  void OnCloseOverdue();

 private:
  std::unique_ptr<CSingleInstance> m_hMutex;
  std::unique_ptr<CSessionEndNotifier> m_sessionEnd;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
  CMainFrame* m_frame = nullptr;
  bool m_secondInstance = false;
};

// The main frame's menu and its command objects (databases, wrecks,
// palette and charts, vessel and devices, tides), each a child object of the
// host's window, as the program makes them before the frame's start-up.
void MakeFrameCommands(CCommandHost* host);
