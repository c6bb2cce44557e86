// The waypoint text import (Import Database): whatever it takes lies on the
// globe and comes back the same through the export and the native records.
#include "fuzz/DatabaseTextCheck.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  const std::string path = fuzzsupport::WriteScratch(data, size, ".txt");
  fuzzcheck::CheckImport<CWaypointList>(
      path, testenv::Root(),
      [](CByteWriter& out, const CWaypointList& list) {
        for (int i = 1; i <= list.GetCount(); ++i) WriteWaypointRecord(out, list.GetListItemAt(i));
      },
      [](CBoundedReader& in, CWaypointList& list) {
        return CWaypointFile().Read(in, &list, kWaypointDatabase);
      });
  return 0;
}
