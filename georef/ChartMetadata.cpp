// Lookups in the metadata workbooks.
#include "georef/ChartMetadata.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "foundation/ChartInstall.h"
#include "georef/SpreadsheetReader.h"
#include "platform/core/Text.h"

namespace {

using Row = std::vector<std::string>;

// The organisations whose surveys the Source Breakdown filter accepts.
const char* const kOrganisations =
    "'AB', 'A3', 'A4', 'A1', 'A1', 'B1', 'B4', 'B5', 'BE', 'B2', 'P4', 'C3', 'C6', 'C4', 'C2', "
    "'C5', 'C7', 'D5', 'D1', 'D2', 'D3', 'D6', 'D4', 'E2', 'F3', 'F4', 'F2', 'G9', 'G10', 'G5', "
    "'Y1', 'G7', 'H5', 'H2', 'H7', 'H3', 'H1', 'I4', 'J1', 'K2', 'L3', 'L4', 'L5', 'M2', 'M5', "
    "'IRL', 'M3', 'M4', 'M6', 'M7', 'N2', 'NL', 'N3', 'O1', 'P8', 'P2', 'L1', 'P3', 'R1', 'R2', "
    "'S10', 'S2', 'S6', 'S3', 'S4', 'S5', 'T5', 'T6', 'T4', 'T2', 'T1', 'T3', 'GB', 'G1', 'G2', "
    "'G3', 'G4', 'G6', 'C1', 'M1', 'U1', 'XX', 'W3', 'W1', 'W5'";

// Each code is the text between a pair of single quotes, so the commas and spaces between pairs
// are skipped. The quotes in the list must stay paired: without a closing quote the next search
// would start again from position 0. A code listed twice is returned twice, which changes nothing
// for a match against the list.
std::vector<std::string> OrganisationCodes() {
  std::vector<std::string> codes;
  std::string list = kOrganisations;
  for (size_t open = list.find('\''); open != std::string::npos;) {
    size_t close = list.find('\'', open + 1);
    codes.push_back(list.substr(open + 1, close - open - 1));
    open = list.find('\'', close + 1);
  }
  return codes;
}

// A workbook connection. Closing it keeps the sheets read, so that the next
// lookup reads the file again only when it changed (size or time).
struct Connection {
  std::string path;
  CWorkbookReader db;
  bool open = false;
  std::string readKey;     // size and time of the file the sheets were read from
  std::string refusedKey;  // those of the file last refused (told once)

  // Only the flag is dropped, so the sheets stay in memory and the next Connect compares the
  // file's size and time again.
  void Close() { open = false; }
  // Unlike Close, this discards the sheets and both keys, so the next Connect must read the file
  // and may report a refusal again.
  void Forget() {
    open = false;
    readKey.clear();
    refusedKey.clear();
    db.Close();
  }
  // While the flag is set the file is not looked at, so a change on disk is noticed only after a
  // Close. A file that cannot be examined fails without a message.
  bool Connect() {
    if (open) return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    std::string key = std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
                      std::to_string(st.st_mtim.tv_nsec);
    if (key != readKey || !db.IsOpen()) {
      // Cleared before the attempt so that a failed read cannot leave a key that matches sheets no
      // longer held.
      readKey.clear();
      // Whatever goes wrong reading the workbook refuses it, with its
      // reason, once for each version of the file.
      std::string error;
      bool read = false;
      try {
        read = db.Open(path, &error);
      } catch (const std::bad_alloc&) {
        error = path + ": the workbook needs more memory than there is";
      } catch (const std::exception& e) {
        error = Format("%s: the workbook cannot be read (%s)", path.c_str(), e.what());
      }
      if (!read) {
        db.Close();
        // An unchanged bad file is tried again at each new connection, but its message is shown
        // only the first time.
        if (refusedKey != key) {
          refusedKey = key;
          ShowChartMessage(Format("The workbook %s is refused.\n\n%s", path.c_str(),
                                  error.empty() ? "It cannot be read." : error.c_str()),
                           nullptr);
        }
        return false;
      }
      readKey = key;
    }
    open = true;
    return true;
  }
};
// One connection serves all source lookups, so a record's destructor closes it for the others too;
// they keep working because they hold their own copies of the texts.
Connection& SourceWorkbook() {
  static Connection c;
  return c;
}
Connection& MetadataWorkbook() {
  static Connection c;
  return c;
}

// One condition of a statement on a column named by the sheet's first row.
struct Condition {
  // Number compares by value, Text with the first entry of texts, which must exist, and TextIn
  // with each entry until one matches.
  enum Kind { Number, Text, TextIn } kind = Number;
  std::string column;
  double number = 0;
  std::vector<std::string> texts;
};

// The whole text must be a number: an empty cell, or one with characters left after the number,
// fails.
bool ParseNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  const char* end = nullptr;
  *v = text::ParseDouble(s.c_str(), &end);
  return end != nullptr && *end == '\0';
}

bool Matches(const Condition& c, const std::string& cell) {
  switch (c.kind) {
    case Condition::Number: {
      double v = 0;
      // Comparing values rather than texts lets a cell holding 12 match the digits 0012.
      return ParseNumber(cell, &v) && v == c.number;
    }
    case Condition::Text:
      return text::EqualsNoCase(cell, c.texts.front());
    case Condition::TextIn:
      for (const std::string& t : c.texts)
        if (text::EqualsNoCase(cell, t)) return true;
      return false;
  }
  return false;
}

// The rows of the sheet that every condition selects, in sheet order; false
// when the workbook cannot be read, the sheet or a column is missing, or no
// row is selected.
bool Query(Connection& connection, const char* sheetName, const std::vector<Condition>& conditions,
           std::vector<Row>* rows) {
  rows->clear();
  // Tested before connecting, so an unset path or unreadable file fails quietly instead of
  // reaching the refusal message.
  if (connection.path.empty() || ::access(connection.path.c_str(), R_OK) != 0) return false;
  if (!connection.Connect()) return false;
  const CWorksheet* sheet = connection.db.FindSheet(sheetName);
  if (sheet == nullptr || sheet->m_rows.empty()) return false;
  const Row& header = sheet->m_rows.front();
  std::vector<size_t> columns;
  // Each condition's column is found once by its heading, ignoring case, and the first match wins.
  // A missing heading fails the query rather than dropping the condition, which would select too
  // many rows.
  for (const Condition& c : conditions) {
    size_t k = 0;
    while (k < header.size() && !text::EqualsNoCase(header[k], c.column)) ++k;
    if (k == header.size()) return false;
    columns.push_back(k);
  }
  for (size_t r = 1; r < sheet->m_rows.size(); ++r) {
    const Row& row = sheet->m_rows[r];
    bool all = true;
    for (size_t i = 0; i < conditions.size() && all; ++i)
      all = Matches(conditions[i], row[columns[i]]);
    // The row is copied, so the results outlive a later closing or rereading of the workbook.
    if (all) rows->push_back(row);
  }
  return !rows->empty();
}

// Column n (1-based) of a row, "" beyond its end.
std::string Column(const Row& row, size_t n) { return n >= 1 && n <= row.size() ? row[n - 1] : ""; }

struct ChartParts {
  std::string prefix, number, suffix;
};
// Takes three runs: non-digits, digits, non-digits. SC5601A gives SC, 5601 and A; anything from a
// second run of digits on is dropped, so AB12C3 gives AB, 12 and C.
ChartParts SplitChart(const std::string& chart) {
  ChartParts p;
  size_t i = 0;
  while (i < chart.size() && !std::isdigit(static_cast<unsigned char>(chart[i])))
    p.prefix += chart[i++];
  while (i < chart.size() && std::isdigit(static_cast<unsigned char>(chart[i])))
    p.number += chart[i++];
  while (i < chart.size() && !std::isdigit(static_cast<unsigned char>(chart[i])))
    p.suffix += chart[i++];
  return p;
}

// Only the digits count here: SC5601 and 5601A both ask for Chart equal to 5601.
bool SourceQuery(const std::string& chart, bool filter, std::vector<Row>* rows) {
  ChartParts p = SplitChart(chart);
  if (p.number.empty()) return false;  // a chart number without digits finds nothing
  std::vector<Condition> conditions(1);
  conditions[0].column = "Chart";
  conditions[0].number = text::ParseDouble(p.number.c_str());
  if (filter) {
    Condition in;
    in.kind = Condition::TextIn;
    in.column = "Organisation_ID";
    in.texts = OrganisationCodes();
    conditions.push_back(in);
  }
  return Query(SourceWorkbook(), "Source Breakdown", conditions, rows);
}

bool MetadataQuery(const char* sheet, const std::string& chart, int panel, std::vector<Row>* rows) {
  ChartParts p = SplitChart(chart);
  if (p.number.empty()) return false;  // no number: no statement can be made
  // The sheets write a missing prefix as three dashes and a missing suffix as one, so chart 0002
  // is looked up as ---, 2 and -.
  if (p.prefix.empty()) p.prefix = "---";
  if (p.suffix.empty()) p.suffix = "-";
  std::vector<Condition> conditions(3);
  conditions[0].kind = Condition::Text;
  conditions[0].column = "prefix";
  conditions[0].texts = {p.prefix};
  conditions[1].column = "number";
  conditions[1].number = text::ParseDouble(p.number.c_str());
  conditions[2].kind = Condition::Text;
  conditions[2].column = "suffix";
  conditions[2].texts = {p.suffix};
  // Panel 0 adds no condition, so rows are then chosen by chart alone.
  if (panel > 0) {
    Condition c;
    c.column = "panel_num";
    c.number = panel;
    conditions.push_back(c);
  }
  return Query(MetadataWorkbook(), sheet, conditions, rows);
}

// Skips leading spaces and stops at the first other character: " 45%" gives 45, while "-5" gives
// an empty text.
std::string LeadingDigits(std::string s) {
  size_t b = s.find_first_not_of(' ');
  s = b == std::string::npos ? std::string() : s.substr(b);
  return s.substr(0, s.find_first_not_of("0123456789"));
}

}  // namespace

void SetSourceWorkbook(const std::string& path) {
  // Needed before the new path is set: the key holds only size and time, so another file with the
  // same two would pass for the one already read.
  SourceWorkbook().Forget();
  SourceWorkbook().path = path;
}

void SetMetadataWorkbook(const std::string& path) {
  MetadataWorkbook().Forget();
  MetadataWorkbook().path = path;
}

// The path is kept, so the next lookup reads the same workbook afresh.
void DeleteSourceDatabase() { SourceWorkbook().Forget(); }

std::string MetadataRowKey(const std::string& prefix, const std::string& number,
                           const std::string& suffix) {
  std::string key;
  if (prefix != "---") key += prefix;
  // Four digits are a minimum width: 2 becomes 0002, and a longer number is kept whole.
  key += Format("%04d", std::atoi(number.c_str()));
  if (suffix != "-") key += suffix;
  return key;
}

// A text without a leading number converts to 0 and so takes the default.
int DepthUnitCodeFromColumn(const std::string& column) {
  switch (std::atoi(column.c_str())) {
    case 1:
      return 1;
    case 2:
    case 3:
    case 4:
      return 2;
    case 5:
      return 0;
    default:
      return 1;
  }
}

std::string IsoDateToCatalogueDate(const std::string& iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return {};
  // Only the form is checked, not the ranges: 2009-03-01 gives 01/03/2009, and a month of 13 would
  // pass.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(iso[i]))) return {};
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// ---------------------------------------------------------------------------

CSourceBreakdownRecord::~CSourceBreakdownRecord() { SourceWorkbook().Close(); }

bool CSourceBreakdownRecord::Read() {
  m_text5.clear();
  m_text6.clear();
  m_share = 0;
  std::vector<Row> rows;
  if (SourceQuery(m_chart, m_filter, &rows)) {
    for (const Row& row : rows) {
      // Shares are added over all rows, so 60 and 40 give 100; a cell without leading digits adds
      // nothing. The two texts are overwritten by each row, so those of the last row remain and
      // its column 5 alone decides success.
      std::string share = LeadingDigits(Column(row, 14));
      if (!share.empty()) m_share += std::atoi(share.c_str());
      m_text5 = Column(row, 5);
      m_text6 = Column(row, 6);
    }
  }
  return !m_text5.empty();
}

CChartTitleRecord::~CChartTitleRecord() {
  m_panelRecord.reset();
  m_editionRecord.reset();
  MetadataWorkbook().Close();
}

bool CChartTitleRecord::Read() {
  m_datum = 1;
  m_title.clear();
  m_secondText.clear();
  m_scale = 0;
  m_panelCount = 0;
  m_depthUnit = 1;
  std::vector<Row> rows;
  if (MetadataQuery("Charts & titles", m_key, 0, &rows)) {
    // A successful query has at least one row, so front() is valid; later rows are ignored.
    const Row& row = rows.front();
    // The query ignores case and any part SplitChart dropped, so the key is rebuilt from the row
    // and compared exactly. The key must therefore be in padded form: "2" selects the row of chart
    // 2, but its key is 0002 and the read fails.
    if (MetadataRowKey(Column(row, 1), Column(row, 2), Column(row, 3)) == m_key) {
      m_datum = 1;  // column 4 is read, the datum is always WGS 84
      m_title = Column(row, 5);
      m_secondText = Column(row, 6);
      m_scale = std::atoi(Column(row, 7).c_str());
      m_panelCount = std::atoi(Column(row, 8).c_str());
      m_depthUnit = DepthUnitCodeFromColumn(Column(row, 9));
      // Both lookups run while the workbook is still open, so the file is not checked again. A
      // failed one leaves a null pointer, and the getters then fall back to the chart's values or
      // "<unknown>".
      if (m_panelCount > 0 && m_panel > 0) m_panelRecord = LookupPanel(this, m_key, m_panel);
      m_editionRecord = LookupEdition(this, m_key);
    }
  }
  return !m_title.empty();
}

std::string CChartTitleRecord::GetTitle() const {
  return m_panelRecord ? m_panelRecord->m_title : m_title;
}

// A panel record's scale is used even when it is 0.
int CChartTitleRecord::GetScale() const { return m_panelRecord ? m_panelRecord->m_scale : m_scale; }

std::string CChartTitleRecord::GetEditionText() const {
  return m_editionRecord ? m_editionRecord->m_editionDate : "<unknown>";
}

std::string CChartTitleRecord::GetCorrectionDate() const {
  if (!m_editionRecord) return "<unknown>";
  int n = m_editionRecord->m_latestNotice;
  // The division keeps the first four digits as the year: 201234567 / 100000 is 2012, giving
  // 01/01/2012. The bounds keep the year within 1800 to 2099.
  if (n >= 180000001 && n <= 209999999) return Format("01/01/%4d", n / 100000);
  return IsoDateToCatalogueDate(m_editionRecord->m_editionDate);
}

bool CEditionRecord::Read() {
  std::vector<Row> rows;
  if (MetadataQuery("Edition date & latest NM", m_key, 0, &rows)) {
    const Row& row = rows.front();
    if (MetadataRowKey(Column(row, 1), Column(row, 2), Column(row, 3)) == m_key) {
      m_editionDate = Column(row, 4);
      // A blank cell gives 0, which is outside the notice range, so the correction date then comes
      // from the edition date.
      m_latestNotice = std::atoi(Column(row, 5).c_str());
    }
  }
  return !m_editionDate.empty();
}

bool CPanelRecord::Read() {
  std::vector<Row> rows;
  if (MetadataQuery("Panels", m_key, m_panel, &rows)) {
    const Row& row = rows.front();
    // The query found the panel by its heading, while the cells are read by position; checking
    // column 4 as well confirms that both mean the same panel.
    if (MetadataRowKey(Column(row, 1), Column(row, 2), Column(row, 3)) == m_key &&
        std::atoi(Column(row, 4).c_str()) == m_panel) {
      m_title = Column(row, 5);
      m_scale = std::atoi(Column(row, 6).c_str());
      m_column7 = Column(row, 7);
      m_column8 = Column(row, 8);
    }
  }
  return !m_title.empty();
}

std::unique_ptr<CSourceBreakdownRecord> LookupSourceBreakdown(const std::string& chart,
                                                              bool filter) {
  auto r = std::make_unique<CSourceBreakdownRecord>(chart, filter);
  // A failed record is destroyed here, and its destructor closes the workbook connection.
  if (!r->Read()) return nullptr;
  return r;
}

std::unique_ptr<CChartTitleRecord> LookupChartTitle(const std::string& key, int panel) {
  auto r = std::make_unique<CChartTitleRecord>(key, panel);
  if (!r->Read()) return nullptr;
  return r;
}

// The owner is only pointed to, and the caller must store the returned record. Without an owner no
// query is made.
std::unique_ptr<CEditionRecord> LookupEdition(CChartTitleRecord* owner, const std::string& key) {
  if (owner == nullptr) return nullptr;
  auto r = std::make_unique<CEditionRecord>(owner, key);
  if (!r->Read()) return nullptr;
  return r;
}

std::unique_ptr<CPanelRecord> LookupPanel(CChartTitleRecord* owner, const std::string& key,
                                          int panel) {
  if (owner == nullptr) return nullptr;
  auto r = std::make_unique<CPanelRecord>(owner, key, panel);
  if (!r->Read()) return nullptr;
  return r;
}
