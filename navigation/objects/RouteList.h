#pragma once
// CRouteList: the route database in memory (one instance, owned by the main
// frame): the routes (CDatabaseList: revision, name, edits, files), the
// numbers of the active (followed) and the current (selected) route, and the
// drawing and printing of all routes. Numbers are 1-based. The list owns its
// routes; a route's own point edits count in the list that holds it.
//
// Threads: window thread only.
#include <string>

#include "navigation/objects/DatabaseList.h"
#include "navigation/objects/Route.h"

class CRouteFile;

class CRouteList : public CDatabaseList<CRoute, CRouteList, CRouteFile> {
 public:
  CRouteList();
  ~CRouteList() override;

  // 1; 0 when the array cannot grow; -1 when the route cannot be allocated.
  int AddRoute(const CRoute* route);
  // 1; 0 when n is outside 1..count. The active and current route numbers
  // follow the routes they name (-1 when that route itself is deleted).
  int DeleteRoute(int n);
  void DeleteAllListItems() { RemoveAllItems(); }
  // Exchanges the routes (not the numbers or the name) with another list.
  void SwapRoutes(CRouteList& other) { SwapItems(other); }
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

  void MakeUniqueRouteName(std::string& name) const { name = UniqueItemName("R"); }
  void MakeNewDatabaseName(std::string& name) const { name = DefaultDatabaseName(); }

  int Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const;
  // Sums up the look and every route's picture Draw draws from (on dc, in
  // doc): two equal sums draw the same picture in the same view.
  void SumDrawInputs(CInputSum& sum, const CDC* dc, const CChartObjectDoc* doc) const;
  int Print(CDC* dc, CChartObjectDoc* doc, bool noDraw, int labelOverride) const;
  void RecreatePens();

  uint8_t m_bDisplay = 1;

 private:
  // A route of this list counts its point edits here.
  void Place(CRoute& route, int n) override;
  void Cleared() override;

  int m_nActive = -1;
  int m_nCurrent = -1;
};

extern template class CDatabaseList<CRoute, CRouteList, CRouteFile>;
