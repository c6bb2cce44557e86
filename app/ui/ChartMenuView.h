#pragma once
// CChartMenuView: what the right-click menus of a chart view and the commands
// behind their items use of the view, and nothing more: its chart document,
// its host, the window their boxes stand over, the cursor, the redraw and the
// scroll bars, centring and chart loading, the pointer a tool holds and the
// route extension by mouse. The chart view (CZARNView) is one.
//
// CChartMenuBox: the menus as the chart views and the tools reach them,
// through the view's host (CChartViewHost::Menus()), as they reach the tools;
// each call names the view it works in.
//
// Threads: user-interface thread only.
#include <vector>

#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CChartViewHost;
class CGTIFFChartCatalogue;
class CGTIFFChartCatalogueEntry;
class CView;
class CZARNDoc;
struct TidalDiamondDef;

class CChartMenuView {
 public:
  // How LoadChartAt picks among the catalogue charts found at a position.
  enum class ChartChoice {
    ChartList,           // the chart list, however many charts there are
    ChartListIfSeveral,  // one chart is taken; among several the chart list
    ClosestScale,        // the scale closest to the loaded chart's (later wins ties)
  };

  // The chart document shown (null: none) and the program's data and
  // window services.
  virtual CZARNDoc* GetDocument() const = 0;
  virtual CChartViewHost& Host() const = 0;
  // The window the menus, boxes and dialogs open over.
  virtual CView* Window() = 0;
  // Sets the cursor mode; returns the mode to hand back afterwards.
  virtual int SetCursorMode(int mode) = 0;
  // The view redrawn (at once with repaintNow), and its scroll bars with the
  // chart's size and position.
  virtual void UpdateDisplay(bool repaintNow) = 0;
  virtual void UpdateScrollBars() = 0;
  // The chart centred on a position, redrawn in full.
  virtual void CentreOnPosition(const tagXY* position) = 0;
  // Changes to one of charts at a position as choice says: 1 loaded, 0 the
  // chart list cancelled, else the load's result.
  virtual int LoadChartAt(const tagXY& position,
                          const std::vector<CGTIFFChartCatalogueEntry>& charts, ChartChoice choice,
                          CGTIFFChartCatalogue* catalogue) = 0;
  // A tool holding the pointer in this view lets it go (before a menu opens).
  virtual void LetGoPointer() = 0;
  // The route (1-based) extended by mouse beside its point, the cursor
  // placing the new point.
  virtual void StartRouteExtension(int route, int point) = 0;

 protected:
  ~CChartMenuView() = default;
};

class CChartMenuBox {
 public:
  // A right click at a client point of an active view with no tool or pan
  // running: the menu of the object under the point (several: the user
  // chooses), or of the chart; the command chosen runs at once.
  virtual void OnRButtonDown(CChartMenuView& view, CPoint point) = 0;
  // The object under a client point (several: the user chooses): its type
  // code (ChartMenuIds.h), 0 for none, 1 when the choice was cancelled;
  // index1 and index2 the chosen object and part (-1 none). endsOnly:
  // point-like parts only.
  virtual int GetObjectsAtPoint(CChartMenuView& view, CPoint* point, int* index1, int* index2,
                                bool endsOnly) = 0;
  // A chart correction or note (type code) opened by a click: its text or
  // attachment (markViewed: the list's viewed flag set first).
  virtual void OpenChartItem(CChartMenuView& view, int type, int index, bool markViewed) = 0;
  // The tidal diamond's display: 1.
  virtual int ShowTidalDiamondDisplay(const TidalDiamondDef& diamond) = 0;

 protected:
  ~CChartMenuBox() = default;
};
