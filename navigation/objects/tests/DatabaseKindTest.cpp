// The kind of a native database file: each kind's file is told from the
// other two by its records, a reader refuses a file of another kind and
// leaves its list as it was, and what fits no kind (damaged) or every kind
// (an empty database) is left to the readers as before.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "FileTestSupport.h"
#include "NavTestSupport.h"
#include "navigation/objects/BoundaryFile.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseKind.h"
#include "navigation/objects/RouteFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointFile.h"
#include "navigation/objects/WaypointList.h"

using namespace navtest;

namespace {

CWaypoint Point(const std::string& name, double lonDeg, double latDeg) {
  CWaypoint w;
  w.m_sName = name;
  w.m_sDescription = "kept in " + name;
  w.m_Position = {lonDeg * M_PI / 180, latDeg * M_PI / 180};
  return w;
}

// Three objects of each kind, as a user makes them, written by the kind's
// own writer: the bytes of a real file.
std::vector<uint8_t> WrittenFile(unsigned kind, const std::string& path) {
  if (kind == kWaypointDatabase) {
    CWaypointList list;
    for (int i = 0; i < 3; ++i) {
      CWaypoint w = Point("WP" + std::to_string(i), -71.4 + 0.01 * i, 41.5);
      EXPECT_EQ(list.Add(&w), 1);
    }
    EXPECT_EQ(CWaypointFile().Write(path, &list), 1);
  } else if (kind == kRouteDatabase) {
    CRouteList list;
    for (int i = 0; i < 3; ++i) {
      CRoute r;
      r.m_sName = "Route " + std::to_string(i);
      r.AppendWaypoint(Point("A", -71.4, 41.5 + 0.01 * i));
      r.AppendWaypoint(Point("B", -71.3, 41.6));
      EXPECT_EQ(list.AddRoute(&r), 1);
    }
    EXPECT_EQ(CRouteFile().Write(path, &list), 1);
  } else {
    CBoundaryList list;
    for (int i = 0; i < 3; ++i) {
      CBoundary b;
      b.m_sName = "Area " + std::to_string(i);
      for (int k = 0; k < 4; ++k) {
        CBoundaryMark m;
        m.m_sName = "M" + std::to_string(k);
        m.m_Position = {(-71.4 + 0.01 * k) * M_PI / 180, (41.5 + 0.01 * i) * M_PI / 180};
        b.AddMark(m);
      }
      EXPECT_EQ(list.AddBoundary(b), 1);
    }
    EXPECT_EQ(CBoundaryFile().Write(path, &list), 1);
  }
  return FileBytes(path);
}

// Reads the file as a kind into a list that holds one object already and
// whose database is modified: the result, the list's count and whether the
// database is still modified after.
struct tagRead {
  int rc;
  int count;
  bool modified;
};
template <class List, class File, class Object>
tagRead ReadInto(const std::string& path, const Object& kept) {
  List list;
  if constexpr (std::is_same_v<Object, CBoundary>)
    list.AddBoundary(kept);
  else if constexpr (std::is_same_v<Object, CRoute>)
    list.AddRoute(&kept);
  else
    list.Add(&kept);
  List::SetModified(true);
  const int rc = File().Read(path, &list);
  return {rc, list.GetCount(), List::IsModified()};
}

tagRead ReadAs(unsigned kind, const std::string& path) {
  if (kind == kWaypointDatabase)
    return ReadInto<CWaypointList, CWaypointFile>(path, Point("kept", 0, 0));
  if (kind == kRouteDatabase) {
    CRoute kept;
    kept.m_sName = "kept";
    return ReadInto<CRouteList, CRouteFile>(path, kept);
  }
  CBoundary kept;
  kept.m_sName = "kept";
  return ReadInto<CBoundaryList, CBoundaryFile>(path, kept);
}

const char* Word(unsigned kind) {
  return kind == kWaypointDatabase ? "waypoints" : kind == kRouteDatabase ? "routes" : "boundaries";
}

}  // namespace

TEST(DatabaseKind, EachKindIsToldFromTheOthersAndAnotherKindIsRefused) {
  NavFixtureScope scope;
  const std::string dir = testenv::MakeDir("kinds");
  const unsigned kinds[] = {kWaypointDatabase, kRouteDatabase, kBoundaryDatabase};
  for (unsigned written : kinds) {
    const std::string path = dir + Word(written);
    const std::vector<uint8_t> bytes = WrittenFile(written, path);
    ASSERT_GT(bytes.size(), 36u);
    EXPECT_EQ(NativeDatabaseKinds(bytes.data(), bytes.size()), written) << Word(written);
    for (unsigned asKind : kinds) {
      SCOPED_TRACE(std::string(Word(written)) + " read as " + Word(asKind));
      const tagRead read = ReadAs(asKind, path);
      if (asKind == written) {
        EXPECT_EQ(read.rc, DB_OK);
        // Waypoints are added to what the list holds, the others replace it.
        EXPECT_EQ(read.count, asKind == kWaypointDatabase ? 4 : 3);
      } else {
        EXPECT_EQ(read.rc, DB_OTHER_KIND);
        EXPECT_EQ(read.count, 1) << "the list is as it was";
        // Nothing was read, so the database is still as the user left it.
        EXPECT_TRUE(read.modified);
        EXPECT_EQ(OtherDatabaseKind(bytes.data(), bytes.size(), asKind), written);
      }
    }
  }
}

// An empty database fits every kind and a damaged file none: neither is
// refused for its kind (the readers say what they always said).
TEST(DatabaseKind, EmptyAndDamagedFilesAreNotTakenForAnotherKind) {
  NavFixtureScope scope;
  const std::string dir = testenv::MakeDir("kinds");
  const std::vector<uint8_t> empty = NativeHeader(0);
  EXPECT_EQ(NativeDatabaseKinds(empty.data(), empty.size()),
            kWaypointDatabase | kRouteDatabase | kBoundaryDatabase);
  std::vector<uint8_t> cut = WrittenFile(kRouteDatabase, dir + "routes");
  cut.resize(cut.size() - 5);
  EXPECT_EQ(NativeDatabaseKinds(cut.data(), cut.size()), 0u);
  WriteBytes(dir + "empty", empty);
  WriteBytes(dir + "cut", cut);
  for (unsigned kind : {kWaypointDatabase, kRouteDatabase, kBoundaryDatabase}) {
    SCOPED_TRACE(Word(kind));
    EXPECT_EQ(ReadAs(kind, dir + "empty").rc, DB_OK);
    EXPECT_EQ(OtherDatabaseKind(cut.data(), cut.size(), kind), 0u);
  }
  EXPECT_EQ(ReadAs(kRouteDatabase, dir + "cut").rc, DB_SHORT);
}
