#pragma once
// CZARNView: the view of every chart window. Over the chart framework's view
// (chart image, scrolling, panning, zooming) it draws every navigation layer
// in a fixed order, keeps the scroll bars in step with the vessel view mode,
// zooms with Page Up and Page Down and ends the mouse tool in progress.
//
// Layers, in order: chart, clip to the chart's outline, chart corrections,
// chart notes, this window's dividers, boundaries; on an overview chart
// nothing more; then EBLs, waypoints, routes, tidal ports, tidal diamonds,
// AIS targets, the vessel track and, last, the vessel; the labels of every
// layer come after all of them. The chart image is decoded once at load (the
// framework keeps it). The layers that stay put (all but the EBLs, the
// targets, the track and the vessel) are kept on a screen paint with the
// chart under them as one picture; each paint first draws them into a
// context that only sums up what would be drawn, and the kept picture is
// used while that sum, the chart's key and the window stay the same. So a
// change of any of their objects, options, palette or view shows on the next
// paint whoever made it, and a tick draws only the picture, what moves and
// the labels.
//
// The view is handed its host when the chart window template makes it
// (MakeChartTemplate): the program's data, the redraw of every chart view and
// the window services its menus and tools start all come from there.
//
// Threads: user-interface thread only; the layers read the program's
// objects during the paint.
#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/ChartMenuIds.h"
#include "app/ui/ChartToolState.h"
#include "chartframework/ui/MapolinView.h"
#include "foundation/LabelPlacer.h"

class CChartViewHost;
class CGTIFFChartCatalogue;
class CGTIFFChartCatalogueEntry;
class CZARNDoc;
class CKeptLayerPicture;
class CLayerSummingDC;
struct tagChartPrintOptions;
class CPrinterSettings;
class QPrinter;
// --- context menus
class CAis;
class CARPA;
class CBoundary;
class CBoundaryList;
class CDivider;
class CRoute;
class CRouteList;
class CVessel;
class CWaypoint;
class CWaypointList;
struct TidalDiamondDef;
template <int Kind>
class TChartItem;

class CZARNView : public CMapolinView {
  Q_OBJECT
 public:
  // OnUpdate hints: redraw the layers, or render the chart again as well.
  static constexpr intptr_t kHintRedraw = 1;
  static constexpr intptr_t kHintRebuild = 2;

  explicit CZARNView(CChartViewHost& host);
  ~CZARNView() override;

  CZARNDoc* GetDocument() const;
  // The program's data and window services (the main frame, or a test's).
  CChartViewHost& Host() const { return m_host; }

  // The chart and every layer: 1, or the result of the first layer that failed.
  int Draw(CDC* dc) override;
  void OnUpdate(CView* sender, intptr_t hint, void* hintObject) override;

  // Unless frozen: the framework's update, then with repaintNow an
  // immediate repaint.
  using CMapolinView::UpdateDisplay;
  void UpdateDisplay(bool repaintNow);
  // In vessel-fixed mode the scroll bars and size box are hidden; otherwise
  // the framework's bars.
  void UpdateScrollBars() override;
  // Sets the mode; the current mode becomes the saved one unless it is busy.
  // Returns the saved mode, which callers hand back afterwards.
  int SetCursorMode(int mode);
  int GetCursorMode() const { return CMapolinView::GetCursorMode(); }
  int GetSavedCursorMode() const { return m_previousCursorMode; }
  // Ends the mouse tool in progress; tool state and cursor mode 0.
  void CancelTool();
  // The chart centred on a position, redrawn in full.
  void CentreOnPosition(const tagXY* position);
  // Page Up / Page Down: one zoom level in or out; Escape: OnEscape; arrows:
  // the framework's pan.
  void OnKeyDown(unsigned key);
  // Escape in the active view: ends an EBL, a boundary, waypoints added one
  // after another and a new or extended route as a double click does; with
  // no tool, shows the chart correction or note under the cursor. Other
  // tools go on.
  void OnEscape();

  // --- mouse tools
  // The object under a client point (several: the user chooses): its type
  // code, 0 for none, 1 when the choice was cancelled; index1 and index2 the
  // chosen object and part (-1 none) (ZARNViewMenus.cpp).
  int GetObjectsAtPoint(CPoint* point, int* index1, int* index2, bool endsOnly);
  void OnLButtonDown(unsigned flags, CPoint point);
  void OnLButtonUp(unsigned flags, CPoint point);
  void OnLButtonDblClk(unsigned flags, CPoint point);
  void OnMouseMove(unsigned flags, CPoint point);
  // Wheel deltas are summed until they reach a notch (120); each notch zooms
  // one level, whatever the size of the step that completed it.
  bool OnMouseWheel(unsigned flags, short delta, CPoint point);
  // TRUE when a move is to be handled as a tool move (the current tool takes
  // or lets go the pointer as it needs).
  bool HoldToolCapture(CPoint point);
  bool HoldsCapture() const { return HasCapture(); }

  // --- what the chart tools (app/ui/tools) call
  // Where the divider end being placed goes when a click is off the chart.
  tagXY& DividerEndPosition() { return m_dividerEndPosition; }
  // The last client point the button went down or the cursor moved at.
  CPoint LastPoint() const { return m_lastPoint; }
  // The chart centred on a chart pixel (scaled), the scroll bars with it,
  // redrawn at once; a scroll this causes does not move the chart again.
  void ScrollChartTo(CPoint centre);
  // Beyond the chart's edge: the chart holding the position is loaded (the
  // nearest scale, or the user's choice), centred on it.
  void SwitchToAdjoiningChart(const tagXY& position);

  // How LoadChartAt picks among the catalogue charts found at a position.
  enum class ChartChoice {
    ChartList,           // the chart list, however many charts there are
    ChartListIfSeveral,  // one chart is taken; among several the chart list
    ClosestScale,        // the scale closest to the loaded chart's (later wins ties)
  };
  // Every way of changing to a chart at a position ends here: one of charts
  // (not empty) is picked as choice says (the chart list with the loaded
  // chart preselected and the model's chart sort mode lent) and loaded
  // from catalogue with the busy cursor. Loaded, it is centred on the
  // position and redrawn, the cursor goes back and the sort mode the list
  // ended with is kept; the load itself renews the window title and tells
  // the host, once (ZARNView.cpp). A failed load is reported with the chart's number,
  // the cursor goes back and the open chart stays. Returns 1 when loaded, 0
  // when the chart list was cancelled, else the load's result.
  int LoadChartAt(const tagXY& position, const std::vector<CGTIFFChartCatalogueEntry>& charts,
                  ChartChoice choice, CGTIFFChartCatalogue* catalogue);

  // --- context menus (ZARNViewMenus.cpp)
  // A right click in an active view with no tool running: the menu of the
  // object under the point, or of the chart; the chosen command runs at once.
  void OnRButtonDown(unsigned flags, CPoint point);
  // Each builds and tracks one popup: the chosen item's number, 0 when dismissed.
  int TrackDividerMenu(CDivider* divider, int bothEnds);
  int TrackBoundaryMenu(CBoundary* boundary);
  int TrackBoundaryMarkMenu(CBoundary* boundary);
  int TrackBoundaryEdgeMenu();
  int TrackWaypointMenu(CWaypoint* waypoint, CVessel* vessel);
  int TrackRouteWaypointMenu(CRoute* route, CWaypoint* waypoint, CVessel* vessel);
  int TrackRouteMenu(CRoute* route, CVessel* vessel);
  int TrackTidalPortMenu();
  int TrackTidalDiamondMenu();
  int TrackCorrectionMenu();
  int TrackNoteMenu();
  int TrackVesselMenu(CVessel* vessel);
  // An AIS or radar target's menu: Set As Active Target, or De-activate
  // for the active one.
  int TrackTargetMenu(bool active, const std::string& ship);
  int TrackWreckMenu();
  int TrackChartMenu(int flag);
  // The supporting operations of the menus and of the left click.
  int ShowTidalDiamondDisplay(TidalDiamondDef diamond);
  int ShowCorrectionText(TChartItem<0>* item, uint8_t* viewed);
  int ShowNoteText(TChartItem<1>* item, uint8_t* viewed);
  void ShowMagneticVariation(tagXY position);
  bool SelectAttachment(CWaypoint* waypoint);
  void ViewWaypointAttachment(CWaypoint* waypoint);
  void OpenCorrectionAttachment(TChartItem<0>* item, const std::string& chartFolder);
  void OpenNoteAttachment(TChartItem<1>* item, const std::string& chartFolder);
  // Centre On > Target: the AIS targets with a position (named, or by their
  // MMSI while the name is not known), then the radar targets the table
  // holds; nothing else. The names and the positions, in that order, each
  // with what identifies the target when the choice is acted on (the AIS
  // target's MMSI, or the radar target's number): a target gone meanwhile
  // is named in a message, never replaced by another.
  struct TargetChoice {
    std::string name;
    tagXY position;
    unsigned long mmsi = 0;
    int radarNumber = -1;
  };
  static std::vector<TargetChoice> ListTargets(CAis* ais, CARPA* arpa);
  void CentreOnTarget(CAis* ais, CARPA* arpa, CZARNDoc* doc);
  void CentreOnWaypoint(CWaypointList* waypoints, CZARNDoc* doc);
  void CentreOnRoute(CRouteList* routes, CZARNDoc* doc);
  void CentreOnBoundary(CBoundaryList* boundaries, CZARNDoc* doc);
  // The folder of the loaded chart's file ("" when none).
  std::string GetChartFolder() const;
  // A chart note or correction opened by a left click or double click: its
  // attachment, or its text window with the list's viewed-flag rule.
  void OpenChartItem(int type, int index, bool markViewed);
  // The menu of an object of a type (enumChartObjectType) and the command
  // chosen from it; point is the client point of the click.
  void RunObjectMenu(int type, int index1, int index2, CPoint point);
  // The commands behind the menus' items.
  void ActivateWaypoint(int number);
  void RemoveWaypoint(int number);
  void ActivateRoutePoint(int route, int point);
  void RemoveRoutePoint(int route, int point);
  void ExtendRoute(int route, int point, bool byMouse);
  void ActivateRoute(int route);
  void RemoveRoute(int route);
  void InsertRoutePoint(int route, int leg, CPoint point);
  // Charts Available: the chart list over the catalogue charts at the
  // position; the chart chosen is loaded there. No message when none.
  void ChooseChartAt(const tagXY& position);
  // Chart Scale In and Out: the next chart at the position by scale.
  void StepChartScale(const tagXY& position, bool in);
  void ZoomAt(CPoint point, int step);
  // --- end of context menus

  // The layers drawn by the last Draw, by name, the number of display
  // updates asked of this view and the number of times its picture was
  // drawn for the window (tests and diagnostics).
  const std::vector<std::string>& GetDrawnLayers() const { return m_drawnLayers; }
  // The labels of the last picture: where each was drawn, and the symbols
  // they were kept off.
  const CLabelPlacer& GetLabelPlacer() const { return *m_labelPlacer; }
  int GetDisplayUpdateCount() const { return m_nDisplayUpdates; }
  int GetRepaintCount() const { return m_nRepaints; }
  // Whether screen paints keep the layers that stay put as a picture (on
  // unless turned off; off, every paint draws every layer, as printing does).
  static void SetKeepLayerPictures(bool keep);
  static bool GetKeepLayerPictures();
  // How often a paint drew the kept picture of those layers anew, and how
  // often it used it.
  int GetLayerPictureBuilds() const;
  int GetLayerPictureUses() const;
  // How often a paint found nothing changed and kept the last picture, and
  // how often only moving things changed and it was mended in part.
  int GetFrameReuses() const;
  int GetPartialRepaints() const;
  // Whether every screen paint proves the kept pictures' keys by drawing what
  // they stand for (tests; otherwise once a second), and how often a key was
  // found to miss a change since the program started.
  static void SetProveEveryPaint(bool prove);
  static int GetKeyMisses();

  // --- chart printing (ZARNViewPrint.cpp)
  // Commands: the window's part of the chart (mode 0) and the whole chart (mode 1).
  static constexpr unsigned ID_PRINT_CHART_WINDOW = 32850;
  static constexpr unsigned ID_PRINT_WHOLE_CHART = 32851;
  // The print command: ends the mouse tool in progress, then prints.
  void OnPrintChart(int mode);
  // Asks for the print options and the printer, then prints the chart with
  // its title block and the chosen layers, one page a copy; errors are shown.
  // 1 printed, 0 nothing printed (cancelled or no chart), else the error code.
  int PrintChart(int mode);
  // The printer settings every chart print starts from and writes back
  // (null: "Printer.dat" in the program folder).
  static void SetPrinterSettings(CPrinterSettings* settings);
  static CPrinterSettings* GetPrinterSettings();
  // Stands in for the print dialog (tests): true to print with the printer
  // as the function leaves it. Empty: the system's print dialog.
  using PrintDialogFunction = std::function<bool(QPrinter* printer, QWidget* parent)>;
  static void SetPrintDialog(PrintDialogFunction dialog);
  // The labels the last printed page placed among its symbols, and the
  // picture they stood in.
  static const CLabelPlacer& LastPrintedLabels();
  // The title block of a printed chart in rect: logo, the program's name and
  // company with the chart text, and the notice; view gives the screen's
  // resolution for the logo's aspect.
  static void DrawPrintTitleBlock(QWidget* view, CDC* dc, const CRect* rect, CZARNDoc* document);

 protected:
  // In vessel-fixed mode a new size keeps the vessel where a fix puts it.
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool RestoreChartPicture(CDC* dc, const CMapolinChart::tagPictureKey& key) override;
  void LetGoPictures() override;

 private:
  // The tools' base takes and lets go the pointer for a tool (with the
  // framework's capture flag).
  friend class CChartTool;

  // The object menus, one a kind of object (ZARNViewMenus.cpp): each tracks
  // its object's menu and runs the chosen command; an object that is gone
  // opens no menu.
  void RunChartMenu(CPoint point);
  void RunDividerMenu(int divider);
  void RunWaypointMenu(int waypoint);
  void RunRoutePointMenu(int route, int point);
  void RunRouteMenu(int route, int leg, CPoint point);
  void RunAisTargetMenu(int target);
  void RunArpaTargetMenu(int slot);
  void RunVesselMenu();
  void RunBoundaryMarkMenu(int boundary, int mark);
  void RunBoundaryEdgeMenu(int boundary, int edge, CPoint point);
  void RunBoundaryMenu(int boundary);
  void RunTidalPortMenu(int port);
  void RunTidalDiamondMenu(int diamond);
  void RunWreckMenu(int wreck);

  // One zoom level step (-1 in, +1 out): redraws only when the level changed.
  void ZoomStep(int step);
  // A move of the current tool; near the edge the chart pans to follow.
  void ToolMove(const tagXY& position);

  CChartViewHost& m_host;
  tagXY m_dividerEndPosition{DBL_MAX, DBL_MAX};
  int m_wheelSum = 0;

  std::vector<std::string> m_drawnLayers;
  std::unique_ptr<CLabelPlacer> m_labelPlacer;
  // Places the labels of screen paints, again in part after a change.
  std::unique_ptr<CLabelLayout> m_labelLayout;

  // --- the chart's layers and their kept picture (ZARNViewLayers.cpp)
 public:
  // One layer of a chart window (ZARNViewLayers.h).
  struct ChartLayer;
  // The chart's layers in drawing order, one row a layer (the rows of a
  // stratum together, strata in order): what screen paints, the kept
  // picture and prints draw. A new layer is a new row.
  static std::vector<ChartLayer>& Layers();
  // Prints every layer the table prints, in print order, with the options'
  // choices: 1, or the result of the first that failed.
  int PrintLayers(CDC* dc, const tagChartPrintOptions& options);
  // Where the vessel is (no value when there is none).
  tagXY VesselPosition() const;

 private:
  static std::vector<ChartLayer> BuiltInLayers();
  // The things drawn over the still layers, one by one, in drawing order
  // (the active waypoint's flash first: a blink mends only its box): the
  // row of the moving layer and the thing's index.
  struct MovingThing {
    int layer;
    int index;
  };
  std::vector<MovingThing> MovingThings() const;
  // The names of the moving layers drawn with things.
  void NameMovingLayers(const std::vector<MovingThing>& things,
                        std::vector<std::string>& names) const;
  // Draws one in the state it is given: its layer's result (1 when shown).
  int DrawMovingThing(CDC* dc, const MovingThing& thing);
  // Draws the layer at row (not a moving one) into dc, in the label placer
  // scope the caller gives: false when it failed (its result in result);
  // named in names when shown.
  bool DrawLayer(CDC* dc, size_t row, std::vector<std::string>& names, int& result);
  // Intersects dc's clipping with the chart's outline; false when it has none.
  bool ClipToChartOutline(CDC* dc);
  std::unique_ptr<CKeptLayerPicture> m_keptPicture;
  // A paint starts: the picture may be used and kept only when dc is the
  // paint's off-screen context of a screen paint.
  void BeginLayerPicture(CDC* dc);
  // The layers drawn after the chart: over the kept pictures as planned, or
  // every one (printing, a picture of the window, or nothing kept).
  int DrawLayers(CDC* dc, int chartResult, bool itemsUpdated);
  int DrawEveryLayer(CDC* dc);
  int DrawOverKeptPicture(CDC* dc);
  bool DrawOverKeptLayer(CDC* dc, size_t row, int& result);
  int RepaintChanged(CDC* dc);
  // The steps of summing up the layers before the chart is drawn.
  bool SumLayers(CDC* dc, bool prove);
  bool SumStillLayer(CDC* dc, CLayerSummingDC& sum, size_t row, bool prove, int& result);
  void SumBetweenLayers(CDC* dc);
  bool SumMovingThings(CDC* dc, CLayerSummingDC& sum, bool prove);
  // Places the labels of groups and draws them (those reaching into within
  // only, when given).
  void PlaceLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups);
  void DrawPlacedLabels(CDC* dc, const std::vector<CLabelLayout::Group>& groups,
                        const CRect* within);
  int m_nDisplayUpdates = 0;
  int m_nRepaints = 0;

  // --- wreck layer and wreck search by area (ZARNViewWrecks.cpp)
 public:
  // One end of the wreck search circle: a position and its client point;
  // the current end also keeps its distance (metres) and bearing from the
  // centre.
  struct tagWreckSearchPoint {
    tagXY position{0, 0};
    CPoint point;
    double distance = 0;
    double bearing = 0;
  };
  struct tagWreckSearchCircle {
    bool shown = false;
    tagWreckSearchPoint centre;
    tagWreckSearchPoint current;
  };
  const tagWreckSearchCircle& GetWreckSearchCircle() const { return m_WreckSearchCircle; }
  // The circle the area search tool drags in this view.
  tagWreckSearchCircle& WreckSearchCircle() { return m_WreckSearchCircle; }

 private:
  void DrawWreckSearchCircle(CDC* dc);
  // The model's found wrecks by the list's icon mode; false when the
  // list is not shown or empty.
  bool DrawWrecks(CDC* dc);
  tagWreckSearchCircle m_WreckSearchCircle;
};

// What brings the chart correction and chart note layers up to date with the
// active chart window before a chart view draws them. The palette and chart
// commands, which build those layers, install it; without it a draw leaves
// the layers as they are.
void SetChartItemLayersUpdate(void (*update)());
void UpdateChartItemLayers();
