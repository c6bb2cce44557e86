// Writes synthetic wreck databases:
//   make_wreck_data demo <folder>                 the demo set
//   make_wreck_data database <path> <count> [seed] one database file
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testsupport/WreckData.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "demo") {
    std::string folder = argv[2];
    if (folder.back() != '/') folder += '/';
    return wreckdata::MakeDemoSet(folder) ? 0 : 1;
  }
  if (argc >= 4 && std::string(argv[1]) == "database") {
    const int count = std::atoi(argv[3]);
    const uint64_t seed = argc >= 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
    return wreckdata::MakeDatabaseFile(argv[2], count, seed, 9, 2026) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: make_wreck_data demo <folder> | database <path> <count> [seed]\n");
  return 2;
}
