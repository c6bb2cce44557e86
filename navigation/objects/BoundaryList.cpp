#include "navigation/objects/BoundaryList.h"

#include <cctype>
#include <memory>
#include <new>

#include "navigation/objects/BoundaryFile.h"
#include "navigation/objects/DatabaseFile.h"
#include "platform/core/Text.h"

namespace {
std::string& FolderText() {
  static std::string folder;
  return folder;
}
}  // namespace

// A list that goes changes no database: no bump.
CBoundaryList::~CBoundaryList() {
  for (CBoundary* b : m_boundaries) delete b;
}

void CBoundaryList::SetModified(bool modified) {
  if (modified)
    m_revision.Bump();
  else
    m_revision.MarkSaved();
}
void CBoundaryList::SetFolder(const char* folder) {
  FolderText() = text::NormalizeSeparators(folder ? folder : "");
}
const std::string& CBoundaryList::GetFolder() { return FolderText(); }

int CBoundaryList::Load(const char* path) {
  CBoundaryFile file;
  int result;
  if (path && *path)
    result = file.ImportText(path, this);
  else if (m_sName.empty())
    result = DB_NO_NAME;
  else
    result = file.Read(MakeDatabasePath(GetFolder(), m_sName, "BDY"), this);
  if (result == DB_OK) m_revision.MarkSaved();
  return result;
}

int CBoundaryList::Save(const char* path) const {
  CBoundaryFile file;
  // An export leaves the database's own file as it was: only writing that
  // file clears the modified flag.
  if (path && *path) return file.ExportText(path, this);
  if (m_sName.empty()) return DB_NO_NAME;
  const int result = file.Write(MakeDatabasePath(GetFolder(), m_sName, "BDY"), this);
  if (result == DB_OK) m_revision.MarkSaved();
  return result;
}

void CBoundaryList::MakeUniqueDatabaseName(std::string& name) const {
  name = MakeDefaultDatabaseName(GetFolder(), "BDY", "BDB");
}

int CBoundaryList::AddBoundary(const CBoundary& boundary) {
  try {
    m_boundaries.reserve(m_boundaries.size() + 1);
    auto copy = std::make_unique<CBoundary>();
    if (copy->Copy(boundary) != 1) return -1;
    copy->m_pDatabase = &m_revision;
    m_boundaries.push_back(copy.release());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  m_revision.Bump();
  return 1;
}

const CBoundary* CBoundaryList::GetBoundary(int n) const {
  if (n < 1 || n > GetCount()) return nullptr;
  return m_boundaries[size_t(n - 1)];
}

int CBoundaryList::RemoveBoundary(int n) {
  if (n < 1 || n > GetCount()) return 0;
  delete m_boundaries[size_t(n - 1)];
  m_boundaries.erase(m_boundaries.begin() + (n - 1));
  for (int i = n; i <= GetCount(); ++i) {
    std::string& name = m_boundaries[size_t(i - 1)]->m_sName;
    if (name.size() > 5 && name.compare(0, 5, "BNDRY") == 0 &&
        std::isdigit(static_cast<unsigned char>(name[5])))
      name = Format("BNDRY%d", i);
  }
  m_revision.Bump();
  return 1;
}

void CBoundaryList::RemoveAll() {
  if (!m_boundaries.empty()) m_revision.Bump();
  for (CBoundary* b : m_boundaries) delete b;
  m_boundaries.clear();
}

void CBoundaryList::SwapBoundaries(CBoundaryList& other) {
  SwapObjects(m_boundaries, m_revision, other.m_boundaries, other.m_revision);
}

CObjectEdit<CBoundary> CBoundaryList::Edit(int n) {
  if (n < 1 || n > GetCount()) return {};
  return {m_boundaries[size_t(n - 1)], &m_revision};
}

CObjectEdit<CBoundary> CBoundaryList::Edit(const CBoundary* boundary) {
  return EditOf(m_boundaries, boundary, &m_revision);
}

void CBoundaryList::MakeUniqueBoundaryName(std::string& name) const {
  if (m_boundaries.empty()) {
    name = "BNDRY1";
    return;
  }
  for (int n = GetCount() + 1;; ++n) {
    name = Format("BNDRY%d", n);
    if (!BoundaryNameExists(name.c_str())) return;
  }
}

bool CBoundaryList::BoundaryNameExists(const char* name) const {
  if (!name) return false;
  for (const CBoundary* b : m_boundaries)
    if (b->m_sName == name) return true;
  return false;
}

int CBoundaryList::Draw(CDC* dc, CChartObjectDoc* doc, bool skip) const {
  for (const CBoundary* b : m_boundaries) {
    const int r = b->Draw(dc, doc, skip);
    if (r != 1) return r;
  }
  return 1;
}

void CBoundaryList::RecreateGdiObjects() {
  for (CBoundary* b : m_boundaries) b->RecreateGdiObjects();
}

const CBoundary* CBoundaryList::FindBoundaryInAlarm(bool vessel) const {
  for (const CBoundary* b : m_boundaries)
    if ((vessel ? b->m_bVesselAlarmRaised : b->m_bPredictorAlarmRaised) == 1) return b;
  return nullptr;
}
