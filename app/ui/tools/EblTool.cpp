/*
 * Builds an EBL point by point in the model's list. The line under construction is found again
 * through its editing mark, not through a variable of the tool. Its last point is provisional:
 * OnMove overwrites it, a click fixes it and adds another, and EndEblBuilding removes it at the
 * end.
 */
#include "app/ui/tools/EblTool.h"

#include "app/model/ProgramModel.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/EBL.h"

int CEblTool::Start(CProgramModel& model, bool vesselAttached) {
  CEBLList* ebls = &model.Lists().ebls;
  const tagEBLPoint empty;
  int rc = ebls->AddNew();
  const int n = ebls->GetCount();
  if (rc == 1) {
    ebls->SetEditing(1, n);
    ebls->SetSailingMethod(g_ProgramOptions.nRblCmpMode, n);
    ebls->SetVesselAttached(vesselAttached ? 1 : 0, n);
    // Stops at the first failure. If the second point of a vessel line gives -1, the whole line is
    // removed, -1 is returned and the tool state is untouched.
    for (int i = 0; i < (vesselAttached ? 2 : 1) && rc == 1; ++i) rc = ebls->AddPoint(&empty, n);
    if (rc != 1) ebls->RemoveAt(n);
  }
  if (rc == 1)
    SetChartToolState(vesselAttached ? CHART_TOOL_EBL_FROM_VESSEL : CHART_TOOL_EBL_FIXED);
  return rc;
}

void CEblTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  CEBLList* ebls = &Lists(view).ebls;
  const int n = ebls->GetEditingIndex();
  const int count = ebls->GetPointCount(n);
  tagEBLPoint last;
  if (position && count > 0 && ebls->GetPoint(&last, count, n) == 1) {
    last.position = *position;
    ebls->SetPoint(&last, count, n);
    // The copy becomes the new trailing point: with 3 points, a click fixes point 3 and adds point
    // 4 at the same place, which the next move carries off.
    ebls->AddPoint(&last, n);
  }
  RedrawViews(view);
}

bool CEblTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  CEBLList* ebls = &Lists(view).ebls;
  const int n = ebls->GetEditingIndex();
  const int count = ebls->GetPointCount(n);
  tagEBLPoint last;
  if (count > 0 && ebls->GetPoint(&last, count, n) == 1) {
    last.position = position;
    ebls->SetPoint(&last, count, n);
  }
  return true;
}

bool CEblTool::OnFinish(CChartToolView& view) {
  // Must come before EndTool, whose redraw then shows the finished line.
  EndEblBuilding(Lists(view));
  return EndTool(view);
}

void CEblTool::OnCancel(CChartToolView& view) {
  // As a double click would end it.
  EndEblBuilding(Lists(view));
  RedrawViews(view);
}

void CEblTool::EndEblBuilding(tagProgramLists& lists) {
  CEBLList* ebls = &lists.ebls;
  const int n = ebls->GetEditingIndex();
  // Without a line being edited there is nothing to end, so a repeated call does no harm.
  if (n <= 0) return;
  const int count = ebls->GetPointCount(n);
  ebls->SetEditing(0, n);
  // The trailing point followed the cursor; an EBL keeps two points besides.
  if (count <= 2) {
    ebls->RemoveAt(n);
    return;
  }
  ebls->RemovePoint(count, n);
  // A double click's first press placed a point where the last one already
  // was: a leg of no length is no leg.
  for (int last = count - 1; last > 2; --last) {
    tagEBLPoint a, b;
    if (ebls->GetPoint(&a, last - 1, n) != 1 || ebls->GetPoint(&b, last, n) != 1) break;
    if (a.position.x != b.position.x || a.position.y != b.position.y) break;
    ebls->RemovePoint(last, n);
  }
}
