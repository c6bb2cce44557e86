#include "app/ui/tools/WreckAreaTool.h"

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

void CWreckAreaTool::OnMouseDown(CZARNView& view, CPoint point, const tagXY* position) {
  if (m_mode == kCentre)
    view.WreckAreaToolDown(point);
  else
    CChartTool::OnMouseDown(view, point, position);
}

bool CWreckAreaTool::OnMove(CZARNView& view, CPoint point, const tagXY& position) {
  // The radius follows the cursor; the circle is drawn by the view.
  if (m_mode == kRadius) view.WreckAreaToolMove(point, position);
  return false;
}

void CWreckAreaTool::OnMouseUp(CZARNView& view, CPoint, bool) {
  if (m_mode == kRadius) view.WreckAreaToolUp();
}

void CWreckAreaTool::OnCancel(CZARNView& view) { view.CancelWreckAreaTool(); }
