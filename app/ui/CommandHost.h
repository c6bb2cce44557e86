#pragma once
// CCommandHost: what the objects that serve the main window with commands
// of their own (the palette commands, the GPS export) use of it besides its
// command and message tables: the program model, the window itself (the
// owner of those objects, the parent of their dialogs and boxes) and the few
// window services they start. The main frame is the host; the commands are
// handed it when they are made.
//
// Threads: user-interface thread only.
#include "app/ui/CommandRegistrar.h"

class CChildFrame;
class CComPort;
class CMDIFrameWnd;
class CProgramModel;

class CCommandHost : public CCommandRegistrar {
 public:
  // The program's data.
  virtual CProgramModel& Model() = 0;
  // The main window.
  virtual CMDIFrameWnd* Window() = 0;
  // The active chart window's frame (null when none is active).
  virtual CChildFrame* GetActiveChartFrame() const = 0;
  // Ends any mouse tool in progress in the active chart view.
  virtual void CancelPendingChartTool() = 0;
  // A palette chosen (0 day, 1 twilight, 2 night): the charts take it, the
  // tool bars' pictures and the chart objects' pens follow.
  virtual void SetChartsPaletteMode(int mode) = 0;
  virtual int ApplyPaletteToToolBars() = 0;
  virtual void RecreateChartObjectPens() = 0;
  // The port whose number is the first GPS's port number, with its index in
  // the set; null and index -1 when no port has that number.
  virtual CComPort* GetGpsPort(int* index = nullptr) const = 0;

 protected:
  ~CCommandHost() = default;
};
