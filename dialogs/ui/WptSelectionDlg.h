#pragma once
// Create Route From Waypoint Database: the waypoint database on the left, the
// route being built on the right; ">>" adds database waypoints, "<<" removes
// route points, Up and Down move them (while the route list is sorted by
// number); OK stores the route in the order the route list shows.
#include <memory>

#include "platform/qt/Dialog.h"

class CListCtrl;
class CRoute;
class CWaypointList;
class CSortedList;
class QLabel;
class QPushButton;
class CMyButton;

class CWptSelectionDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CWptSelectionDlg(QWidget* parent = nullptr);
  ~CWptSelectionDlg() override;
  void SetData(CRoute* route, CWaypointList* waypoints, char* changed);

  // The commands (public for the tests).
  void OnAdd();
  void OnRemove();
  void OnUp();
  void OnDown();
  // Buttons for the database list (false) or the route list (true).
  void UpdateButtons(bool routeList);
  CSortedList* DatabaseList() const { return m_db.get(); }
  CSortedList* RouteList() const { return m_rt.get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FillListRow(CSortedList* list, int index, bool replace);
  void Move(bool up);
  bool SetupList(CSortedList* list);

  CRoute* m_pRoute = nullptr;
  CWaypointList* m_pWaypoints = nullptr;
  char* m_pChanged = nullptr;
  CListCtrl* m_dbList = nullptr;
  CListCtrl* m_rtList = nullptr;
  std::unique_ptr<CSortedList> m_db;
  std::unique_ptr<CSortedList> m_rt;
  QPushButton* m_up = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_down = nullptr;
  CMyButton* m_ok = nullptr;
  QLabel* m_dbName = nullptr;
  QLabel* m_rtName = nullptr;
};

// Runs the dialog on a copy of the route; on IDOK with *changed 1 the copy
// goes back into route. Cancel leaves the route database's modified flag as
// it was. Returns IDOK or IDCANCEL.
int ShowWptSelectionDlg(CRoute* route, CWaypointList* waypoints, char* changed);
