#pragma once
// CWaypointList: the waypoint database in memory (one instance, owned by the
// main frame): the waypoints in list order (CDatabaseList: revision, name,
// edits, files), the active waypoint, and the drawing and printing of all
// waypoints. Numbers in the interface are 1-based. The list owns its
// waypoints; each knows its number in the list.
//
// Threads: window thread only.
#include <string>

#include "navigation/objects/DatabaseList.h"
#include "navigation/objects/Waypoint.h"

class CWaypointFile;

class CWaypointList : public CDatabaseList<CWaypoint, CWaypointList, CWaypointFile> {
 public:
  CWaypointList();
  ~CWaypointList() override;

  // 1, or -1 when memory runs out.
  int Add(const CWaypoint* waypoint);
  // 1; 0 when n is outside 1..count. The following waypoints move down and
  // are renumbered; the active number follows the waypoint it names (-1 when
  // the active waypoint itself is removed).
  int RemoveAt(int n);
  void DeleteAllListItems() { RemoveAllItems(); }

  // Read only: activation goes through SetActiveWaypoint, a change of what
  // the file holds through Edit.
  const CWaypoint* GetActiveWaypoint() const;
  int GetActiveNumber() const { return m_nActive; }
  // Makes the waypoint numbered n (1-based; -1 none) the active one. A
  // waypoint without a position is never made active: the list is left with
  // none and the answer is false.
  bool SetActiveWaypoint(int n);

  void MakeUniqueWaypointName(std::string& name) const { name = UniqueItemName("WP"); }
  void MakeUniqueDatabaseName(std::string& name) const { name = DefaultDatabaseName(); }
  void RenumberWaypointNames();

  int Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const;
  // Sums up the look and every waypoint's picture Draw draws from (on dc,
  // in doc): two equal sums draw the same picture in the same view.
  void SumDrawInputs(CInputSum& sum, const CDC* dc, const CChartObjectDoc* doc) const;
  // labelOverride: 0 each waypoint's own label mode, 1 no labels, 2 name and
  // position. The caller brackets printing with the print scaling.
  int Print(CDC* dc, CChartObjectDoc* doc, bool noDraw, int labelOverride) const;

  uint8_t m_bDisplay = 1;
  int m_nSecond = -1;  // a second waypoint number, kept for the callers

 private:
  // A waypoint knows its number in the list.
  void Place(CWaypoint& waypoint, int n) override { waypoint.m_nNumber = n; }
  void Cleared() override { m_nActive = -1; }

  int m_nActive = -1;
};

extern template class CDatabaseList<CWaypoint, CWaypointList, CWaypointFile>;
