#pragma once
// The waypoint database as a sortable list: properties, activation as the
// vessel's destination, add, remove, print and export to the GPS receiver.
#include <memory>

#include "platform/qt/Dialog.h"

class CWaypointList;
class CRouteList;
class CVessel;
class CGPS;
class CComPort;
class CPrinterSettings;
class CListCtrl;
class CSortedList;
class QPushButton;
class QPrinter;

class CWptListDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CWptListDlg(QWidget* parent = nullptr);
  ~CWptListDlg() override;
  void SetData(CWaypointList* waypoints, CRouteList* routes, CVessel* vessel, CGPS* gps,
               CComPort* port, int* sortState, CPrinterSettings* printer);

  void OnProperties();
  void OnActivate();
  void OnAdd();
  void OnRemove();
  // Prints on the printer given (tests), else after the print dialog.
  void OnPrint(QPrinter* printer = nullptr);
  void OnExportToGps();
  void UpdateButtons();
  CSortedList* List() const { return m_list.get(); }

 protected:
  bool OnInitDialog() override;
  void hideEvent(QHideEvent* event) override;

 private:
  int FillListRow(int index, bool insert);
  void UpdateActivateCaption(int index);
  bool CanActivate() const;
  void ContextMenu();

  CWaypointList* m_pWaypoints = nullptr;
  CRouteList* m_pRoutes = nullptr;
  CVessel* m_pVessel = nullptr;
  CGPS* m_pGps = nullptr;
  CComPort* m_pPort = nullptr;
  int* m_pSortState = nullptr;
  CPrinterSettings* m_pPrinter = nullptr;
  bool m_busy = false;
  CListCtrl* m_listCtrl = nullptr;
  std::unique_ptr<CSortedList> m_list;
  QPushButton* m_properties = nullptr;
  QPushButton* m_activate = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_export = nullptr;
};

void ShowWptListDlg(CWaypointList* waypoints, CRouteList* routes, CVessel* vessel, CGPS* gps,
                    CComPort* port, int* sortState, CPrinterSettings* printer);
