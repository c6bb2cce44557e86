// Workbooks read through FreeXL.
#include "georef/SpreadsheetReader.h"

#include <freexl.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Text.h"

namespace {

std::string NumberText(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e16)
    return Format("%lld", static_cast<long long>(v));
  // The shortest digits that read back to the value, in positional form for
  // exponents -4 to 15 and in scientific form beyond.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  std::string sci(buffer, result.ptr);
  size_t e = sci.find('e');
  if (e == std::string::npos) return sci;
  int exponent = std::atoi(sci.c_str() + e + 1);
  if (exponent < -4 || exponent >= 16) return sci;
  std::string sign = sci[0] == '-' ? "-" : "";
  std::string digits;
  for (size_t i = sign.size(); i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  std::string out;
  if (exponent < 0) {
    out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  } else if (size_t(exponent) + 1 >= digits.size()) {
    out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
  }
  return sign + out;
}

std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return Format("%d", cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return cell.value.text_value ? cell.value.text_value : "";
    default:
      return {};
  }
}

struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

}  // namespace

bool CWorkbookReader::Open(const std::string& path, std::string* error) {
  Close();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    m_sheets.clear();
    return false;
  };
  Handle handle;
  int rc = freexl_open(path.c_str(), &handle.h);
  if (rc != FREEXL_OK) return fail(Format("%s is not a readable workbook (%d)", path.c_str(), rc));
  unsigned count = 0;
  if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
    return fail(path + ": no sheet list");
  for (unsigned s = 0; s < count; ++s) {
    CWorksheet sheet;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle.h, static_cast<unsigned short>(s), &name) != FREEXL_OK)
      return fail(path + ": sheet name not read");
    sheet.m_name = name ? name : "";
    if (freexl_select_active_worksheet(handle.h, static_cast<unsigned short>(s)) != FREEXL_OK)
      return fail(path + ": sheet not read");
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK)
      return fail(path + ": sheet size not read");
    sheet.m_rows.assign(rows, std::vector<std::string>(columns));
    for (unsigned r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle.h, r, c, &cell) != FREEXL_OK)
          return fail(Format("%s: cell %u/%u not read", path.c_str(), r, unsigned(c)));
        sheet.m_rows[r][c] = CellText(cell);
      }
    }
    m_sheets.push_back(std::move(sheet));
  }
  m_open = true;
  return true;
}

const CWorksheet* CWorkbookReader::FindSheet(const std::string& name) const {
  for (const CWorksheet& s : m_sheets)
    if (s.m_name == name) return &s;
  return nullptr;
}

std::string FindExcelDriver() { return std::string("FreeXL ") + freexl_version(); }
