#pragma once
// CWaypointList: the waypoint database in memory (one instance, owned by the
// main frame): the waypoints in list order, the active waypoint, the
// database name, and the drawing and printing of all waypoints. Numbers in
// the interface are 1-based. The list owns its waypoints.
//
// Threads: window thread only.
#include <string>
#include <vector>

#include "navigation/objects/SaveRevision.h"
#include "navigation/objects/Waypoint.h"

class CWaypointList {
 public:
  CWaypointList();
  virtual ~CWaypointList();
  CWaypointList(const CWaypointList&) = delete;
  CWaypointList& operator=(const CWaypointList&) = delete;

  // Whether this database holds changes not yet in its file: derived from its
  // own revision, which every change of what the file holds bumps, against the
  // revision last read or written. Each list is a database of its own: a
  // scratch list (a file being read, a dialog's copy) never changes another's.
  // SetModified(false) counts the current revision as saved (a database closed
  // or replaced); SetModified(true) marks a change with no edit.
  bool IsModified() const { return m_revision.IsUnsaved(); }
  void SetModified(bool modified = true);
  uint64_t GetRevision() const { return m_revision.Current(); }
  static void SetFolder(const std::string& folder);
  static const std::string& GetFolder();

  void SetName(const std::string& name) { m_sName = name; }
  const std::string& GetName() const { return m_sName; }
  int GetCount() const { return static_cast<int>(m_items.size()); }

  // With a path the text form is imported (added to the list) or exported;
  // without one (null or empty) the native file of the database name is read
  // or written. 0 when the list has no name; otherwise the file's result.
  int Load(const char* path = nullptr);
  int Save(const char* path = nullptr);

  // Read only: a change goes through Edit or the list's own mutators.
  const CWaypoint* GetListItemAt(int n) const;
  // 1, or -1 when memory runs out.
  int Add(const CWaypoint* waypoint);
  // 1; 0 when n is outside 1..count. The following waypoints move down and
  // are renumbered; the active number follows the waypoint it names (-1 when
  // the active waypoint itself is removed).
  int RemoveAt(int n);
  void DeleteAllListItems();

  // Read only: activation goes through SetActiveWaypoint, a change of what
  // the file holds through Edit.
  const CWaypoint* GetActiveWaypoint() const;
  int GetActiveNumber() const { return m_nActive; }
  // Makes the waypoint numbered n (1-based; -1 none) the active one. A
  // waypoint without a position is never made active: the list is left with
  // none and the answer is false.
  bool SetActiveWaypoint(int n);

  void MakeUniqueWaypointName(std::string& name) const;
  void MakeUniqueDatabaseName(std::string& name) const;
  void RenumberWaypointNames();
  // An edit of the waypoint numbered n, or of this list's waypoint the
  // pointer names: the database counts it when the handle goes. Empty (and
  // counting nothing) for no such waypoint or one of another list.
  CObjectEdit<CWaypoint> Edit(int n);
  CObjectEdit<CWaypoint> Edit(const CWaypoint* waypoint);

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
  CSaveRevision m_revision;
  int m_nActive = -1;
  std::string m_sName;
  std::vector<CWaypoint*> m_items;
};
