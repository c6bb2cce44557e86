#pragma once
// What the chart window's layers draw from: the program's objects, the chart
// they are drawn on and the view's own drawings, made by the view for a
// paint or a print and handed to each row of the layer table
// (ZARNViewLayers.h). A row reads this alone, never the view.
#include <functional>

#include "foundation/Geometry.h"

class CAis;
class CARPA;
class CChartObjectDoc;
class CDC;
class CPassagePlan;
class CTidalDiamond;
class CTideEngine;
class CVessel;
class CZARNDoc;
struct tagProgramLists;

struct tagChartScene {
  // The program's objects.
  tagProgramLists& lists;
  CVessel& vessel;
  CAis& ais;
  CARPA& arpa;
  CTideEngine& tideEngine;
  CTidalDiamond& tidalDiamonds;
  // None when no passage plan is open.
  CPassagePlan* passagePlan;
  // The chart document (its dividers and zoom) and its objects, through
  // which everything is placed on the screen or the page.
  CZARNDoc* document;
  CChartObjectDoc* objects;
  // Where the vessel is (no value when there is none).
  tagXY vesselPosition;
  // The view's wreck search circle and wrecks; the wrecks answer false when
  // not shown.
  std::function<void(CDC* dc)> drawWreckSearchCircle;
  std::function<bool(CDC* dc)> drawWrecks;
};
