/*
 * Prepares the test environment once per process and hands the fuzzer's bytes on as a scratch file
 * or as text. Targets call Init first, then WriteScratch or AsText.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "testsupport/TestEnv.h"

namespace fuzzsupport {

void Init() {
  static bool done = false;
  if (!done) {
    testenv::Setup();
    // Runs at a normal exit only; abort() skips it.
    std::atexit(testenv::Teardown);
    done = true;
  }
}

std::string WriteScratch(const uint8_t* data, size_t size, const char* extension) {
  std::string path = testenv::Root() + "scratch" + extension;
  // Mode "wb" empties the file first, so nothing of a longer earlier input remains.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

std::string AsText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return std::string(text.c_str());
}

}  // namespace fuzzsupport
