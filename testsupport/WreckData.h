#pragma once
// Synthetic wreck databases for tests, the demo data and the benchmark: a
// seeded generator of wreck and obstruction record texts and the packer that
// writes them as monthly database (.WRK) and update (.WKU) files.
//
// The packer is written from the file format alone (twelve-bit length in two
// characters, then four characters per three bytes, six bits in the low bits
// of each character) and shares no code with the library's unpacker.
#include <cstdint>
#include <string>
#include <vector>

namespace wreckdata {

constexpr char kSeparator = '\x0F';

// Packs bytes (at most 4095) into one line of printable characters.
std::string PackLine(const std::string& bytes);

// A record text under construction: "FE<id> Wreck" or "FE<id> Obstn", then
// fields added in order, each ended by the separator. Values are UTF-8 and
// written as Windows-1252.
class RecordText {
 public:
  RecordText(int objectId, bool wreck);
  RecordText& Add(int tag, const std::string& utf8Value);
  RecordText& AddRaw(const std::string& field);  // tag and value as bytes
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// The header text of a database file for the month (1..12) and year.
std::string HeaderText(int month, int year);

// Writes a file of packed lines (CR LF ends): the header first when
// headerMonth is 1..12, then one line per record text. False when it could
// not be written.
bool WriteWreckFile(const std::string& path, int headerMonth, int headerYear,
                    const std::vector<std::string>& recordTexts);

// A small deterministic random source (the same numbers on every platform).
class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  int Int(int lo, int hi);  // lo..hi inclusive
  double Real(double lo, double hi);
  bool Chance(double p);
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(N) - 1))];
  }

 private:
  uint64_t m_state;
};

// Where synthetic records lie.
enum class WreckArea {
  Demo,  // Narragansett Bay and the sounds south of it, and the coast of the UK places
  Wide,  // the demo waters plus the whole North Atlantic shelf (for large files)
};

// count record texts with object IDs from firstId upward.
std::vector<std::string> MakeRecords(Random& random, int count, int firstId, WreckArea area);

// The demo set: Sep2026.WRK (about 5,000 records) with the updates
// Oct2026.WKU and Nov2026.WKU, written into folder (ending in '/').
bool MakeDemoSet(const std::string& folder, uint64_t seed = 20261212);

// A database file of count records for the month and year.
bool MakeDatabaseFile(const std::string& path, int count, uint64_t seed, int month, int year);

}  // namespace wreckdata
