// Positions in the text form of the three databases (Import Database): a
// record whose latitude or longitude is not a position (beyond 90/180,
// minutes of 60 or more, not a number, empty) refuses the whole file with the
// record named; nothing of the file is taken and the open database stays as
// it was. Nothing is ever read as 0 degrees.
#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "NavTestSupport.h"
#include "foundation/AngleFormat.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"

using namespace navtest;

namespace {

std::string TextImportPositionField(const std::string& utf8) { return "\xAB" + Cp(utf8) + "\xBB"; }

const std::string kGoodLat = "41\xC2\xB0 30'.000N";
const std::string kGoodLon = "071\xC2\xB0 20'.000W";

// A waypoint line (also a route point line) and a boundary mark line.
std::string TextImportPositionPointLine(const std::string& name, const std::string& lat,
                                        const std::string& lon) {
  return TextImportPositionField(name) + ",\xAB\xBB,\xAB\xBB," + TextImportPositionField(lat) +
         "," + TextImportPositionField(lon) + ",1,2,00000000,0,0.500\r\n";
}
std::string TextImportPositionMarkLine(const std::string& name, const std::string& lat,
                                       const std::string& lon) {
  return TextImportPositionField(name) + ",\xAB\xBB," + TextImportPositionField(lat) + "," +
         TextImportPositionField(lon) + ",0,1,00000000\r\n";
}

// The three files, each with a good record first and the record under test
// second (on line 6 of each file: banner 3, version 1, ...).
std::string WaypointFile(const std::string& lat, const std::string& lon) {
  return TextHeader() + TextImportPositionPointLine("WP1", kGoodLat, kGoodLon) +
         TextImportPositionPointLine("WP2", lat, lon);
}
std::string RouteFile(const std::string& lat, const std::string& lon) {
  return TextHeader() + "1\r\n" +
         "\xABR1\xBB,\xAB\xBB,1,0,1,1,0.500,00000000,16711680,00000000,2\r\n" +
         TextImportPositionPointLine("R1.WP1", kGoodLat, kGoodLon) +
         TextImportPositionPointLine("R1.WP2", lat, lon);
}
std::string BoundaryFile(const std::string& lat, const std::string& lon) {
  return TextHeader() + "2,\xAB" + "Shoal\xBB,\xAB\xBB,1,1,5,1,00000255,00000000\r\n" +
         TextImportPositionMarkLine("BM1", kGoodLat, kGoodLon) +
         TextImportPositionMarkLine("BM2", lat, lon);
}

class TextImportPositionTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = testenv::MakeDir("import"); }
  NavFixtureScope scope;
  std::string folder;
};

}  // namespace

TEST_F(TextImportPositionTest, ImpossiblePositionsRefuseTheFileNamingTheRecord) {
  struct Case {
    const char* what;
    std::string lat, lon;
    const char* field;  // what the refusal names; null: taken
  } cases[] = {
      {"latitude 95", "95\xC2\xB0 00'.000N", kGoodLon, "latitude \"95\xC2\xB0 00'.000N\""},
      {"longitude 190", kGoodLat, "190\xC2\xB0 00'.000W", "longitude \"190\xC2\xB0 00'.000W\""},
      {"minutes of 60", "41\xC2\xB0 60'.000N", kGoodLon, "latitude \"41\xC2\xB0 60'.000N\""},
      {"seconds of 60", kGoodLat, "071 20 60W", "longitude \"071 20 60W\""},
      {"not a number", "north", kGoodLon, "latitude \"north\""},
      {"empty longitude", kGoodLat, "", "longitude \"\""},
      {"a real 0 N 0 E", "00\xC2\xB0 00'.000N", "000\xC2\xB0 00'.000E", nullptr},
  };
  struct Reader {
    const char* kind;
    std::string (*file)(const std::string&, const std::string&);
    const char* record;
    // Loads the file into a database that holds one object already: the
    // result, the count afterwards and the second record's latitude.
    int (*load)(const std::string& path, int* count, double* lat);
  } readers[] = {
      {"waypoints", WaypointFile, "Waypoint \"WP2\" (line 6)",
       [](const std::string& path, int* count, double* lat) {
         CWaypointList list;
         CWaypoint kept;
         kept.m_sName = "KEPT";
         list.Add(&kept);
         const int rc = list.Load(path.c_str());
         *count = list.GetCount();
         if (*count >= 3) *lat = list.GetListItemAt(3)->m_Position.y;
         return rc;
       }},
      {"routes", RouteFile, "Route \"R1\", waypoint \"R1.WP2\" (line 8)",
       [](const std::string& path, int* count, double* lat) {
         CRouteList list;
         CRoute kept;
         kept.m_sName = "KEPT";
         list.AddRoute(&kept);
         const int rc = list.Load(path.c_str());
         *count = list.GetCount();
         const CRoute* r = list.GetListItemAt(1);
         if (r->GetCount() == 2) *lat = r->GetRouteWaypoint(2)->m_Waypoint.m_Position.y;
         return rc;
       }},
      {"boundaries", BoundaryFile, "Boundary \"Shoal\", mark \"BM2\" (line 7)",
       [](const std::string& path, int* count, double* lat) {
         CBoundaryList list;
         CBoundary kept;
         kept.m_sName = "KEPT";
         list.AddBoundary(kept);
         const int rc = list.Load(path.c_str());
         *count = list.GetCount();
         const CBoundary* b = list.GetBoundary(1);
         if (b->GetCount() == 2) *lat = b->GetMark(2)->m_Position.y;
         return rc;
       }},
  };
  for (const Reader& reader : readers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(reader.kind) + ", " + c.what);
      const std::string path = folder + "in.txt";
      WriteText(path, reader.file(c.lat, c.lon));
      int count = 0;
      double lat = -1;
      const int rc = reader.load(path, &count, &lat);
      if (c.field) {
        EXPECT_EQ(rc, DB_BAD_POSITION);
        const std::string& words = LastImportRefusal();
        EXPECT_EQ(words.rfind(reader.record, 0), 0u) << words;
        EXPECT_NE(words.find(c.field), std::string::npos) << words;
        // The open database is as it was: its one object, nothing at 0.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(lat, -1);
      } else {
        EXPECT_EQ(rc, DB_OK);
        EXPECT_EQ(LastImportRefusal(), "");
        EXPECT_EQ(lat, 0.0);
      }
    }
  }
}
