#pragma once
// CChartTool: one mouse tool of the chart views. The view hands each mouse
// event to the tool of the current tool state (CChartToolBox), which is
// where everything a tool does lives: how it starts (each tool class has
// its own static starter, which prepares what the tool builds or moves,
// records what a cancel restores and sets the tool state), what a click
// places, what follows the cursor, what the button going up ends, what a
// double click or Escape finishes and what a cancel puts back.
//
// The base owns the tool's hold on the pointer: a tool that follows the
// cursor takes the pointer on the first move in the view, lets it go when
// the cursor leaves the view, and loses it whenever the tool state changes,
// when the tool is cancelled and before any modal window takes input. The
// tools leave the pointer to the base, but for the drag, which holds it
// from the button going down to its release, and a pick, which lets it go
// before the window of the object picked opens.
//
// Each tool keeps what a cancel restores (the objects it moves and where
// they were) in its own source; the objects built are in the program's
// lists. The tools reach the view through its CChartToolView
// (ChartToolView.h), never the view's class; the program's data and the
// window services the tools start come from the host of the view they work
// in (CChartToolView::Host); the starters that run before any view is
// involved are handed the program's model.
//
// Threads: user-interface thread only.
#include "app/ui/ChartToolState.h"
#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CChartToolView;
class CChartViewHost;
class CProgramModel;
class CVessel;
class CWaypoint;
struct tagProgramLists;

class CChartTool {
 public:
  virtual ~CChartTool() = default;

  // --- what the view calls
  // The tool state has just changed to this tool's: any hold on the pointer
  // ends (the next move takes it again if this tool needs it).
  // The left button went down at a client point (position: its chart
  // position, null when the point is off the chart).
  void MouseDown(CChartToolView& view, CPoint point, const tagXY* position) {
    OnMouseDown(view, point, position);
  }
  // A move to a client point before anything else is done with it: true
  // when the tool took it whole (the chart being dragged).
  bool Drag(CChartToolView& view, CPoint point, bool buttonDown) {
    return OnDrag(view, point, buttonDown);
  }
  // A move to a client point: takes or lets go the pointer as the tool needs
  // it; false when the move is not the tool's (the pointer let go, or no
  // tool holding it).
  bool HoldPointer(CChartToolView& view, CPoint point);
  // A move the tool handles, to a client point and its chart position: true
  // when an object followed the cursor (the view pans near its edge and
  // redraws).
  bool Move(CChartToolView& view, CPoint point, const tagXY& position) {
    return OnMove(view, point, position);
  }
  // The left button went up (wasDown: it went down in this view).
  void MouseUp(CChartToolView& view, CPoint point, bool wasDown) {
    OnMouseUp(view, point, wasDown);
  }
  // A double click or Escape: false (nothing done) for a tool they do not end.
  bool Finish(CChartToolView& view) { return OnFinish(view); }
  // A double click, and Escape, with the cursor at a client point; both
  // finish the tool unless it does more.
  void DoubleClick(CChartToolView& view, CPoint point) { OnDoubleClick(view, point); }
  void Escape(CChartToolView& view, CPoint point) { OnEscape(view, point); }
  // Whether the tool follows the cursor; when not, the chart framework goes
  // on handling the moves (its read-out, the zoom rubber band).
  bool FollowsCursor() const { return HoldsPointer(); }
  // The tool ends without completing: what it changed is put back, and the
  // pointer let go.
  void Cancel(CChartToolView& view);
  // What a cancel would restore is forgotten.
  void Reset() { OnReset(); }

  // --- the pointer
  // The view whose tool holds the pointer takes it (only one at a time), lets
  // it go, or whichever view holds it lets it go and is redrawn.
  static void TakePointer(CChartToolView& view);
  static void LetGoPointer(CChartToolView& view);
  static void ReleasePointer();
  // The view holding the pointer (null: none).
  static CChartToolView* PointerHolder();
  // Whether the view holds the pointer.
  static bool HoldsCapture(const CChartToolView& view);

 protected:
  // Whether the tool follows the cursor with the pointer held (not while
  // picking objects or drawing the zoom rubber band).
  virtual bool HoldsPointer() const { return true; }
  // By default a click ends the tool in progress.
  virtual void OnMouseDown(CChartToolView& view, CPoint point, const tagXY* position);
  virtual bool OnDrag(CChartToolView&, CPoint, bool) { return false; }
  virtual bool OnMove(CChartToolView&, CPoint, const tagXY&) { return false; }
  virtual void OnMouseUp(CChartToolView&, CPoint, bool) {}
  virtual bool OnFinish(CChartToolView&) { return false; }
  virtual void OnDoubleClick(CChartToolView& view, CPoint) { OnFinish(view); }
  virtual void OnEscape(CChartToolView& view, CPoint) { OnFinish(view); }
  virtual void OnCancel(CChartToolView&) {}
  virtual void OnReset() {}

  // The tool ends: state 0, every chart view of the view's host redrawn; true.
  static bool EndTool(CChartToolView& view);
  // The view's host, its model and the model's object lists.
  static CChartViewHost& Host(CChartToolView& view);
  static CProgramModel& Model(CChartToolView& view);
  static tagProgramLists& Lists(CChartToolView& view);
  // Every chart view of the view's host redrawn.
  static void RedrawViews(CChartToolView& view);
  // Before an object picked on the chart is moved: the question, yes or no;
  // on yes the cursor is put back where it was before the box.
  static bool AskToMove(const char* question);
  // A click on the active waypoint (of the database or of a route): it
  // cannot be moved, and the box says so.
  static void RefuseActiveWaypoint();
};

// The chart views' tools as the views, the chart window and the main
// window's commands reach them: the tool of each tool state, and the starts
// of the tools that the commands and menus begin, so that none of them needs
// a tool's class.
// The program's table (tools/ChartToolTable.h) is handed to them through
// their host.
class CChartToolBox {
 public:
  // The tool of a tool state (a state no tool uses: one whose click only
  // ends it).
  virtual CChartTool& For(enumChartToolState state) = 0;
  // Every tool forgets what a cancel would restore.
  virtual void ResetAll() = 0;
  // The zoom into area tool switched on or off; a new boundary or route
  // whose first point follows the cursor from the position (1, or -1 when it
  // could not be added); a new divider; the vessel placed by the next click;
  // the anchor radius drawn from the vessel; the route (1-based) extended by
  // mouse beside its point.
  virtual void ToggleZoomArea(CChartToolView& view) = 0;
  virtual int StartNewBoundary(CProgramModel& model, const tagXY& position) = 0;
  virtual int StartNewRoute(CProgramModel& model, const tagXY& position) = 0;
  virtual void StartNewDivider(CChartToolView& view) = 0;
  virtual void StartPlacingVessel(CVessel* vessel) = 0;
  virtual void StartAnchorRadius(CVessel* vessel) = 0;
  virtual void StartRouteExtension(CChartToolView& view, int route, int point) = 0;
  // What the main window's commands start: the waypoint added to the
  // model's database following the cursor until a click places it (the
  // list's answer: 1 added, -1 out of memory, else failed); a new EBL from
  // the vessel or fixed (1, -1 out of memory, else failed); the wreck search
  // area whose centre the next click sets (view: the active chart view, may
  // be null).
  virtual int StartAddWaypoints(CProgramModel& model, const CWaypoint& waypoint) = 0;
  virtual int StartNewEbl(CProgramModel& model, bool vesselAttached) = 0;
  virtual void StartWreckArea(CChartToolView* view) = 0;

 protected:
  ~CChartToolBox() = default;
};
