// The database commands' rules: import names, question texts, deletion.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DatabaseCommands.h"
#include "testsupport/TestEnv.h"

TEST(DatabaseCommands, ImportNameStripsTheRealExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/home/u/North.txt", "North"},     {"C:\\Data\\North.txt", "North"},
      {"/data/South.data", "South"},  // not just four characters
      {"/data/a.b/Plain", "Plain"},   // a dot in a folder is no extension
      {"/data/Bay.2024.csv", "Bay.2024"}, {"X.c", "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportDatabaseName(c.path), c.name) << c.path;
}

TEST(DatabaseCommands, QuestionTexts) {
  EXPECT_EQ(NewDatabaseOverwriteText(DBKIND_ROUTES, "R1", "R1"),
            "\"R1\" - Is the active route database.\nAre you sure you want to overwrite the "
            "active route database?");
  EXPECT_EQ(NewDatabaseOverwriteText(DBKIND_ROUTES, "R1", "R2"),
            "A database with the name - \"R1\" already exists.\nAre you sure you want to "
            "overwrite the existing database?");
  EXPECT_EQ(DeleteDatabasesText(DBKIND_BOUNDARIES, {"B1"}, "B1"),
            "B1 is the active boundary database.\nAre you sure you want to delete this database?");
  EXPECT_EQ(DeleteDatabasesText(DBKIND_WAYPOINTS, {"A"}, ""),
            "Are you sure you want to delete the database A?");
  EXPECT_EQ(DeleteDatabasesText(DBKIND_WAYPOINTS, {"A", "B"}, "C"),
            "Are you sure you want to delete the following databases?\n\n - A\n - B\n");
  EXPECT_EQ(DeleteLogsText({"L1"}, "L1"),
            "L1 is the current log. Are you sure you want to delete the current log?");
  EXPECT_EQ(DeleteLogsText({"L1"}, ""), "Are you sure you want to delete the log - \"L1\"?");
  EXPECT_EQ(DeleteLogsErrorText({"L1"}),
            "An error occurred whilst deleting the log file - \"L1\".");
  EXPECT_EQ(DeleteLogsErrorText({"L1", "L2"}),
            "An error occurred whilst deleting the log files :\n - L1\n - L2");
  EXPECT_EQ(ViewDatabaseMenuText("Bay"), "View \"Bay\" Database");
  EXPECT_EQ(SaveQuestionSubject(DBKIND_WAYPOINTS, "Bay"), "the waypoint database \"Bay\"");
  EXPECT_EQ(SaveQuestionSubject(DBKIND_ROUTES, "Bay"), "the route database \"Bay\"");
  EXPECT_EQ(SaveQuestionSubject(DBKIND_BOUNDARIES, ""), "the boundary database");
}

TEST(DatabaseCommands, DeletionReportsEachFailureAndSkipsMissingFiles) {
  const std::string dir = testenv::MakeDir("del");
  testenv::WriteFileBytes(dir + "A.WPT", "x");
  std::filesystem::create_directories(dir + "B.WPT/inner");
  std::vector<std::string> failed;
  EXPECT_EQ(DeleteDatabaseFiles(dir, {"A", "B", "Missing"}, "WPT", &failed), 1);
  EXPECT_EQ(failed, std::vector<std::string>{"B"});
  EXPECT_FALSE(std::filesystem::exists(dir + "A.WPT"));
}
