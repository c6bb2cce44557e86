#pragma once
// CBoundaryList: the open boundary database (one instance, owned by the main
// frame): the boundaries in list order and the database name. The list owns
// its boundaries (adding stores a copy, removing deletes). Numbers are
// 1-based.
//
// Threads: window thread only.
#include <string>
#include <vector>

#include "navigation/objects/Boundary.h"
#include "navigation/objects/SaveRevision.h"

class CBoundaryList {
 public:
  CBoundaryList() = default;
  virtual ~CBoundaryList();
  CBoundaryList(const CBoundaryList&) = delete;
  CBoundaryList& operator=(const CBoundaryList&) = delete;

  // Whether this database holds changes not yet in its file: derived from its
  // own revision, which every change of what the file holds bumps (this list's
  // mutators, Changed, and a boundary's own mark edits), against the revision
  // last read or written. Each list is a database of its own: a scratch list (a
  // file being read, a dialog's copy) never changes another's.
  // SetModified(false) counts the current revision as saved (a database closed
  // or replaced); SetModified(true) marks a change with no edit.
  bool IsModified() const { return m_revision.IsUnsaved(); }
  void SetModified(bool modified = true);
  uint64_t GetRevision() const { return m_revision.Current(); }
  static void SetFolder(const char* folder);
  static const std::string& GetFolder();

  void SetName(const std::string& name) { m_sName = name; }
  const std::string& GetName() const { return m_sName; }
  int GetCount() const { return static_cast<int>(m_boundaries.size()); }

  // With a path the text form is imported (replacing the boundaries) or
  // exported; without one the native file "<folder><name>.BDY" is read or
  // written; 0 when the list has no name. The modified flag is cleared when
  // the operation succeeded; a failed load leaves the boundaries as they were.
  int Load(const char* path = nullptr);
  int Save(const char* path = nullptr) const;
  // "BDB<n>", the first free name in the boundaries data folder.
  void MakeUniqueDatabaseName(std::string& name) const;

  // 1, or -1 when memory ran out (the list is then unchanged).
  int AddBoundary(const CBoundary& boundary);
  // Read only: a change goes through Edit or the list's own mutators.
  const CBoundary* GetBoundary(int n) const;
  // 1; 0 when n is outside 1..count. Default names after it are renumbered.
  int RemoveBoundary(int n);
  void RemoveAll();
  // Exchanges the boundaries (not the name) with another list.
  void SwapBoundaries(CBoundaryList& other);
  // An edit of the boundary numbered n, or of this list's boundary the
  // pointer names (a mark moved or renamed): the database counts it when the
  // handle goes. Empty (and counting nothing) for no such boundary or one of
  // another list.
  CObjectEdit<CBoundary> Edit(int n);
  CObjectEdit<CBoundary> Edit(const CBoundary* boundary);

  void MakeUniqueBoundaryName(std::string& name) const;
  bool BoundaryNameExists(const char* name) const;

  // Draws every boundary in order; stops at the first result other than 1.
  int Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const;
  void RecreateGdiObjects();
  // The first boundary whose vessel (or predictor) alarm is raised, or null.
  const CBoundary* FindBoundaryInAlarm(bool vessel) const;

 private:
  mutable CSaveRevision m_revision;
  std::string m_sName;
  std::vector<CBoundary*> m_boundaries;
};
