#pragma once
// The route database as a sortable list: properties, display, activation as
// the followed route, add, remove and export of one route to the GPS
// receiver.
#include "dialogs/ui/DatabaseListDlg.h"

class CRouteList;
class CRoute;
class CRouteRunState;
class CPassagePlan;
class CWaypointList;
class CVessel;
class CGPS;
class CComPort;
class CPrinterSettings;

class CRteListDlg : public CDatabaseListDlg {
  Q_OBJECT
 public:
  static constexpr int kListId = 1071;

  explicit CRteListDlg(QWidget* parent = nullptr);
  ~CRteListDlg() override;
  void SetData(CRouteList* routes, CPassagePlan** currentPlan, CWaypointList* waypoints,
               CVessel* vessel, void* tideData, CGPS* gps, CComPort* port, int* sortState,
               CPrinterSettings* printer);

  void OnProperties();
  void OnDisplay();
  void OnActivate();
  void OnAdd();
  void OnRemove();
  void OnExportToGps();
  void UpdateButtons() override;

 protected:
  bool OnInitDialog() override;
  bool RowTexts(int index, std::vector<std::string>* texts) const override;
  void ContextMenu() override;

 private:
  void RefreshActiveColumn();
  void UpdateButtonCaptions(int index);
  bool CanActivate(const CRoute* route) const;
  void Deactivate(CRouteRunState route);

  CRouteList* m_pRoutes = nullptr;
  CPassagePlan** m_ppPlan = nullptr;
  CWaypointList* m_pWaypoints = nullptr;
  CVessel* m_pVessel = nullptr;
  CGPS* m_pGps = nullptr;
  CComPort* m_pPort = nullptr;
  QPushButton* m_properties = nullptr;
  QPushButton* m_display = nullptr;
  QPushButton* m_activate = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_export = nullptr;
};

void ShowRteListDlg(CRouteList* routes, CPassagePlan** currentPlan, CWaypointList* waypoints,
                    CVessel* vessel, void* tideData, CGPS* gps, CComPort* port, int* sortState,
                    CPrinterSettings* printer);
