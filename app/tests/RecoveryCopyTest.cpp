// Recovery copies: the header says what a copy is, the next start's
// decision follows from it and from the database file as it is now, and
// deleting a database takes its copy with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DatabaseCommands.h"
#include "app/RecoveryCopy.h"
#include "testsupport/TestEnv.h"

namespace {

const tagDatabaseStamp kSaved{1234, 1765650000123456789};

std::string Copy(int kind, const std::string& name, const tagDatabaseStamp& database,
                 const std::string& native = std::string(36, '\0')) {
  return FormatRecoveryHeader({kind, name, database}) + native;
}

}  // namespace

TEST(RecoveryCopy, TheHeaderAndTheDatabaseFileDecideWhatIsOffered) {
  const tagDatabaseStamp resaved{1300, kSaved.timeNs + 5000000000};
  const tagDatabaseStamp touched{kSaved.size, kSaved.timeNs + 1};
  const tagDatabaseStamp none;
  const struct Case {
    const char* what;
    std::string bytes;
    tagDatabaseStamp now;
    int64_t copyTime;
    RecoveryOffer offer;
  } cases[] = {
      {"as it was", Copy(DBKIND_ROUTES, "Bay", kSaved), kSaved, 0, RecoveryOffer::Ask},
      {"saved since", Copy(DBKIND_ROUTES, "Bay", kSaved), resaved, 0, RecoveryOffer::AskChanged},
      {"written again, same size", Copy(DBKIND_ROUTES, "Bay", kSaved), touched, 0,
       RecoveryOffer::AskChanged},
      {"a new database, never saved", Copy(DBKIND_ROUTES, "Bay", none), none, 0,
       RecoveryOffer::Ask},
      {"a new database saved since", Copy(DBKIND_ROUTES, "Bay", none), kSaved, 0,
       RecoveryOffer::AskChanged},
      {"database file gone", Copy(DBKIND_ROUTES, "Bay", kSaved), none, 0, RecoveryOffer::AskGone},
      {"another kind", Copy(DBKIND_BOUNDARIES, "Bay", kSaved), kSaved, 0,
       RecoveryOffer::RefuseKind},
      {"another database", Copy(DBKIND_ROUTES, "Sound", kSaved), kSaved, 0,
       RecoveryOffer::RefuseName},
      {"damaged header", "ZARN recovery copy 1\nkind: route\ndatabase: Bay\n\n", kSaved, 0,
       RecoveryOffer::RefuseDamaged},
      {"header cut short", Copy(DBKIND_ROUTES, "Bay", kSaved).substr(0, 40), kSaved, 0,
       RecoveryOffer::RefuseDamaged},
      {"unknown kind",
       "ZARN recovery copy 1\nkind: track\ndatabase: Bay\ndatabase size: none\n"
       "database time: 0\n\n",
       kSaved, 0, RecoveryOffer::RefuseDamaged},
      // Copies of an older version: the bytes of the database only.
      {"old copy, newer than the database", std::string(36, '\0'), kSaved, kSaved.timeNs + 1,
       RecoveryOffer::Ask},
      {"old copy, older than the database", std::string(36, '\0'), kSaved, kSaved.timeNs - 1,
       RecoveryOffer::AskChanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tagRecoveryCheck check =
        CheckRecoveryCopy(c.bytes, DBKIND_ROUTES, "Bay", c.now, c.copyTime);
    EXPECT_EQ(check.offer, c.offer);
    const bool offered = c.offer == RecoveryOffer::Ask || c.offer == RecoveryOffer::AskChanged ||
                         c.offer == RecoveryOffer::AskGone;
    if (!offered) continue;
    // A changed database is asked about with No as the default answer.
    EXPECT_EQ(RecoveryDefaultIsNo(check.offer), c.offer != RecoveryOffer::Ask);
    // The database's bytes follow the header.
    EXPECT_EQ(c.bytes.substr(check.payload), std::string(36, '\0'));
  }
}

TEST(RecoveryCopy, TheQuestionsNameTheKindAndSayWhatChanged) {
  EXPECT_EQ(RecoveryQuestion(DBKIND_ROUTES, "Narragansett Bay", RecoveryOffer::Ask),
            "Recover the unsaved changes to the route database \"Narragansett Bay\"?");
  EXPECT_EQ(RecoveryQuestion(DBKIND_WAYPOINTS, "Narragansett Bay", RecoveryOffer::Ask),
            "Recover the unsaved changes to the waypoint database \"Narragansett Bay\"?");
  EXPECT_EQ(RecoveryQuestion(DBKIND_BOUNDARIES, "B", RecoveryOffer::AskChanged),
            "Recover the unsaved changes to the boundary database \"B\"?\n\nThe database was "
            "saved after these changes were kept: recovering them puts the older changes in "
            "place of what was saved.");
  // A refused copy says why, and what holds it.
  tagRecoveryCheck other =
      CheckRecoveryCopy(Copy(DBKIND_BOUNDARIES, "Bay", kSaved), DBKIND_WAYPOINTS, "Bay", kSaved, 0);
  EXPECT_EQ(
      RecoveryRefusalText(DBKIND_WAYPOINTS, "Bay", "/d/Bay.WPT.recovery", other, other.header.kind),
      "The unsaved changes to the waypoint database \"Bay\" are not recovered: the recovery "
      "copy holds a boundary database.\n\nThe copy is left where it is:\n/d/Bay.WPT.recovery");
  EXPECT_EQ(OtherDatabaseKindText(DBKIND_ROUTES, "/d/Bay.RTE", DBKIND_BOUNDARIES),
            "The file /d/Bay.RTE holds a boundary database, not a route database: it is not "
            "opened.");
}

// The header of a database whose name has a line break in it stays one
// line a field, and still matches.
TEST(RecoveryCopy, ANameWithALineBreakKeepsTheHeaderWhole) {
  const std::string bytes = Copy(DBKIND_WAYPOINTS, "Two\nlines", kSaved, "native");
  const tagRecoveryCheck check =
      CheckRecoveryCopy(bytes, DBKIND_WAYPOINTS, "Two\nlines", kSaved, 0);
  EXPECT_EQ(check.offer, RecoveryOffer::Ask);
  EXPECT_EQ(bytes.substr(check.payload), "native");
  EXPECT_EQ(check.header.database, kSaved);
}

// Deleting databases takes their recovery copies with them, also the copy
// of a database whose file is gone already; the copies of the others stay.
TEST(RecoveryCopy, DeletingADatabaseRemovesItsCopy) {
  const std::string dir = testenv::MakeDir("routes");
  for (const char* name : {"Bay", "Sound", "Kept"}) {
    if (std::string(name) != "Sound") testenv::WriteFileBytes(dir + name + ".RTE", "db");
    testenv::WriteFileBytes(dir + name + ".RTE.recovery", "copy");
  }
  std::vector<std::string> failed;
  EXPECT_EQ(DeleteDatabaseFiles(dir, {"Bay", "Sound"}, "RTE", &failed), 0);
  EXPECT_TRUE(failed.empty());
  namespace fs = std::filesystem;
  EXPECT_FALSE(fs::exists(dir + "Bay.RTE"));
  EXPECT_FALSE(fs::exists(dir + "Bay.RTE.recovery"));
  EXPECT_FALSE(fs::exists(dir + "Sound.RTE.recovery"));
  EXPECT_TRUE(fs::exists(dir + "Kept.RTE"));
  EXPECT_TRUE(fs::exists(dir + "Kept.RTE.recovery"));
  // The stamp of a file and of none.
  EXPECT_EQ(DatabaseFileStamp(dir + "Kept.RTE").size, 2);
  EXPECT_FALSE(DatabaseFileStamp(dir + "Bay.RTE").Exists());
}
