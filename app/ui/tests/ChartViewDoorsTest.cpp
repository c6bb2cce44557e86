// The chart view's right-click menus and its mouse tools reach the view only
// through the interfaces it implements for them (ChartMenuView.h,
// ChartToolView.h): none of their sources names the view's class or includes
// its header, directly or through another header of the program, so a change
// to the view's header builds none of them again; and the view has no friend
// to reach its private members.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = ZARN_SOURCE_DIR;
const std::string kViewHeader = "app/ui/ZARNView.h";

// The file's text with its line comments and block comments taken out.
std::string CodeOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::string code;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i);
      if (i == std::string::npos) break;
      ++i;
      continue;
    }
    code += s[i];
  }
  return code;
}

// The program's headers the file includes with quotes (paths from the
// source root; a header that is not a file there, e.g. a generated one,
// is left out).
std::vector<std::string> IncludesOf(const fs::path& file) {
  std::vector<std::string> included;
  std::istringstream code(CodeOf(file));
  std::string line;
  while (std::getline(code, line)) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') continue;
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (line.find("include", hash) == std::string::npos || close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    if (fs::is_regular_file(kRoot / name)) included.push_back(name);
  }
  return included;
}

// The chain of includes from file to the view's header ("" when it does not
// reach it).
std::string ChainToView(const std::string& file, std::set<std::string>& seen) {
  if (file == kViewHeader) return file;
  if (!seen.insert(file).second) return "";
  for (const std::string& header : IncludesOf(kRoot / file)) {
    const std::string chain = ChainToView(header, seen);
    if (!chain.empty()) return file + " -> " + chain;
  }
  return "";
}

// The sources behind the doors: every file of the tools' folder, and the
// menus' files.
std::vector<std::string> DoorSources() {
  std::vector<std::string> files = {
      "app/ui/ChartMenuView.h",         "app/ui/ChartToolView.h",
      "app/ui/ChartViewMenus.h",        "app/ui/ChartViewMenus.cpp",
      "app/ui/ChartViewMenuHelpers.h",  "app/ui/ChartViewObjectMenus.cpp",
      "app/ui/ChartViewRouteMenus.cpp",
  };
  for (const fs::directory_entry& entry : fs::directory_iterator(kRoot / "app/ui/tools"))
    if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp")
      files.push_back("app/ui/tools/" + entry.path().filename().string());
  return files;
}

TEST(ChartViewDoors, MenusAndToolsNeitherIncludeNorNameTheView) {
  const std::vector<std::string> files = DoorSources();
  ASSERT_GT(files.size(), 20u);  // the tools' folder was found
  for (const std::string& file : files) {
    ASSERT_TRUE(fs::is_regular_file(kRoot / file)) << file;
    std::set<std::string> seen;
    EXPECT_EQ(ChainToView(file, seen), "")
        << file << " builds again when the view's header changes";
    EXPECT_EQ(CodeOf(kRoot / file).find("CZARNView"), std::string::npos)
        << file << " names the view's class";
  }
}

TEST(ChartViewDoors, TheViewHasNoFriend) {
  const std::string code = CodeOf(kRoot / kViewHeader);
  ASSERT_NE(code.find("class CZARNView"), std::string::npos);
  EXPECT_EQ(code.find("friend"), std::string::npos);
}

// The guard itself: a file that includes the view's header through another
// header is caught.
TEST(ChartViewDoors, TheGuardFollowsIncludesThroughOtherHeaders) {
  // The layer table reaches it through the layers' header only.
  std::set<std::string> seen;
  const std::string chain = ChainToView("app/ui/ChartLayerTable.cpp", seen);
  EXPECT_EQ(chain.find("app/ui/ChartLayerTable.cpp -> app/ui/"), 0u) << chain;
  EXPECT_NE(chain.find(" -> app/ui/ZARNView.h"), std::string::npos) << chain;
  const std::vector<std::string> direct = IncludesOf(kRoot / "app/ui/ChartLayerTable.cpp");
  EXPECT_EQ(std::count(direct.begin(), direct.end(), kViewHeader), 0);
}

}  // namespace
