// The route text import (Import Database): whatever it takes lies on the
// globe and comes back the same through the export and the native records.
#include "fuzz/DatabaseTextCheck.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  const std::string path = fuzzsupport::WriteScratch(data, size, ".txt");
  fuzzcheck::CheckImport<CRouteList>(
      path, testenv::Root(),
      [](CByteWriter& out, const CRouteList& list) {
        for (int i = 1; i <= list.GetCount(); ++i)
          CRouteFile().WriteRoute(out, list.GetListItemAt(i));
      },
      [](CBoundedReader& in, CRouteList& list) {
        return CRouteFile().Read(in, &list, kRouteDatabase);
      });
  return 0;
}
