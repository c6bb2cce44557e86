#pragma once
// The georeferencing session: turns a publisher's source chart images and its
// metadata workbooks into installable georeferenced charts with per-folio
// catalogues. One session exists at a time (GetGeoRefSession); it owns a
// folder tree, keeps its settings in section "GRSession\<name>" of the
// settings store and runs the steps of an import in this order:
//   CopySourceFiles   the two workbooks and the limits table into Folder
//   CopyCharts        the source images into the originals folder
//   BuildTransformList  one transform entry per source image (folios, type)
//   TransformCharts   working copies rewritten with georeference and
//                     metadata, one published copy per folio, catalogues
// and is then freed with FreeGeoRefSession(true).
//
// Folder tree (Folder defaults to "GeoRef/<name>/" in the ProgramData root):
//   Originals, Working, Committed, Published (or the configured folders);
//   "ChartSource.xls", "Metadata.xls", "chart_limits.dat",
//   "chart2filename.map" (placed there beforehand) and
//   "Chart Transformations.dat" in Folder.
// Published: one folder per folio code, each with "Charts" holding
// "Folio.CAT" and one folder per chart base number with the published files.
//
// Freeing a session with removal deletes only what the session made: the
// folders it created (Originals, Working, Committed ...) and the files it
// copied or wrote into folders it did not create, never the published folder
// or anything holding it. It refuses a Folder of 9 characters or fewer, the
// file-system root, the home folder and the folders above it; the settings
// are then saved instead.
#include <string>
#include <vector>

#include "foundation/ProgressMode.h"
#include "georef/ChartTransformList.h"

class CWnd;
struct CChartLimits;

// Chart publishers.
enum enumGeoRefClient : int32_t {
  GEOREF_CLIENT_NONE = 0,
  GEOREF_CLIENT_STAVELL = 1,
  GEOREF_CLIENT_BRENMOOR = 2,
  GEOREF_CLIENT_WENDRAL = 3,
};

// The folio codes with their bits of the folio mask: regional folios 1 to 4
// (1, 2, 4, 8), "USER" (16) and the tide folio (32). A chart of no folio is
// listed under "REST" (no bit).
extern const char* const kGeoRefFolioCodes[6];
extern const char* const kGeoRefRestFolio;
// The OR of the bits of the codes (unknown codes give nothing).
int GetFolioMask(const std::vector<std::string>& codes);

// Chart tests of the transform list builder.
bool IsInForcedListA(const std::string& chart);
bool IsInForcedListB(const std::string& chart);
bool IsInTideList(const std::string& chart);
// Forced lists, else more than half of the line's limits box inside the
// regional box of regional folio 1; false for null and for a box without
// height or width.
bool IsRegionalFolioChart(const CChartLimits* limits);
bool IsTideFolioChart(const std::string& chart);

// What an import step that goes chart by chart did: done of total, and
// whether it stopped early because the user cancelled it.
struct tagChartStepResult {
  int done = 0;
  int total = 0;
  bool cancelled = false;
};

class CGeoRefSession {
 public:
  // Loads the named session ("" : the one "LastSession" names).
  explicit CGeoRefSession(const std::string& name);
  // Removes the session's files (see above) when the remove flag is set,
  // else saves the session.
  ~CGeoRefSession();
  CGeoRefSession(const CGeoRefSession&) = delete;
  CGeoRefSession& operator=(const CGeoRefSession&) = delete;

  void Load();
  // Writes the settings and the transform list; false when the list could not
  // be written.
  bool Save();

  std::string GetOriginalDir() const;
  std::string GetGeoRefedDir() const;
  std::string GetCommittedDir() const;
  std::string GetPublishedDir() const;
  // "" for an empty folio code.
  std::string GetPublishedFolioDir(const std::string& folio) const;
  std::string GetPublishedChartsDir(const std::string& folio) const;

  // The import steps. The progress callback may be null. A step that goes
  // chart by chart stops after the chart in hand when its progress callback
  // says the user cancelled (a step returns 0): what was finished stays,
  // each file is whole (written beside its place and renamed into it), and
  // the result tells how many of how many charts were done.
  void CopySourceFiles(const std::string& sourceFolder);
  tagChartStepResult CopyCharts(const std::string& sourceFolder, CWnd* parent,
                                ChartProgressFunction progress);
  // A list whose building was cancelled holds the charts listed so far.
  tagChartStepResult BuildTransformList(CWnd* parent, ChartProgressFunction progress);
  tagChartStepResult BuildStavellTransformList(CWnd* parent, ChartProgressFunction progress);
  tagChartStepResult BuildBrenmoorTransformList(CWnd* parent, ChartProgressFunction progress);
  // Returns the number of charts that could not be written or published;
  // GetTransformFailures names them with the reason, and the step shows them
  // in one message. step (may be null) receives how many entries of the
  // list were done and whether the step was cancelled.
  int TransformCharts(CWnd* parent, ChartProgressFunction progress,
                      tagChartStepResult* step = nullptr);
  void CopyChartEntry(const CChartTransform& entry);
  // False when the chart could not be written or entered in every catalogue.
  bool TransformStavellChart(const CChartTransform& entry);
  const std::vector<std::string>& GetTransformFailures() const { return m_failures; }

  // Removes what the session made (see above); false when it refused.
  bool RemoveSessionFiles();

  std::string m_name;
  std::string m_folder;
  bool m_removeFolder = false;
  int m_client = GEOREF_CLIENT_STAVELL;
  std::string m_originalDir, m_geoRefedDir, m_committedDir, m_publishedDir;
  std::string m_originalFormat, m_geoRefedFormat, m_publishedFormat;
  std::string m_folioDate = "01/04/2009";
  bool m_sourceBreakdown = false;
  CChartTransformList m_list;

 private:
  std::string Section() const;
  std::string InFolder(const char* name) const;
  // CreateFolderPath, remembering every folder it created.
  bool MakeFolder(const std::string& path);
  // Copies a file over target; remembers target when it is new.
  bool CopyFileTo(const std::string& source, const std::string& target);
  void Remember(const std::string& path);

  std::vector<std::string> m_made;  // files and folders the session created, in order
  std::vector<std::string> m_failures;
};

// The session, created (and loaded) on first call.
CGeoRefSession* GetGeoRefSession();
// Frees the session when there is one, removing its files when remove is set.
void FreeGeoRefSession(bool remove);

// The files of folder whose names match the mask (wildcards '*' and '?',
// without regard to case), full paths sorted by name.
std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::string& mask);
