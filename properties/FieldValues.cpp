#include "properties/FieldValues.h"

#include <cstring>

void CFieldValues::Tag(char kind, const void* data, size_t size) {
  m_bytes += kind;
  const uint64_t n = size;
  m_bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
  m_bytes.append(static_cast<const char*>(data), size);
}

CFieldValues& CFieldValues::AddInt(int32_t value) {
  Tag('i', &value, sizeof value);
  return *this;
}

CFieldValues& CFieldValues::AddDouble(double value) {
  Tag('d', &value, sizeof value);
  return *this;
}

CFieldValues& CFieldValues::AddString(const std::string& text) {
  Tag('s', text.data(), text.size());
  return *this;
}

uint8_t UpdateChangeFlag(uint8_t* flag, const CFieldValues& opened, const CFieldValues& now) {
  const uint8_t changed = opened == now ? 0 : 1;
  if (flag) *flag = changed;
  return changed;
}
