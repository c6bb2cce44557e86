#pragma once
// Helpers of the georeferencing tests: workbooks made with Debian's
// python3-xlwt and read back with python3-xlrd (tests/data/workbook.py), and
// commands run with their output.
#include <cstdio>
#include <string>

#include "testsupport/TestEnv.h"

namespace georeftest {

// The output of a shell command (stdout), and its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string WorkbookScript() {
  return std::string(ZARN_SOURCE_DIR) + "/georef/tests/data/workbook.py";
}

// Writes a workbook from its JSON description; true when python made it.
inline bool MakeWorkbook(const std::string& path, const std::string& json) {
  std::string spec = path + ".json";
  testenv::WriteFileBytes(spec, json);
  int status = -1;
  Run("/usr/bin/python3 " + Quote(WorkbookScript()) + " write " + Quote(spec) + " " + Quote(path) +
          " 2>&1",
      &status);
  return status == 0;
}

// Every sheet as xlrd reads it (see workbook.py).
inline std::string DumpWithXlrd(const std::string& path) {
  return Run("/usr/bin/python3 " + Quote(WorkbookScript()) + " dump " + Quote(path));
}

}  // namespace georeftest
