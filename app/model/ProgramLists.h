#pragma once
// The program-wide object lists: boundaries, bearing lines, waypoints,
// routes, chart corrections, chart notes and the vessel's track. They are
// built on first use and destroyed once at process exit in the reverse
// order, so chart windows that outlive the main frame and code that runs
// without one reach them all the same.
//
// Threads: window thread only; the port readers and the active-waypoint
// thread reach the routes and waypoints under the model's lock.
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"

struct tagProgramLists {
  CBoundaryList boundaries;
  CEBLList ebls;
  CWaypointList waypoints;
  CRouteList routes;
  CChartCorrectionList corrections;
  CChartNoteList notes;
  CVesselTrack track;
};

// The program's lists (one set for the process).
tagProgramLists& ProgramLists();
