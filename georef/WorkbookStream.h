#pragma once
// What the workbook reader program hands over on its standard output:
//   'S' name rows columns, then rows x columns cell texts
//   'E' message (the workbook is refused)
//   'D' (all sheets written)
// Texts are a 32-bit length and the bytes; numbers 32-bit, little-endian.
#include <cstdint>

namespace workbook_stream {

constexpr char kSheet = 'S';
constexpr char kRefused = 'E';
constexpr char kDone = 'D';

// The most cells a sheet of a file of that size is believed to hold: one a
// byte, beyond the first 65536.
inline uint64_t CellBound(uint64_t fileSize) { return fileSize + 65536; }

// The most columns and rows a sheet of the workbook format holds (Excel
// 97-2003: 65,536 rows; the reader writes at most 65,535 columns).
constexpr uint32_t kMostColumns = 65535;
constexpr uint32_t kMostRows = 65536;

// The address space the reader gives itself for a workbook of that size.
inline uint64_t MemoryLimit(uint64_t fileSize) { return (uint64_t(2) << 30) + 64 * fileSize; }

}  // namespace workbook_stream
