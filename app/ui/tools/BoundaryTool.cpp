#include "app/ui/tools/BoundaryTool.h"

#include "app/model/ProgramModel.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"

int CBoundaryTool::Start(CProgramModel& model, const tagXY& position) {
  CBoundaryList* boundaries = &model.Lists().boundaries;
  CBoundary boundary;
  boundaries->MakeUniqueBoundaryName(boundary.m_sName);
  CBoundaryMark mark;
  CBoundary::InitialiseMark(mark);
  boundary.MakeUniqueMarkName(mark.m_sName);
  mark.m_nLabelMode = g_ProgramOptions.nBoundaryLabelMode;
  mark.m_Position = position;
  if (boundary.AddMark(mark) != 1 || boundaries->AddBoundary(boundary) != 1) return -1;
  SetChartToolState(CHART_TOOL_NEW_BOUNDARY);
  return 1;
}

void CBoundaryTool::OnMouseDown(CChartToolView& view, CPoint, const tagXY* position) {
  CBoundaryList* boundaries = &Lists(view).boundaries;
  CObjectEdit<CBoundary> boundary = boundaries->Edit(boundaries->GetCount());
  if (boundary && position) {
    if (CObjectEdit<CBoundaryMark> last = boundary->EditMark(boundary->GetCount()))
      last->m_Position = *position;
    CBoundaryMark mark;
    CBoundary::InitialiseMark(mark);
    boundary->MakeUniqueMarkName(mark.m_sName);
    mark.m_nLabelMode = g_ProgramOptions.nBoundaryLabelMode;
    mark.m_Position = *position;
    boundary->AddMark(mark);
    boundary.Commit();
  } else {
    boundary.Unchanged();
  }
  RedrawViews(view);
}

bool CBoundaryTool::OnMove(CChartToolView& view, CPoint, const tagXY& position) {
  CBoundaryList* boundaries = &Lists(view).boundaries;
  CObjectEdit<CBoundary> boundary = boundaries->Edit(boundaries->GetCount());
  if (CObjectEdit<CBoundaryMark> mark =
          boundary ? boundary->EditMark(boundary->GetCount()) : CObjectEdit<CBoundaryMark>())
    mark->m_Position = position;
  else
    boundary.Unchanged();
  return true;
}

bool CBoundaryTool::OnFinish(CChartToolView& view) {
  EndBoundaryBuilding(Lists(view));
  return EndTool(view);
}

void CBoundaryTool::OnCancel(CChartToolView& view) {
  // As a double click would end it.
  EndBoundaryBuilding(Lists(view));
  RedrawViews(view);
}

void CBoundaryTool::EndBoundaryBuilding(tagProgramLists& lists) {
  CBoundaryList* boundaries = &lists.boundaries;
  const int n = boundaries->GetCount();
  const CBoundary* boundary = boundaries->GetBoundary(n);
  if (!boundary) return;
  // The trailing mark followed the cursor; a boundary keeps three marks besides.
  const int count = boundary->GetCount();
  boundaries->Edit(n)->RemoveMark(count);
  if (count - 1 <= 2) boundaries->RemoveBoundary(n);
}
