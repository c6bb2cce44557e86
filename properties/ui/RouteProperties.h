#pragma once
// The route property sheet: General (name, colour, deviation tolerance,
// sailing method, flags, description), Waypoints (the points with their
// legs: properties, activation, add, insert, remove, reverse, print, export
// to the GPS) and Passage Planning (the plan against the tidal streams with
// the best departure, shown and printed). The pages edit a working copy;
// on OK the route, the vessel's active route and the frame's current plan
// are brought up to date.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "properties/FieldValues.h"
#include "properties/ui/ObjectPage.h"

class CRoute;
class CRouteList;
class CWaypointList;
class CVessel;
class CTidalDiamond;
class CGPS;
class CComPort;
class CPrinterSettings;
class CPassagePlan;
class CListCtrl;
class CSortedList;
class CColourPickerComboEx;
class CEditReal;
class CWnd;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

enum : int {
  IDC_RTE_NAME = 1072,
  IDC_RTE_COLOUR = 210,
  IDC_RTE_TOLERANCE = 1079,
  IDC_RTE_RHUMBLINE = 1077,
  IDC_RTE_GREAT_CIRCLE = 1078,
  IDC_RTE_LEG_LABELS = 462,
  IDC_RTE_AUTO_ADVANCE = 464,
  IDC_RTE_DESCRIPTION = 202,
  IDC_RTE_WAYPOINTS = 1070,
  IDC_RTE_PROPERTIES = 352,
  IDC_RTE_ACTIVATE = 1069,
  IDC_RTE_ADD = 200,
  IDC_RTE_REMOVE = 198,
  IDC_RTE_PRINT = 353,
  IDC_RTE_REVERSE = 354,
  IDC_RTE_EXPORT = 355,
  IDC_PLAN_DEPARTURE = 4046,
  IDC_PLAN_ETR = 4047,
  IDC_PLAN_DISTANCE = 4048,
  IDC_PLAN_TIME = 4051,
  IDC_PLAN_SPEED = 5223,
  IDC_PLAN_GAIN = 4052,
  IDC_PLAN_LIST = 6022,
  IDC_PLAN_CALCULATE = 6021,
};

// What the sheet needs of the main frame besides its objects: its lock
// (taken for every change of the vessel's active waypoint or route), the
// chart views' update and the route alarms' acknowledgement. Each may be
// empty.
struct tagRouteSheetFrame {
  std::mutex* lock = nullptr;
  std::function<void()> updateAllChartViews;
  std::function<void(bool)> setRouteAlarmsAcknowledged;
};

// The state the three pages share with the sheet function.
struct tagRouteSheetState {
  CRoute* copy = nullptr;
  CPassagePlan** currentPlan = nullptr;
  CWaypointList* waypoints = nullptr;
  CVessel* vessel = nullptr;
  CTidalDiamond* diamonds = nullptr;
  CGPS* gps = nullptr;
  CComPort* port = nullptr;
  CPrinterSettings* printer = nullptr;
  CRouteList* routes = nullptr;
  int routeNumber = -1;
  tagRouteSheetFrame frame;
  uint8_t generalChanged = 0;
  uint8_t waypointsChanged = 0;
  uint8_t planChanged = 0;
  uint8_t activationUsed = 0;
  // Runs f with the frame's lock held (when there is one).
  template <class F>
  void Locked(F&& f) {
    if (frame.lock) {
      std::lock_guard<std::mutex> guard(*frame.lock);
      f();
    } else {
      f();
    }
  }
  // The copy's plan goes, and the frame's current plan with it.
  void DiscardPlan();
};

class CRouteGeneralPP : public CObjectPage {
  Q_OBJECT
 public:
  CRouteGeneralPP();
  void SetData(CRoute* route, uint8_t* changed);
  bool OnInitDialog() override;
  bool OnKillActive() override;

  void OnChangeName();
  void OnChangeTolerance();
  void OnKillFocusName();
  void OnGreatCircle();
  void OnRhumbline();
  void UpdateChangedFlag();

 private:
  CFieldValues ComputeChecksum() const;
  CRoute* m_pRoute = nullptr;
  uint8_t* m_pChanged = nullptr;
  std::string m_sOpenedName;
  uint8_t m_bEarlierChange = 0;
  CFieldValues m_opened;
  QLineEdit* m_pName;
  CColourPickerComboEx* m_pColour;
  CEditReal* m_pTolerance;
  QRadioButton* m_pRhumb;
  QRadioButton* m_pGreatCircle;
  QCheckBox* m_pLegLabels;
  QCheckBox* m_pAutoAdvance;
  QPlainTextEdit* m_pDescription;
};

class CRouteWaypointsPP : public CObjectPage {
  Q_OBJECT
 public:
  CRouteWaypointsPP();
  ~CRouteWaypointsPP() override;
  void SetData(tagRouteSheetState* state);
  bool OnInitDialog() override;

  void OnProperties();
  void OnActivate();
  void OnAdd();
  void OnRemove();
  void OnReverse();
  // printer: the given printer without the print dialog (tests), else the
  // dialog's.
  void OnPrint(QPrinter* printer = nullptr);
  void OnExportToGps();
  void OnSelectionChanged();
  void InsertWaypointAt(int n);
  QMenu* CreateContextMenu();
  CListCtrl* GetList() const { return m_pList; }
  std::string CellText(int row, int col) const;

 private:
  void SetListRow(int i, bool insert);
  void RefreshAllRows();
  void UpdateActivateCaption(bool active);
  bool CanActivate() const;
  bool GpsFree() const;
  std::vector<int> SelectedRows() const;
  void Measure(int col, const std::string& text);
  void ApplyColumnWidths();
  tagRouteSheetState* m_pState = nullptr;
  int m_nColumnWidth[6] = {40, 40, 40, 40, 40, 40};
  std::vector<std::string> m_headings;
  CListCtrl* m_pList;
  std::unique_ptr<CSortedList> m_pRows;
  QPushButton* m_pProperties;
  QPushButton* m_pActivate;
  QPushButton* m_pAdd;
  QPushButton* m_pRemove;
  QPushButton* m_pPrint;
  QPushButton* m_pReverse;
  QPushButton* m_pExport;
};

class CRoutePassagePlanningPP : public CObjectPage {
  Q_OBJECT
 public:
  CRoutePassagePlanningPP();
  void SetData(tagRouteSheetState* state);
  bool OnInitDialog() override;
  bool OnSetActive() override;
  int FillList();
  void ClearList();
  void OnCalculate();
  void OnPrint(QPrinter* printer = nullptr);
  CListCtrl* GetList() const { return m_pList; }

 private:
  void ShowNoPlan();
  tagRouteSheetState* m_pState = nullptr;
  std::vector<int> m_widths;
  QLabel* m_pValues[6];
  CListCtrl* m_pList;
  QPushButton* m_pPrint;
  QPushButton* m_pCalculate;
};

// Returns IDOK or IDCANCEL. currentPlan: the frame's current plan pointer,
// replaced on a write-back; changed: 1 when the route was written back.
// routeNumber: the route's 1-based number in routes (count + 1 when new).
int DisplayRouteProperties(CRoute* route, CPassagePlan** currentPlan, CWaypointList* waypoints,
                           CVessel* vessel, CTidalDiamond* diamonds, CGPS* gps, CComPort* port,
                           uint8_t* changed, CPrinterSettings* printer, CRouteList* routes,
                           int routeNumber, CWnd* parent,
                           const tagRouteSheetFrame& frame = tagRouteSheetFrame());

// The frame's objects the database lists' route hook opens the sheet with.
struct tagRouteSheetContext {
  CPassagePlan** currentPlan = nullptr;
  CWaypointList* waypoints = nullptr;
  CVessel* vessel = nullptr;
  CTidalDiamond* diamonds = nullptr;
  CGPS* gps = nullptr;
  CComPort* port = nullptr;
  CPrinterSettings* printer = nullptr;
  CRouteList* routes = nullptr;
  tagRouteSheetFrame frame;
};
// The route sheet in the form of the database lists' hook
// (tagPropertySheetHooks::route).
std::function<int(CRoute*, int, char*, QWidget*)> RouteSheetHook(tagRouteSheetContext context);
