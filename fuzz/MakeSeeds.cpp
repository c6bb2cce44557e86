// Writes one folder of seed inputs per fuzz target: real sentences, a valid
// deviation table, INI file, catalogue with its vertex file, BMP, charts in
// stock and own compression schemes, and angle, date and time texts.
//   fuzz_make_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/ChartCatalogue.h"
#include "fuzz/FuzzSupport.h"
#include "georef/ChartLimits.h"
#include "instruments/MagHdgDevnGraph.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Text.h"
#include "testsupport/TestEnv.h"
#include "tide/TideFiles.h"

namespace fs = std::filesystem;

// Makes the target's folder when needed and writes in binary mode, so zeros and line ends arrive
// unchanged. A seed of the same name is replaced.
static void Put(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  if (FILE* f = std::fopen((folder / name).c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Collects the file in blocks of up to 4096 bytes. A file that cannot be opened gives an empty
// string, the same as an empty file; TidesAndWrecks relies on this to pass over tide files that
// are not there.
static std::string Slurp(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

static void Sentences(const fs::path& root) {
  const char* lines[] = {
      "$GPGGA,195959.00,1541.31258893,N,05130.51204125,W,2,06,1.5,9.2,M,-37.6,M,4.0,0138*7E",
      "$GPGLL,1541.31258893,N,05130.51204125,W,195959.00,A,D*7B",
      "$GPVTG,147.44,T,164.31,M,0.26,N,0.49,K,D*2C",
      "$GPZDA,195959.00,14,01,2020,00,00*6A",
      "$GPRMC,195959.00,A,1541.31258893,N,05130.51204125,W,0.26,147.44,140120,16.9,W,D*0B",
      "$GPGSA,M,3,14,16,26,27,29,31,,,,,,,2.7,1.5,2.3*34",
      "$GPGSV,3,1,12,03,09,280,,04,11,322,,08,11,209,35,14,68,160,42*70",
      "$GPHDT,74.20,T*34",
      "$SDDBT,7.8,f,2.4,M,1.3,F*0D",
      "$RATTM,11,25.3,13.7,T,7.0,20.0,T,10.1,20.0,N,THEM,T,,*02",
      "$RATLL,01,4807.038,N,01131.000,E,TGT1,123519,T,*2B",
  };
  int i = 0;
  for (const char* line : lines) Put(root / "nmea", "s" + std::to_string(i++), line);
  // The two-part message is one element with '\n' between its fragments. FuzzAis splits its input
  // there, so both parts reach the decoder in the same run; as separate seeds they would not.
  const char* ais[] = {
      "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A",
      "!AIVDM,1,1,,B,25Cjtd0Oj;Jp7ilG7=UkKBoB0<06,0*60",
      ("!AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E\n"
       "!AIVDM,2,2,3,B,1@0000000000000,2*55"),
      "!AIVDM,1,1,,B,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C",
  };
  i = 0;
  for (const char* line : ais) Put(root / "ais", "a" + std::to_string(i++), line);
}

static void Deviation(const fs::path& root) {
  CMagHdgDevnGraph graph;
  // A sawtooth with both signs and sudden steps: 0 gives -4.0, 80 gives 4.0 and 90 drops back to
  // -4.0. Headings 0 and 360 get the same value, so the table closes on itself.
  for (int h = 0; h <= 360; h += 10) graph.SetDeviation(h, (h % 90) / 10.0 - 4.0);
  std::string path = testenv::Root() + "DEVN.DAT";
  graph.WriteFile(path.c_str());
  Put(root / "deviation", "devn", Slurp(path));
}

static void Ini(const fs::path& root) {
  Put(root / "ini", "i0",
      "[Settings]\r\nFile "
      "Based=1\r\nColour=7\r\nBinary=0A0B0C15\r\n\r\n[Wrecks]\r\nPath=/tmp/\r\n");
  // The first byte is the type choice of FuzzRegistryValues: 0 text, 1 a DWORD, 2 binary. The
  // explicit lengths are needed because a std::string built from the bare literal would stop at
  // the first zero.
  Put(root / "registryvalues", "r0", std::string("\0hello", 6));
  Put(root / "registryvalues", "r1", std::string("\1\x10\0\0\0", 5));
  Put(root / "registryvalues", "r2", std::string("\2\0\0\0\0\0\0\xf0\x3f", 9));
}

static void Catalogue(const fs::path& root) {
  std::string folder = testenv::MakeDir("catalogue");
  std::string number = "5321";
  chartwriter::CatalogueFacts facts;
  facts.number = number;
  facts.title = "Seed chart";
  facts.area = "Seed area";
  facts.folioDate = facts.editionDate = facts.printDate = "01042009";
  facts.scale = 25000;
  facts.membership = "000001";
  CGTIFFChartCatalogueEntry entry(chartwriter::CatalogueRecord(facts), folder);
  // If the catalogue cannot be opened, the steps below still run on what the folder holds; without
  // a Folio.CAT the first seed is just its selector byte.
  try {
    CGTIFFChartCatalogue catalogue(folder + "Folio.CAT", true);
    catalogue.InsertEntry(entry, false);
    catalogue.Write();
  } catch (const UnableToOpenChartCatalogueError&) {
  }
  // FuzzCatalogue reads the leading byte as its choice of reader: 0 is even and means a catalogue,
  // the 1 used below is odd and means a vertex file.
  Put(root / "catalogue", "cat", std::string(1, '\0') + Slurp(folder + "Folio.CAT"));
  // The vertex file is looked up by extension, in either case, so its name need not be known here.
  // The seed name is fixed, so with several such files the last one visited would remain.
  for (const auto& file : fs::directory_iterator(folder)) {
    std::string ext = file.path().extension().string();
    if (ext == ".VTX" || ext == ".vtx")
      Put(root / "catalogue", "vtx", std::string(1, '\1') + Slurp(file.path().string()));
  }
}

static void Bmp(const fs::path& root) {
  // 2 x 2, 8 bits per pixel, four colours; rows padded to four bytes.
  auto le32 = [](uint32_t v) {
    // Lowest byte first, as BMP stores its numbers, whatever the byte order of the machine.
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The 40-byte info header in its fixed order: own size, width, height, planes, bits per pixel,
  // compression (0 is none), image size, two resolutions, colours used, important colours. The
  // image size is 2 rows of 4 padded bytes, hence 8.
  std::string info = le32(40) + le32(2) + le32(2) + le16(1) + le16(8) + le32(0) + le32(8) +
                     le32(2835) + le32(2835) + le32(4) + le32(0);
  std::string colours = le32(0x000000) + le32(0xFF0000) + le32(0x00FF00) + le32(0x0000FF);
  std::string pixels = std::string("\0\1\0\0\2\3\0\0", 8);
  // The pixels follow the 14-byte file header, the info header and four colours of 4 bytes: 14 +
  // 40 + 16 = 70. With 8 bytes of pixels the length written into the header is 78.
  uint32_t offset = 14 + uint32_t(info.size() + colours.size());
  std::string file = "BM" + le32(offset + uint32_t(pixels.size())) + le32(0) + le32(offset);
  Put(root / "bmp", "b0", file + info + colours + pixels);
}

static void Charts(const fs::path& root) {
  std::string folder = testenv::MakeDir("charts");
  int i = 0;
  // TIFF compression codes: 1 is none, 32773 PackBits, 5 LZW; 36869 and 36870 are the two own
  // schemes that FuzzOwnScheme also chooses between.
  for (uint16_t scheme : {1, 32773, 5, 36869, 36870}) {
    chartwriter::ChartSpec spec = charttest::MercatorChart(40, 24);
    spec.compression = scheme;
    spec.rowsPerStrip = 8;
    chartwriter::CatalogueFacts facts;
    facts.number = "5321";
    facts.title = "Seed";
    facts.scale = 25000;
    // The catalogue record travels inside the chart as a text key, so the chart file carries its
    // own number, title and scale.
    spec.keys.push_back(
        chartwriter::AsciiKey(ChartCatalogueGeoKey, chartwriter::CatalogueRecord(facts)));
    std::string path = folder + "c" + std::to_string(i) + ".tif";
    chartwriter::WriteChart(path, spec);
    std::string bytes = Slurp(path);
    // One chart seeds two targets, since the chart loader and the DIB conversion both take a whole
    // TIFF file.
    Put(root / "chartload", "c" + std::to_string(i), bytes);
    Put(root / "tiffdib", "t" + std::to_string(i), bytes);
    ++i;
  }
  // Raw strips for the own schemes' decoder: scheme, mask, row size - 1, data.
  Put(root / "ownscheme", "o0", std::string("\0\x6d\x0f\x6a\x00\x6d\x72\x00", 8));
  // The odd first byte selects 36870, with rows of 7 + 1 = 8 bytes. The seed above selects 36869,
  // with rows of 15 + 1 = 16.
  Put(root / "ownscheme", "o1", std::string("\1\x2b\x07\x2b\x12\x34\x56\x78\x9a\xbc\xde\xf0", 12));
}

static void Texts(const fs::path& root) {
  // FuzzTexts gives each text to the angle, time and date parsers alike, and takes all its formats
  // from the first byte. Byte 4 means angle table entry 4, time format 1 + 4 % 4 = 1 and date
  // format 1 + 4 % 6 = 5.
  const std::string texts[] = {
      std::string(1, '\0') + "50\xB0 30.500'N",
      std::string(1, '\1') + "001\xB0 20.000'W",
      std::string(1, '\4') + "12\xB0 30' 15.5\"S",
      std::string(1, '\5') + "123.4567",
      std::string(1, '\6') + "100.0g",
      std::string(1, '\2') + "12:34:56",
      std::string(1, '\3') + "-23:59:59.500",
      std::string(1, '\1') + "01/02/2024",
      std::string(1, '\2') + "12 Mar 2005",
  };
  int i = 0;
  for (const std::string& t : texts) Put(root / "texts", "x" + std::to_string(i++), t);
}

static void TidesAndWrecks(const fs::path& root) {
  // The shipped demo data: every tide file of one year with its kind byte,
  // and the first lines of the wreck database.
  const std::string demo = std::string(ZARN_SOURCE_DIR) + "/data/demo/";
  // The index is written as the selector byte, so the order must stay that of the table in
  // FuzzTideFiles: "Ports" is 2 in both. Reordering one alone would feed files to the wrong
  // reader.
  const char* kinds[] = {"TAF", "MOON", "Ports", "TableVI", "Seasonal", "M2", "S2"};
  for (int k = 0; k < 7; ++k) {
    std::string bytes = Slurp(demo + "Tides/" + kinds[k] + "26.DAT");
    if (!bytes.empty()) Put(root / "tidefiles", kinds[k], std::string(1, char(k)) + bytes);
  }
  std::string wrecks = Slurp(demo + "Wrecks/Sep2026.WRK");
  size_t start = 0;
  for (int i = 0; i < 20 && start < wrecks.size(); ++i) {
    size_t end = wrecks.find('\n', start);
    // A last line without a line end runs to the end of the file; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = wrecks.size();
    Put(root / "wrecklines", "w" + std::to_string(i), wrecks.substr(start, end - start));
    start = end + 1;
  }
}

static void NavigationFiles(const fs::path& root) {
  const std::string folder = testenv::MakeDir("navigation");
  CWaypointList::SetFolder(folder);
  CWaypointList waypoints;
  // Save() without a path takes the file name from the folder and this name, which gives the
  // seed.WPT read back below.
  waypoints.SetName("seed");
  for (int i = 0; i < 3; ++i) {
    CWaypoint w;
    w.m_sName = "WP" + std::to_string(i + 1);
    w.m_sDescription = "seed";
    // Radians, x the longitude and y the latitude: -1.24 is about -71 degrees and 0.72 about 41.
    // Each further waypoint moves both by 0.01, a little under 0.6 degrees.
    w.m_Position = {-1.24 + 0.01 * i, 0.72 + 0.01 * i};
    waypoints.Add(&w);
  }
  waypoints.Save();
  waypoints.Save((folder + "seed.txt").c_str());
  // The leading 0 and 2 are the kinds FuzzNavigationFiles reads as native waypoints and waypoint
  // text. The import seeds further down have no such byte, because their targets take the whole
  // input as the file.
  Put(root / "navigationfiles", "wpt", std::string(1, '\0') + Slurp(folder + "seed.WPT"));
  Put(root / "navigationfiles", "wtxt", std::string(1, '\2') + Slurp(folder + "seed.txt"));
  // The three text imports: an export of each kind, and the waypoints'
  // export as UTF-8 with a byte-order mark, as an editor saves it.
  const std::string waypointText = Slurp(folder + "seed.txt");
  Put(root / "waypointtext", "export", waypointText);
  Put(root / "waypointtext", "utf8", "\xEF\xBB\xBF" + text::Cp1252ToUtf8(waypointText));
  CRouteList routes;
  CRoute route;
  // Drops whatever points a new route starts with, so that it holds just the waypoints appended
  // below.
  route.DeleteAllPoints();
  route.m_sName = "Seed run";
  // The line break inside the text makes the export show how it keeps one within a single field.
  route.m_sDescription = "two\r\nlines";
  // List positions count from 1, so the loop runs up to and including GetCount().
  for (int i = 1; i <= waypoints.GetCount(); ++i) route.AppendWaypoint(*waypoints.GetListItemAt(i));
  routes.AddRoute(&route);
  routes.Save((folder + "seed-routes.txt").c_str());
  Put(root / "routetext", "export", Slurp(folder + "seed-routes.txt"));
  CBoundaryList boundaries;
  CBoundary fence;
  fence.m_sName = "Seed fence";
  for (int i = 1; i <= waypoints.GetCount(); ++i) {
    CBoundaryMark mark;
    mark.m_sName = waypoints.GetListItemAt(i)->m_sName;
    mark.m_Position = waypoints.GetListItemAt(i)->m_Position;
    fence.AddMark(mark);
  }
  boundaries.AddBoundary(fence);
  boundaries.Save((folder + "seed-boundaries.txt").c_str());
  Put(root / "boundarytext", "export", Slurp(folder + "seed-boundaries.txt"));
}

// A voyage log of three records (no position, a line break in a text, the
// 180th meridian) with a record cut short at its end; a limits table of two
// panels.
static void LogAndLimits(const fs::path& root) {
  std::string log;
  for (int i = 0; i < 3; ++i) {
    CLogEntry e;
    e.m_dTime = 1000.0 + 60 * i;
    // Record 0 keeps the position a new entry starts with. The longitude of record 2 is cut just
    // below pi, so it stays within the limit of M_PI that FuzzVoyageLog checks.
    if (i > 0) e.m_Position = {i == 2 ? 3.14159265358979 : -0.02, 0.88};
    e.m_nState = i;
    e.m_dCourse = 45.5 * i;
    e.m_dSpeed = 6.25;
    e.m_Name = i == 1 ? "Nab Tower" : "";
    e.m_Text = i == 1 ? "first\nsecond" : "auto";
    log += FormatLogEntryLine(e);
  }
  Put(root / "voyagelog", "log", log);
  // The whole log is followed by its first 40 characters again, which leaves a broken-off record
  // in last place, where FuzzVoyageLog allows a line to be left out.
  Put(root / "voyagelog", "cut", log + log.substr(0, 40));
  Put(root / "chartlimits", "table",
      "0002       0     75000   51 30.00   50 30.00     1 30.00     0 30.00  0 50  0.00\n"
      "2182A      3     50000   50 30.0    49 45.5     -5 30.0     -6  0.0   0 50  0.0\n");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  // Several steps build their files in folders of the test environment before copying them to the
  // seed folder, so it must be set up before the first of them.
  fuzzsupport::Init();
  fs::path root = argv[1];
  Sentences(root);
  Deviation(root);
  Ini(root);
  Catalogue(root);
  Bmp(root);
  Charts(root);
  Texts(root);
  TidesAndWrecks(root);
  NavigationFiles(root);
  LogAndLimits(root);
  return 0;
}
