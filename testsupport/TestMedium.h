#pragma once
// A removable medium for tests: a fresh empty folder "media/<name>/" of the
// current test's folder set (ending in '/'), with ZARN_MEDIA_ROOTS pointing
// at "media/", so that it is the one medium the program sees. Another call
// replaces the medium.
#include <cstdlib>
#include <string>

#include "testsupport/TestEnv.h"

namespace testenv {

inline std::string MakeMedium(const std::string& name) {
  const std::string root = MakeDir("media");
  ::setenv("ZARN_MEDIA_ROOTS", root.c_str(), 1);
  return MakeDir("media/" + name);
}

}  // namespace testenv
