/*
 * Turns a click point into a list of candidate objects and supplies the helpers with which routes
 * are built and edited by mouse. The collector walks the layers in a fixed order, hit tests each
 * object against the loaded chart and records a type code, indices and a display line; the texts
 * of those lines can then be put to the chooser, whose answer is an index into the same list. For
 * a route, a start position is found, a named point is made from it, the point is added under the
 * model's lock and the properties sheet is run on the result. The chooser and the sheet handler
 * are file-wide hooks that stay in force until they are replaced.
 */
#include "app/ui/ChartTools.h"

#include <cmath>
#include <mutex>

#include "app/model/ProgramModel.h"
#include "app/ui/ChartMenuIds.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "controls/MyMessageBox.h"
#include "dialogs/ListPrint.h"
#include "foundation/AngleFormat.h"
#include "foundation/PositionText.h"
#include "foundation/ProgramOptions.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/qt/View.h"
#include "properties/ui/RouteProperties.h"
#include "widgets/MessageBox.h"

namespace {

// Empty until a chooser is set; while it is empty the list dialog asks the user.
ChartObjectChooser g_chooser;
RoutePropertiesFn g_routeProperties;

std::string Name(int type) { return GetChartObjectTypeName(type); }

// An object found, offered in the choice list as its type's name, " - " and
// what names it.
tagSelectedChartObj Found(int type, int index1, int index2, const std::string& what) {
  return {type, index1, index2, Name(type) + " - " + what};
}

// Shared by corrections and notes, whose lists count from 1. The line offered is the item's RTF
// text reduced to plain text, with bracketed degree marks turned into the sign. There is no part
// to report, so index2 stays -1.
template <class List>
void CollectChartItems(List* list, int type, CZARNDoc* doc, const CPoint& point,
                       std::vector<tagSelectedChartObj>& out) {
  CChartObjectDoc* chart = doc->GetObjectDoc();
  for (int i = 1; i <= list->GetCount(); ++i) {
    auto* item = list->GetChartListItem(i);
    if (!item || !HitTestChartItem(item, &point, chart, false)) continue;
    out.push_back(Found(type, i, -1, BracketToDegreeSign(RtfToPlainText(item->m_sFullText))));
  }
}

}  // namespace

std::vector<tagSelectedChartObj> CollectChartObjectsAtPoint(CZARNDoc* doc, const CPoint& point,
                                                            bool endsOnly) {
  std::vector<tagSelectedChartObj> out;
  if (!doc || !doc->IsValidChartLoaded()) return out;
  CChartObjectDoc* chart = doc->GetObjectDoc();
  CProgramModel& model = doc->Host().Model();
  tagProgramLists& lists = model.Lists();
  CPoint p = point;

  CDividerList& dividers = doc->GetDividerList();
  for (int i = 1; i <= dividers.GetCount(); ++i) {
    // Hit testing an end selects it: the current divider and its end are
    // left as they were.
    const int current = dividers.GetCurrent();
    CDivider* divider = dividers.SelectDivider(i);
    if (current > 0) dividers.SelectDivider(current);
    if (!divider) continue;
    // The end test can change the divider's selected end, so the old value is read before it and
    // put back straight after.
    const int selected = divider->GetSelectedEnd();
    const int end = divider->HitTestEnd(&p, chart, false);
    divider->SetSelectedEnd(selected);
    // Ends count from 0 in index2 but from 1 in the text: end 1 of divider 3 is listed as divider
    // 3, end 2. The line is tested only when neither end was hit, so a divider gives at most one
    // entry.
    if (end == 0 || end == 1) {
      out.push_back({CHART_OBJECT_DIVIDER_END, i, end,
                     Format("%s %d - %s %d", Name(CHART_OBJECT_DIVIDER).c_str(), i,
                            Name(CHART_OBJECT_DIVIDER_END).c_str(), end + 1)});
    } else if (!endsOnly && divider->HitTestLine(&p, chart, false)) {
      out.push_back(Found(CHART_OBJECT_DIVIDER, i, -1, std::to_string(i)));
    }
  }

  CWaypointList* waypoints = &lists.waypoints;
  for (int i = 1; i <= waypoints->GetCount(); ++i) {
    const CWaypoint* w = waypoints->GetListItemAt(i);
    if (w && w->HitTest(&p, chart, false))
      out.push_back(Found(CHART_OBJECT_WAYPOINT, i, -1, w->m_sName));
  }

  CRouteList* routes = &lists.routes;
  for (int r = 1; r <= routes->GetCount(); ++r) {
    // Picking a leg may build the route's great-circle paths (never saved).
    const CRouteRunState route = routes->RunStateOf(r);
    if (!route || !route->m_bShown) continue;
    // Points take precedence over legs. Each point hit is listed, even several of one route, and
    // the leg test runs only when none was.
    bool pointHit = false;
    for (int n = 1; n <= route->GetCount(); ++n) {
      const CRouteWaypoint* rp = route->GetRouteWaypoint(n);
      if (!rp || !rp->m_Waypoint.HitTest(&p, chart, false)) continue;
      pointHit = true;
      out.push_back(
          {CHART_OBJECT_ROUTE_POINT, r, n,
           Format("%s - %s %s - %s", Name(CHART_OBJECT_ROUTE).c_str(), route->m_sName.c_str(),
                  Name(CHART_OBJECT_ROUTE_POINT).c_str(), rp->m_Waypoint.m_sName.c_str())});
    }
    if (!pointHit && !endsOnly) {
      const int leg = route.HitTestLeg(p, chart, false);
      if (leg != -1) out.push_back(Found(CHART_OBJECT_ROUTE, r, leg, route->m_sName));
    }
  }

  const bool overview = doc->IsOverviewChart();
  // Wrecks, tidal ports and tidal diamonds cannot be picked on an overview chart; the layers after
  // this block are tested on any chart.
  if (!overview) {
    // --- found wrecks, by their symbol bounds (0-based)
    CWreckList* wrecks = &model.WrecksShown();
    if (wrecks->GetDisplay())
      for (int i = 0; i < wrecks->GetSize(); ++i)
        if (doc->IsPointInSymbolBounds(p, wrecks->ElementAt(i).GetWgs84Position(), 32))
          out.push_back(Found(CHART_OBJECT_WRECK, i, -1, wrecks->ElementAt(i).GetName()));

    CTideEngine* tides = &model.TideEngine();
    if (tides->GetDisplayPorts()) {
      const std::vector<CTidalPort*>& ports = tides->GetPorts();
      for (size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i]) continue;
        // A temporary marker takes the hit test for the port, with the port's name and position
        // and the label mode from the options. It is marked shown because the display switch was
        // already checked above.
        CTidePort marker;
        marker.m_Name = ports[i]->m_name;
        marker.m_Position = tagXY{ports[i]->m_longitude, ports[i]->m_latitude};
        marker.m_nLabelMode = g_ProgramOptions.nTidalPortLabelMode;
        marker.m_bShown = 1;
        if (marker.HitTest(p, chart, 0))
          out.push_back(Found(CHART_OBJECT_TIDAL_PORT, int(i), -1, ports[i]->m_name));
      }
    }

    CTidalDiamond* diamonds = &model.TidalDiamonds();
    const bool symbols = (diamonds->GetDisplayMode() & DIAMOND_SHOW) != 0;
    // The tolerance for two diamonds counting as one place grows with the chart's scale: a scale
    // value of 50000 gives 0.00005 in the units of the positions.
    const double same = double(doc->GetScale()) * 1e-9;
    std::vector<TidalDiamondDef>& records = diamonds->Records();
    for (size_t i = 0; i < records.size(); ++i) {
      const TidalDiamondDef& rec = records[i];
      // With the symbols switched off, a diamond can still be picked if its last count is not -1.
      if (!rec.m_nShown || (!symbols && rec.m_nLastCount == -1)) continue;
      bool earlier = false;
      // Both coordinates must lie within the tolerance of an earlier record for this one to be
      // dropped, so diamonds stacked on one spot do not repeat in the choice list.
      for (size_t j = 0; j < i && !earlier; ++j)
        earlier = std::fabs(records[j].m_Position.y - rec.m_Position.y) < same &&
                  std::fabs(records[j].m_Position.x - rec.m_Position.x) < same;
      if (earlier) continue;
      if (!doc->IsPointInSymbolBounds(p, rec.m_Position, 32)) continue;
      out.push_back(Found(CHART_OBJECT_TIDAL_DIAMOND, int(i), -1,
                          FormatPositionAngle(rec.m_Position.y, ANGLE_LATITUDE_PREFERRED) + ", " +
                              FormatPositionAngle(rec.m_Position.x, ANGLE_LONGITUDE_PREFERRED)));
    }
  }

  if (g_ProgramOptions.bShowChartCorrections)
    CollectChartItems(&lists.corrections, CHART_OBJECT_CORRECTION, doc, p, out);
  if (g_ProgramOptions.bShowChartNotes)
    CollectChartItems(&lists.notes, CHART_OBJECT_NOTE, doc, p, out);

  CBoundaryList* boundaries = &lists.boundaries;
  for (int b = 1; b <= boundaries->GetCount(); ++b) {
    const CBoundary* boundary = boundaries->GetBoundary(b);
    if (!boundary || !boundary->GetDisplay()) continue;
    // A boundary is tried from its smallest part to its largest: marks, then an edge, then the
    // area inside. The first kind that is hit ends the search, so a click on an edge does not also
    // offer the area.
    bool markHit = false;
    for (int m = 1; m <= boundary->GetCount(); ++m) {
      if (!boundary->HitTestMark(&p, chart, false, m)) continue;
      markHit = true;
      const CBoundaryMark* mark = boundary->GetMark(m);
      out.push_back(
          {CHART_OBJECT_BOUNDARY_MARK, b, m,
           Format("%s - %s %s - %s", Name(CHART_OBJECT_BOUNDARY).c_str(), boundary->m_sName.c_str(),
                  Name(CHART_OBJECT_BOUNDARY_MARK).c_str(), mark ? mark->m_sName.c_str() : "")});
    }
    if (markHit || endsOnly) continue;
    const int edge = boundary->HitTestEdge(&p, chart, false);
    if (edge > 0)
      out.push_back(Found(CHART_OBJECT_BOUNDARY_EDGE, b, edge, boundary->m_sName));
    else if (boundary->ContainsClientPoint(&p, chart, false) > 0)
      out.push_back(Found(CHART_OBJECT_BOUNDARY, b, -1, boundary->m_sName));
  }

  {
    CVessel* vessel = &model.Vessel();
    if (vessel->HitTest(&p, chart, 0))
      out.push_back(Found(CHART_OBJECT_VESSEL, -1, -1, vessel->GetName()));
    CARPA* arpa = &model.Arpa();
    for (int slot = 0; slot < arpa->GetHighestTargetIndex(); ++slot) {
      const CTarget* target = arpa->GetTarget(slot);
      // A slot may be empty or hold a target numbered -1; both are passed over, and the slot
      // number itself is what index1 reports.
      if (!target || target->GetTargetNumber() == -1 || !HitTestTargetSymbol(target, &p, chart, 0))
        continue;
      out.push_back(Found(CHART_OBJECT_ARPA_TARGET, slot, -1, target->GetName()));
    }
    CAis* ais = &model.Ais();
    for (int i = 0; i < ais->GetNoTargets(); ++i) {
      CAisTarget* target = ais->GetpTarget(i);
      if (!target || !HitTestAisTarget(target, &p, chart, false)) continue;
      // A target without a name yet reports "n/a", which would not tell two of them apart, so its
      // MMSI is listed instead.
      const std::string name =
          target->GetName() == "n/a" ? Format("%d", target->GetMMSI()) : target->GetName();
      out.push_back(Found(CHART_OBJECT_AIS_TARGET, i, -1, name));
    }
  }
  return out;
}

// Passing an empty function brings the list dialog back.
void SetChartObjectChooser(ChartObjectChooser chooser) { g_chooser = std::move(chooser); }

int ChooseChartObject(const std::vector<std::string>& texts) {
  if (g_chooser) return g_chooser(texts);
  std::vector<unsigned> selected;
  // Closing with OK but nothing selected counts as a cancel, which also keeps front() from being
  // called on an empty vector.
  if (ShowListSelectDlg(LoadResString(64078), texts, selected, 1) != IDOK || selected.empty())
    return -1;
  return int(selected.front());
}

void SetRoutePropertiesHandler(RoutePropertiesFn fn) { g_routeProperties = std::move(fn); }
// May refer to an empty function, and calling one throws, so test it before the call.
const RoutePropertiesFn& GetRoutePropertiesHandler() { return g_routeProperties; }

int ShowRouteSheet(CChartViewHost* host, CRoute* route, int routeNumber, bool* changed,
                   QWidget* parent) {
  // Cleared before the checks so that the caller reads a defined value even when the sheet never
  // opens.
  if (changed) *changed = false;
  if (!host || !route) return IDCANCEL;
  tagRouteSheetContext context;
  CProgramModel& model = host->Model();
  // This is the address of the model's plan pointer, not of the plan, so the sheet works on the
  // model's own variable.
  context.currentPlan = &model.PassagePlan();
  context.waypoints = model.GetWaypointList();
  context.vessel = &model.Vessel();
  context.diamonds = &model.TidalDiamonds();
  context.gps = &model.Gps();
  context.port = model.FindPortByNumber(model.Gps().GetPortNo());
  context.routes = model.GetRouteList();
  context.frame.lock = &model.Lock();
  // The callbacks keep the bare host pointer, so the host must outlive every use of the context.
  context.frame.updateAllChartViews = [host] { host->RedrawAllChartViews(); };
  context.frame.setRouteAlarmsAcknowledged = [host](bool value) {
    host->SetRouteAlarmsAcknowledged(value ? 1 : 0);
  };
  char written = 0;
  const int answer = RouteSheetHook(context)(route, routeNumber, &written, parent);
  if (changed) *changed = written != 0;
  return answer;
}

bool ToolStartPosition(CZARNDoc* doc, tagXY* position) {
  if (!doc || !position || !doc->IsValidChartLoaded()) return false;
  // The direct answer is preferred. When it fails, the centre is taken as a pixel, passed through
  // ScaleChartPixel and only then converted to a position.
  if (doc->GetCentre(position) == 1) return true;
  CPoint centre;
  if (doc->GetCentre(&centre) != 1) return false;
  doc->ScaleChartPixel(&centre, false);
  return doc->ChartToGeo(centre, position, false) == 1;
}

// Only builds the point; the route is read for a free name and is not changed. The route must not
// be null.
CWaypoint NewRoutePoint(const CRoute* route, const tagXY& position) {
  CWaypoint added;
  route->MakeUniqueWaypointName(added.m_sName);
  added.m_nLabelMode = g_ProgramOptions.nRouteLabelMode;
  added.m_Position = position;
  return added;
}

bool AddRoutePoint(CView* parent, CProgramModel* model, CRouteRunState route,
                   const std::string& name, const std::function<int()>& add) {
  // The add callback answers 1 for success and -1 for lack of memory; any other value gives the
  // general message.
  int result = 0;
  if (model) {
    // The guard ends with this block, so the lock is already released when a message box below
    // waits for the user.
    std::lock_guard<std::mutex> guard(model->Lock());
    result = add();
  } else {
    result = add();
  }
  if (result != 1) {
    if (result == -1)
      MemoryErrorMessage(-1, parent);
    else
      ErrorMessageBox(Format("Failed to add waypoint - \"%s\" to route.", name.c_str()), parent,
                      kErrorStyle);
    return false;
  }
  // The route's plan goes; the frame lets go of it first when it is the one
  // shown (another route's plan stays shown).
  if (CPassagePlan* plan = route.GetPassagePlan()) {
    // Plans are compared by address, and the model's pointer is cleared before the delete so that
    // it is not left pointing at a deleted plan.
    if (model && model->GetPassagePlan() == plan) model->PassagePlan() = nullptr;
    route.DeletePassagePlan();
  }
  // The point added counted as a change of the route database; so do the
  // names renumbered in place.
  if (CObjectEdit<CRoute> edit =
          model ? model->GetRouteList()->Edit(route.get()) : CObjectEdit<CRoute>())
    edit->RenumberWaypointNames();
  // Reached also when no edit was obtained, as without a model: the point is in the route by then,
  // and only the renaming was skipped.
  return true;
}
