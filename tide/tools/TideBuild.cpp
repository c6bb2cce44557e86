// tide_build: writes the seven tide data files of each year asked for, and
// PortNames.Csv, from a stations CSV (see TideFileWriter.h).
//
//   tide_build <stations.csv> <output folder> <year> [<year> ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Folders.h"
#include "tide/tools/TideFileWriter.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <stations.csv> <output folder> <year> [<year> ...]\n", argv[0]);
    return 2;
  }
  std::vector<tidewriter::StationConstants> stations;
  std::string error;
  if (!tidewriter::ReadStationsCsv(argv[1], &stations, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string folder = folders::WithSlash(argv[2]);
  folders::CreateFolderTree(folder);
  for (int i = 3; i < argc; ++i) {
    const int year = std::atoi(argv[i]);
    if (year < 1900 || year > 2099) {
      std::fprintf(stderr, "year out of range: %s\n", argv[i]);
      return 1;
    }
    if (!tidewriter::WriteYear(folder, year, stations, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!tidewriter::WritePortNames(folder + "PortNames.Csv", stations)) {
    std::fprintf(stderr, "cannot write %sPortNames.Csv\n", folder.c_str());
    return 1;
  }
  std::printf("%zu ports written to %s\n", stations.size(), folder.c_str());
  return 0;
}
