#include "app/ui/tools/EblTool.h"

#include <cfloat>

#include "app/StartupGlobals.h"
#include "app/ui/ChartTools.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "controls/MyMessageBox.h"
#include "foundation/DateTime.h"
#include "foundation/Geodesy.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/MessageBoxStyles.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

void CEblTool::OnMouseDown(CZARNView&, CPoint, const tagXY* position) {
  CEBLList* ebls = CMainFrame::GetEBLList();
  const int n = ebls->GetEditingIndex();
  const int count = ebls->GetPointCount(n);
  tagEBLPoint last;
  if (position && count > 0 && ebls->GetPoint(&last, count, n) == 1) {
    last.position = *position;
    ebls->SetPoint(&last, count, n);
    ebls->AddPoint(&last, n);
  }
  UpdateAllChartViews(0);
}

bool CEblTool::OnMove(CZARNView&, CPoint, const tagXY& position) {
  CEBLList* ebls = CMainFrame::GetEBLList();
  const int n = ebls->GetEditingIndex();
  const int count = ebls->GetPointCount(n);
  tagEBLPoint last;
  if (count > 0 && ebls->GetPoint(&last, count, n) == 1) {
    last.position = position;
    ebls->SetPoint(&last, count, n);
  }
  return true;
}

bool CEblTool::OnFinish(CZARNView&) {
  EndEblBuilding();
  return EndTool();
}

void CEblTool::OnCancel(CZARNView&) {
  // As a double click would end it.
  EndEblBuilding();
  UpdateAllChartViews(0);
}

void CEblTool::EndEblBuilding() {
  CEBLList* ebls = CMainFrame::GetEBLList();
  const int n = ebls->GetEditingIndex();
  if (n <= 0) return;
  const int count = ebls->GetPointCount(n);
  ebls->SetEditing(0, n);
  // The trailing point followed the cursor; an EBL keeps two points besides.
  if (count > 2)
    ebls->RemovePoint(count, n);
  else
    ebls->RemoveAt(n);
}
