#pragma once
// CBoundaryList: the open boundary database (one instance, owned by the main
// frame): the boundaries in list order (CDatabaseList: revision, name,
// edits, files). The list owns its boundaries (adding stores a copy,
// removing deletes); a boundary's own mark edits count in the list that
// holds it. Numbers are 1-based.
//
// Threads: window thread only.
#include <string>

#include "navigation/objects/Boundary.h"
#include "navigation/objects/DatabaseList.h"

class CBoundaryFile;

class CBoundaryList : public CDatabaseList<CBoundary, CBoundaryList, CBoundaryFile> {
 public:
  CBoundaryList();
  ~CBoundaryList() override;

  // "BDB<n>", the first free name in the boundaries data folder.
  void MakeUniqueDatabaseName(std::string& name) const { name = DefaultDatabaseName(); }

  // 1, or -1 when memory ran out (the list is then unchanged).
  int AddBoundary(const CBoundary& boundary);
  // Read only: a change goes through Edit or the list's own mutators.
  const CBoundary* GetBoundary(int n) const { return GetListItemAt(n); }
  // 1; 0 when n is outside 1..count. Default names after it are renumbered.
  int RemoveBoundary(int n);
  void RemoveAll() { RemoveAllItems(); }
  // Exchanges the boundaries (not the name) with another list.
  void SwapBoundaries(CBoundaryList& other) { SwapItems(other); }

  void MakeUniqueBoundaryName(std::string& name) const { name = UniqueItemName("BNDRY"); }
  bool BoundaryNameExists(const char* name) const;

  // Draws every boundary in order; stops at the first result other than 1.
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const;
  void RecreateGdiObjects();
  // The first boundary whose vessel (or predictor) alarm is raised, or null.
  const CBoundary* FindBoundaryInAlarm(bool vessel) const;

 private:
  // A boundary of this list counts its mark edits here.
  void Place(CBoundary& boundary, int n) override;
};

extern template class CDatabaseList<CBoundary, CBoundaryList, CBoundaryFile>;
