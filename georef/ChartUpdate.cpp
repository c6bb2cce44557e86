// Chart update packages.
#include "georef/ChartUpdate.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/AppInfo.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ChartInstall.h"
#include "foundation/TextHelpers.h"
#include "foundation/ZipExtractor.h"
#include "georef/GeoRefSession.h"  // ListMatchingFiles
#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace {

// Unpacks a chart update package and brings older installed charts up to the editions it carries.
// Load has to run first: it fills the extraction folder and builds one row per catalogue entry.
// Install then finds the same catalogue through FindUpdateCatalogue and reads it again. The two
// share m_extract and m_rows, where row i stands for entry i of that catalogue. Editions are
// compared as month counts; their text form is only for the rows. Each chart file is replaced in
// steps that can be undone until the installed catalogue has taken the new entry.
const char* const kChartUpdateMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The result points at the entry itself, not at a copy. Numbers must match exactly, the first of
// several equal numbers wins, and a null catalogue counts as holding no charts.
const CGTIFFChartCatalogueEntry* FindInstalled(const CGTIFFChartCatalogue* catalogue,
                                               const std::string& number) {
  if (catalogue == nullptr) return nullptr;
  for (const CGTIFFChartCatalogueEntry& e : catalogue->GetEntries())
    if (e.m_number == number) return &e;
  return nullptr;
}

}  // namespace

// "15/03/2009" gives 3 + 24108 - 22800 = 1311, and January 1900 gives 1. The day plays no part,
// and a text too short for the month or year counts that part as 0.
int EditionIndex(const std::string& date) {
  int month = date.size() > 3 ? std::atoi(date.c_str() + 3) : 0;
  int year = date.size() > 6 ? std::atoi(date.c_str() + 6) : 0;
  return month + 12 * year - 22800;
}

std::string EditionText(const std::string& date) {
  int month = date.size() > 3 ? std::atoi(date.c_str() + 3) : 0;
  int year = date.size() > 6 ? std::atoi(date.c_str() + 6) : 0;
  // Keeps the table index within 0 to 11: month 0, which a short date gives, becomes (-1 + 12) %
  // 12 = 11 and prints as Dec, while month 13 wraps to 0, Jan.
  int index = ((month - 1) % 12 + 12) % 12;
  return Format("%3.3s %04d", kChartUpdateMonths[index], year);
}

CChartUpdate::CChartUpdate(const std::string& chartsFolder, CGTIFFChartCatalogue* installed)
    : m_charts(AddTrailingBackslash(text::NormalizeSeparators(chartsFolder))),
      m_installed(installed) {}

CChartUpdate::~CChartUpdate() = default;  // the scratch folder removes itself

std::string CChartUpdate::FindUpdateCatalogue() const {
  if (m_extract.empty()) return {};
  std::string charts = text::FindFileNoCase(m_extract, "Charts");
  if (charts.empty()) return {};
  // The matches come back sorted by name, so with several .CAT files Load and Install settle on
  // the same one.
  std::vector<std::string> cats = ListMatchingFiles(charts, "*.CAT");
  return cats.empty() ? std::string() : cats.front();
}

bool CChartUpdate::Load(const std::string& package, std::string* message,
                        void (*progress)(int, int, void*), void* context) {
  m_rows.clear();
  m_skipped.clear();
  m_scratch.reset();
  m_extract.clear();
  std::error_code ec;
  if (package.empty() || !fs::is_regular_file(package, ec)) return true;

  CZipExtractor zip;
  if (!zip.Open(package)) {
    if (message) *message = NotAValidChartFileText(package, kNotAZipArchive);
    return false;
  }
  m_scratch = std::make_unique<CScratchFolder>(m_charts);
  if (m_scratch->Path().empty()) {
    if (message) *message = "Cannot create a folder to unpack the archive in " + m_charts + ".";
    m_scratch.reset();
    return false;
  }
  // The check comes before any extraction, and m_extract is set only after it passes. After a
  // refused package FindUpdateCatalogue therefore returns an empty path and Install returns 0.
  if (!zip.CheckArchive(m_scratch->Path())) {
    if (message) *message = NotAValidChartFileText(package, zip.GetLastError());
    m_scratch.reset();
    return false;
  }
  m_extract = m_scratch->Path();
  zip.SetTargetFolder(m_extract);
  const int entries = int(zip.GetEntryCount());
  int done = 0;
  for (bool more = zip.FindFirstEntry(nullptr); more; more = zip.FindNextEntry(nullptr)) {
    // A failed entry is noted and the loop goes on, so the other charts are still unpacked and
    // listed. It counts towards the progress as well.
    if (!zip.ExtractCurrentEntry(nullptr, false)) {
      ZipEntryInfo info;
      zip.GetCurrentEntryInfo(info);
      m_skipped.push_back(info.name + ": " + zip.GetLastError());
    }
    if (progress) progress(++done, entries, context);
  }
  if (progress) progress(0, entries, context);
  zip.Close();

  std::string path = FindUpdateCatalogue();
  if (path.empty()) return true;
  try {
    CGTIFFChartCatalogue update(path, false);
    for (const CGTIFFChartCatalogueEntry& e : update.GetEntries()) {
      ChartUpdateRow row;
      row.number = e.m_number;
      row.name = e.m_name;
      row.update = EditionText(e.m_editionDate);
      const CGTIFFChartCatalogueEntry* installed = FindInstalled(m_installed, e.m_number);
      row.installed = installed ? EditionText(installed->m_editionDate) : "n\\a";
      // With 0 for a chart that is not installed, an update dated January 1900 or later (index 1
      // and up) is shown as not current.
      int installedIndex = installed ? EditionIndex(installed->m_editionDate) : 0;
      row.current = installedIndex >= EditionIndex(e.m_editionDate);
      m_rows.push_back(row);
    }
  } catch (const UnableToOpenChartCatalogueError&) {
    return true;
  }
  return true;
}

int CChartUpdate::Install() {
  m_installErrors.clear();
  std::string path = FindUpdateCatalogue();
  if (path.empty() || m_installed == nullptr) return 0;
  const std::string updateFolder = AddTrailingBackslash(GetPathFolder(path));
  int installed = 0;
  try {
    CGTIFFChartCatalogue update(path, false);
    const std::vector<CGTIFFChartCatalogueEntry> entries = update.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
      const CGTIFFChartCatalogueEntry& u = entries[i];
      const CGTIFFChartCatalogueEntry* current = FindInstalled(m_installed, u.m_number);
      // Charts without an installed entry are passed over here although Load lists them. An equal
      // month and year is passed over too, even when the day is later.
      if (current == nullptr ||
          EditionIndex(current->m_editionDate) >= EditionIndex(u.m_editionDate))
        continue;
      const std::string base = ChartBaseNumberToFileName(u.m_number);
      const std::string file = ChartNumberToFileName(u.m_number) + ".GTX";
      std::string source = text::FindFileNoCase(updateFolder, base + "/" + file);
      if (source.empty()) continue;
      const std::string targetFolder = m_charts + base;
      const std::string target = targetFolder + "/" + file;
      std::error_code ec;
      fs::create_directories(targetFolder, ec);
      if (fs::exists(target, ec))
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
      // Errors from making the folder or changing the permission are dropped; if the folder is
      // missing, the copy below fails and the chart is skipped.
      ec.clear();
      // Copying under a temporary name in the target's folder means a failed copy never touches
      // the installed chart, and the final step is a mere rename.
      const std::string temp = target + ".copying";
      fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        fs::remove(temp, ec);
        continue;
      }
      // The chart file it replaces is kept until the catalogue holds the new
      // entry, so a catalogue that cannot be written leaves both as they were.
      const std::string kept = target + ".previous";
      const bool hadChart = fs::exists(target, ec);
      if (hadChart) {
        // Clears a copy left by an earlier run. If the rename then fails, the installed chart is
        // still under its own name, so only the temporary file has to go.
        fs::remove(kept, ec);
        fs::rename(target, kept, ec);
        if (ec) {
          fs::remove(temp, ec);
          continue;
        }
      }
      fs::rename(temp, target, ec);
      if (ec) {
        fs::remove(temp, ec);
        if (hadChart) fs::rename(kept, target, ec);
        continue;
      }
      // Copied by value before the insert, because current points at the installed catalogue's
      // entry and the insert changes that catalogue.
      const CGTIFFChartCatalogueEntry previous = *current;  // only installed charts are updated
      if (!m_installed->InsertEntry(u, false)) {
        // Back to the previous entry (the catalogue then writes what it held).
        m_installed->InsertEntry(previous, true);
        std::error_code back;
        if (hadChart)
          fs::rename(kept, target, back);
        else
          fs::remove(target, back);
        m_installErrors.push_back(Format("Chart %s: the chart catalogue could not be written; %s.",
                                         u.m_number.c_str(),
                                         back ? "the previous chart file could not be put back"
                                         : hadChart ? "the previous chart file was put back"
                                                    : "the new chart file was removed"));
        continue;
      }
      if (hadChart) fs::remove(kept, ec);
      // Rows and entries run in the same order, so the index serves for both; the test covers a
      // row list shorter than the catalogue.
      if (i < m_rows.size()) {
        m_rows[i].installed = EditionText(u.m_editionDate);
        m_rows[i].current = true;
      }
      ++installed;
      // Notes and images follow the chart they belong to.
      const std::string sourceFolder = GetPathFolder(source);
      CopyNteFiles(sourceFolder, targetFolder);
      CopyTifFiles(sourceFolder, targetFolder);
    }
  } catch (const UnableToOpenChartCatalogueError&) {
  }
  return installed;
}
