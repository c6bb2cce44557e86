#pragma once
// Port numbers with their names from "PortNames.Csv" in the tide data
// folder: lines "number,name"; numbers are kept without their leading
// zeros, so "0012" is found as "12".
#include <string>
#include <utility>
#include <vector>

class CPortNameList {
 public:
  // 1 when at least one pair was taken, else 0 (a missing file gives 0 and an
  // empty list).
  int Load();
  // Reads the pairs from a file path; the same rules as Load.
  int LoadFile(const std::string& path);
  // The name of the first pair numbered text (ignoring case); "" when none.
  std::string GetName(const std::string& number) const;

  std::vector<std::pair<std::string, std::string>> m_pairs;  // number, name
};
