#pragma once
// What the database list dialogs share without a window. Each list row
// carries the 0-based database position of its object as item data and takes
// its cell texts from column text tables (one table per column, entry i for
// the object at position i); the rows are sorted by one signed sort column
// (its size the 1-based column, its sign the direction) whose heading shows
// an arrow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CWaypoint;
class CWaypointList;
class CRoute;
class CBoundary;
struct CLogEntry;

// How a column's texts compare.
enum enumListCompare {
  LIST_COMPARE_NONE = 0,           // every row equal
  LIST_COMPARE_NUMBER = 1,         // leading integer (atoi)
  LIST_COMPARE_WAYPOINT_NAME = 2,  // CompareWaypointNames
  LIST_COMPARE_BOUNDARY_NAME = 3,  // CompareBoundaryNames
  LIST_COMPARE_BYTES = 4,          // byte order, case-sensitive
  LIST_COMPARE_LATITUDE = 5,       // ParseAngle with the latitude format
  LIST_COMPARE_LONGITUDE = 6,      // ParseAngle with the longitude format; a text that is
                                   // no angle after every angle
};
// -1, 0 or 1.
int CompareListTexts(int kind, const std::string& a, const std::string& b);

// Angle formats of the position columns (degrees and decimal minutes).
constexpr int kListLatitudeFormat = 520;
constexpr int kListLongitudeFormat = 528;

// One table of texts per column.
class CColumnTextTables {
 public:
  explicit CColumnTextTables(int columns = 4) : m_tables(size_t(columns)) {}
  int Columns() const { return int(m_tables.size()); }
  int Size() const { return m_tables.empty() ? 0 : int(m_tables[0].size()); }
  void Clear();
  void Reserve(int n);
  // Entry index of column col (empty when out of range).
  const std::string& Get(int col, int index) const;
  // Sets entry index; index = the table's size appends.
  void Set(int col, int index, const std::string& text);
  // Sets every column of a row.
  template <size_t N>
  void SetRow(int index, const std::array<std::string, N>& texts) {
    for (size_t c = 0; c < N && c < m_tables.size(); ++c) Set(int(c), index, texts[c]);
  }
  void SetRow(int index, const std::vector<std::string>& texts);
  // Takes entry index out of every table.
  void Remove(int index);
  void Swap(int col, int a, int b);
  // Rewrites column col to "%05d" of index + 1 for every entry.
  void RenumberColumn(int col);
  // The cells of every entry in table order, row after row (for printing).
  std::vector<std::string> CellsInOrder() const;

 private:
  std::vector<std::vector<std::string>> m_tables;
};

// The signed sort column of one list class.
class CListSortColumn {
 public:
  // The stored value; outside ±1..±columns it becomes 1. The previous
  // column is forgotten (no arrow drawn yet).
  void Load(int stored, int columns);
  int Get() const { return m_sort; }
  // 0-based column and direction.
  int Column() const { return (m_sort < 0 ? -m_sort : m_sort) - 1; }
  bool IsAscending() const { return m_sort > 0; }
  // Moves the sort to the 0-based column col: once an arrow has been drawn,
  // the same column flips the direction and another starts ascending; before
  // that the loaded value stays. Returns the 0-based column whose arrow must
  // be removed, -1 for none.
  int Select(int col);
  // The signed column whose arrow is drawn (0 before the first).
  int GetPrevious() const { return m_previous; }

 private:
  int m_sort = 1;
  int m_previous = 0;
};

// Compares the rows of the objects at positions a and b by the sort column:
// the kind of column |sort| - 1 on its table texts, negated when descending.
// A column without a kind gives 0.
int CompareListRows(const CColumnTextTables& tables, const std::vector<int>& kinds, int sortColumn,
                    uintptr_t a, uintptr_t b);

// After the object at database position d has gone: every item data above d
// is lowered by one.
void LowerItemDataAbove(std::vector<uintptr_t>& itemData, uintptr_t d);
// The row to select after a removal: lowest the lowest selected row before
// it, left the rows left (> 0): the row above the first removed one, row 0
// when it was the top row, the last row when it lay past the end.
int RowToSelectAfterRemoval(int lowest, int left);

// The progress range of a route export: a step per waypoint, one per route
// sentence of six names, one to start, two more for output format 1.
int RouteExportProgressRange(int waypoints, int outputFormat);

// "%05d" of the 1-based position.
std::string ListNumberText(int index);

// A column of a database list as the window shows it: its heading (also the
// printed table's), how its texts compare, whether it is left-aligned (else
// centred), the text its first width is measured on (null: the heading) and
// the width it starts with at the least.
struct tagListColumn {
  const char* heading;
  int compare;  // enumListCompare
  bool left;
  const char* widthSample;
  int minWidth;
};
// The comparisons of the columns, in order.
std::vector<int> ColumnCompares(const std::vector<tagListColumn>& columns);

// The columns of the three database lists, each made in one table with its
// cell text: a new column is a row of that table. Every list starts with the
// number ("%05d" of the 1-based position) and the name; the columns the
// dialogs change on their own are named here.
constexpr int kListNumberColumn = 0;
constexpr int kListNameColumn = 1;
constexpr int kRouteActiveColumn = 2;
constexpr int kRouteDisplayColumn = 3;
constexpr int kBoundaryDisplayColumn = 2;
const std::vector<tagListColumn>& WaypointListColumns();
const std::vector<tagListColumn>& RouteListColumns();
const std::vector<tagListColumn>& BoundaryListColumns();
// Cell texts of one row, a text per column (index = 0-based position).
std::vector<std::string> WaypointRowTexts(int index, const CWaypoint& waypoint);
std::vector<std::string> RouteRowTexts(int index, const CRoute& route);
std::vector<std::string> BoundaryRowTexts(int index, const CBoundary& boundary);

// Whether a name is wholly in the default numbered form "WP<digits>".
bool IsDefaultWaypointName(const std::string& name);
// Whether a route point's name is wholly "WP<digits>" or "<route>.WP<digits>".
bool IsDefaultRouteWaypointName(const std::string& name, const std::string& route);
// Renames the waypoints whose names are wholly in the default form after
// their positions ("WP1 Needles" keeps its name). Returns the number renamed.
int ResequenceWaypointNames(CWaypointList& waypoints);
// The same for a route's points: "<route>.WP<position>".
int ResequenceRouteWaypointNames(CRoute& route);

// The log list's nine cells of one record; a narrative line break (the
// pilcrow) shows as a blank; no value shows the no-value text.
std::vector<std::string> LogRowTexts(const CLogEntry& entry);
// The narrative between the file's form (line breaks as pilcrows) and the
// edit's ("\n"; "\r\n" is taken as one break).
std::string NarrativeToEdit(const std::string& stored);
std::string NarrativeFromEdit(const std::string& edited);
// The pilcrow in memory (UTF-8); the log file holds it as the byte 0xB6.
constexpr const char* kMemoryPilcrow = "\xC2\xB6";
constexpr int kNarrativeLimit = 4096;
