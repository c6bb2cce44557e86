#pragma once
// The route database as a sortable list: properties, display, activation as
// the followed route, add, remove and export of one route to the GPS
// receiver.
#include <memory>

#include "platform/qt/Dialog.h"

class CRouteList;
class CRoute;
class CPassagePlan;
class CWaypointList;
class CVessel;
class CGPS;
class CComPort;
class CPrinterSettings;
class CListCtrl;
class CSortedList;
class QPushButton;

class CRteListDlg : public CDialog {
  Q_OBJECT
 public:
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
  void UpdateButtons();
  CSortedList* List() const { return m_list.get(); }

 protected:
  bool OnInitDialog() override;
  void hideEvent(QHideEvent* event) override;

 private:
  int FillListRow(int index, bool insert);
  void RefreshActiveColumn();
  void UpdateButtonCaptions(int index);
  bool CanActivate(const CRoute* route) const;
  void Deactivate(CRoute* route);
  void ContextMenu();

  CRouteList* m_pRoutes = nullptr;
  CPassagePlan** m_ppPlan = nullptr;
  CWaypointList* m_pWaypoints = nullptr;
  CVessel* m_pVessel = nullptr;
  CGPS* m_pGps = nullptr;
  CComPort* m_pPort = nullptr;
  int* m_pSortState = nullptr;
  bool m_busy = false;
  CListCtrl* m_listCtrl = nullptr;
  std::unique_ptr<CSortedList> m_list;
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
