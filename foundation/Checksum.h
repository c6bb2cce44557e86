#pragma once
// Checksums: the standard CRC-32 (zip, PNG; protects the chart catalogue file)
// and CChecksum, a running sum over a record's bytes that dialogs compare
// before and after editing to see whether anything changed.
#include <cstddef>
#include <cstdint>
#include <string>

// Standard CRC-32: reflected polynomial 0xEDB88320, initial value and final
// exclusive-or 0xFFFFFFFF. Crc32("123456789", 9) == 0xCBF43926.
uint32_t Crc32(const void* data, size_t length);

class CChecksum {
 public:
  CChecksum();
  virtual ~CChecksum();

  // Key 55665, constants 52845 and 22719, sum 0.
  void Reset();
  // One step of the running key; returns the new sum.
  uint32_t AddByte(unsigned char byte);
  void AddBuffer(const void* data, unsigned length);
  // The four bytes of the value, least significant first.
  void AddInt(int32_t value);
  void AddBool(int32_t value);
  // Each character, without the terminator.
  void AddString(const char* text);
  void AddString(const std::string& text);
  uint32_t GetSum() const { return m_sum; }

 private:
  uint16_t m_key = 0;
  uint16_t m_c1 = 0;
  uint16_t m_c2 = 0;
  uint32_t m_sum = 0;
};
