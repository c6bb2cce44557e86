#include "navigation/objects/WaypointList.h"

#include <cstring>
#include <new>

#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/WaypointFile.h"
#include "platform/core/Text.h"

namespace {
std::string& FolderText() {
  static std::string folder;
  return folder;
}
}  // namespace

CWaypointList::CWaypointList() = default;

// A list that goes changes no database: no bump.
CWaypointList::~CWaypointList() {
  for (CWaypoint* w : m_items) delete w;
}

void CWaypointList::SetModified(bool modified) {
  if (modified)
    m_revision.Bump();
  else
    m_revision.MarkSaved();
}
void CWaypointList::SetFolder(const std::string& folder) {
  FolderText() = text::NormalizeSeparators(folder);
}
const std::string& CWaypointList::GetFolder() { return FolderText(); }

int CWaypointList::Load(const char* path) {
  CWaypointFile file;
  if (path && *path) return file.ImportText(path, this);
  if (m_sName.empty()) return DB_NO_NAME;
  return file.Read(MakeDatabasePath(GetFolder(), m_sName, "WPT"), this);
}

int CWaypointList::Save(const char* path) {
  CWaypointFile file;
  if (path && *path) return file.ExportText(path, this);
  if (m_sName.empty()) return DB_NO_NAME;
  return file.Write(MakeDatabasePath(GetFolder(), m_sName, "WPT"), this);
}

const CWaypoint* CWaypointList::GetListItemAt(int n) const {
  if (n < 1 || n > GetCount()) return nullptr;
  return m_items[size_t(n - 1)];
}

int CWaypointList::Add(const CWaypoint* waypoint) {
  if (!waypoint) return 0;
  try {
    m_items.reserve(m_items.size() + 1);
    CWaypoint* copy = new CWaypoint();
    copy->Copy(waypoint);
    copy->m_nNumber = GetCount() + 1;
    m_items.push_back(copy);
  } catch (const std::bad_alloc&) {
    return DB_NO_MEMORY;
  }
  m_revision.Bump();
  return 1;
}

int CWaypointList::RemoveAt(int n) {
  if (n < 1 || n > GetCount()) return 0;
  CWaypoint* removed = m_items[size_t(n - 1)];
  m_items.erase(m_items.begin() + (n - 1));
  for (int i = n; i <= GetCount(); ++i) m_items[size_t(i - 1)]->m_nNumber = i;
  if (m_nActive == n)
    m_nActive = -1;
  else if (m_nActive > n)
    --m_nActive;
  delete removed;
  m_revision.Bump();
  return 1;
}

void CWaypointList::DeleteAllListItems() {
  std::vector<CWaypoint*> items;
  items.swap(m_items);
  m_nActive = -1;
  if (!items.empty()) m_revision.Bump();
  for (CWaypoint* w : items) delete w;
}

const CWaypoint* CWaypointList::GetActiveWaypoint() const {
  if (m_nActive < 1 || m_nActive > GetCount()) return nullptr;
  return m_items[size_t(m_nActive - 1)];
}

bool CWaypointList::SetActiveWaypoint(int n) {
  if (const CWaypoint* active = GetActiveWaypoint()) active->SetActive(false);
  CWaypoint* w = n >= 1 && n <= GetCount() ? m_items[size_t(n - 1)] : nullptr;
  if (w && !w->HasPosition()) {
    m_nActive = -1;
    return false;
  }
  m_nActive = n;
  if (w) w->SetActive(true);
  return true;
}

void CWaypointList::MakeUniqueWaypointName(std::string& name) const {
  if (m_items.empty()) {
    name = "WP1";
    return;
  }
  for (int n = GetCount() + 1;; ++n) {
    name = Format("WP%d", n);
    bool taken = false;
    for (const CWaypoint* w : m_items)
      if (w->m_sName == name) {
        taken = true;
        break;
      }
    if (!taken) return;
  }
}

void CWaypointList::MakeUniqueDatabaseName(std::string& name) const {
  name = MakeDefaultDatabaseName(GetFolder(), "WPT", "WDB");
}

void CWaypointList::RenumberWaypointNames() {
  for (int i = 1; i <= GetCount(); ++i) {
    CWaypoint* w = m_items[size_t(i - 1)];
    const std::string& s = w->m_sName;
    if (s.size() >= 3 && s[0] == 'W' && s[1] == 'P' && s[2] >= '0' && s[2] <= '9') {
      std::string renamed = Format("WP%d", i);
      if (renamed == s) continue;
      w->m_sName = std::move(renamed);
      m_revision.Bump();
    }
  }
}

CObjectEdit<CWaypoint> CWaypointList::Edit(int n) {
  if (n < 1 || n > GetCount()) return {};
  return {m_items[size_t(n - 1)], &m_revision};
}

CObjectEdit<CWaypoint> CWaypointList::Edit(const CWaypoint* waypoint) {
  for (CWaypoint* w : m_items)
    if (w == waypoint) return {w, &m_revision};
  return {};
}

int CWaypointList::Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const {
  return Print(dc, doc, noDraw, 0);
}

void CWaypointList::SumDrawInputs(CInputSum& sum, const CDC* dc, const CChartObjectDoc* doc) const {
  sum.Value(m_bDisplay);
  if (!m_bDisplay) return;
  const tagWaypointLook look = ReadWaypointLook(dc, doc);
  look.Sum(sum);
  sum.Value(m_items.size());
  for (const CWaypoint* w : m_items) ReadWaypointPicture(*w, look).Sum(sum);
}

int CWaypointList::Print(CDC* dc, CChartObjectDoc* doc, bool noDraw, int labelOverride) const {
  if (!m_bDisplay || noDraw || !dc || !doc) return 1;
  const tagWaypointLook look = ReadWaypointLook(dc, doc, labelOverride);
  for (const CWaypoint* w : m_items) {
    // The waypoint being steered to is sailed as a route's point is.
    const tagWaypointPicture picture = ReadWaypointPicture(*w, look);
    const int r = DrawWaypointPicture(dc, doc, look, picture, picture.active);
    if (r != 1) return r;
  }
  return 1;
}
