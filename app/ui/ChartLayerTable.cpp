// The chart window's layers, one table in drawing order (BuiltInLayers):
// below the EBLs the corrections, notes, dividers and boundaries; then the
// EBLs; above them the waypoints, routes, tidal ports, the wreck search
// circle, tidal diamonds, wrecks and the passage plan; over all of them what
// moves (the active waypoint's flash, targets, the track, the vessel). A
// screen paint, the kept picture (KeptLayerPicture.h) and a print all go
// through the table, paper in the screen's order (what gives way on screen
// gives way on paper, the vessel last); a new layer is one row.
//
// Each row draws from the scene the view hands it (ChartScene.h): the
// program's objects and the chart they are placed on, never the view.
#include <algorithm>
#include <string>
#include <vector>

#include "app/model/ProgramLists.h"
#include "app/ui/ChartScene.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNViewLayers.h"
#include "foundation/ProgramOptions.h"
#include "georef/ChartPrintOptions.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TargetDrawing.h"
#include "navigation/objects/TidalDiamond.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "tide/TideEngine.h"

namespace {

using Stratum = CKeptLayerPicture::Stratum;

// A print scaling set for one layer's print, reset however it ends.
struct PrintScaling {
  explicit PrintScaling(void (*reset)()) : m_reset(reset) {}
  ~PrintScaling() { m_reset(); }
  PrintScaling(const PrintScaling&) = delete;
  PrintScaling& operator=(const PrintScaling&) = delete;
  void (*m_reset)();
};

// The tidal ports of the tide engine, as markers with the program's label
// mode.
int DrawTidalPorts(CDC* dc, CTideEngine& engine, CChartObjectDoc* chart) {
  if (!engine.GetDisplayPorts()) return CZARNView::ChartLayer::kNotShown;
  for (const CTidalPort* port : engine.GetPorts()) {
    if (!port) continue;
    CTidePort marker;
    marker.m_Name = port->m_name;
    marker.m_Position = tagXY{port->m_longitude, port->m_latitude};
    marker.m_nLabelMode = g_ProgramOptions.nTidalPortLabelMode;
    marker.m_bShown = 1;
    marker.Draw(dc, chart, 0);
  }
  return 1;
}

// The shown diamonds with what the display mode asks for, placed through
// the chart's objects (screen or page) and drawn at scale.
int DrawDiamondRecords(CDC* dc, CTidalDiamond* diamonds, CChartObjectDoc* chart, double scale) {
  const int mode = diamonds->GetDisplayMode();
  if (!(mode & (DIAMOND_SHOW | DIAMOND_REALTIME_STREAMS | DIAMOND_SET_AND_DRIFT)))
    return CZARNView::ChartLayer::kNotShown;
  for (TidalDiamondDef& rec : diamonds->Records()) {
    if (rec.m_nShown != 1) continue;
    CPoint p;
    if (chart->GeoToClient(rec.m_Position, &p, false) != 1) continue;
    if (mode & DIAMOND_SHOW) diamonds->DrawDiamond(dc, p.x, p.y, scale, &rec, RGB(255, 0, 255));
    if (mode & DIAMOND_REALTIME_STREAMS)
      diamonds->DrawStreamArrow(dc, p.x, p.y, scale, &rec, RGB(255, 0, 0));
    if (mode & DIAMOND_SET_AND_DRIFT) diamonds->DrawStreamLabel(dc, p.x, p.y, &rec, scale);
  }
  return 1;
}

// On the screen the diamonds grow with the chart's zoom.
int DrawTidalDiamonds(CDC* dc, CTidalDiamond* diamonds, CZARNDoc* doc) {
  const CSize& size = doc->GetSize();
  const double scale = size.cx ? double(doc->GetScaledSize().cx) / size.cx : 1.0;
  return DrawDiamondRecords(dc, diamonds, doc->GetObjectDoc(), scale);
}

// Over the symbols the waypoint and route layers drew: the active
// waypoint's flash, only on a layer and a route that are shown.
int DrawWaypointFlash(CDC* dc, tagProgramLists& lists, CChartObjectDoc* chart) {
  const CWaypointList* waypoints = &lists.waypoints;
  if (waypoints->m_bDisplay)
    for (int i = 1; i <= waypoints->GetCount(); ++i)
      waypoints->GetListItemAt(i)->DrawFlash(dc, chart);
  const CRouteList* routes = &lists.routes;
  if (routes->m_bDisplay)
    for (int r = 1; r <= routes->GetCount(); ++r) {
      const CRoute* route = routes->GetListItemAt(r);
      if (!route->m_bShown) continue;
      for (int p = 1; p <= route->GetCount(); ++p)
        route->GetRouteWaypoint(p)->m_Waypoint.DrawFlash(dc, chart);
    }
  return 1;
}

int DrawEbls(const tagChartScene& scene, CDC* dc, int) {
  const tagXY position = scene.vesselPosition;
  return scene.lists.ebls.Draw(dc, &position, scene.objects, false);
}

int DrawWaypoints(const tagChartScene& scene, CDC* dc, int) {
  return scene.lists.waypoints.Draw(dc, scene.objects, false);
}

void ReadWaypoints(const tagChartScene& scene, CInputSum& sum, const CDC* dc, int) {
  scene.lists.waypoints.SumDrawInputs(sum, dc, scene.objects);
}

int DrawRoutes(const tagChartScene& scene, CDC* dc, int) {
  return scene.lists.routes.Draw(dc, scene.objects, false);
}

void ReadRoutes(const tagChartScene& scene, CInputSum& sum, const CDC* dc, int) {
  scene.lists.routes.SumDrawInputs(sum, dc, scene.objects);
}

int DrawPassagePlan(const tagChartScene& scene, CDC* dc, int) {
  CPassagePlan* plan = scene.passagePlan;
  return plan ? plan->Draw(dc, scene.objects, false) : CZARNView::ChartLayer::kNotShown;
}

// The track's drawing result does not end the picture.
int DrawTrack(const tagChartScene& scene, CDC* dc, int) {
  const tagXY position = scene.vesselPosition;
  scene.lists.track.Draw(dc, scene.objects, false, &position);
  return 1;
}

int DrawVessel(const tagChartScene& scene, CDC* dc, int) {
  return scene.vessel.Draw(dc, scene.objects, 0);
}

int DrawAisTargetThing(const tagChartScene& scene, CDC* dc, int index) {
  CAis* ais = &scene.ais;
  DrawAisTarget(dc, ais->GetpTarget(index), scene.objects, false, ais->GetLabelTargets() ? 1 : 0,
                index == ais->GetActiveTargetIndex() ? 1 : 0);
  return 1;
}

void ReadAisTargetThing(const tagChartScene& scene, CInputSum& sum, const CDC* dc, int index) {
  CAis* ais = &scene.ais;
  ReadAisTargetPicture(dc, ais->GetpTarget(index), false, ais->GetLabelTargets() ? 1 : 0,
                       index == ais->GetActiveTargetIndex() ? 1 : 0)
      .Sum(sum);
}

std::vector<int> AisTargetIndexes(const tagChartScene& scene) {
  std::vector<int> targets;
  for (int i = 0; i < scene.ais.GetNoTargets(); ++i) targets.push_back(i);
  return targets;
}

// Radar targets in the colours of their state; named when "Label ARPA
// Targets" is on.
int DrawArpaTargetThing(const tagChartScene& scene, CDC* dc, int slot) {
  CARPA* arpa = &scene.arpa;
  if (const CTarget* target = arpa->GetTarget(slot))
    DrawTargetSymbol(dc, target, scene.objects, 0, std::string(), arpa->GetLabelTargets());
  return 1;
}

void ReadArpaTargetThing(const tagChartScene& scene, CInputSum& sum, const CDC* dc, int slot) {
  CARPA* arpa = &scene.arpa;
  ReadTargetPicture(dc, arpa->GetTarget(slot), std::string(), arpa->GetLabelTargets()).Sum(sum);
}

std::vector<int> ArpaTargetSlots(const tagChartScene& scene) {
  std::vector<int> taken;
  CARPA& arpa = scene.arpa;
  for (int slot = 0; slot < arpa.GetHighestTargetIndex(); ++slot)
    if (const CTarget* target = arpa.GetTarget(slot); target && target->GetTargetNumber() != -1)
      taken.push_back(slot);
  return taken;
}

std::vector<int> TheVessel(const tagChartScene&) {
  // The model always holds the vessel.
  return std::vector<int>{0};
}

// --- how the layers print: each with its print options' choice and the
// print scaling of its kind of object

// A layer the print options leave off paper.
constexpr int kLeftOff = CZARNView::ChartLayer::kNotShown;

int PrintDividers(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.dividers) return kLeftOff;
  SetDividerPrintScaling(scene.objects, false, o.labelMode);
  PrintScaling reset(&ResetDividerPrintScaling);
  return scene.document->GetDividerList().Draw(dc, scene.objects, false);
}

int PrintBoundaries(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.boundaries) return kLeftOff;
  SetBoundaryPrintScaling(scene.objects, false, o.labelMode);
  PrintScaling reset(&ResetBoundaryPrintScaling);
  return scene.lists.boundaries.Draw(dc, scene.objects, false);
}

int PrintEbls(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.ebls) return kLeftOff;
  const tagXY position = scene.vesselPosition;
  SetEBLPrintScaling(scene.objects, false);
  PrintScaling reset(&ResetEBLPrintScaling);
  return scene.lists.ebls.Draw(dc, &position, scene.objects, false);
}

int PrintWaypoints(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.waypoints) return kLeftOff;
  SetWaypointPrintScaling(scene.objects, false);
  PrintScaling reset(&ResetWaypointPrintScaling);
  return scene.lists.waypoints.Print(dc, scene.objects, false, o.labelMode);
}

int PrintRoutes(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.routes) return kLeftOff;
  SetWaypointPrintScaling(scene.objects, false);
  PrintScaling reset(&ResetWaypointPrintScaling);
  return scene.lists.routes.Print(dc, scene.objects, false, o.labelMode);
}

// On paper with the routes.
int PrintPassagePlan(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  CPassagePlan* plan = scene.passagePlan;
  if (!o.routes || !plan) return kLeftOff;
  SetPassagePlanPrintScaling(scene.objects, false);
  PrintScaling reset(&ResetPassagePlanPrintScaling);
  return plan->Draw(dc, scene.objects, false);
}

int PrintAisTargets(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  CAis* ais = &scene.ais;
  if (!o.targets || ais->GetNoTargets() == 0) return kLeftOff;
  SetTargetPrintScaling(scene.objects, 0);
  const int active = ais->GetActiveTargetIndex();
  for (int i = 0; i < ais->GetNoTargets(); ++i)
    DrawAisTarget(dc, ais->GetpTarget(i), scene.objects, false, ais->GetLabelTargets() ? 1 : 0,
                  i == active ? 1 : 0);
  ResetTargetPrintScaling();
  return 1;
}

int PrintTrack(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.vesselTrack) return kLeftOff;
  const tagXY position = scene.vesselPosition;
  CVesselTrack* track = &scene.lists.track;
  track->SetPrintScaling(scene.objects, false);
  const int result = track->Draw(dc, scene.objects, false, &position);
  track->ResetPrintScaling();
  return result;
}

// The tidal streams on paper: the diamonds with their arrows and set and
// drift as the screen shows them, at the page's pixel scaling.
int PrintTidalStreams(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.tidalStreams) return kLeftOff;
  CChartObjectDoc* chart = scene.objects;
  const double scale =
      std::max(1.0, (chart->GetPrintPixelScalingX() + chart->GetPrintPixelScalingY()) / 2);
  return DrawDiamondRecords(dc, &scene.tidalDiamonds, chart, scale);
}

int PrintVessel(const tagChartScene& scene, CDC* dc, const tagChartPrintOptions& o) {
  if (!o.vessel) return kLeftOff;
  CVessel* vessel = &scene.vessel;
  CChartObjectDoc* chart = scene.objects;
  const uint8_t anchor = vessel->GetShowAnchorAlarm();
  const uint8_t mob = vessel->GetShowManOverboard();
  const uint8_t rings = vessel->GetShowRangeRings();
  vessel->SetShowAnchorAlarm(o.anchorAlarms);
  vessel->SetShowManOverboard(o.manOverboard);
  vessel->SetShowRangeRings(o.vesselRangeRings);
  SetWaypointPrintScaling(chart, false);
  SetTargetPrintScaling(chart, 0);
  const int result = vessel->Print(dc, chart, 0);
  ResetTargetPrintScaling();
  ResetWaypointPrintScaling();
  vessel->SetShowAnchorAlarm(anchor);
  vessel->SetShowManOverboard(mob);
  vessel->SetShowRangeRings(rings);
  return result;
}

}  // namespace

// The chart's layers, in drawing order.
std::vector<CZARNView::ChartLayer> CZARNView::BuiltInLayers() {
  using Layer = ChartLayer;
  return {
      // Below the EBLs.
      {.name = "corrections",
       .stratum = Stratum::kLower,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return scene.lists.corrections.Draw(dc, scene.objects, false); },
       .printed = false},
      {.name = "notes",
       .stratum = Stratum::kLower,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return scene.lists.notes.Draw(dc, scene.objects, false); },
       .printed = false},
      {.name = "dividers",
       .stratum = Stratum::kLower,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return scene.document->GetDividerList().Draw(dc, scene.objects, false); },
       .print = PrintDividers},
      {.name = "boundaries",
       .stratum = Stratum::kLower,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return scene.lists.boundaries.Draw(dc, scene.objects, false); },
       .print = PrintBoundaries},
      // Drawn on every paint: while an EBL is drawn the upper layers are not
      // kept.
      {.name = "ebls", .stratum = Stratum::kBetween, .draw = DrawEbls, .print = PrintEbls},
      // Above the EBLs and under every waypoint, route, target and the
      // vessel: the marks that give way where symbols crowd.
      {.name = "tidal ports",
       .stratum = Stratum::kUpper,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return DrawTidalPorts(dc, scene.tideEngine, scene.objects); },
       .printed = false},
      // --- wreck search circle (never named)
      {.stratum = Stratum::kUpper,
       .draw =
           [](const tagChartScene& scene, CDC* dc, int) {
             scene.drawWreckSearchCircle(dc);
             return 1;
           },
       .printed = false},
      {.name = "tidal diamonds",
       .stratum = Stratum::kUpper,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return DrawTidalDiamonds(dc, &scene.tidalDiamonds, scene.document); },
       .print = PrintTidalStreams},
      // --- wreck layer
      {.name = "wrecks",
       .stratum = Stratum::kUpper,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return scene.drawWrecks(dc) ? 1 : Layer::kNotShown; },
       .printed = false},
      // Above the EBLs; the waypoints and routes, thousands of them, summed
      // by what their drawing reads.
      {.name = "waypoints",
       .stratum = Stratum::kUpper,
       .draw = DrawWaypoints,
       .read = ReadWaypoints,
       .print = PrintWaypoints},
      {.name = "routes",
       .stratum = Stratum::kUpper,
       .draw = DrawRoutes,
       .read = ReadRoutes,
       .print = PrintRoutes},
      {.name = "passage plan",
       .stratum = Stratum::kUpper,
       .draw = DrawPassagePlan,
       .print = PrintPassagePlan},
      // What moves, thing by thing over the kept picture.
      {.stratum = Stratum::kMoving,
       .draw = [](const tagChartScene& scene, CDC* dc,
                  int) { return DrawWaypointFlash(dc, scene.lists, scene.objects); },
       .printed = false},
      {.name = "ais targets",
       .stratum = Stratum::kMoving,
       .draw = DrawAisTargetThing,
       .read = ReadAisTargetThing,
       .things = AisTargetIndexes,
       .print = PrintAisTargets},
      {.name = "arpa targets",
       .stratum = Stratum::kMoving,
       .draw = DrawArpaTargetThing,
       .read = ReadArpaTargetThing,
       .things = ArpaTargetSlots,
       .printed = false},
      {.name = "vessel track", .stratum = Stratum::kMoving, .draw = DrawTrack, .print = PrintTrack},
      {.name = "vessel",
       .stratum = Stratum::kMoving,
       .draw = DrawVessel,
       .things = TheVessel,
       .namedWhenEmpty = false,
       .print = PrintVessel},
  };
}

std::vector<CZARNView::ChartLayer>& CZARNView::Layers() {
  static std::vector<ChartLayer> table = BuiltInLayers();
  return table;
}
