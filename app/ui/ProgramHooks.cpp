#include "app/ui/ProgramHooks.h"

#include <cctype>

#include "app/model/ProgramModel.h"
#include "app/options/ui/ProgramOptionsSheet.h"
#include "app/ui/ChartTools.h"
#include "app/ui/CommandHost.h"
#include "app/ui/dialogs/RestoreDefaultsSelectDlg.h"
#include "chartframework/MapolinChart.h"
#include "dialogs/ui/DialogHooks.h"
#include "foundation/AppInfo.h"
#include "foundation/ChartCorrectionFile.h"
#include "foundation/ChartInstall.h"
#include "platform/qt/MDIFrameWnd.h"
#include "properties/ui/BoundaryProperties.h"
#include "properties/ui/RouteProperties.h"
#include "properties/ui/WaypointProperties.h"
#include "widgets/ChartInstallMessages.h"

void InstallProgramHooks(CCommandHost* host) {
  if (!host) {
    SetPropertySheetHooks({});
    SetRestoreDefaultsSelectFunction({});
    SetChartMessageFunction(nullptr);
    SetChartInstallCheck(nullptr);
    return;
  }
  // The installation checks each chart with the load of the chart windows:
  // a chart that would not open is not installed, and the report says why.
  SetChartInstallCheck([](const std::string& file, const std::string& number, std::string* why) {
    CMapolinChart chart;
    const int result = chart.LoadChart(file);
    if (result == 1) return 1;
    std::string reason = chart.GetStatusText();
    if (reason.empty()) FormatChartErrorMessage(result, number, reason);
    // The file is named as the folio names it ("Charts/7001/7001.GTX"), not
    // by the folder it was unpacked into.
    std::string lower = file;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t charts = lower.rfind("/charts/");
    const std::string name = charts == std::string::npos ? file : file.substr(charts + 1);
    for (size_t at = reason.find(file); at != std::string::npos; at = reason.find(file, at))
      reason.replace(at, file.size(), name);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    if (why) *why = reason;
    return result == 0 ? CHART_ERROR_INVALID_FILE : result;
  });
  // The chart installation's refusals and failures appear as error boxes.
  InstallChartMessageBox();
  // Chart notes and corrections are looked for in the program's data, never
  // in folders named relative to the working folder.
  SetChartCorrectionFolders(GetAppDataFolder() + "Charts", GetAppDataFolder() + "Corrections");
  tagPropertySheetHooks hooks;
  CProgramModel* model = &host->Model();
  CMDIFrameWnd* frame = host->Window();
  CChartViewHost* views = &host->ChartViews();
  hooks.waypoint = [model](CWaypoint* waypoint, char* changed, char* positionChanged) {
    uint8_t edited = 0, moved = 0;
    const int result = DisplayWaypointProperties(waypoint, &edited, &moved, &model->Lock());
    if (changed) *changed = char(edited);
    if (positionChanged) *positionChanged = char(moved);
    return result;
  };
  hooks.boundary = [frame](CBoundary* boundary, CBoundaryList* list, char* changed,
                           QWidget* parent) {
    uint8_t edited = 0;
    auto* owner = dynamic_cast<CWnd*>(parent);  // a dialog of ours is both
    const int result = DisplayBoundaryProperties(boundary, list, &edited, owner ? owner : frame);
    if (changed) *changed = char(edited);
    return result;
  };
  hooks.route = [views](CRoute* route, int number, char* changed, QWidget* parent) {
    // The frame's objects as they are when the sheet opens (the ports come
    // with the start-up, after the hooks).
    bool written = false;
    const int answer = ShowRouteSheet(views, route, number, &written, parent);
    if (changed) *changed = written ? 1 : 0;
    return answer;
  };
  hooks.setPassagePlan = [model](CPassagePlan* plan) { model->PassagePlan() = plan; };
  SetPropertySheetHooks(hooks);
  SetRestoreDefaultsSelectFunction([](int* mask, CWnd* parent) {
    return ShowRestoreDefaultsSelectDlg(mask, parent ? parent->GetWidget() : nullptr);
  });
}
