/*
 * Keeps one temporary root for the process and, below it, one numbered folder set at a time; both
 * paths live in globals that end in '/'. Setup makes the root and has NewFolders build the first
 * set. Each further NewFolders call runs the resets, deletes the old set and points the
 * environment at the new one. Setup must come first, because NewFolders builds its paths on
 * g_processRoot.
 */
#include "testsupport/TestEnv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/core/Registry.h"

namespace testenv {
namespace {

std::string g_processRoot;  // the process's temporary root
std::string g_root;         // the current test's folder set
int g_serial = 0;

// Built on first use, so AddReset also works from static initialisers in other files.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

void RunResets() {
  // The registry keeps its database open: the next test opens its own.
  registry::Reset();
  // An action must not call AddReset: the push_back could reallocate the vector under this loop.
  for (const auto& reset : Resets()) reset();
}

void Setup() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/zarn-test-XXXXXX";
  // mkdtemp overwrites the X characters in place, so tmpl holds the real folder name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  g_processRoot = tmpl + "/";
  // Temporary files of the code under test (Qt's, the library's) stay in
  // the process's root and go with it.
  std::filesystem::create_directories(g_processRoot + "tmp");
  setenv("TMPDIR", (g_processRoot + "tmp").c_str(), 1);
  NewFolders();
}

void Teardown() {
  // An empty root means Setup has not run or Teardown already has, so a repeated call does
  // nothing.
  if (g_processRoot.empty()) return;
  RunResets();
  // The error_code overload keeps a failed removal from throwing.
  std::error_code ec;
  std::filesystem::remove_all(g_processRoot, ec);
  g_processRoot.clear();
  g_root.clear();
}

void NewFolders() {
  // Resets run while the old folders still exist, so connections into them are dropped before the
  // files go.
  RunResets();
  if (!g_root.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
  }
  // Short names: some formats keep paths in fields of fixed width.
  g_root = g_processRoot + "t" + std::to_string(++g_serial) + "/";
  for (const char* d :
       {"config", "data", "program", "programdata", "home", "cache", "state", "run"})
    std::filesystem::create_directories(g_root + d);
  // Qt wants the runtime folder private.
  std::filesystem::permissions(g_root + "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("HOME", (g_root + "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root + "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_root + "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_root + "cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (g_root + "state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (g_root + "run").c_str(), 1);
  setenv("ZARN_REGISTRY", (g_root + "config/registry.sqlite3").c_str(), 1);
  setenv("ZARN_PROGRAM_DIR", (g_root + "program").c_str(), 1);
  setenv("ZARN_PROGRAMDATA", (g_root + "programdata").c_str(), 1);
}

void AddReset(std::function<void()> action) { Resets().push_back(std::move(action)); }

const std::string& Root() { return g_root; }

const std::string& ProcessRoot() { return g_processRoot; }

std::string MakeDir(const std::string& name) {
  std::string p = g_root + name + "/";
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

std::string Folder(const std::string& name) {
  std::string p = g_root + name + "/";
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
  // A bare file name has an empty parent path, for which there is nothing to create.
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testenv
