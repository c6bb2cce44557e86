#pragma once
// Drawing and picking of plotted targets (AIS, radar) on a chart: a triangle
// pointing along the heading (or the course over ground), with the target's
// name below it, and the print scaling of target drawing.
//
// A target whose heading and course are both unknown has no orientation:
// it is drawn and picked as a circle about its position.
//
// Threads: window thread only.
#include <cstdint>
#include <string>

#include "foundation/Geometry.h"
#include "foundation/InputSum.h"
#include "platform/core/DC.h"

class CAisTarget;
class CTarget;
class CChartObjectDoc;

// A target's picture is drawn from one value and from nothing else: the
// target and the program's drawing state read by ReadTargetPicture. A kept
// picture's sum runs over the same value; Sum names every field (a field
// added fails to compile until it is summed).
struct tagTargetPicture {
  bool drawn = false;  // a valid target with a known position
  tagXY position{0, 0};
  bool oriented = false;  // a heading or a course over ground is known
  double angle = 0;       // of the triangle's point, radians
  int symbolSize = 0;
  int scaleX = 1, scaleY = 1;  // the print scaling
  CPen pen;                    // the outline, through the palette
  COLORREF fill = 0;           // through the palette
  bool label = false;
  std::string labelText;
  CFont labelFont;
  COLORREF labelColour = 0;  // through the palette for the dc drawn on
  void Sum(CInputSum& sum) const;
};

// The picture of a target drawn on dc (null: the screen) in its own colour;
// identity as for DrawTargetLabel; no label when label is false.
tagTargetPicture ReadTargetPicture(const CDC* dc, const CTarget* target,
                                   const std::string& identity = "", bool label = true);
// An AIS target's as DrawAisTarget draws it: nothing with skip set, in the
// active or normal colour, labelled by name (the MMSI while the name is not
// known) when labelTargets is set.
tagTargetPicture ReadAisTargetPicture(const CDC* dc, const CAisTarget* target, bool skip,
                                      uint8_t labelTargets, uint8_t active);
// 1, also when nothing is drawn (a target not drawn or off the chart).
int DrawTargetPicture(CDC* dc, CChartObjectDoc* doc, const tagTargetPicture& picture);

// 1 with the client point and the three triangle points; 0 when the target
// is null, its position is unknown, noDraw is set, the position is off the
// chart or the target has no orientation.
int GetTargetSymbolPoints(const CTarget* target, CPoint* client, CPoint points[3],
                          CChartObjectDoc* doc, int noDraw);
bool HitTestTargetSymbol(const CTarget* target, const CPoint* client, CChartObjectDoc* doc,
                         int noDraw);
// 1; also 1 (nothing drawn) for a target that is not shown. The fill and
// the outline go through the palette; identity as for DrawTargetLabel; the
// label is left out when label is false.
int DrawTargetSymbol(CDC* dc, const CTarget* target, CChartObjectDoc* doc, int noDraw,
                     const std::string& identity = "", bool label = true);
// The name centred below the client point; an unnamed target ("n/a") shows
// its identity text (an AIS target's MMSI) when that has 1 to 11 characters.
// The text is 9 points at the screen's resolution times the print scale, as
// the other chart labels are, so a printed label has their size on paper.
// With a label placer current, the label goes to it (beside symbol, the
// target's box, with the priority given) rather than being drawn at once.
void DrawTargetLabel(CDC* dc, const CTarget* target, const CPoint* client,
                     const std::string& identity = "", const CRect* symbol = nullptr,
                     int priority = 1);

void SetTargetPrintScaling(CChartObjectDoc* doc, int skip);
void ResetTargetPrintScaling();
int GetTargetPrintScaleX();
int GetTargetPrintScaleY();

// An AIS target of the instrument library on the chart. Drawing gives the
// target its fill colour first: cyan, or yellow for the active target (the
// colour stays in the record); nothing is drawn or recoloured for a null or
// invalid target, with skip set, or when its position is off the chart. The
// label (the MMSI while the name is not known) is drawn when labelTargets is
// set: the AIS decoder's "Label Targets" setting. Always 0.
int DrawAisTarget(CDC* dc, CAisTarget* target, CChartObjectDoc* doc, bool skip,
                  uint8_t labelTargets, uint8_t active);
// False for a null or invalid target; else whether the point lies inside its
// symbol.
bool HitTestAisTarget(const CAisTarget* target, const CPoint* client, CChartObjectDoc* doc,
                      bool skip);
