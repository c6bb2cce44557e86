#pragma once
// The lines of a port monitor: received bytes, however they were cut into
// read blocks, regrouped into one piece per line. A line ends at CR LF, at
// LF or at CR; each piece keeps its line end, so that the ASCII, decimal
// and hexadecimal displays still show it. A CR at the end of what has
// arrived so far ends its line at once; an LF that then comes first belongs
// to that line and is dropped. A line that grows past the longest a monitor
// holds is handed over in pieces of that length.
#include <string>
#include <vector>

class CMonitorLines {
 public:
  static constexpr size_t kLongestLine = 4096;

  // Appends the bytes and moves every complete line to lines.
  void Add(const char* data, size_t length, std::vector<std::string>* lines);
  // The bytes of the line still open.
  const std::string& Pending() const { return m_pending; }
  // Hands the open line over as it is (nothing more came for a while);
  // false when there is none.
  bool TakePending(std::vector<std::string>* lines);
  // Forgets the open line (the monitor was emptied).
  void Reset();

 private:
  std::string m_pending;
  bool m_afterCR = false;
};
