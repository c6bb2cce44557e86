#pragma once
// The publisher's chart metadata workbooks, read one chart at a time:
//   source workbook "ChartSource.xls", sheet "Source Breakdown": the
//     organisations whose surveys a chart is compiled from;
//   metadata workbook "Metadata.xls", sheets "Charts & titles",
//     "Edition date & latest NM" and "Panels": title, scale, panels, edition
//     date and latest correction of every chart.
// Each sheet is a table whose first row names its columns. A lookup selects
// the rows of one chart as a query would ("Source Breakdown": column Chart
// equal to the chart number's value, optionally Organisation_ID in the fixed
// organisation list; the metadata sheets: columns prefix, number and suffix,
// and panel_num for a panel above 0) and reads the cells of the selected rows
// by position as text. Columns are counted from 1 below.
//
// A workbook stays open between lookups until a Source Breakdown or Charts &
// titles record is destroyed; the sheets read are kept, and a later lookup
// reads the file again only when its size or time changed.
#include <memory>
#include <string>

// Set a workbook's path (closing it when open).
void SetSourceWorkbook(const std::string& path);
void SetMetadataWorkbook(const std::string& path);
// Forgets the source workbook's open state.
void DeleteSourceDatabase();

// The chart key of a sheet row from its first three columns: the prefix
// unless "---", the number "%04d", the suffix unless "-" (---/2/- gives 0002,
// ---/2182/A gives 2182A).
std::string MetadataRowKey(const std::string& prefix, const std::string& number,
                           const std::string& suffix);
// Depth unit code of column 9: 1 -> 1; 2, 3, 4 -> 2; 5 -> 0; anything else 1.
int DepthUnitCodeFromColumn(const std::string& column);

class CSourceBreakdownRecord {
 public:
  CSourceBreakdownRecord(const std::string& chart, bool filter)
      : m_chart(chart), m_filter(filter) {}
  ~CSourceBreakdownRecord();
  bool Read();

  std::string m_chart;
  bool m_filter = false;
  std::string m_text5, m_text6;
  double m_share = 0;  // sum of column 14 over the rows read
};

class CChartTitleRecord;

class CEditionRecord {
 public:
  CEditionRecord(CChartTitleRecord* owner, const std::string& key) : m_owner(owner), m_key(key) {}
  bool Read();

  CChartTitleRecord* m_owner;
  std::string m_key;
  std::string m_editionDate;  // yyyy-mm-dd
  int m_latestNotice = 0;
};

class CPanelRecord {
 public:
  CPanelRecord(CChartTitleRecord* owner, const std::string& key, int panel)
      : m_owner(owner), m_key(key), m_panel(panel) {}
  bool Read();

  CChartTitleRecord* m_owner;
  std::string m_key;
  int m_panel = 0;
  std::string m_title;
  int m_scale = 0;
  std::string m_column7, m_column8;
};

class CChartTitleRecord {
 public:
  CChartTitleRecord(const std::string& key, int panel) : m_key(key), m_panel(panel) {}
  ~CChartTitleRecord();
  bool Read();

  // The panel's title and scale when there is a panel record, else the
  // chart's.
  std::string GetTitle() const;
  int GetScale() const;
  // The edition date (yyyy-mm-dd), "<unknown>" without an edition record.
  std::string GetEditionText() const;
  // "<unknown>" without an edition record; "01/01/yyyy" with the year of a
  // latest notice from 180000001 to 209999999; else the edition date as
  // dd/mm/yyyy ("" when it is not of the form yyyy-mm-dd).
  std::string GetCorrectionDate() const;

  std::string m_key;
  int m_panel = 0;
  int m_datum = 1;
  std::string m_title;
  std::string m_secondText;
  int m_scale = 0;
  int m_panelCount = 0;
  int m_depthUnit = 1;
  std::unique_ptr<CPanelRecord> m_panelRecord;
  std::unique_ptr<CEditionRecord> m_editionRecord;
};

// yyyy-mm-dd as dd/mm/yyyy; "" for a text of any other form.
std::string IsoDateToCatalogueDate(const std::string& iso);

// New records when their read succeeds, else null.
std::unique_ptr<CSourceBreakdownRecord> LookupSourceBreakdown(const std::string& chart,
                                                              bool filter);
std::unique_ptr<CChartTitleRecord> LookupChartTitle(const std::string& key, int panel);
std::unique_ptr<CEditionRecord> LookupEdition(CChartTitleRecord* owner, const std::string& key);
std::unique_ptr<CPanelRecord> LookupPanel(CChartTitleRecord* owner, const std::string& key,
                                          int panel);
