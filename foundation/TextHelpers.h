#pragma once
// Small shared text and byte helpers: the byte ring buffer of the serial
// ports, hex text with a check byte (byte blocks in INI files), rich-text
// escaping, chart numbers and file names, path splitting and line counting.
// Paths use '/' but every function here accepts '\' as a separator too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Checksum.h"  // Crc32

// A byte ring buffer: one writer appends, one reader takes bytes, optionally
// up to a delimiter. When a write does not fit, the oldest unread bytes are
// overwritten.
class CRingBuffer {
 public:
  static constexpr unsigned kDefaultSize = 4096;

  CRingBuffer();
  ~CRingBuffer();
  CRingBuffer(const CRingBuffer&) = delete;
  CRingBuffer& operator=(const CRingBuffer&) = delete;

  void Free();
  // Frees, then allocates size zero bytes (0 means 4096). False when the
  // storage could not be allocated (the size is then 0).
  bool Allocate(unsigned size = 0);
  // Appends length bytes (0: up to the terminating zero). At most the size is
  // taken, from the start of the data. Nothing happens without storage.
  void Write(const void* data, unsigned length = 0);
  // The number of unread bytes. When they wrap round the end of the storage,
  // *endPart receives the length of the part up to the end; otherwise it is
  // left alone.
  unsigned GetCount(unsigned* endPart = nullptr) const;
  // Copies every unread byte in order into buffer (which holds at least
  // GetCount() + 1 bytes), adds a terminating zero, returns the count.
  // Nothing is consumed.
  unsigned Peek(char* buffer) const;
  // Empties the buffer.
  void Reset();
  // Drops count unread bytes (nothing when peek is set).
  void Consume(unsigned count, bool peek = false);
  // Takes bytes into dest and terminates them with a zero; returns the length
  // taken. With a delimiter: the bytes up to and including its first
  // occurrence (0 and nothing consumed when it has not arrived); a piece longer
  // than maxLength is consumed whole but only its last maxLength bytes are
  // returned. Without one: up to maxLength bytes. maxLength 0 (or above the
  // size) means the size; dest holds at least maxLength + 1 bytes. With peek
  // set nothing is consumed.
  unsigned Read(char* dest, char delimiter = 0, unsigned maxLength = 0, bool peek = false);

  unsigned GetSize() const { return m_size; }

 private:
  uint8_t* m_storage = nullptr;
  unsigned m_read = 0;   // position of the oldest unread byte
  unsigned m_count = 0;  // unread bytes
  unsigned m_size = 0;
};

// Rich text.
std::string RtfEscapeBackslashes(std::string text);
std::string RtfEscapeBraces(std::string text);
std::string RtfToPlainText(std::string text);
// Every '[' becomes the degree sign.
std::string BracketToDegreeSign(std::string text);

// Chart numbers and file names.
std::string FileNameToChartNumber(std::string path);
std::string ChartNumberToFileName(std::string number);
std::string GetChartBaseNumber(std::string number);
std::string ChartBaseNumberToFileName(std::string number);
// Whether Windows-1252 bytes are text: printable characters only, no
// control characters and none of the bytes the code page leaves undefined.
bool IsWindowsText(std::string_view bytes);
// Whether a chart number (UTF-8) can name a chart and its folder in the
// chart store: not empty or blank, well-formed UTF-8 of printable
// characters (no control characters, no replacement character).
bool IsChartNumberName(std::string_view number);

// Paths.
std::string GetPathFileName(std::string path);
std::string StripFileExtension(std::string path);
std::string GetPathTitle(std::string path);
std::string GetPathExtension(std::string path);
std::string GetPathFolder(std::string path);
// Appends '/' unless the text already ends in a separator.
std::string AddTrailingBackslash(std::string path);

// Hex text with check byte: "%02X" per byte, then the sum of the bytes
// modulo 256 as two more hex digits ("00" for an empty block).
std::string BinaryToHexText(const void* data, unsigned count);
// Decodes a hex text of exactly expectedCount bytes plus check byte into
// buffer; returns the count, or 0 (buffer untouched) on any mismatch.
int HexTextToBinary(const char* text, void* buffer, unsigned expectedCount);
int HexTextToBinary(const std::string& text, void* buffer, unsigned expectedCount);
// '0'..'9' -> 0..9, 'A'..'F' and 'a'..'f' -> 10..15, anything else 0.
int HexDigitValue(char c);

// Line feeds plus one when the text does not end in a line feed; 0 when empty.
int CountLines(const std::string& text);
