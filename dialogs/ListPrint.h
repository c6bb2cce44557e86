#pragma once
// The paged table printer every printed list goes through (waypoint and log
// lists, route pages, chart list): a framed title block on the first page,
// then a ruled table of text columns with the headings repeated on every
// page, in the largest font from 12 points down to readable type (9-point
// cells, 7-point type) that fits the width; a wider table is printed in
// bands of columns.
// The device is a print job (the Qt printer in the program, a recording
// drawing context in tests).
#include <string>
#include <vector>

class CDC;

class CListPrintDevice {
 public:
  virtual ~CListPrintDevice() = default;
  // false when the document cannot be started.
  virtual bool StartDoc(const std::string& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // false when the printer reports an error.
  virtual bool EndDoc() = 0;
  // The drawing context of the document (between StartDoc and EndDoc; it may
  // change at each StartPage).
  virtual CDC* GetDC() = 0;
};

// Prints the title lines and the table (cells row after row; columns = the
// number of headings; cells past the last whole row are not printed).
// firstPage: pages numbered below it are laid out but not printed (-1 or 1:
// all); lastPage: the last page printed (-1: no limit). collate: the whole
// document copies times, else each page copies times before the next.
// Returns 1 printed (or nothing to print: no heading, or neither title lines
// nor rows), 0 the job or a page failed, -1 out of memory.
int PrintListTable(CListPrintDevice* device, int firstPage, int lastPage, int copies, bool collate,
                   const std::string& documentName, const std::vector<std::string>& titleLines,
                   const std::vector<std::string>& headings, const std::vector<std::string>& cells);

// The size in points (12 down to 3) at which the title and the table's
// columns fit side by side across the device's usable width. Lists are
// printed no smaller than kListMinimumPoints: a narrower fit is printed in bands of
// columns (each later band repeating the first column), so a caller may
// turn the page across first.
// The sizes are cell heights (ascent and descent; the face's line is about
// 1.2 em): 9-point cells give type of at least 7 points.
constexpr int kListMinimumPoints = 9;
int ListTableFontSize(CDC* dc, const std::vector<std::string>& titleLines,
                      const std::vector<std::string>& headings,
                      const std::vector<std::string>& cells);

// Tabs expanded to blanks at stops every eight characters.
std::string ExpandTabs(const std::string& text);

// The display name of a chart object type code; empty outside 2..18.
std::string GetChartObjectTypeName(int type);
