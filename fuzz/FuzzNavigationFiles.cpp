// Waypoint and route database files, native and text forms: the first byte
// chooses the reader.
#include "fuzz/FuzzSupport.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "testsupport/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  if (size < 1) return 0;
  CWaypointList::SetFolder(testenv::Root());
  CRouteList::SetFolder(testenv::Root());
  // Kinds 0 and 1 are native waypoints and routes, 2 and 3 their text forms; a first byte of 6
  // gives 6 % 4 = 2, waypoint text.
  const int kind = data[0] % 4;
  const char* extension = kind == 0 ? ".WPT" : kind == 1 ? ".RTE" : ".txt";
  const std::string path = fuzzsupport::WriteScratch(data + 1, size - 1, extension);
  if (kind == 0 || kind == 2) {
    CWaypointList list;
    // The native load gets no path, so this name must match the "scratch" that WriteScratch puts
    // in the file name.
    list.SetName("scratch");
    list.Load(kind == 0 ? nullptr : path.c_str());
  } else {
    CRouteList list;
    list.SetName("scratch");
    list.Load(kind == 1 ? nullptr : path.c_str());
  }
  return 0;
}
