// The georeferencing session: settings, folders, the copy steps and the
// removal of what an import made.
#include "georef/GeoRefSession.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/ChartInstall.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextHelpers.h"
#include "georef/ChartLimits.h"
#include "georef/ChartMetadata.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace {

// Keeps one georeferencing session at a time: its settings and folders, the copying of tables and
// charts into it, and the removal of what it made. The constructor loads settings and transform
// list by name, and the destructor either removes the session's files or saves. MakeFolder,
// CopyFileTo and Save pass what they newly create to Remember, and RemoveSessionFiles works only
// from that record, m_made. Anything that existed before is therefore not recorded.
// GetGeoRefSession creates the shared session on first use, and FreeGeoRefSession ends it.
constexpr const char* kSessionsSection = "GRSession";

std::unique_ptr<CGeoRefSession>& TheSession() {
  static std::unique_ptr<CGeoRefSession> session;
  return session;
}

// True for folders as well as files. Links are followed, so a link whose target is gone counts as
// missing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A lone "/" is kept, so the root does not turn into an empty path; "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// Gives one spelling per place, so that paths can be compared as text: links are resolved in the
// part that exists and the rest is tidied as text. If that fails, the path is used with only its
// separators and end adjusted.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(text::NormalizeSeparators(path)), ec);
  if (ec) return WithoutTrailingSlash(text::NormalizeSeparators(path));
  return WithoutTrailingSlash(p.string());
}

// Whether inner is outer or lies below it (canonical texts).
bool IsWithin(const std::string& inner, const std::string& outer) {
  if (inner == outer) return true;
  // The added slash keeps "/data/s10" from counting as inside "/data/s1". The root already ends in
  // one.
  std::string prefix = outer == "/" ? outer : outer + "/";
  return inner.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Looks only in the folder itself, not below it. Matching ignores case, and a name beginning with
// a dot is not matched by a leading wildcard. A folder that cannot be read gives an empty list.
// Callers depend on the sorted order when they take the first match or let the last one win.
std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(text::NormalizeSeparators(folder)), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const std::string& n : names)
    paths.push_back(AddTrailingBackslash(text::NormalizeSeparators(folder)) + n);
  return paths;
}

// ---------------------------------------------------------------------------

CGeoRefSession::CGeoRefSession(const std::string& name) : m_name(name) {
  m_client = GEOREF_CLIENT_STAVELL;
  Load();
}

CGeoRefSession::~CGeoRefSession() {
  // When removal succeeds nothing is saved, so the transform list is not written again. A folder
  // path of nine characters or fewer, or a refusal by RemoveSessionFiles, leads to an ordinary
  // save instead.
  if (m_removeFolder && m_folder.size() > 9 && RemoveSessionFiles()) return;
  Save();
}

std::string CGeoRefSession::Section() const {
  return std::string(kSessionsSection) + "\\" + m_name;
}

std::string CGeoRefSession::InFolder(const char* name) const {
  return AddTrailingBackslash(m_folder) + name;
}

void CGeoRefSession::Load() {
  // An empty name reopens the session that Save last recorded. This must come before Section and
  // the default folder, which are both built from the name.
  if (m_name.empty())
    m_name = CSettingsStore::GetString(kSessionsSection, "LastSession", "Default");
  const std::string section = Section();
  const char* s = section.c_str();
  const std::string defaultFolder = folders::ProgramDataRoot() + "GeoRef/" + m_name + "/";
  m_folder = CSettingsStore::GetString(s, "Folder", defaultFolder.c_str());
  std::string client = CSettingsStore::GetString(s, "Client", "Stavell");
  // A client text outside these three gives GEOREF_CLIENT_NONE, for which BuildTransformList does
  // nothing.
  m_client = client == "Stavell"    ? GEOREF_CLIENT_STAVELL
             : client == "Brenmoor" ? GEOREF_CLIENT_BRENMOOR
             : client == "Wendral"  ? GEOREF_CLIENT_WENDRAL
                                    : GEOREF_CLIENT_NONE;
  m_originalDir = CSettingsStore::GetString(s, "OriginalDir", nullptr);
  m_geoRefedDir = CSettingsStore::GetString(s, "GeoRefedDir", nullptr);
  m_committedDir = CSettingsStore::GetString(s, "CommittedDir", nullptr);
  m_publishedDir = CSettingsStore::GetString(s, "PublishedDir", nullptr);
  m_originalFormat = CSettingsStore::GetString(s, "OriginalFormat", "TIF");
  m_geoRefedFormat = CSettingsStore::GetString(s, "GeoRefedFormat", "GTIFF");
  m_publishedFormat = CSettingsStore::GetString(s, "PublishedFormat", "GTX");

  SetSourceWorkbook(InFolder("ChartSource.xls"));
  SetChartFileNameMap(InFolder("chart2filename.map"));
  SetChartLimitsFile(InFolder("chart_limits.dat"));
  SetMetadataWorkbook(InFolder("Metadata.xls"));
  // The path goes first, since SetPath empties the list and Load reads from the stored path.
  m_list.SetPath(InFolder("Chart Transformations.dat"));
  m_list.Load();
}

bool CGeoRefSession::Save() {
  const std::string section = Section();
  const char* s = section.c_str();
  static const char* const kClients[] = {"", "Stavell", "Brenmoor", "Wendral"};
  CSettingsStore::WriteString(s, "Folder", m_folder);
  // The table is indexed by the client's value, so its order must follow the enumeration; a value
  // outside 1 to 3 is written as an empty text.
  CSettingsStore::WriteString(s, "Client",
                              m_client >= 1 && m_client <= 3 ? kClients[m_client] : "");
  CSettingsStore::WriteString(s, "OriginalDir", m_originalDir);
  CSettingsStore::WriteString(s, "GeoRefedDir", m_geoRefedDir);
  CSettingsStore::WriteString(s, "CommittedDir", m_committedDir);
  CSettingsStore::WriteString(s, "PublishedDir", m_publishedDir);
  CSettingsStore::WriteString(s, "OriginalFormat", m_originalFormat);
  CSettingsStore::WriteString(s, "GeoRefedFormat", m_geoRefedFormat);
  CSettingsStore::WriteString(s, "PublishedFormat", m_publishedFormat);
  CSettingsStore::WriteString(kSessionsSection, "LastSession", m_name);
  // Asked before the list is written, because afterwards the file would exist either way. Only a
  // file this save created is remembered for removal.
  bool existed = Exists(m_list.GetPath());
  // A session that never made its folder has no list to keep.
  if (!existed && m_list.GetSize() == 0 && !Exists(GetPathFolder(m_list.GetPath()))) return true;
  std::string error;
  if (!m_list.Save(&error)) {
    ShowChartMessage("Unable to save the transform list: " + error, nullptr);
    return false;
  }
  if (!existed) Remember(m_list.GetPath());
  return true;
}

// An empty setting means the standard subfolder, so it follows m_folder; a stored path stands on
// its own. The three getters below work alike.
std::string CGeoRefSession::GetOriginalDir() const {
  return m_originalDir.empty() ? InFolder("Originals") : WithoutTrailingSlash(m_originalDir);
}
std::string CGeoRefSession::GetGeoRefedDir() const {
  return m_geoRefedDir.empty() ? InFolder("Working") : WithoutTrailingSlash(m_geoRefedDir);
}
std::string CGeoRefSession::GetCommittedDir() const {
  return m_committedDir.empty() ? InFolder("Committed") : WithoutTrailingSlash(m_committedDir);
}
std::string CGeoRefSession::GetPublishedDir() const {
  return m_publishedDir.empty() ? InFolder("Published") : WithoutTrailingSlash(m_publishedDir);
}

// An empty folio gives an empty path instead of the published folder itself, so callers can tell
// that there is no folio folder.
std::string CGeoRefSession::GetPublishedFolioDir(const std::string& folio) const {
  if (folio.empty()) return {};
  return AddTrailingBackslash(GetPublishedDir()) + folio;
}

std::string CGeoRefSession::GetPublishedChartsDir(const std::string& folio) const {
  if (folio.empty()) return {};
  return AddTrailingBackslash(GetPublishedFolioDir(folio)) + "Charts";
}

// Paths are stored in canonical form and once each, in the order they were made.
// RemoveSessionFiles walks them backwards and compares them as text.
void CGeoRefSession::Remember(const std::string& path) {
  std::string p = Canonical(path);
  if (std::find(m_made.begin(), m_made.end(), p) == m_made.end()) m_made.push_back(p);
}

bool CGeoRefSession::MakeFolder(const std::string& path) {
  // The folders along the path that are missing now are made here.
  std::vector<std::string> missing;
  // Collects the missing folders from the deepest upwards. For "/a/b/c" with only "/a" present
  // that is "/a/b/c", then "/a/b".
  for (fs::path p = fs::path(WithoutTrailingSlash(text::NormalizeSeparators(path)));
       !p.empty() && p != p.root_path() && !Exists(p.string()); p = p.parent_path())
    missing.push_back(p.string());
  bool ok = folders::CreateFolderTree(path);
  // Remembered from the outermost inwards, so that the backward walk in RemoveSessionFiles meets
  // inner folders first. The test on each one also records the part of a tree that was made before
  // a failure.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (Exists(*it)) Remember(*it);
  return ok;
}

// Copies beside the target and renames, so a failed copy leaves the old target's content in place.
// A target that existed before is overwritten but not remembered, so removing the session does not
// delete it.
bool CGeoRefSession::CopyFileTo(const std::string& source, const std::string& target) {
  bool existed = Exists(target);
  std::error_code ec;
  // A read-only target gets write permission before it is overwritten.
  if (existed) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
  ec.clear();
  std::string temp = target + ".copying";
  fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  if (!existed) Remember(target);
  return true;
}

void CGeoRefSession::CopySourceFiles(const std::string& sourceFolder) {
  static const struct {
    const char* mask;
    const char* target;
  } kTables[] = {
      {"Source breakdown for Raster and Vector charts *.xls", "ChartSource.xls"},
      {"Quarterly Extract of Metadata for Raster Charts *.xls", "Metadata.xls"},
      {"chart_limits.dat", "chart_limits.dat"},
  };
  std::string missing;  // the patterns nothing matched, one a line
  for (const auto& table : kTables) {
    std::vector<std::string> matches = ListMatchingFiles(sourceFolder, table.mask);
    if (matches.empty()) {
      missing += AddTrailingBackslash(sourceFolder) + table.mask + "\n";
      continue;
    }
    // Done only once a table has matched, so a search that finds nothing does not create the
    // session folder.
    MakeFolder(m_folder);
    // Several matches go to the same target in sorted order, so the last name wins.
    for (const std::string& m : matches) CopyFileTo(m, InFolder(table.target));
  }
  if (!missing.empty()) ShowChartMessage("No files found matching:\n" + missing, nullptr);
  // The copied tables are read afresh.
  SetSourceWorkbook(InFolder("ChartSource.xls"));
  SetChartLimitsFile(InFolder("chart_limits.dat"));
  SetMetadataWorkbook(InFolder("Metadata.xls"));
}

tagChartStepResult CGeoRefSession::CopyCharts(const std::string& sourceFolder, CWnd* parent,
                                              ChartProgressFunction progress) {
  std::vector<std::string> matches = ListMatchingFiles(sourceFolder, "*." + m_originalFormat);
  tagChartStepResult step;
  step.total = int(matches.size());
  const int total = step.total;
  const std::string target = GetOriginalDir();
  if (total > 0) MakeFolder(target);
  if (progress) progress("Copy Charts .. ", 0, total, PROGRESS_START, parent);
  int count = 0;
  for (const std::string& m : matches) {
    // Each copy is written beside its place and renamed into it whole.
    CopyFileTo(m, AddTrailingBackslash(target) + GetPathFileName(m));
    ++count;
    if (progress &&
        progress("Copy Charts ... ", count % total, total, PROGRESS_STEP, parent) == 0) {
      step.cancelled = count < total;
      break;
    }
  }
  step.done = count;
  if (progress) progress("Copied Charts. ", count, total, PROGRESS_END, parent);
  return step;
}

tagChartStepResult CGeoRefSession::BuildTransformList(CWnd* parent,
                                                      ChartProgressFunction progress) {
  if (m_client == GEOREF_CLIENT_STAVELL) return BuildStavellTransformList(parent, progress);
  if (m_client == GEOREF_CLIENT_BRENMOOR) return BuildBrenmoorTransformList(parent, progress);
  return tagChartStepResult();
}

bool CGeoRefSession::RemoveSessionFiles() {
  DeleteSourceDatabase();
  const std::string folder = Canonical(m_folder);
  const std::string home = Canonical(folders::HomeFolder());
  // Refuses when the session folder is the root or empty, or when the home folder is the session
  // folder or lies inside it. The destructor then saves instead.
  if (folder == "/" || folder.empty() || IsWithin(home, folder)) return false;
  const std::string published = Canonical(GetPublishedDir());

  // A recorded path may go only if it neither contains the home folder nor overlaps the published
  // folder in either direction. With the published folder at "/data/s1/Published",
  // "/data/s1/Originals" is removable, while "/data/s1" and "/data/s1/Published/R1" are not.
  auto removable = [&](const std::string& path) {
    return path != "/" && !IsWithin(home, path) && !IsWithin(published, path) &&
           !IsWithin(path, published);
  };
  std::vector<std::string> kept;  // made folders that hold what must stay
  for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
    const std::string& path = *it;
    std::error_code ec;
    if (!removable(path)) {
      if (fs::is_directory(path, ec)) kept.push_back(path);
      continue;
    }
    // Takes the whole tree, including files in a recorded folder that were never recorded
    // themselves.
    fs::remove_all(path, ec);
  }
  // Folders the session made that hold the published charts stay; they go
  // only when nothing is left in them.
  for (const std::string& path : kept) ::rmdir(path.c_str());
  m_made.clear();
  return true;
}

// ---------------------------------------------------------------------------

CGeoRefSession* GetGeoRefSession() {
  // The session stays owned by the static pointer. The returned pointer must not be used after
  // FreeGeoRefSession or deleted by the caller.
  std::unique_ptr<CGeoRefSession>& s = TheSession();
  if (!s) s = std::make_unique<CGeoRefSession>("");
  return s.get();
}

void FreeGeoRefSession(bool remove) {
  std::unique_ptr<CGeoRefSession>& s = TheSession();
  if (!s) return;
  // Set before the reset, because the destructor reads it to choose between removing and saving.
  s->m_removeFolder = remove;
  s.reset();
}
