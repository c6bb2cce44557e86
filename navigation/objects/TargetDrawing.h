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

#include "foundation/InputSum.h"
#include "platform/core/DC.h"

class CAisTarget;
class CTarget;
class CChartObjectDoc;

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
// label flag is accepted and not used: the label is always drawn (the MMSI
// while the name is not known). Always 0.
int DrawAisTarget(CDC* dc, CAisTarget* target, CChartObjectDoc* doc, bool skip,
                  uint8_t labelTargets, uint8_t active);
// Sum up everything DrawTargetSymbol (with that identity and label flag)
// and DrawAisTarget read of the target and of the program's drawing state:
// two equal sums draw the same in the same view and palette.
void SumTargetDrawInputs(CInputSum& sum, const CTarget* target, const std::string& identity,
                         bool label);
void SumAisTargetDrawInputs(CInputSum& sum, const CAisTarget* target, bool skip, uint8_t active);
// False for a null or invalid target; else whether the point lies inside its
// symbol.
bool HitTestAisTarget(const CAisTarget* target, const CPoint* client, CChartObjectDoc* doc,
                      bool skip);
