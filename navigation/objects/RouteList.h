#pragma once
// CRouteList: the route database in memory (one instance, owned by the main
// frame): the routes, the numbers of the active (followed) and the current
// (selected) route, the database name, and the drawing and printing of all
// routes. Numbers are 1-based. The list owns its routes.
//
// Threads: window thread only.
#include <string>
#include <vector>

#include "navigation/objects/Route.h"
#include "navigation/objects/SaveRevision.h"

class CRouteList {
 public:
  CRouteList();
  virtual ~CRouteList();
  CRouteList(const CRouteList&) = delete;
  CRouteList& operator=(const CRouteList&) = delete;

  // Whether this database holds changes not yet in its file: derived from its
  // own revision, which every change of what the file holds bumps (this list's
  // mutators, Changed, and a route's own point edits), against the revision
  // last read or written. Each list is a database of its own: a scratch list (a
  // file being read, a dialog's copy) never changes another's.
  // SetModified(false) counts the current revision as saved (a database closed
  // or replaced); SetModified(true) marks a change with no edit.
  bool IsModified() const { return m_revision.IsUnsaved(); }
  void SetModified(bool modified = true);
  uint64_t GetRevision() const { return m_revision.Current(); }
  static void SetFolder(const std::string& folder);
  static const std::string& GetFolder();

  void SetName(const std::string& name) { m_sName = name; }
  const std::string& GetName() const { return m_sName; }
  int GetCount() const { return static_cast<int>(m_routes.size()); }

  // With a path the text form is imported (replacing the routes) or
  // exported; without one the native file of the database name is read or
  // written. 0 when the list has no name.
  int Load(const char* path = nullptr);
  int Save(const char* path = nullptr);

  // Read only: a change goes through Edit or the list's own mutators.
  const CRoute* GetListItemAt(int n) const;
  // 1; 0 when the array cannot grow; -1 when the route cannot be allocated.
  int AddRoute(const CRoute* route);
  // 1; 0 when n is outside 1..count. The active and current route numbers
  // follow the routes they name (-1 when that route itself is deleted).
  int DeleteRoute(int n);
  void DeleteAllListItems();
  // Exchanges the routes (not the numbers or the name) with another list.
  void SwapRoutes(CRouteList& other);
  // An edit of the route numbered n, or of this list's route the pointer
  // names: the database counts it when the handle goes (a route's own point
  // edits count anyway). Empty (and counting nothing) for no such route or
  // one of another list.
  CObjectEdit<CRoute> Edit(int n);
  CObjectEdit<CRoute> Edit(const CRoute* route);
  // The run state of the route numbered n, or of this list's route the
  // pointer names: what it does while it is sailed or planned and never
  // saves (see CRouteRunState). Nothing the file holds changes through it,
  // so the database counts nothing. Empty for no such route or one of
  // another list.
  CRouteRunState RunStateOf(int n);
  CRouteRunState RunStateOf(const CRoute* route);

  int GetActiveRoute() const { return m_nActive; }
  void SetActiveRoute(int n) { m_nActive = n; }
  int GetCurrentRoute() const { return m_nCurrent; }
  void SetCurrentRoute(int n) { m_nCurrent = n; }

  void MakeUniqueRouteName(std::string& name) const;
  void MakeNewDatabaseName(std::string& name) const;

  int Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const;
  // Sums up the look and every route's picture Draw draws from (on dc, in
  // doc): two equal sums draw the same picture in the same view.
  void SumDrawInputs(CInputSum& sum, const CDC* dc, const CChartObjectDoc* doc) const;
  int Print(CDC* dc, CChartObjectDoc* doc, bool noDraw, int labelOverride) const;
  void RecreatePens();

  uint8_t m_bDisplay = 1;

 private:
  CSaveRevision m_revision;
  int m_nActive = -1;
  int m_nCurrent = -1;
  std::string m_sName;
  std::vector<CRoute*> m_routes;
};
