#pragma once
// CFieldValues: the values a page edits, recorded in a fixed order so that
// two records can be compared. A page takes one record when it opens and one
// whenever it writes its controls back; it counts as changed exactly when the
// two differ. Values are kept whole (each string with its length, each number
// with all its bytes), so no edit can pass as "no change", and a value set
// back to what it was counts as unchanged.
#include <cstdint>
#include <string>

class CFieldValues {
 public:
  void Clear() { m_bytes.clear(); }
  CFieldValues& AddInt(int32_t value);
  CFieldValues& AddDouble(double value);
  CFieldValues& AddString(const std::string& text);
  bool operator==(const CFieldValues& other) const { return m_bytes == other.m_bytes; }
  bool operator!=(const CFieldValues& other) const { return !(*this == other); }
  bool IsEmpty() const { return m_bytes.empty(); }

 private:
  void Tag(char kind, const void* data, size_t size);
  std::string m_bytes;
};

// The change flag of a page: 1 when the current values differ from those the
// page opened with, else 0. Returns the flag.
uint8_t UpdateChangeFlag(uint8_t* flag, const CFieldValues& opened, const CFieldValues& now);
