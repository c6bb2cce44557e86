#include "foundation/Checksum.h"

#include <zlib.h>

uint32_t Crc32(const void* data, size_t length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const Bytef* p = static_cast<const Bytef*>(data);
  // zlib takes lengths as uInt; feed very large blocks in pieces.
  while (length > 0) {
    uInt piece = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
    crc = crc32(crc, p, piece);
    p += piece;
    length -= piece;
  }
  return static_cast<uint32_t>(crc);
}

CChecksum::CChecksum() { Reset(); }

CChecksum::~CChecksum() = default;

void CChecksum::Reset() {
  m_key = 55665;
  m_c1 = 52845;
  m_c2 = 22719;
  m_sum = 0;
}

uint32_t CChecksum::AddByte(unsigned char byte) {
  uint8_t c = static_cast<uint8_t>(byte ^ (m_key >> 8));
  m_key = static_cast<uint16_t>((static_cast<uint32_t>(c + m_key) * m_c1 + m_c2) & 0xFFFFu);
  m_sum += c;
  return m_sum;
}

void CChecksum::AddBuffer(const void* data, unsigned length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (unsigned i = 0; i < length; ++i) AddByte(p[i]);
}

void CChecksum::AddInt(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) AddByte(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void CChecksum::AddBool(int32_t value) { AddInt(value); }

void CChecksum::AddString(const char* text) {
  if (!text) return;
  for (const char* p = text; *p; ++p) AddByte(static_cast<unsigned char>(*p));
}

void CChecksum::AddString(const std::string& text) {
  for (char ch : text) AddByte(static_cast<unsigned char>(ch));
}
