#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Profile.h"
#include "testsupport/TestEnv.h"

extern char** environ;

namespace testenv {
namespace {

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

// Puts back the environment a test started with: a test that sets a
// variable and fails before it unsets it leaves nothing for the next one.
void RestoreEnvironment(const std::map<std::string, std::string>& saved) {
  const std::map<std::string, std::string> now = Environment();
  for (const auto& [name, value] : now)
    if (!saved.count(name)) unsetenv(name.c_str());
  for (const auto& [name, value] : saved) {
    auto it = now.find(name);
    if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
  }
}

// Gives every test a fresh folder set, and puts back the environment and the
// working folder after it.
class FolderListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    NewFolders();
    m_environment = Environment();
    m_registryKey = GetRegistryKey();
    std::error_code ec;
    m_cwd = std::filesystem::current_path(ec);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::error_code ec;
    if (!m_cwd.empty() && std::filesystem::current_path(ec) != m_cwd)
      std::filesystem::current_path(m_cwd, ec);
    RestoreEnvironment(m_environment);
    // The profile's company key names the settings and data folders.
    SetRegistryKey(m_registryKey.c_str());
    RunResets();
  }

 private:
  std::map<std::string, std::string> m_environment;
  std::string m_registryKey;
  std::filesystem::path m_cwd;
};

}  // namespace

void StartPerTestFolders() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
}

}  // namespace testenv
