/*
 * Checks how a chart object loads chart files, refuses bad ones, dims its colours, edits its
 * georeference points, imports a raster and puts a written file in place. Test charts are
 * described in memory, written to disk and loaded back, so the values compared have passed through
 * the file format. Refusal cases spoil one thing in a sound description, which ties a failure to
 * that item. Image, outline, tiepoints and palette are held by the chart object and read through
 * its getters; brightness factors belong to the class, so a test that changes one has to put it
 * back.
 */
#include "chartframework/MapolinChart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "chartframework/tests/ChartTestSupport.h"
#include "foundation/Dib.h"
#include "foundation/TextHelpers.h"
#include "platform/core/EventLog.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/TestEnv.h"

using namespace chartwriter;
using namespace charttest;

// ---------------------------------------------------------------------------
// Loading

TEST(MapolinChartLoad, ReadsImageFactsAndGeoreference) {
  ChartSpec spec = MercatorChart(400, 300);
  CatalogueFacts facts;
  facts.number = "NZ 5321";
  facts.title = "Approaches to Port \xC9ric";  // Windows-1252 in the file
  facts.area = "North Sea";
  facts.folioDate = "01042009";
  facts.editionDate = "15062010";
  facts.printDate = "31122011";
  facts.datum = 1;
  facts.depthUnit = 2;
  facts.scale = 50000;
  facts.membership = "M4";
  spec.keys.push_back(AsciiKey(ChartCatalogueGeoKey, CatalogueRecord(facts)));
  spec.keys.push_back(DoubleKey(GenInfoMarkLongGeoKey, {0.01}));
  spec.keys.push_back(DoubleKey(GenInfoMarkLatGeoKey, {0.83}));
  // The file name differs from the number in the record, so reading back "NZ 5321" shows that the
  // record decides. Its dates are eight digits, day first, and come back with slashes: 01042009
  // reads 01/04/2009.
  std::string path = WriteTestChart("5321-A+1.tif", spec);

  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(path), 1);
  EXPECT_TRUE(chart.IsLoaded());
  EXPECT_EQ(chart.GetStatus(), 1);
  EXPECT_EQ(chart.GetNumber(), "NZ 5321");
  // Text comes out as UTF-8: the single Windows-1252 byte C9 is code point U+00C9, which UTF-8
  // writes as the two bytes C3 89.
  EXPECT_EQ(chart.GetName(), "Approaches to Port \xC3\x89ric");
  EXPECT_EQ(chart.GetArea(), "North Sea");
  EXPECT_EQ(chart.GetFolioDate(), "01/04/2009");
  EXPECT_EQ(chart.GetEditionDate(), "15/06/2010");
  EXPECT_EQ(chart.GetPrintDate(), "31/12/2011");
  EXPECT_EQ(chart.GetDatum(), 1);
  EXPECT_EQ(chart.GetDepthUnits(), 2);
  EXPECT_EQ(chart.GetScale(), 50000);
  EXPECT_EQ(chart.GetFolioMembership(), "M4");
  EXPECT_EQ(chart.GetSize(), CSize(400, 300));
  // A fresh load stands at level 9, which is 1:1, so the scaled size equals the real one.
  EXPECT_EQ(chart.GetScaledSize(), CSize(400, 300));
  EXPECT_EQ(chart.GetZoomLevel(), ZOOM_LEVEL_9);
  EXPECT_EQ(chart.GetTiepoints(), spec.tiepoints);
  ASSERT_EQ(chart.GetBoundingVertexes().size(), 4u);
  // Outline pixels count from 0, so the corner opposite the origin of a 400 x 300 chart is (399,
  // 299).
  EXPECT_EQ(chart.GetBoundingVertexes()[2].x, 399);
  EXPECT_EQ(chart.GetBoundingVertexes()[2].y, 299);
  EXPECT_EQ(chart.GetGenInfoMarkPos().x, 0.01);
  EXPECT_EQ(chart.GetGenInfoMarkPos().y, 0.83);
  EXPECT_FALSE(chart.IsChanged());

  const DIBBlock& dib = chart.GetDIB();
  EXPECT_EQ(GetDIBBitCount(dib.data()), 8);
  EXPECT_EQ(GetDIBWidth(dib.data()), 400);
}

TEST(MapolinChartLoad, WithoutItsOwnRecordAChartTakesItsFactsFromItsCatalogueEntry) {
  // A file made elsewhere: its number is its file name's, every other fact
  // unknown, never a default (depth unit 0 would read as feet).
  std::string path = WriteTestChart("ABC_12.tif", MercatorChart(40, 30));
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(path), 1);
  EXPECT_FALSE(chart.HasCatalogueRecord());
  EXPECT_EQ(chart.GetNumber(), FileNameToChartNumber(path));
  // Guards the comparison above, which would also hold if the helper and the chart both gave an
  // empty number.
  EXPECT_FALSE(chart.GetNumber().empty());
  EXPECT_EQ(chart.GetName(), "");
  EXPECT_EQ(chart.GetFolioDate(), "");
  EXPECT_EQ(chart.GetDatum(), kChartCodeNotGiven);
  EXPECT_EQ(chart.GetDepthUnits(), kChartCodeNotGiven);
  EXPECT_EQ(chart.GetScale(), 0);
  EXPECT_EQ(chart.GetGenInfoMarkPos().x, 0);

  // The catalogue entry it was installed with gives them, without marking
  // the chart changed.
  CGTIFFChartCatalogueEntry entry;
  entry.m_number = "ABC 12";
  entry.m_name = "Foreign approaches";
  entry.m_area = "Elsewhere";
  entry.m_printDate = "01/03/2026";
  entry.m_datum = 1;
  entry.m_depthUnit = kChartCodeNotGiven;
  entry.m_scale = 25000;
  entry.m_folioMembership = "M4";
  chart.TakeCatalogueFacts(entry);
  EXPECT_EQ(chart.GetNumber(), "ABC 12");
  EXPECT_EQ(chart.GetName(), "Foreign approaches");
  EXPECT_EQ(chart.GetArea(), "Elsewhere");
  EXPECT_EQ(chart.GetPrintDate(), "01/03/2026");
  EXPECT_EQ(chart.GetDatum(), 1);
  EXPECT_EQ(chart.GetDepthUnits(), kChartCodeNotGiven);
  EXPECT_EQ(chart.GetScale(), 25000);
  EXPECT_EQ(chart.GetFolioMembership(), "M4");
  EXPECT_FALSE(chart.IsChanged());
  // Written back, a depth unit nobody gave stays blank.
  EXPECT_EQ(chart.FormatCatalogueLine().substr(312, 2), "1 ");

  // A chart with its own record keeps it, whatever the entry says; a code
  // its record leaves blank is not given.
  ChartSpec spec = MercatorChart(40, 30);
  CatalogueFacts facts;
  facts.number = "NZ 5321";
  facts.title = "Own title";
  facts.scale = 50000;
  std::string record = CatalogueRecord(facts);
  // Offset 313 is the depth unit's column, right behind the datum's at 312. Blanking it after the
  // record is built leaves a code that was not given, which must not be read as 0.
  record[313] = ' ';
  spec.keys.push_back(AsciiKey(ChartCatalogueGeoKey, record));
  CMapolinChart own;
  ASSERT_EQ(own.LoadChart(WriteTestChart("5321.tif", spec)), 1);
  EXPECT_TRUE(own.HasCatalogueRecord());
  // The entry still carries number "ABC 12" and scale 25000; had either come through, the checks
  // below would not find "NZ 5321" and 50000.
  own.TakeCatalogueFacts(entry);
  EXPECT_EQ(own.GetNumber(), "NZ 5321");
  EXPECT_EQ(own.GetName(), "Own title");
  EXPECT_EQ(own.GetScale(), 50000);
  EXPECT_EQ(own.GetDepthUnits(), kChartCodeNotGiven);
}

TEST(MapolinChartLoad, EveryCompressionGivesTheSameImage) {
  // Filled by the first pass, whose scheme 1 is TIFF's uncompressed form; the other five schemes
  // are compared with that image.
  DIBBlock reference;
  for (uint16_t scheme :
       {uint16_t(1), uint16_t(32773), uint16_t(5), uint16_t(8), uint16_t(36869), uint16_t(36870)}) {
    SCOPED_TRACE(scheme);
    ChartSpec spec = MercatorChart(123, 77);
    spec.compression = scheme;
    // 77 rows in strips of 10 make seven full strips and a last one of 7 rows, so a decoder must
    // cope with a short final strip. The width of 123 also leaves one padding byte in a DIB row,
    // which is aligned to 4 bytes.
    spec.rowsPerStrip = 10;
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(WriteTestChart("scheme.tif", spec)), 1);
    if (reference.empty())
      reference = chart.GetDIB();
    else
      EXPECT_TRUE(chart.GetDIB() == reference);
  }
}

TEST(MapolinChartLoad, FailuresLeaveTheChartClosed) {
  // The same object goes through the whole series, so a load also has to recover from the failure
  // before it.
  CMapolinChart chart;
  // No file name, hence no chart number: nothing is opened.
  EXPECT_EQ(chart.LoadChart(testenv::Root() + "charts\\"), 0);
  EXPECT_FALSE(chart.IsLoaded());

  std::string dir = testenv::MakeDir("bad");
  { std::ofstream(dir + "junk.tif") << "not a tiff at all"; }
  EXPECT_EQ(chart.LoadChart(dir + "junk.tif"), CHART_ERROR_NOT_TIFF);
  EXPECT_EQ(chart.GetStatus(), CHART_ERROR_NOT_TIFF);
  // A file that does not exist gives the same code as one that is no TIFF; callers cannot tell the
  // two apart by the status.
  EXPECT_EQ(chart.LoadChart(dir + "missing.tif"), CHART_ERROR_NOT_TIFF);

  // Pixels here hold colours themselves instead of indexes, so the file is a valid TIFF but has no
  // colour table for the palette modes to work on.
  ChartSpec rgb = MercatorChart(20, 10);
  rgb.rgb = true;
  rgb.pixel = [](int x, int) { return x % 2 ? 0xFF0000u : 0x0000FFu; };
  EXPECT_EQ(chart.LoadChart(WriteTestChart("rgb.tif", rgb)), CHART_ERROR_NO_COLOUR_TABLE);
  EXPECT_FALSE(chart.IsLoaded());

  // A failed load does not stop the next one; paths may use '\' and any case.
  std::string good = WriteTestChart("good.tif", MercatorChart(20, 10));
  // Cuts the 8 characters of "good.tif" off the path and puts the name back in capitals behind a
  // backslash.
  std::string windowsStyle = good.substr(0, good.size() - 8) + "\\GOOD.TIF";
  EXPECT_EQ(chart.LoadChart(windowsStyle), 1);
  EXPECT_TRUE(chart.IsLoaded());
  chart.Close();
  EXPECT_FALSE(chart.IsLoaded());
  EXPECT_TRUE(chart.GetDIB().empty());
  EXPECT_TRUE(chart.GetBoundingVertexes().empty());
}

// A chart whose corners convert to no position on the globe, or to one
// that does not give their pixel back, is refused with that reason before
// anything of it is read.
TEST(MapolinChartLoad, ChartsOffTheGlobeAreRefused) {
  // Takes the old key out before adding the new one, so the file holds a single value for that id.
  auto replaceKey = [](ChartSpec& s, int id, double value) {
    std::erase_if(s.keys, [id](const Key& k) { return k.id == id; });
    s.keys.push_back(DoubleKey(id, {value}));
  };
  // spoil turns a sound description into one that must be refused; reason is a fragment that the
  // status text has to contain, so a refusal on other grounds fails the test.
  struct Case {
    const char* name;
    std::function<void(ChartSpec&)> spoil;
    const char* reason;
  } cases[] = {
      {"semi-major axis of 0", [&](ChartSpec& s) { replaceKey(s, 2057, 0); },
       "the size of its ellipsoid"},
      {"northing beyond the poles", [](ChartSpec& s) { s.tiepoints[4] = 9e8; },
       "outside the globe: its top-left corner converts to no position"},
      {"geographic latitude 125",
       [](ChartSpec& s) {
         // All keys go, because the projection keys left from the Mercator chart would contradict
         // a geographic model.
         s.keys.clear();
         s.keys.push_back(ShortKey(1024, 2));     // GTModelTypeGeoKey: geographic
         s.keys.push_back(ShortKey(2048, 4326));  // GeographicTypeGeoKey: WGS 84
         // Pixel (0, 0) is tied to longitude 10, latitude 125. At 0.001 degrees a pixel the 30
         // rows descend only 0.03 degrees, so the whole chart lies beyond the pole.
         s.tiepoints = {0, 0, 0, 10, 125, 0};
         s.pixelScale = {0.001, 0.001, 0};
       },
       "outside the globe: its top-left corner lies at 125 N"},
      {"Transverse Mercator half the globe from its meridian",
       [](ChartSpec& s) {
         // GeoTIFF keeps its projection keys from 3072 to 4095. Dropping that range removes the
         // Mercator parameters before the Transverse Mercator ones go in.
         std::erase_if(s.keys, [](const Key& k) { return k.id >= 3072 && k.id < 4096; });
         AddTransverseMercator(s, 0, 15, 0.9996, 500000, 0);
         // Less the false easting of 500000 this is 19500 km east of the central meridian, close
         // to half the Earth's circumference of about 40000 km.
         s.tiepoints[3] = 2e7;
         s.tiepoints[4] = 1000;
       },
       "outside the globe: its top-left corner lies beyond the reach of its projection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartSpec spec = MercatorChart(40, 30);
    c.spoil(spec);
    CMapolinChart chart;
    const std::string path = WriteTestChart("OFFGLOBE.tif", spec);
    EXPECT_EQ(chart.LoadChart(path), CHART_ERROR_CANNOT_PLACE_CHART) << chart.GetStatusText();
    EXPECT_FALSE(chart.IsLoaded());
    EXPECT_TRUE(chart.GetDIB().empty());
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with the quoted path.
    EXPECT_EQ(chart.GetStatusText().rfind("\"" + path + "\": ", 0), 0u) << chart.GetStatusText();
    EXPECT_NE(chart.GetStatusText().find(c.reason), std::string::npos) << chart.GetStatusText();
  }
}

// ---------------------------------------------------------------------------
// Palette

// A chart whose georeferencing holds values no chart can have (what a
// damaged or hostile file gives) is refused as an invalid chart file, never
// loaded with them.
TEST(MapolinChartLoad, AbsurdGeoreferencingFailsTheLoad) {
  // NaN makes every ordered comparison false, so a range check of the form "value > limit" lets it
  // pass. It needs its own cases beside the merely huge values.
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    const char* name;
    std::function<void(ChartSpec&)> spoil;
  } cases[] = {
      {"tiepoint pixel", [](ChartSpec& s) { s.tiepoints[0] = 3e233; }},
      {"tiepoint row", [](ChartSpec& s) { s.tiepoints[1] = -3e10; }},
      {"tiepoint easting", [](ChartSpec& s) { s.tiepoints[3] = 3e233; }},
      {"tiepoint not a number", [=](ChartSpec& s) { s.tiepoints[4] = nan; }},
      {"pixel scale", [](ChartSpec& s) { s.pixelScale[0] = 3e233; }},
      {"pixel scale infinite", [=](ChartSpec& s) { s.pixelScale[1] = inf; }},
      {"false easting", [](ChartSpec& s) { AddMercator(s, 0, 0, 3e233, 0); }},
      {"vertex pixel",
       [](ChartSpec& s) {
         // An outline vertex is four numbers: pixel column, row, longitude and latitude in
         // radians. Only the first of these twelve is absurd; the other two vertexes are sound.
         s.keys.push_back(DoubleKey(ChartBoundaryGeoKey,
                                    {3e233, 0, 0, 0.8, 10, 0, 0.01, 0.8, 10, 10, 0.01, 0.79}));
       }},
      {"vertex latitude",
       [=](ChartSpec& s) {
         s.keys.push_back(
             DoubleKey(ChartBoundaryGeoKey, {0, 0, 0, nan, 10, 0, 0.01, 0.8, 10, 10, 0.01, 0.79}));
       }},
      {"mark longitude",
       [=](ChartSpec& s) {
         // The latitude added next is sound, so the longitude alone has to cause the refusal.
         s.keys.push_back(DoubleKey(GenInfoMarkLongGeoKey, {inf}));
         s.keys.push_back(DoubleKey(GenInfoMarkLatGeoKey, {0.8}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartSpec spec = MercatorChart(40, 30);
    // The vertex cases bring their own three-vertex outline. The ready-made outline and its count
    // must go first, or the file would hold two outlines and a count that fits the wrong one.
    if (std::string(c.name).rfind("vertex", 0) == 0) {
      // Replace the outline by the spoilt one.
      std::erase_if(spec.keys, [](const Key& k) {
        return k.id == ChartBoundaryGeoKey || k.id == ChartBoundaryCountGeoKey;
      });
      spec.keys.push_back(ShortKey(ChartBoundaryCountGeoKey, 3));
    }
    c.spoil(spec);
    CMapolinChart chart;
    EXPECT_EQ(chart.LoadChart(WriteTestChart("ABSURD.tif", spec)), CHART_ERROR_NOT_TIFF);
    EXPECT_FALSE(chart.IsLoaded());
    // Reads 0 even in the cases where the file's tiepoints were spoilt: a refused load leaves no
    // values of the file behind.
    EXPECT_EQ(chart.GetTopLeft().x, 0);
  }
  // The control: the same description unspoilt does load, so the refusals above come from the
  // spoilt values.
  CMapolinChart sound;
  EXPECT_EQ(sound.LoadChart(WriteTestChart("SOUND.tif", MercatorChart(40, 30))), 1);
}

TEST(MapolinChartPalette, CutKeepsPureColoursAndUsedBlack) {
  // The unused black end of the 256-entry colour map is cut, and the cut stops at the last entry
  // that is coloured or used by a pixel. Ten ordinary colours with blue, magenta and black behind
  // them leave 12 entries.
  struct Case {
    const char* name;
    std::vector<RGB8> tail;  // entries after 10 ordinary colours
    bool lastPixelUsesTail;  // the last tail entry is used by a pixel
    int expectedUsed;
  } cases[] = {
      {"trailing unused black dropped", {{0, 0, 0}, {0, 0, 0}}, false, 10},
      {"pure red kept", {{255, 0, 0}}, false, 11},
      {"pure blue and magenta kept", {{0, 0, 255}, {255, 0, 255}, {0, 0, 0}}, false, 12},
      {"black used by a pixel kept", {{255, 0, 0}, {0, 0, 0}}, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartSpec spec = MercatorChart(16, 8);
    spec.palette.assign(10, RGB8{10, 20, 30});
    spec.palette.insert(spec.palette.end(), c.tail.begin(), c.tail.end());
    spec.palette.resize(256);  // the colour map is always 256 long
    // The ten ordinary colours have indexes 0 to 9, so a tail of two ends at 9 + 2 = 11 and 12
    // entries must stay. Otherwise the value is 3, what x % 4 gives at x = 15 anyway.
    int used = c.lastPixelUsesTail ? int(9 + c.tail.size()) : 3;
    // The tail entry is used by the very last pixel only, so a search for used entries that stops
    // early would miss it.
    spec.pixel = [used](int x, int y) { return uint32_t(x == 15 && y == 7 ? used : x % 4); };
    CMapolinChart chart;
    ASSERT_EQ(chart.LoadChart(WriteTestChart("cut.tif", spec)), 1);
    EXPECT_EQ(GetDIBColourCount(chart.GetDIB().data()), c.expectedUsed);
    EXPECT_EQ(chart.GetPalette().GetEntryCount(), c.expectedUsed);
  }
}

TEST(MapolinChartPalette, ModesScaleTheColourTable) {
  ChartSpec spec = MercatorChart(16, 8);
  spec.palette = {{255, 1, 128}, {5, 100, 200}};
  spec.palette.resize(256);
  spec.pixel = [](int x, int) { return uint32_t(x % 2); };
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("modes.tif", spec)), 1);
  // The colour table follows the 40-byte header, four bytes an entry in the order blue, green,
  // red, reserved; the lambda turns that round.
  auto entry = [&](int i) {
    const uint8_t* t = chart.GetDIB().data() + 40 + 4 * i;
    return std::vector<int>{t[2], t[1], t[0]};  // red, green, blue
  };
  EXPECT_EQ(entry(0), (std::vector<int>{255, 1, 128}));

  chart.SetPaletteMode(PALETTE_TWILIGHT);
  EXPECT_TRUE(chart.IsChanged());
  EXPECT_EQ(entry(0), (std::vector<int>{153, 1, 77}));  // 0.6 rounds up to 1; 76.8 to 77
  EXPECT_EQ(chart.GetPalette().Entries()[0].peRed, 153);
  // Night is computed from the colours as loaded, not from the twilight ones now in the table: 255
  // * 0.3 = 76.5 gives 77, while 153 * 0.3 would give 46.
  chart.SetPaletteMode(PALETTE_NIGHT);
  EXPECT_EQ(entry(0), (std::vector<int>{77, 0, 38}));  // 76.5 becomes 77, 0.3 becomes 0
  EXPECT_EQ(entry(1), (std::vector<int>{2, 30, 60}));
  // The loaded colours must be kept apart from the dimmed table, since 0 could not be scaled back
  // to 1.
  chart.SetPaletteMode(PALETTE_DAY);
  EXPECT_EQ(entry(0), (std::vector<int>{255, 1, 128}));

  // A factor of 1 or more leaves the mode's colours as loaded.
  CMapolinChart::SetBrightnessFactor(PALETTE_NIGHT, 1.2);
  chart.SetPaletteMode(PALETTE_NIGHT);
  EXPECT_EQ(entry(0), (std::vector<int>{255, 1, 128}));
  // The factor is shared by all chart objects, so the 1.2 would otherwise carry over into later
  // tests that expect night at 0.3.
  CMapolinChart::SetBrightnessFactor(PALETTE_NIGHT, 0.3);
}

// ---------------------------------------------------------------------------
// Georeference points

TEST(MapolinChartGeoref, PointSettersWriteOnlyWhatTheArrayHolds) {
  CMapolinChart empty;
  empty.SetMeridian({5, 77, 1.0, 0.9});
  // Three tiepoints of six values each: top left, bottom right, meridian. On a chart with none the
  // setter makes room for all three, and of the point given it stores only the row and the
  // latitude, so 5 and 1.0 are dropped.
  ASSERT_EQ(empty.GetTiepoints().size(), 18u);
  EXPECT_TRUE(empty.IsChanged());
  GeoPixPtDef m = empty.GetMeridian();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 77);
  EXPECT_EQ(m.X, 0);
  EXPECT_EQ(m.Y, 0.9);

  // A chart file with two tiepoints (placed by the first and its pixel
  // scale): the meridian setter finds no room.
  ChartSpec spec = MercatorChart(20, 10);
  spec.tiepoints = {0, 0, 0, -20000, 6000000, 0, 20, 10, 0, -19000, 5999500, 0};
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("two.tif", spec)), 1);
  // The meridian would occupy values 12 to 17, but this array ends at 11. The setters must neither
  // write past the end nor grow an array that came from a file.
  chart.SetMeridian({1, 2, 3, 4});
  chart.SetMeridianPt(CPoint(1, 2));
  EXPECT_EQ(chart.GetTiepoints(), spec.tiepoints);
  EXPECT_FALSE(chart.IsChanged());
  // The bottom right is the second tiepoint, values 6 to 11, so here there is room and the chart
  // counts as changed.
  chart.SetBottomRight({30, 40, 0.5, 0.6});
  GeoPixPtDef br = chart.GetBottomRight();
  EXPECT_EQ(br.x, 30);
  EXPECT_EQ(br.y, 40);
  EXPECT_EQ(br.X, 0.5);
  EXPECT_EQ(br.Y, 0.6);
  EXPECT_TRUE(chart.IsChanged());
  EXPECT_EQ(chart.GetTopLeft().X, -20000);
}

// ---------------------------------------------------------------------------
// Importing a raster and finishing a written chart

TEST(MapolinChartImport, KeepsTheGeoreferencingAndNothingDangles) {
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(WriteTestChart("geo.tif", MercatorChart(400, 300))), 1);
  tagXY before;
  ASSERT_EQ(chart.ChartToGeo(CPoint(100, 50), &before, false), 1);

  ChartSpec plain;  // no georeferencing at all
  plain.width = 60;
  plain.height = 40;
  plain.palette = RampPalette();
  plain.pixel = [](int, int) { return 7u; };
  ASSERT_EQ(chart.ImportChartTIFF(WriteTestChart("plain.tif", plain)), 1);
  EXPECT_EQ(chart.GetSize(), CSize(60, 40));
  tagXY after;
  // (100, 50) lies outside the new 60 x 40 image, but passing false skips the outline check. Exact
  // equality shows that the georeferencing was kept and not recomputed.
  ASSERT_EQ(chart.ChartToGeo(CPoint(100, 50), &after, false), 1);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);

  // A failed import closes the chart, so the raster imported before it is gone too.
  EXPECT_EQ(chart.ImportChartTIFF(testenv::Root() + "nothing.tif"), 0);
  EXPECT_FALSE(chart.IsLoaded());
}

TEST(MapolinChartImport, CloseGTIFFMovesTheWrittenChart) {
  std::string path = WriteTestChart("written.tif", MercatorChart(20, 10));
  std::string temp = testenv::Root() + "written.tmp";
  { std::ofstream(temp) << "new contents"; }
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(path), 1);
  // A path set here makes CloseGTIFF move that file over the one the chart was loaded from.
  chart.m_tempPath = temp;
  EXPECT_TRUE(chart.CloseGTIFF());
  EXPECT_FALSE(std::filesystem::exists(temp));
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "new contents");

  // Without a temporary path nothing is touched.
  std::string other = WriteTestChart("other.tif", MercatorChart(20, 10));
  auto size = std::filesystem::file_size(other);
  CMapolinChart chart2;
  ASSERT_EQ(chart2.LoadChart(other), 1);
  EXPECT_TRUE(chart2.CloseGTIFF());
  EXPECT_EQ(std::filesystem::file_size(other), size);
}

TEST(MapolinChartImport, CloseGTIFFReportsAMoveThatFailedAndKeepsTheWrittenChart) {
  namespace fs = std::filesystem;
  std::string path = WriteTestChart("blocked.tif", MercatorChart(20, 10));
  std::string temp = testenv::Root() + "blocked.tmp";
  { std::ofstream(temp) << "new contents"; }
  CMapolinChart chart;
  ASSERT_EQ(chart.LoadChart(path), 1);
  chart.m_tempPath = temp;
  // Something that no file can replace now sits at the chart's path.
  fs::remove(path);
  // A directory with something in it can be neither replaced by a rename nor deleted by a plain
  // remove, so the move has to fail.
  fs::create_directories(path + "/inside");
  std::vector<EventLogReport> reports;
  eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
  EXPECT_FALSE(chart.CloseGTIFF());
  // The hook refers to the local vector reports and must be taken out before that goes out of
  // scope.
  eventlog::SetHookForTest(nullptr);
  std::ifstream in(temp);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "new contents");
  EXPECT_TRUE(fs::is_directory(path + "/inside"));
  // A copy begun under this name must not stay behind when the move fails.
  EXPECT_FALSE(fs::exists(path + ".copying"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "CloseGTIFF(). Unable to move " + temp + " to " + path + ".\n");
}
