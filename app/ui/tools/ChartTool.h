#pragma once
// CChartTool: one mouse tool of the chart views. The view hands each mouse
// event to the tool of the current tool state (ChartToolFor), which is
// where everything a tool does lives: what a click places, what follows the
// cursor, what the button going up ends, what a double click or Escape
// finishes and what a cancel puts back.
//
// The base owns the tool's hold on the pointer: a tool that follows the
// cursor takes the pointer on the first move in the view, lets it go when
// the cursor leaves the view, and loses it whenever the tool state changes,
// when the tool is cancelled and before any modal window takes input. A
// tool never takes or lets go the pointer itself.
//
// The tools keep no state of their own: what a cancel restores is in
// ChartToolContext, the objects built are in the program's lists.
//
// Threads: user-interface thread only.
#include "app/ui/ChartToolState.h"
#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CZARNView;

class CChartTool {
 public:
  virtual ~CChartTool() = default;

  // --- what the view calls
  // The tool state has just changed to this tool's: any hold on the pointer
  // ends (the next move takes it again if this tool needs it).
  void Begin();
  // The left button went down at a client point (position: its chart
  // position, null when the point is off the chart).
  void MouseDown(CZARNView& view, CPoint point, const tagXY* position) {
    OnMouseDown(view, point, position);
  }
  // A move to a client point: takes or lets go the pointer as the tool needs
  // it; false when the move is not the tool's (the pointer let go, or no
  // tool holding it).
  bool HoldPointer(CZARNView& view, CPoint point);
  // A move the tool handles, to a client point and its chart position: true
  // when an object followed the cursor (the view pans near its edge and
  // redraws).
  bool Move(CZARNView& view, CPoint point, const tagXY& position) {
    return OnMove(view, point, position);
  }
  // The left button went up (wasDown: it went down in this view).
  void MouseUp(CZARNView& view, CPoint point, bool wasDown) { OnMouseUp(view, point, wasDown); }
  // A double click or Escape: false (nothing done) for a tool they do not end.
  bool Finish(CZARNView& view) { return OnFinish(view); }
  // The tool ends without completing: what it changed is put back, and the
  // pointer let go.
  void Cancel(CZARNView& view);

  // --- the pointer
  // The view whose tool holds the pointer takes it (only one at a time), lets
  // it go, or whichever view holds it lets it go and is redrawn.
  static void TakePointer(CZARNView& view);
  static void LetGoPointer(CZARNView& view);
  static void ReleasePointer();
  // The view holding the pointer (null: none).
  static CZARNView* PointerHolder();

 protected:
  // Whether the tool follows the cursor with the pointer held (not while
  // picking objects or drawing the zoom rubber band).
  virtual bool HoldsPointer() const { return true; }
  // By default a click ends the tool in progress.
  virtual void OnMouseDown(CZARNView& view, CPoint point, const tagXY* position);
  virtual bool OnMove(CZARNView&, CPoint, const tagXY&) { return false; }
  virtual void OnMouseUp(CZARNView&, CPoint, bool) {}
  virtual bool OnFinish(CZARNView&) { return false; }
  virtual void OnCancel(CZARNView&) {}

  // The tool ends: state 0, every chart view redrawn; true.
  static bool EndTool();
};

// The tool of a tool state (a state no tool uses: one whose click only ends it).
CChartTool& ChartToolFor(enumChartToolState state);
