#include "testsupport/TestEnv.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testenv {
namespace {
std::string g_root;
}

void Setup() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/zarn-test-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  g_root = tmpl + "/";
  for (const char* d : {"config", "data", "program", "programdata"})
    std::filesystem::create_directories(g_root + d);
  setenv("XDG_CONFIG_HOME", (g_root + "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_root + "data").c_str(), 1);
  setenv("ZARN_REGISTRY", (g_root + "config/registry.sqlite3").c_str(), 1);
  setenv("ZARN_PROGRAM_DIR", (g_root + "program").c_str(), 1);
  setenv("ZARN_PROGRAMDATA", (g_root + "programdata").c_str(), 1);
}

void Teardown() {
  if (g_root.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
  g_root.clear();
}

const std::string& Root() { return g_root; }

std::string MakeDir(const std::string& name) {
  std::string p = g_root + name + "/";
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testenv
