// A year's tide data files: the first byte chooses which of the seven the
// input stands for; the engine then reads the year and predicts with it.
#include "foundation/AppInfo.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/TestEnv.h"
#include "tide/TideEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  if (size < 1) return 0;
  static const char* kinds[] = {"TAF", "MOON", "Ports", "TableVI", "Seasonal", "M2", "S2"};
  const int year = 2026;
  for (const char* kind : kinds) std::remove(GetTideDataFileName(kind, year).c_str());
  const std::string path = GetTideDataFileName(kinds[data[0] % 7], year);
  testenv::WriteFileBytes(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  CTideEngine engine;
  engine.SetYear(year);
  engine.GetDaysFromMoonPhase(40, year);
  engine.GetMoonPhase(1, 2, year);
  if (CTidalPort* port = engine.SelectPort(0)) {
    for (int day : {1, 40, 365}) engine.GetHeight(day, year, 3600.0, port);
  }
  return 0;
}
