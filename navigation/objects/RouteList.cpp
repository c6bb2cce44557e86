#include "navigation/objects/RouteList.h"

#include <memory>
#include <new>

#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/RouteFile.h"
#include "platform/core/Text.h"

namespace {
std::string& FolderText() {
  static std::string folder;
  return folder;
}
// A route number after route n was deleted.
int Follow(int number, int n) {
  if (number == n) return -1;
  return number > n ? number - 1 : number;
}
}  // namespace

CRouteList::CRouteList() = default;

// A list that goes changes no database: no bump.
CRouteList::~CRouteList() {
  for (CRoute* r : m_routes) delete r;
}

void CRouteList::SetModified(bool modified) {
  if (modified)
    m_revision.Bump();
  else
    m_revision.MarkSaved();
}
void CRouteList::SetFolder(const std::string& folder) {
  FolderText() = text::NormalizeSeparators(folder);
}
const std::string& CRouteList::GetFolder() { return FolderText(); }

int CRouteList::Load(const char* path) {
  CRouteFile file;
  if (path && *path) return file.ImportText(path, this);
  if (m_sName.empty()) return DB_NO_NAME;
  return file.Read(MakeDatabasePath(GetFolder(), m_sName, "RTE"), this);
}

int CRouteList::Save(const char* path) {
  CRouteFile file;
  if (path && *path) return file.ExportText(path, this);
  if (m_sName.empty()) return DB_NO_NAME;
  return file.Write(MakeDatabasePath(GetFolder(), m_sName, "RTE"), this);
}

const CRoute* CRouteList::GetListItemAt(int n) const {
  if (n < 1 || n > GetCount()) return nullptr;
  return m_routes[size_t(n - 1)];
}

int CRouteList::AddRoute(const CRoute* route) {
  if (!route) return -1;
  try {
    m_routes.reserve(m_routes.size() + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  try {
    auto copy = std::make_unique<CRoute>();
    if (copy->Copy(route) != 1) return -1;
    copy->m_pDatabase = &m_revision;
    m_routes.push_back(copy.release());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_revision.Bump();
  return 1;
}

int CRouteList::DeleteRoute(int n) {
  if (n < 1 || n > GetCount()) return 0;
  CRoute* removed = m_routes[size_t(n - 1)];
  m_routes.erase(m_routes.begin() + (n - 1));
  m_nActive = Follow(m_nActive, n);
  m_nCurrent = Follow(m_nCurrent, n);
  delete removed;
  m_revision.Bump();
  return 1;
}

void CRouteList::DeleteAllListItems() {
  std::vector<CRoute*> routes;
  routes.swap(m_routes);
  m_nActive = -1;
  m_nCurrent = -1;
  if (!routes.empty()) m_revision.Bump();
  for (CRoute* r : routes) delete r;
}

void CRouteList::SwapRoutes(CRouteList& other) {
  SwapObjects(m_routes, m_revision, other.m_routes, other.m_revision);
}

CObjectEdit<CRoute> CRouteList::Edit(int n) {
  if (n < 1 || n > GetCount()) return {};
  return {m_routes[size_t(n - 1)], &m_revision};
}

CRouteRunState CRouteList::RunStateOf(int n) {
  if (n < 1 || n > GetCount()) return {};
  return CRouteRunState(m_routes[size_t(n - 1)]);
}

CRouteRunState CRouteList::RunStateOf(const CRoute* route) {
  for (CRoute* r : m_routes)
    if (r == route) return CRouteRunState(r);
  return {};
}

CObjectEdit<CRoute> CRouteList::Edit(const CRoute* route) {
  return EditOf(m_routes, route, &m_revision);
}

void CRouteList::MakeUniqueRouteName(std::string& name) const {
  if (m_routes.empty()) {
    name = Format("%s1", "R");
    return;
  }
  for (int n = GetCount() + 1;; ++n) {
    name = Format("%s%d", "R", n);
    bool taken = false;
    for (const CRoute* r : m_routes)
      if (r->m_sName == name) {
        taken = true;
        break;
      }
    if (!taken) return;
  }
}

void CRouteList::MakeNewDatabaseName(std::string& name) const {
  name = MakeDefaultDatabaseName(GetFolder(), "RTE", "RDB");
}

int CRouteList::Draw(CDC* dc, CChartObjectDoc* doc, bool noDraw) const {
  if (!m_bDisplay) return 1;
  for (CRoute* r : m_routes) {
    const int result = r->Draw(dc, doc, noDraw);
    if (result != 1) return result;
  }
  return 1;
}

void CRouteList::SumDrawInputs(CInputSum& sum, const CDC* dc, const CChartObjectDoc* doc) const {
  sum.Value(m_bDisplay);
  if (!m_bDisplay) return;
  const tagRouteLook look = ReadRouteLook(dc, doc);
  look.Sum(sum);
  sum.Value(m_routes.size());
  for (CRoute* r : m_routes) r->ReadPicture(dc, look).Sum(sum);
}

int CRouteList::Print(CDC* dc, CChartObjectDoc* doc, bool noDraw, int labelOverride) const {
  if (!m_bDisplay) return 1;
  SetRoutePrintLabelOverride(labelOverride);
  int result = 1;
  for (CRoute* r : m_routes) {
    SetRoutePrintScaling(doc, false);
    result = r->Draw(dc, doc, noDraw);
    ResetRoutePrintScaling();
    if (result != 1) break;
  }
  SetRoutePrintLabelOverride(0);
  return result;
}

void CRouteList::RecreatePens() {
  for (CRoute* r : m_routes) r->RecreatePen();
}
