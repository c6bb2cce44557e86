// Prints every line of a wreck database file unpacked, one line of hex per
// input line ("-" for a damaged line), for the cross-check against Python.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "wrecks/WreckList.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return 1;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<unsigned char> buffer(line.size() + 1, 0);
    const int n = UnpackWreckLine(line.data(), line.size(), buffer.data(), buffer.size());
    if (n < 0) {
      std::puts("-");
      continue;
    }
    std::string hex;
    hex.reserve(static_cast<size_t>(n) * 2);
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < n; ++i) {
      hex += kDigits[buffer[static_cast<size_t>(i)] >> 4];
      hex += kDigits[buffer[static_cast<size_t>(i)] & 15];
    }
    std::puts(hex.c_str());
  }
  return 0;
}
