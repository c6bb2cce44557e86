/*
 * Supplies the cell texts, ordering and sort state behind the waypoint, route and boundary lists,
 * and the texts of log rows and narratives. Constant column tables tie each heading to a
 * comparison kind and a text function; the row functions run an object through them, and the
 * resulting cells are kept per column under the object's index. A list row carries that index as
 * its item data, which is how the row comparison finds its cells whatever order the rows stand in.
 * Removing an object therefore takes two matching steps: erasing its cells and lowering the item
 * data above it. Sort columns are stored from 1, with a negative sign for descending order.
 */
#include "dialogs/DatabaseList.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/AngleFormat.h"
#include "foundation/AppServices.h"
#include "foundation/DateTime.h"
#include "foundation/NoValue.h"
#include "foundation/PositionText.h"
#include "navigation/objects/Boundary.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/Waypoint.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"

namespace {

// Reduces any difference to -1, 0 or 1, so callers can negate the result freely. A NaN gives 0.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

bool AllDigits(const std::string& s, size_t from) {
  // Nothing left after the prefix counts as no number, so a bare prefix is not taken for a
  // numbered name.
  if (from >= s.size()) return false;
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

// Returns -1, 0 or 1 for ascending order; the direction is applied by CompareListRows. An unknown
// kind makes all texts equal.
int CompareListTexts(int kind, const std::string& a, const std::string& b) {
  switch (kind) {
    case LIST_COMPARE_NUMBER: {
      // The numbers are compared rather than subtracted, so a large difference cannot overflow. A
      // text that does not begin with a number reads as 0.
      const int x = std::atoi(a.c_str()), y = std::atoi(b.c_str());
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case LIST_COMPARE_WAYPOINT_NAME:
      return Sign(CompareWaypointNames(a.c_str(), b.c_str()));
    case LIST_COMPARE_BOUNDARY_NAME:
      return Sign(CompareBoundaryNames(a.c_str(), b.c_str()));
    case LIST_COMPARE_BYTES:
      return Sign(std::strcmp(a.c_str(), b.c_str()));
    case LIST_COMPARE_LATITUDE:
    case LIST_COMPARE_LONGITUDE: {
      const int format = kind == LIST_COMPARE_LATITUDE ? kListLatitudeFormat : kListLongitudeFormat;
      // A text that is no angle (an empty cell) sorts after every angle.
      const double x = ParseAngle(a.c_str(), format), y = ParseAngle(b.c_str(), format);
      // With only the second text an angle the result is 1, with neither it is 0. The test comes
      // before the subtraction so that the no-value marker does not enter the arithmetic. A
      // descending sort negates this and puts the empty cells first.
      if (!HasValue(x) || !HasValue(y)) return HasValue(x) ? -1 : (HasValue(y) ? 1 : 0);
      return Sign(x - y);
    }
    default:
      return 0;
  }
}

// --- column text tables -----------------------------------------------------

void CColumnTextTables::Clear() {
  // Empties each column but keeps the columns themselves, so cells can be set again straight away.
  for (auto& t : m_tables) t.clear();
}

void CColumnTextTables::Reserve(int n) {
  for (auto& t : m_tables) t.reserve(size_t(n));
}

// A cell outside the tables reads as an empty text, which lets columns of different lengths be
// read alike. The result is a reference into the table, so it must not be held across a Set that
// grows the column or a Remove.
const std::string& CColumnTextTables::Get(int col, int index) const {
  static const std::string empty;
  if (col < 0 || col >= Columns() || index < 0 || index >= int(m_tables[size_t(col)].size()))
    return empty;
  return m_tables[size_t(col)][size_t(index)];
}

// An index past the end grows this one column and fills the gap with empty texts: setting index 4
// in a column of 2 makes it 5 long, with 2 and 3 empty. A bad column or a negative index is
// ignored.
void CColumnTextTables::Set(int col, int index, const std::string& text) {
  if (col < 0 || col >= Columns() || index < 0) return;
  auto& t = m_tables[size_t(col)];
  if (size_t(index) >= t.size()) t.resize(size_t(index) + 1);
  t[size_t(index)] = text;
}

void CColumnTextTables::SetRow(int index, const std::vector<std::string>& texts) {
  // Texts beyond the last column are dropped; with too few texts the remaining columns keep what
  // they had.
  for (size_t c = 0; c < texts.size() && c < m_tables.size(); ++c) Set(int(c), index, texts[c]);
}

// Later cells move down by one in each column that reaches the index. Item data pointing past it
// must be lowered to match, see LowerItemDataAbove, and number cells still show their old values
// until RenumberColumn.
void CColumnTextTables::Remove(int index) {
  for (auto& t : m_tables)
    if (index >= 0 && size_t(index) < t.size()) t.erase(t.begin() + index);
}

// Exchanges the cells of one column only, so moving a whole row takes a call per column. Leaving
// out the number column keeps the numbers in place.
void CColumnTextTables::Swap(int col, int a, int b) {
  if (col < 0 || col >= Columns()) return;
  auto& t = m_tables[size_t(col)];
  if (a < 0 || b < 0 || size_t(a) >= t.size() || size_t(b) >= t.size()) return;
  std::swap(t[size_t(a)], t[size_t(b)]);
}

void CColumnTextTables::RenumberColumn(int col) {
  if (col < 0 || col >= Columns()) return;
  auto& t = m_tables[size_t(col)];
  for (size_t i = 0; i < t.size(); ++i) t[i] = ListNumberText(int(i));
}

std::vector<std::string> CColumnTextTables::CellsInOrder() const {
  // Cells are laid out row after row by object index, not in the sorted order on screen. Get fills
  // in empty texts where a column is shorter, so each row takes the same number of cells.
  std::vector<std::string> cells;
  const int n = Size();
  cells.reserve(size_t(n) * m_tables.size());
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < Columns(); ++c) cells.push_back(Get(c, i));
  return cells;
}

// --- sort column ------------------------------------------------------------

void CListSortColumn::Load(int stored, int columns) {
  // Wide, so that the lowest int has a magnitude.
  const int64_t k = stored < 0 ? -int64_t(stored) : stored;
  // A stored value keeps its sign: with 4 columns, -3 stays -3, while 0 or 5 falls back to 1, the
  // first column ascending.
  m_sort = (k >= 1 && k <= columns) ? stored : 1;
  // Zero marks that no column has been selected since loading, which makes the next Select keep
  // the loaded order.
  m_previous = 0;
}

// Returns the zero-based column that was sorted before, for its mark to be cleared, or -1 on the
// first call after Load. That first call ignores col and confirms the loaded sort. After Load(-2,
// 4) and one Select, Select(1) returns 1 and turns the sort to 2; Select(3) then returns 1 and
// sets 4.
int CListSortColumn::Select(int col) {
  int clear = -1;
  if (m_previous != 0) {
    clear = (m_previous < 0 ? -m_previous : m_previous) - 1;
    m_sort = (Column() == col) ? -m_sort : col + 1;
  }
  m_previous = m_sort;
  return clear;
}

int CompareListRows(const CColumnTextTables& tables, const std::vector<int>& kinds, int sortColumn,
                    uintptr_t a, uintptr_t b) {
  // The magnitude picks the column and the sign the direction: -2 compares column index 1 and
  // negates the result. Zero or a column beyond the kinds makes all rows equal. Here a and b are
  // item data, used as indexes into the tables, not row positions.
  const int k = sortColumn < 0 ? -sortColumn : sortColumn;
  if (k < 1 || k > int(kinds.size())) return 0;
  const int r =
      CompareListTexts(kinds[size_t(k - 1)], tables.Get(k - 1, int(a)), tables.Get(k - 1, int(b)));
  return sortColumn < 0 ? -r : r;
}

// Follows the removal of object d, whose cells have gone and whose successors have each moved down
// by one: {0, 3, 2} with d = 1 becomes {0, 2, 1}. An entry equal to d is left alone, so the row of
// the removed object has to be deleted separately.
void LowerItemDataAbove(std::vector<uintptr_t>& itemData, uintptr_t d) {
  for (uintptr_t& v : itemData)
    if (v > d) --v;
}

// Picks the row just above the lowest one removed, given how many rows are left: lowest 3 with 5
// left gives 2, lowest 0 gives 0, lowest 9 with 4 left gives the last row, 3. An empty list gives
// -1.
int RowToSelectAfterRemoval(int lowest, int left) {
  if (left <= 0) return -1;
  if (lowest <= 0) return 0;
  if (lowest - 1 >= left) return left - 1;
  return lowest - 1;
}

int RouteExportProgressRange(int waypoints, int outputFormat) {
  // One step per waypoint, one per started group of six, and one more: 13 waypoints give 3 + 13 +
  // 1 = 17, and 19 with format 1.
  return (waypoints + 5) / 6 + waypoints + 1 + (outputFormat == 1 ? 2 : 0);
}

// The index counts from 0 and the shown number from 1, so index 0 becomes "00001".
std::string ListNumberText(int index) { return Format("%05d", index + 1); }

// --- column tables -----------------------------------------------------------

namespace {

// A column of the list of objects T: how it shows and its cell text.
template <class T>
struct tagObjectColumn {
  tagListColumn shown;
  std::string (*text)(int index, const T& object);
};

// The two escaped bytes are the degree sign in UTF-8.
constexpr const char* kLatitudeSample = "00\xC2\xB0 00'.000 N";
constexpr const char* kLongitudeSample = "000\xC2\xB0 00'.000 W";

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

// The object goes unused; the parameter is there so that the function fits the text pointer of the
// column tables.
template <class T>
std::string NumberText(int index, const T&) {
  return ListNumberText(index);
}

template <class T>
std::string NameText(int, const T& object) {
  return object.m_sName;
}

// The order here is the order of the columns on screen and of the cells in a row. Lambdas without
// captures convert to plain function pointers, which is what lets the table be constexpr. In a
// position, y is the latitude and x the longitude.
constexpr tagObjectColumn<CWaypoint> kWaypointColumns[] = {
    {{"No.", LIST_COMPARE_NUMBER, true, nullptr, 40}, NumberText<CWaypoint>},
    {{"Name", LIST_COMPARE_WAYPOINT_NAME, true, nullptr, 40}, NameText<CWaypoint>},
    {{"Latitude", LIST_COMPARE_LATITUDE, false, kLatitudeSample, 40},
     [](int, const CWaypoint& w) {
       return FormatPositionAngle(w.m_Position.y, kListLatitudeFormat);
     }},
    {{"Longitude", LIST_COMPARE_LONGITUDE, false, kLongitudeSample, 40},
     [](int, const CWaypoint& w) {
       return FormatPositionAngle(w.m_Position.x, kListLongitudeFormat);
     }},
};

// The lambdas name std::string as their return type because YesNo returns a char pointer, and the
// table needs a function returning a string.
constexpr tagObjectColumn<CRoute> kRouteColumns[] = {
    {{"No.", LIST_COMPARE_NUMBER, false, nullptr, 40}, NumberText<CRoute>},
    {{"Name", LIST_COMPARE_BYTES, true, nullptr, 160}, NameText<CRoute>},
    {{"Active", LIST_COMPARE_BYTES, false, nullptr, 40},
     [](int, const CRoute& r) -> std::string { return YesNo(r.IsActive()); }},
    {{"Display", LIST_COMPARE_BYTES, false, nullptr, 40},
     [](int, const CRoute& r) -> std::string { return YesNo(r.m_bShown); }},
};

constexpr tagObjectColumn<CBoundary> kBoundaryColumns[] = {
    {{"No.", LIST_COMPARE_NUMBER, false, nullptr, 40}, NumberText<CBoundary>},
    {{"Name", LIST_COMPARE_BOUNDARY_NAME, true, nullptr, 160}, NameText<CBoundary>},
    {{"Display", LIST_COMPARE_BYTES, false, nullptr, 40},
     [](int, const CBoundary& b) -> std::string { return YesNo(b.GetDisplay()); }},
    {{"Vessel Alarm", LIST_COMPARE_BYTES, false, nullptr, 40},
     [](int, const CBoundary& b) -> std::string {
       // Any value other than 1 reads as "On Exit".
       return b.GetAlarmOnEntry() == 1 ? "On Entry" : "On Exit";
     }},
};

// The columns the dialogs name stand where their names say.
constexpr bool Heads(const tagListColumn& column, std::string_view heading) {
  return std::string_view(column.heading) == heading;
}
// Checked at compile time: moving a column without changing its index constant stops the build
// instead of sending the wrong cell to a dialog.
static_assert(Heads(kWaypointColumns[kListNumberColumn].shown, "No.") &&
              Heads(kWaypointColumns[kListNameColumn].shown, "Name"));
static_assert(Heads(kRouteColumns[kListNumberColumn].shown, "No.") &&
              Heads(kRouteColumns[kListNameColumn].shown, "Name") &&
              Heads(kRouteColumns[kRouteActiveColumn].shown, "Active") &&
              Heads(kRouteColumns[kRouteDisplayColumn].shown, "Display"));
static_assert(Heads(kBoundaryColumns[kListNumberColumn].shown, "No.") &&
              Heads(kBoundaryColumns[kListNameColumn].shown, "Name") &&
              Heads(kBoundaryColumns[kBoundaryDisplayColumn].shown, "Display"));

template <class T, size_t N>
std::vector<tagListColumn> Shown(const tagObjectColumn<T> (&columns)[N]) {
  std::vector<tagListColumn> shown;
  for (const tagObjectColumn<T>& c : columns) shown.push_back(c.shown);
  return shown;
}

// Cells come out in the same order as the headings from Shown, so text c belongs to column c when
// the row is passed to SetRow. The array size is deduced, so a new table entry needs no count
// changed.
template <class T, size_t N>
std::vector<std::string> Texts(const tagObjectColumn<T> (&columns)[N], int index, const T& object) {
  std::vector<std::string> texts;
  texts.reserve(N);
  for (const tagObjectColumn<T>& c : columns) texts.push_back(c.text(index, object));
  return texts;
}

}  // namespace

// Gives the kinds that CompareListRows expects, one per column in column order.
std::vector<int> ColumnCompares(const std::vector<tagListColumn>& columns) {
  std::vector<int> compares;
  for (const tagListColumn& c : columns) compares.push_back(c.compare);
  return compares;
}

const std::vector<tagListColumn>& WaypointListColumns() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<tagListColumn> k = Shown(kWaypointColumns);
  return k;
}

const std::vector<tagListColumn>& RouteListColumns() {
  static const std::vector<tagListColumn> k = Shown(kRouteColumns);
  return k;
}

const std::vector<tagListColumn>& BoundaryListColumns() {
  static const std::vector<tagListColumn> k = Shown(kBoundaryColumns);
  return k;
}

std::vector<std::string> WaypointRowTexts(int index, const CWaypoint& w) {
  return Texts(kWaypointColumns, index, w);
}

std::vector<std::string> RouteRowTexts(int index, const CRoute& r) {
  return Texts(kRouteColumns, index, r);
}

std::vector<std::string> BoundaryRowTexts(int index, const CBoundary& b) {
  return Texts(kBoundaryColumns, index, b);
}

// --- default names ----------------------------------------------------------

bool IsDefaultWaypointName(const std::string& name) {
  // Capital "WP" and at least one digit, with nothing after: "WP7" and "WP007" match, "WP" and
  // "WP7a" do not.
  return name.size() > 2 && name[0] == 'W' && name[1] == 'P' && AllDigits(name, 2);
}

bool IsDefaultRouteWaypointName(const std::string& name, const std::string& route) {
  // A plain default name counts inside a route too. Otherwise the route name and a dot must come
  // first: in route "Home", "Home.WP3" matches and "Home.Pier" does not.
  if (IsDefaultWaypointName(name)) return true;
  const std::string prefix = route + ".";
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         IsDefaultWaypointName(name.substr(prefix.size()));
}

// The new number is the position in the list, counted from 1, and names chosen by the user still
// use up theirs: WP5, Pier, WP9 become WP1, Pier, WP3, and 2 is returned.
int ResequenceWaypointNames(CWaypointList& waypoints) {
  int renamed = 0;
  for (int i = 1; i <= waypoints.GetCount(); ++i) {
    const CWaypoint* w = waypoints.GetListItemAt(i);
    if (!w || !IsDefaultWaypointName(w->m_sName)) continue;
    const std::string name = Format("WP%d", i);
    // The list is read through a const pointer and Edit is called only for a name that really
    // changes, so a list already in sequence is left alone and gives 0.
    if (name != w->m_sName) {
      waypoints.Edit(i)->m_sName = name;
      ++renamed;
    }
  }
  return renamed;
}

int ResequenceRouteWaypointNames(CRoute& route) {
  int renamed = 0;
  for (int i = 1; i <= route.GetCount(); ++i) {
    const CRouteWaypoint* p = route.GetRouteWaypoint(i);
    if (!p || !IsDefaultRouteWaypointName(p->m_Waypoint.m_sName, route.m_sName)) continue;
    // Each default name takes the route's present name as prefix, so a plain "WP7" in second place
    // of route "Home" becomes "Home.WP2". A default name built on another route name is not
    // recognised and stays.
    const std::string name = Format("%s.%s%d", route.m_sName.c_str(), "WP", i);
    if (name != p->m_Waypoint.m_sName) {
      route.EditRouteWaypoint(i)->m_Waypoint.m_sName = name;
      ++renamed;
    }
  }
  return renamed;
}

// --- log --------------------------------------------------------------------

std::vector<std::string> LogRowTexts(const CLogEntry& e) {
  const std::string none = GetNoValueText();
  // DBL_MAX marks a missing value in the entry. Speed and distance are given the latitude alone,
  // bearings the whole position, and each pointer is null when a part it needs is missing.
  const double* latitude = e.m_Position.y == DBL_MAX ? nullptr : &e.m_Position.y;
  const tagXY* position =
      (e.m_Position.x == DBL_MAX || e.m_Position.y == DBL_MAX) ? nullptr : &e.m_Position;
  // The cells stand in a fixed order from time to text. An entry without a time leaves the first
  // cell empty, while other missing values show the no-value text.
  std::vector<std::string> t(9);
  double seconds = 0;
  int day = 0, year = 0;
  if (e.m_dTime != DBL_MAX) {
    TimeValueToDayOfYear(e.m_dTime, &day, &year, &seconds);
    // The log keeps the computer's clock: each time says which it was.
    t[0] = FormatTimeValue(seconds, 1) + GetComputerClockName(e.m_dTime);
  }
  t[1] =
      e.m_Position.y == DBL_MAX ? none : FormatPositionAngle(e.m_Position.y, kListLatitudeFormat);
  t[2] =
      e.m_Position.x == DBL_MAX ? none : FormatPositionAngle(e.m_Position.x, kListLongitudeFormat);
  // Shared by course and bearing. An empty result from the formatter also shows as the no-value
  // text, so the cell is not left blank.
  auto bearing = [&](double b) {
    if (b == DBL_MAX) return none;
    const std::string s = FormatBearing(b, position, 1);
    return s.empty() ? none : s;
  };
  t[3] = bearing(e.m_dCourse);
  t[4] = e.m_dSpeed == DBL_MAX ? none : FormatSpeed(e.m_dSpeed, 1, latitude);
  t[5] = e.m_Name.empty() ? none : e.m_Name;
  t[6] = e.m_dRange == DBL_MAX ? none : FormatDistance(e.m_dRange, 1, latitude);
  t[7] = bearing(e.m_dBearing);
  std::string text = e.m_Text;
  // Each stored line break mark, two bytes long, becomes one space so that the text stays on one
  // row. The search resumes at the replaced place, so two marks in a row give two spaces.
  for (size_t at = text.find(kMemoryPilcrow); at != std::string::npos;
       at = text.find(kMemoryPilcrow, at))
    text.replace(at, 2, " ");
  t[8] = text;
  return t;
}

std::string NarrativeToEdit(const std::string& stored) {
  std::string out;
  for (size_t i = 0; i < stored.size(); ++i) {
    // On a match the extra step skips the second byte of the mark. At the last byte compare sees a
    // single character, which cannot equal the two-byte mark, so it is copied as it is.
    if (stored.compare(i, 2, kMemoryPilcrow) == 0) {
      out += '\n';
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

std::string NarrativeFromEdit(const std::string& edited) {
  std::string out;
  for (size_t i = 0; i < edited.size(); ++i) {
    // In a CR LF pair the CR is skipped and the LF writes the mark, so the pair counts as one
    // break; a lone CR or LF writes one as well. "a\r\nb\rc" gets two marks, and NarrativeToEdit
    // turns them both back into LF.
    if (edited[i] == '\r' && i + 1 < edited.size() && edited[i + 1] == '\n') continue;
    if (edited[i] == '\n' || edited[i] == '\r')
      out += kMemoryPilcrow;
    else
      out += edited[i];
  }
  return out;
}
