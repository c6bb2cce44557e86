#include "app/ui/ProgramHooks.h"

#include "app/options/ui/ProgramOptionsSheet.h"
#include "app/ui/MainFrame.h"
#include "app/ui/dialogs/RestoreDefaultsSelectDlg.h"
#include "dialogs/ui/DialogHooks.h"
#include "properties/ui/BoundaryProperties.h"
#include "properties/ui/WaypointProperties.h"

void InstallProgramHooks(CMainFrame* frame) {
  if (!frame) {
    SetPropertySheetHooks({});
    SetRestoreDefaultsSelectFunction({});
    return;
  }
  tagPropertySheetHooks hooks;
  hooks.waypoint = [frame](CWaypoint* waypoint, char* changed, char* positionChanged) {
    uint8_t edited = 0, moved = 0;
    const int result = DisplayWaypointProperties(waypoint, &edited, &moved, frame->GetLock());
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
  SetPropertySheetHooks(hooks);
  SetRestoreDefaultsSelectFunction([](int* mask, CWnd* parent) {
    return ShowRestoreDefaultsSelectDlg(mask, parent ? parent->GetWidget() : nullptr);
  });
}
