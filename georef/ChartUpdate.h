#pragma once
// Chart update packages ("CHT"): a zip archive holding a folio catalogue
// ("Charts/*.CAT") and per chart a folder with the new chart file (".GTX")
// and its note (".NTE") and image (".tif") files. CChartUpdate unpacks a
// package into an extraction folder beside the installed charts, lists every
// chart it carries beside the installed edition, and installs the charts whose
// update edition is newer than the installed one.
//
// Editions are the catalogue entries' correction dates (dd/mm/yyyy),
// compared by month and year only.
#include <memory>
#include <string>
#include <vector>

class CGTIFFChartCatalogue;
class CScratchFolder;

// month + 12 x year - 22800 of a date dd/mm/yyyy (atoi of the text from
// index 3 and 6); a chart that is not installed counts as 0.
int EditionIndex(const std::string& date);
// "Mar 2009": "%3.3s %04d" of the month abbreviation and the year.
std::string EditionText(const std::string& date);

struct ChartUpdateRow {
  std::string number;
  std::string name;
  std::string installed;  // edition text, or "n\a" when not installed
  std::string update;     // edition text
  bool current = false;   // the installed edition is not older than the update's
};

class CChartUpdate {
 public:
  // chartsFolder: the installed charts folder (ends in '/'); the installed
  // catalogue stays the caller's.
  CChartUpdate(const std::string& chartsFolder, CGTIFFChartCatalogue* installed);
  // Removes the extraction folder.
  ~CChartUpdate();
  CChartUpdate(const CChartUpdate&) = delete;
  CChartUpdate& operator=(const CChartUpdate&) = delete;

  // Removes the previous extraction folder and empties the rows, unpacks the
  // package into an extraction folder made for this load (inside the charts
  // folder) and lists its charts. A missing package does nothing (true, no
  // message); a package that is not a zip archive gives "Not a valid Chart
  // file" in message (false), and so does one that breaks a limit of
  // CZipExtractor::CheckArchive, followed by the reason.
  // An entry that cannot be extracted (one leaving the folder, a damaged one)
  // is skipped. progress (may be null) gets (position, maximum).
  bool Load(const std::string& package, std::string* message,
            void (*progress)(int position, int maximum, void* context) = nullptr,
            void* context = nullptr);
  // Copies every update chart whose installed entry is older into the charts
  // folder (a read-only chart file gets write permission first), enters it
  // into the installed catalogue, and then copies its note and image files.
  // When the catalogue cannot be written, the replaced chart file and the
  // catalogue entry are put back and the chart counts as not installed (see
  // GetInstallErrors). Returns the number of charts installed.
  int Install();

  const std::vector<ChartUpdateRow>& GetRows() const { return m_rows; }
  const std::string& GetExtractFolder() const { return m_extract; }
  // Extraction failures of the last Load (entry name and reason).
  const std::vector<std::string>& GetSkippedEntries() const { return m_skipped; }
  // The charts the last Install could not enter, each with what was done.
  const std::vector<std::string>& GetInstallErrors() const { return m_installErrors; }

 private:
  std::string FindUpdateCatalogue() const;

  std::string m_charts;
  std::unique_ptr<CScratchFolder> m_scratch;
  std::string m_extract;  // m_scratch's folder; "" before the first load
  CGTIFFChartCatalogue* m_installed;
  std::vector<ChartUpdateRow> m_rows;
  std::vector<std::string> m_skipped;
  std::vector<std::string> m_installErrors;
};
