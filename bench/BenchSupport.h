#pragma once
// What every benchmark program shares: the short run the tests ask for, and
// a temporary folder that goes whichever way the program ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchsupport {

// True when ZARN_BENCH_SMOKE is set (to anything but "" or "0"): the
// benchmarks run with tiny sizes, once each, so that a test can run every
// one of them to its end in seconds. Their figures then mean nothing.
inline bool Smoke() {
  const char* v = std::getenv("ZARN_BENCH_SMOKE");
  return v && *v && std::strcmp(v, "0") != 0;
}

// The larger figure for a real run, the smaller for a short one.
template <class T>
T Sized(T real, T smoke) {
  return Smoke() ? smoke : real;
}

// A folder made under /tmp for the files a benchmark writes, removed with
// all it holds when the object goes: on a return from main and, for an
// object of static storage, on std::exit as well.
class TempFolder {
 public:
  TempFolder() = default;
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Makes /tmp/<name>-XXXXXX; false (with a message) when it cannot.
  bool Make(const std::string& name) {
    Remove();
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "cannot make a temporary folder %s\n", pattern.c_str());
      return false;
    }
    m_path = pattern;
    return true;
  }
  const std::string& Path() const { return m_path; }
  void Remove() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    m_path.clear();
  }

 private:
  std::string m_path;
};

// Points the program's settings and data folders (ZARN_REGISTRY,
// ZARN_PROGRAMDATA, ZARN_PROGRAM_DIR) at a folder of the benchmark's own,
// made at the first call and removed when the program ends, so that a
// benchmark never touches the user's. False when it cannot be made.
inline bool UsePrivateProgramFolders(const std::string& name) {
  static TempFolder folder;
  if (!folder.Path().empty()) return true;
  if (!folder.Make(name)) return false;
  setenv("ZARN_REGISTRY", (folder.Path() + "/registry.sqlite3").c_str(), 1);
  setenv("ZARN_PROGRAMDATA", folder.Path().c_str(), 1);
  setenv("ZARN_PROGRAM_DIR", folder.Path().c_str(), 1);
  return true;
}

}  // namespace benchsupport
