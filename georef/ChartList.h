#pragma once
// The chart list without a window: the cell texts of the installed charts in
// the chart manager (six columns) and the chart selection (three columns),
// the folio names of the folio membership codes, and the row order of each
// sort column.
//
// The row order is a strict weak order for every column, so any sort gives
// the same list. Chart numbers (and folio membership texts) sort as follows:
// "UK" after every other text; numbers with the same leading part (the
// characters before the first digit 1 to 9, '0' counting as leading) by the
// value of the rest, so SC12 before SC5601 and 2 before 10; otherwise by
// text, so A10 before B2 and 0012 before 12.
#include <string>
#include <vector>

class CGTIFFChartCatalogueEntry;

// List forms.
constexpr int CHART_LIST_MANAGER = 1;
constexpr int CHART_LIST_SELECTION = 2;

// "%3s %4.4s" of the month abbreviation and the year of a dd/mm/yyyy date
// (01/03/2009 -> "Mar 2009"; month n gives month ((n - 1) mod 12) + 1).
std::string ChartEditionText(const std::string& date);

// The folio names of the publisher letters: the name of every bit of the
// folio mask (empty when the bit names no folio).
const std::vector<std::string>& FolioNamesOfPublisher(char letter);
// The names of every set bit of a membership code ("M33" -> "Region 1, Tide"),
// in the list's order, joined by ", ".
std::string FolioMembershipText(const std::string& code);
// The folio a folio code installs: the name of the lowest set bit of its
// mask; the code itself when that bit names no folio.
std::string FolioNameOfCode(const std::string& code);

// The column headings of a form (6 or 3 columns).
std::vector<std::string> ChartListHeadings(int mode);
// The cells of one entry in a form.
std::vector<std::string> ChartListRowTexts(const CGTIFFChartCatalogueEntry& entry, int mode);

// Chart number order: -1, 0 or 1.
int CompareChartListNumbers(const std::string& a, const std::string& b);

// The sort key of a chart number: the order of CompareChartListNumbers is the
// lexicographic order of (uk, lead, value, text).
struct ChartNumberKey {
  bool uk = false;
  std::string lead;  // the leading part followed by "1", or the whole text when no rest
  double value = 0;
  std::string text;
};
ChartNumberKey MakeChartNumberKey(const std::string& text);
int CompareChartNumberKeys(const ChartNumberKey& a, const ChartNumberKey& b);

// The cell texts of the listed entries, one table per column indexed by the
// entry's position in the list's entries, with what the sort needs.
class CChartListTable {
 public:
  void Clear();
  // Rebuilds the tables from the entries in a form.
  void Fill(const std::vector<CGTIFFChartCatalogueEntry>& entries, int mode);
  int Columns() const { return int(m_columns.size()); }
  int Size() const { return m_size; }
  // Empty when out of range.
  const std::string& Get(int column, int index) const;
  // The cells of every entry in entry order, row after row (for printing).
  std::vector<std::string> CellsInOrder() const;
  // Compares entries a and b by the signed 1-based sort column (negative:
  // descending): -1, 0 or 1; 0 for a column outside the form.
  int Compare(int sortColumn, int a, int b) const;

 private:
  int m_mode = CHART_LIST_MANAGER;
  int m_size = 0;
  std::vector<std::vector<std::string>> m_columns;
  std::vector<ChartNumberKey> m_numberKeys;  // column 0
  std::vector<ChartNumberKey> m_folioKeys;   // column 5
  std::vector<long> m_scales;
  std::vector<int> m_editions;  // year * 100 + month
};
