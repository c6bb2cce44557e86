#pragma once
// Saving and reading files safely.
//
// Saving: every writer goes through SaveFileAtomic, which writes a temporary
// file beside the target, flushes it to disk and renames it over the target.
// When anything fails (the writer, a full disk, the rename) the previous file
// stays untouched, the temporary file is removed and the call returns false.
//
// Reading: CBoundedReader reads little-endian fields from a byte buffer and
// fails, instead of reading past the end, when a field does not fit; so a
// count or length taken from a file can never make a reader overrun.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Writes path through writer (which returns false to abandon the save).
// error (optional) receives a description of a failure.
bool SaveFileAtomic(const std::string& path, const std::function<bool(std::ostream&)>& writer,
                    std::string* error = nullptr);
bool SaveFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool SaveFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* error = nullptr);

// Why a whole-file read failed, for readers that report the cases apart.
enum class FileReadError { None, Open, Read, TooLarge, NoMemory };

// Reads a whole file of at most maxBytes bytes; false when it cannot be read
// or is larger (error, when given, says which).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out,
                   size_t maxBytes = 256u * 1024 * 1024, FileReadError* error = nullptr);
bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes = 256u * 1024 * 1024,
                   FileReadError* error = nullptr);

// Little-endian reads from a byte range. Every read checks the remaining
// size first; a read that does not fit fails, leaves the position where it
// was and marks the reader failed (Failed() stays true).
class CBoundedReader {
 public:
  CBoundedReader() = default;
  CBoundedReader(const void* data, size_t size);
  explicit CBoundedReader(std::string_view bytes);
  // Owns its bytes.
  explicit CBoundedReader(std::vector<uint8_t>&& bytes);
  CBoundedReader(const CBoundedReader&) = delete;
  CBoundedReader& operator=(const CBoundedReader&) = delete;

  // Reads a whole file (bounded by maxBytes) into a reader that owns it.
  bool LoadFile(const std::string& path, size_t maxBytes = 256u * 1024 * 1024,
                FileReadError* error = nullptr);

  size_t Size() const { return m_size; }
  size_t Tell() const { return m_pos; }
  size_t Remaining() const { return m_size - m_pos; }
  bool CanRead(size_t n) const { return n <= m_size - m_pos; }
  bool AtEnd() const { return m_pos == m_size; }
  bool Failed() const { return m_failed; }
  const uint8_t* Data() const { return m_data; }

  bool Seek(size_t pos);
  bool Skip(size_t n);

  bool ReadU8(uint8_t* v);
  bool ReadI8(int8_t* v);
  bool ReadU16(uint16_t* v);
  bool ReadI16(int16_t* v);
  bool ReadU32(uint32_t* v);
  bool ReadI32(int32_t* v);
  bool ReadU64(uint64_t* v);
  bool ReadI64(int64_t* v);
  bool ReadFloat(float* v);
  bool ReadDouble(double* v);
  bool ReadBytes(void* out, size_t n);
  bool ReadBytes(size_t n, std::vector<uint8_t>* out);
  // A fixed-width text field of n bytes, cut at its first zero byte.
  bool ReadFixedString(size_t n, std::string* out);

 private:
  bool Take(size_t n, const uint8_t** p);

  std::vector<uint8_t> m_owned;
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_pos = 0;
  bool m_failed = false;
};

// Little-endian field writer into a byte buffer, the counterpart of
// CBoundedReader.
class CByteWriter {
 public:
  void PutU8(uint8_t v) { m_bytes.push_back(v); }
  void PutU16(uint16_t v);
  void PutI16(int16_t v) { PutU16(static_cast<uint16_t>(v)); }
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
  void PutU64(uint64_t v);
  void PutFloat(float v);
  void PutDouble(double v);
  void PutBytes(const void* data, size_t n);
  // A fixed-width text field: the text cut or padded with zeros to n bytes.
  void PutFixedString(std::string_view s, size_t n);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  std::vector<uint8_t>& Bytes() { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
};
