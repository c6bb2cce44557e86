#pragma once
// CChartToolHost: what the chart tools use of the program besides the chart
// view they work in: the program model (its lists, the vessel, the devices,
// the tides and wrecks, the passage plan and the lock) and the few window
// services the tools start. The main frame is the host; the tools reach it
// through CChartTool::Host (none: the tools work on the program's lists
// alone, as they do before the frame exists).
//
// Threads: user-interface thread only.
#include <vector>

class CProgramModel;
class CZARNDoc;

class CChartToolHost {
 public:
  // The program's data.
  virtual CProgramModel& Model() = 0;
  // The open chart documents.
  virtual std::vector<CZARNDoc*> GetChartDocuments() const = 0;
  // Every chart view of every chart window redrawn (its picture kept).
  virtual void RedrawAllChartViews() = 0;
  // A wreck found (0-based index among those shown) becomes the current wreck.
  virtual void SelectFoundWreck(int index) = 0;
  // The wreck loader over the search area the model's shown wrecks hold
  // (their centre and radius): the wrecks within it are shown.
  virtual void LoadWrecksInSearchArea() = 0;
  // The wrecks shown changed: the wreck bars follow.
  virtual void WrecksShownChanged() = 0;
  // An AIS or radar target was picked as the active one: the console's
  // target groups follow.
  virtual void ActiveTargetChanged() = 0;

 protected:
  ~CChartToolHost() = default;
};
