#pragma once
// Drawing helpers shared by the measuring objects on the chart (dividers,
// electronic bearing lines): lines split to the chart, their picking, and a
// one-pixel frame.
#include "foundation/Geometry.h"
#include "platform/core/DC.h"

class CChartObjectDoc;

// Draws the pieces of the line from -> to that lie on the chart, their ends
// converted without the on-chart check. The result of the split (1, or -1).
int DrawChartLine(CDC* dc, CChartObjectDoc* doc, const tagXY& from, const tagXY& to);
// True when point lies within tolerance pixels of a piece of the line.
bool ChartLineNear(const CPoint& point, CChartObjectDoc* doc, const tagXY& from, const tagXY& to,
                   int tolerance);
// A one-pixel frame inside the rectangle in the selected pen.
void FrameRectOutline(CDC* dc, const CRect& r);
