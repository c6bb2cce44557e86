#pragma once
// Reader of the publisher's spreadsheet workbooks (Excel 97-2003 .xls, BIFF
// 5 to 8) through FreeXL: every sheet is read whole, every cell as text.
// Workbooks of the XML form (.xlsx) are not read.
//
// FreeXL reads the workbook in a process of its own (the program
// zarn-workbook-reader), so a damaged workbook that makes it crash, hang or
// ask for endless memory is a workbook refused with a message, and the
// program goes on. A sheet claiming more cells than its file could hold (one
// per byte, beyond the first 65536), more than 65,535 columns or more than
// 65,536 rows is refused before anything is allocated for it; its rows are
// built as their cells arrive.
//
// Cell texts: texts as they stand (UTF-8); whole numbers without a decimal
// part ("12", not "12.0"); other numbers in their shortest form that reads
// back to the same value; dates "yyyy-mm-dd", date and time
// "yyyy-mm-dd hh:mm:ss", times "hh:mm:ss"; empty cells "".
#include <string>
#include <vector>

struct CWorksheet {
  std::string m_name;
  std::vector<std::vector<std::string>> m_rows;  // row by row, every row of the sheet's width
};

class CWorkbookReader {
 public:
  // Reads every sheet; false (error says why) when the file cannot be read as
  // a workbook.
  bool Open(const std::string& path, std::string* error = nullptr);
  void Close() {
    m_sheets.clear();
    m_open = false;
  }
  bool IsOpen() const { return m_open; }
  const std::vector<CWorksheet>& GetSheets() const { return m_sheets; }
  // The sheet of that name (exact), null when none.
  const CWorksheet* FindSheet(const std::string& name) const;

 private:
  std::vector<CWorksheet> m_sheets;
  bool m_open = false;
};

// The name of the spreadsheet reader ("FreeXL " and its version).
std::string FindExcelDriver();

// For tests: a command run in place of the reader, the workbook's path added
// as its last argument (to stand for a reader that crashes or hangs), and
// the time the reader is given (default 60 s). Empty and 0 put back the
// defaults.
void SetWorkbookReaderCommand(std::vector<std::string> command);
void SetWorkbookReadTimeout(int milliseconds);
