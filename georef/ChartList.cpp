#include "georef/ChartList.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ChartCatalogue.h"
#include "platform/core/Text.h"

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int CompareText(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }

bool IsLeadDigit(char c) { return c >= '1' && c <= '9'; }

// The mask of a membership code (the number after the letter).
unsigned long MaskOf(const std::string& code) {
  if (code.size() < 2) return 0;
  return std::strtoul(code.c_str() + 1, nullptr, 10) & 0xFFFF;
}

}  // namespace

std::string ChartEditionText(const std::string& date) {
  const int month = date.size() > 3 ? std::atoi(date.c_str() + 3) : 0;
  const std::string year = date.size() > 6 ? date.substr(6) : std::string();
  // ((n - 1) mod 12) + 1, the modulo taken as a non-negative remainder.
  const int m = (((month - 1) % 12) + 12) % 12;
  return Format("%3s %4.4s", kMonths[m], year.c_str());
}

const std::vector<std::string>& FolioNamesOfPublisher(char letter) {
  // Georeferenced folios ("M" and the mask of the folio codes R1..R4, USER,
  // TIDE) and the demonstration folio.
  static const std::vector<std::string> kMapolin = {"Region 1", "Region 2", "Region 3",
                                                    "Region 4", "User",     "Tide"};
  static const std::vector<std::string> kDemo = {"Demo"};
  static const std::vector<std::string> kNone;
  switch (letter) {
    case 'M':
    case 'm':
      return kMapolin;
    case 'D':
    case 'd':
      return kDemo;
    default:
      return kNone;
  }
}

std::string FolioMembershipText(const std::string& code) {
  if (code.empty()) return std::string();
  const std::vector<std::string>& names = FolioNamesOfPublisher(code[0]);
  const unsigned long mask = MaskOf(code);
  std::string out;
  for (size_t bit = 0; bit < names.size(); ++bit) {
    if (!(mask & (1ul << bit)) || names[bit].empty()) continue;
    if (!out.empty()) out += ", ";
    out += names[bit];
  }
  return out;
}

std::string FolioNameOfCode(const std::string& code) {
  if (code.empty()) return code;
  const std::vector<std::string>& names = FolioNamesOfPublisher(code[0]);
  const unsigned long mask = MaskOf(code);
  for (size_t bit = 0; bit < 16; ++bit) {
    if (!(mask & (1ul << bit))) continue;
    if (bit < names.size() && !names[bit].empty()) return names[bit];
    break;
  }
  return code;
}

std::vector<std::string> ChartListHeadings(int mode) {
  if (mode & CHART_LIST_SELECTION) return {"Number", "Title", "Scale"};
  return {"Number", "Title", "Area", "Scale", "Edition Date", "Folio Membership"};
}

std::vector<std::string> ChartListRowTexts(const CGTIFFChartCatalogueEntry& entry, int mode) {
  const std::string scale = Format("1:%d", int(entry.m_scale));
  if (mode & CHART_LIST_SELECTION) return {entry.m_number, entry.m_name, scale};
  return {entry.m_number,
          entry.m_name,
          entry.m_area,
          scale,
          ChartEditionText(entry.m_editionDate),
          FolioMembershipText(entry.m_folioMembership)};
}

// ---------------------------------------------------------------------------
// Order

// The number rule compares two texts of the same leading part (the leading
// characters that are not digits 1 to 9) by the value of their rests, and
// any other pair by text. Texts of one leading part lie together in text
// order (what follows the part is a digit 1 to 9, which no other part has
// at that place), so the order is: by text, with each such group taken at
// the place of any of its members and ordered inside by value, then text.
// The key below states exactly that, so the comparison is a strict weak
// order even where values and texts disagree (A10 and A9).
ChartNumberKey MakeChartNumberKey(const std::string& text) {
  ChartNumberKey key;
  key.text = text;
  key.uk = text == "UK";
  size_t n = 0;
  while (n < text.size() && !IsLeadDigit(text[n])) ++n;
  if (n < text.size()) {
    key.lead = text.substr(0, n) + "1";  // a member of the group stands for it
    key.value = std::atof(text.c_str() + n);
  } else {
    key.lead = text;  // no rest: by text alone
  }
  return key;
}

int CompareChartNumberKeys(const ChartNumberKey& a, const ChartNumberKey& b) {
  if (a.uk != b.uk) return a.uk ? 1 : -1;
  if (const int r = CompareText(a.lead, b.lead)) return r;
  if (a.value < b.value) return -1;
  if (a.value > b.value) return 1;
  return CompareText(a.text, b.text);
}

int CompareChartListNumbers(const std::string& a, const std::string& b) {
  return CompareChartNumberKeys(MakeChartNumberKey(a), MakeChartNumberKey(b));
}

// ---------------------------------------------------------------------------
// CChartListTable

void CChartListTable::Clear() {
  m_size = 0;
  m_columns.clear();
  m_numberKeys.clear();
  m_folioKeys.clear();
  m_scales.clear();
  m_editions.clear();
}

void CChartListTable::Fill(const std::vector<CGTIFFChartCatalogueEntry>& entries, int mode) {
  Clear();
  m_mode = mode;
  const size_t columns = (mode & CHART_LIST_SELECTION) ? 3 : 6;
  m_columns.assign(columns, {});
  for (auto& c : m_columns) c.reserve(entries.size());
  for (const CGTIFFChartCatalogueEntry& e : entries) {
    const std::vector<std::string> row = ChartListRowTexts(e, mode);
    for (size_t c = 0; c < columns; ++c) m_columns[c].push_back(row[c]);
    m_numberKeys.push_back(MakeChartNumberKey(row[0]));
    m_folioKeys.push_back(MakeChartNumberKey(columns > 5 ? row[5] : std::string()));
    m_scales.push_back(long(e.m_scale));
    const std::string& d = e.m_editionDate;
    const int month = d.size() > 3 ? std::atoi(d.c_str() + 3) : 0;
    const int year = d.size() > 6 ? std::atoi(d.c_str() + 6) : 0;
    m_editions.push_back(year * 100 + month);
  }
  m_size = int(entries.size());
}

const std::string& CChartListTable::Get(int column, int index) const {
  static const std::string kEmpty;
  if (column < 0 || column >= Columns() || index < 0 || index >= m_size) return kEmpty;
  return m_columns[size_t(column)][size_t(index)];
}

std::vector<std::string> CChartListTable::CellsInOrder() const {
  std::vector<std::string> cells;
  cells.reserve(size_t(m_size) * m_columns.size());
  for (int i = 0; i < m_size; ++i)
    for (const auto& column : m_columns) cells.push_back(column[size_t(i)]);
  return cells;
}

int CChartListTable::Compare(int sortColumn, int a, int b) const {
  const int k = sortColumn < 0 ? -sortColumn : sortColumn;
  if (k < 1 || k > Columns() || a < 0 || b < 0 || a >= m_size || b >= m_size) return 0;
  const size_t ia = size_t(a), ib = size_t(b);
  int r = 0;
  switch (k) {
    case 1:
      r = CompareChartNumberKeys(m_numberKeys[ia], m_numberKeys[ib]);
      break;
    case 2:
    case 3:
      // In the selection form column 3 holds the scale text and sorts as text.
      r = CompareText(m_columns[size_t(k - 1)][ia], m_columns[size_t(k - 1)][ib]);
      break;
    case 4:
      r = m_scales[ia] < m_scales[ib] ? -1 : (m_scales[ia] > m_scales[ib] ? 1 : 0);
      break;
    case 5:
      r = m_editions[ia] < m_editions[ib] ? -1 : (m_editions[ia] > m_editions[ib] ? 1 : 0);
      break;
    case 6:
      r = CompareChartNumberKeys(m_folioKeys[ia], m_folioKeys[ib]);
      break;
  }
  return sortColumn < 0 ? -r : r;
}
