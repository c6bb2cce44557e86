#pragma once
// The waypoint database as a sortable list: properties, activation as the
// vessel's destination, add, remove, print and export to the GPS receiver.
#include "dialogs/ui/DatabaseListDlg.h"

class CWaypointList;
class CRouteList;
class CVessel;
class CGPS;
class CComPort;
class CPrinterSettings;
class QPrinter;

class CWptListDlg : public CDatabaseListDlg {
  Q_OBJECT
 public:
  static constexpr int kListId = 1070;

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
  void UpdateButtons() override;

 protected:
  bool OnInitDialog() override;
  bool RowTexts(int index, std::vector<std::string>* texts) const override;
  void ContextMenu() override;

 private:
  void UpdateActivateCaption(int index);
  bool CanActivate() const;

  CWaypointList* m_pWaypoints = nullptr;
  CRouteList* m_pRoutes = nullptr;
  CVessel* m_pVessel = nullptr;
  CGPS* m_pGps = nullptr;
  CComPort* m_pPort = nullptr;
  CPrinterSettings* m_pPrinter = nullptr;
  QPushButton* m_properties = nullptr;
  QPushButton* m_activate = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_export = nullptr;
};

void ShowWptListDlg(CWaypointList* waypoints, CRouteList* routes, CVessel* vessel, CGPS* gps,
                    CComPort* port, int* sortState, CPrinterSettings* printer);
