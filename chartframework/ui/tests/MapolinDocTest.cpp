// The chart document: loading by path and by catalogue number, axes and
// datum, and the overview outlines of the view's drawing hook.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartframework/ui/tests/ChartUiSupport.h"
#include "foundation/ChartCatalogue.h"
#include "platform/core/EventLog.h"
#include "platform/core/RecordingDC.h"

using namespace chartui;

namespace {

// A catalogue folder with chart files where the catalogue expects them.
struct Folio {
  // Declared before catalogue because members are initialised in this order and the catalogue's
  // path is built from dir.
  std::string dir = testenv::MakeDir("folio");
  std::unique_ptr<CGTIFFChartCatalogue> catalogue =
      std::make_unique<CGTIFFChartCatalogue>(dir + "Folio.CAT", true);

  // Enters a chart in the catalogue, then asks the catalogue where its file belongs and writes a
  // small chart there. The entry has to go in first, since the path lookup goes by number. The
  // datum is written only into the chart file, not into the entry, so a test that sees datum 2
  // sees the file's own record.
  void Add(const std::string& number, int datum = 1, bool writeFile = true) {
    CGTIFFChartCatalogueEntry e;
    e.m_number = number;
    e.m_name = "Chart " + number;
    e.m_scale = 25000;
    catalogue->InsertEntry(e, false);
    if (!writeFile) return;
    std::string path;
    // A failed ASSERT leaves only this helper, not the calling test, and needs a function
    // returning void.
    ASSERT_EQ(GetCatalogueChartFile(catalogue.get(), number, &path), 1);
    std::string folder = path.substr(0, path.find_last_of('/'));
    std::filesystem::create_directories(folder);
    WriteNumberedChart(path, 120, 90, number, datum);
  }
};

}  // namespace

TEST(MapolinDoc, LoadChartByNumberBuildsTheCataloguePath) {
  Folio folio;
  folio.Add("NZ 5321.1");
  folio.Add("2", 2);
  folio.Add("77", 1, false);  // in the catalogue, file missing
  CMapolinDoc doc;
  EXPECT_FALSE(doc.IsOverviewChart());

  // Without a catalogue: -109, and no chart object is made.
  EXPECT_EQ(doc.LoadChartByNumber("NZ 5321.1", 0), CHART_ERROR_NOT_IN_CATALOGUE);
  EXPECT_EQ(doc.GetpGTIFFChart(), nullptr);

  // The document keeps the catalogue passed here, and the later calls that give only a number look
  // it up in that one.
  ASSERT_EQ(doc.LoadChartByNumber(folio.catalogue.get(), "NZ 5321.1", 0), 1);
  EXPECT_EQ(doc.GetpChartCatalogue(), folio.catalogue.get());
  // The folder is the part of the number before the space. In the file name the space becomes an
  // underscore and the dot a plus sign, so "NZ 5321.1" gives NZ/NZ_5321+1.GTX. A number without a
  // space, such as "2", names both folder and file.
  EXPECT_EQ(doc.GetLastPathName(), folio.dir + "NZ/NZ_5321+1.GTX");
  EXPECT_TRUE(doc.IsValidChartLoaded());
  EXPECT_EQ(doc.GetNumber(), "NZ 5321.1");
  // Datum 1 gives the axes of the WGS 84 ellipsoid, in metres.
  EXPECT_DOUBLE_EQ(doc.GetSemiMajor(), 6378137.0);
  EXPECT_DOUBLE_EQ(doc.GetSemiMinor(), 6356752.31424518);

  // An unknown number leaves the current chart untouched.
  CMapolinChart* current = doc.GetpGTIFFChart();
  // The lookup matches the whole number and its case: neither the number without its ".1" nor the
  // lower-case form finds the chart.
  for (const char* unknown : {"NZ 5321", "nz 5321.1", ""}) {
    EXPECT_EQ(doc.LoadChartByNumber(unknown, 0), CHART_ERROR_NOT_IN_CATALOGUE) << unknown;
    EXPECT_EQ(doc.GetpGTIFFChart(), current);
    EXPECT_TRUE(doc.IsValidChartLoaded());
    EXPECT_EQ(doc.GetNumber(), "NZ 5321.1");
  }

  // Datum 2: no axes.
  ASSERT_EQ(doc.LoadChartByNumber("2", 0), 1);
  EXPECT_EQ(doc.GetLastPathName(), folio.dir + "2/2.GTX");
  EXPECT_EQ(doc.GetSemiMajor(), 0.0);
  EXPECT_EQ(doc.GetSemiMinor(), 0.0);

  // A catalogued chart whose file is missing, or is no chart, fails like a
  // load of its path; the open chart stays as it was, view state included.
  ASSERT_EQ(doc.LoadChartByNumber("NZ 5321.1", 0), 1);
  CMapolinChart* open = doc.GetpGTIFFChart();
  doc.Zoom(ZOOM_LEVEL_7);
  CPoint centre(100, 70);
  doc.SetCentre(&centre);
  CPoint before;
  // The centre is read back and compared with itself later, so the check does not depend on
  // SetCentre having kept 100, 70 exactly.
  doc.GetCentre(&before);
  folio.Add("78", 1, false);
  std::string spoilt;
  ASSERT_EQ(GetCatalogueChartFile(folio.catalogue.get(), "78", &spoilt), 1);
  // Add returned before making a folder for "78", so it is made here. "77" then fails for want of
  // a file and "78" for its contents.
  std::filesystem::create_directories(spoilt.substr(0, spoilt.find_last_of('/')));
  testenv::WriteFileBytes(spoilt, "no chart at all");
  for (const char* refused : {"77", "78"}) {
    EXPECT_NE(doc.LoadChartByNumber(refused, 0), 1) << refused;
    // The same object has to survive, not an equal one loaded again: callers may still hold the
    // pointer.
    EXPECT_EQ(doc.GetpGTIFFChart(), open) << refused;
    EXPECT_TRUE(doc.IsValidChartLoaded()) << refused;
    EXPECT_EQ(doc.GetNumber(), "NZ 5321.1");
    EXPECT_EQ(doc.GetZoomLevel(), ZOOM_LEVEL_7);
    CPoint after;
    doc.GetCentre(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(doc.GetLastPathName(), folio.dir + "NZ/NZ_5321+1.GTX");
  }
  // The first load of a document that fails leaves it without a chart.
  CMapolinDoc fresh;
  EXPECT_NE(fresh.LoadChartByNumber(folio.catalogue.get(), "78", 0), 1);
  EXPECT_FALSE(fresh.IsValidChartLoaded());
}

TEST(MapolinDoc, AChartMadeElsewhereTakesItsFactsFromItsCatalogueEntry) {
  Folio folio;
  // The entry is filled by hand because Folio::Add sets neither area nor datum and writes a file
  // with its own catalogue record. Here the file has none, so the name, area and scale checked
  // below can come only from the entry.
  CGTIFFChartCatalogueEntry e;
  e.m_number = "FR 7701";
  e.m_name = "Rade de Brest";
  e.m_area = "Iroise";
  e.m_datum = 1;
  e.m_depthUnit = kChartCodeNotGiven;
  e.m_scale = 50000;
  folio.catalogue->InsertEntry(e, false);
  std::string path;
  ASSERT_EQ(GetCatalogueChartFile(folio.catalogue.get(), "FR 7701", &path), 1);
  std::filesystem::create_directories(path.substr(0, path.find_last_of('/')));
  ASSERT_TRUE(chartwriter::WriteChart(path, charttest::MercatorChart(120, 90)));  // no own record

  CMapolinDoc doc;
  ASSERT_EQ(doc.LoadChartByNumber(folio.catalogue.get(), "FR 7701", 0), 1);
  EXPECT_EQ(doc.GetNumber(), "FR 7701");
  EXPECT_EQ(doc.GetName(), "Rade de Brest");
  EXPECT_EQ(doc.GetArea(), "Iroise");
  EXPECT_EQ(doc.GetScale(), 50000u);
  EXPECT_EQ(doc.GetDatum(), 1);
  EXPECT_EQ(doc.GetDepthUnits(), kChartCodeNotGiven);
  EXPECT_DOUBLE_EQ(doc.GetSemiMajor(), 6378137.0);
  // Taking facts over from the catalogue is not an edit and must not set the modified flag.
  EXPECT_FALSE(doc.IsModified());
  // Opened by its path alone it has only its file's number.
  CMapolinDoc byPath;
  ASSERT_EQ(byPath.LoadChart(path), 1);
  EXPECT_EQ(byPath.GetName(), "");
  EXPECT_EQ(byPath.GetScale(), 0u);
  EXPECT_EQ(byPath.GetDepthUnits(), kChartCodeNotGiven);
}

TEST(MapolinDoc, DatumAndSetters) {
  CMapolinDoc doc;
  // The file starts with datum 2, which has no axes, so the axes found after SetDatum(1) must come
  // from that call.
  std::string path = WriteNumberedChart(testenv::MakeDir("datum") + "C.tif", 120, 90, "5", 2);
  ASSERT_EQ(doc.LoadChart(path), 1);
  EXPECT_FALSE(doc.IsModified());
  // A projection type other than 7 is set first, so the 7 read below is known to be SetDatum's
  // doing. The flag is then cleared so that the later check sees SetDatum alone, which leaves it
  // clear.
  doc.SetProjectionType(3);
  doc.SetModifiedFlag(false);
  doc.SetDatum(1);
  EXPECT_EQ(doc.GetProjectionType(), 7);
  EXPECT_DOUBLE_EQ(doc.GetSemiMajor(), 6378137.0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetDatum(), 1);
  doc.SetDepthUnits(2);
  EXPECT_TRUE(doc.IsModified());
  // Cleared again so that SetTopLeftPt has to set the flag by itself.
  doc.SetModifiedFlag(false);
  doc.SetTopLeftPt(CPoint(1, 2));
  EXPECT_TRUE(doc.IsModified());
  // CloseChart removes the chart object.
  EXPECT_EQ(doc.Close(), 1);
  EXPECT_EQ(doc.GetpGTIFFChart(), nullptr);
  EXPECT_FALSE(doc.IsValidChartLoaded());
  tagXY p{0, 0};
  EXPECT_FALSE(doc.IsPointInChart(p));
}

namespace {
// Gives the test a way to switch the overview state of a document without going through a
// catalogue or file.
class OverviewDoc : public CMapolinDoc {
 public:
  void SetOverview(bool on) { m_overview = on; }
};
class OverviewView : public CMapolinView {
 public:
  // Attaches the view directly to the document, as there is no frame window here to do it.
  explicit OverviewView(CDocument* doc) { doc->AddView(this); }
};
}  // namespace

TEST(MapolinDoc, OverviewChartDrawsTheCatalogueOutlines) {
  Folio folio;
  // Two charts with outlines inside the overview chart, one without.
  auto addOutline = [&](const std::string& number, unsigned scale, std::vector<CPoint> pixels) {
    CGTIFFChartCatalogueEntry e;
    e.m_number = number;
    e.m_scale = scale;
    for (CPoint p : pixels) {
      tagXY g = charttest::MercatorGeoOfPixel(p.x, p.y);
      e.m_vertexes.push_back(GeoPixPtDef{p.x, p.y, g.x, g.y});
    }
    folio.catalogue->InsertEntry(e, false);
  };
  addOutline("A1", 50000, {{10, 10}, {60, 10}, {60, 40}, {10, 40}});
  addOutline("B2", 20000, {{70, 50}, {100, 50}, {100, 80}});
  // Two points enclose no area, so C3 must add neither lines nor a label.
  addOutline("C3", 20000, {{5, 5}, {6, 6}});
  OverviewDoc doc;
  // The document is on the stack and must not delete itself when RemoveView takes its last view
  // away.
  doc.m_bAutoDelete = false;
  doc.SetpChartCatalogue(folio.catalogue.get());
  ASSERT_EQ(doc.LoadChart(WriteNumberedChart(testenv::MakeDir("ov") + "OV.tif", 120, 90, "OV")), 1);
  OverviewView view(&doc);
  // The window is as large as the chart and is centred on its middle, 60, 45. Chart pixels and
  // window pixels therefore coincide, and the expected coordinates below are the outlines' own.
  doc.GetpGTIFFChart()->SetClientRect(CRect(0, 0, 120, 90));
  CPoint c(60, 45);
  doc.SetCentre(&c);

  RecordingDC dc(120, 90);
  // The first drawing, with the overview state off, shows that the lines counted later come from
  // that state alone.
  ASSERT_EQ(view.Draw(&dc), 1);
  EXPECT_TRUE(dc.Of(DCOp::Line).empty());
  doc.SetOverview(true);
  dc.Clear();
  ASSERT_EQ(view.Draw(&dc), 1);
  std::vector<DCRecord> lines = dc.Of(DCOp::Line);
  ASSERT_EQ(lines.size(), 4u + 3u);  // closed outlines of A1 and B2
  EXPECT_EQ(lines[0].points[0], CPoint(10, 10));
  // The fourth line closes A1 by running from 10, 40 back to its first vertex.
  EXPECT_EQ(lines[3].points[1], CPoint(10, 10));
  EXPECT_EQ(lines[0].pen.colour, RGB(255, 0, 0));
  std::vector<DCRecord> texts = dc.Of(DCOp::DrawText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "A1");
  // The label begins two pixels right of and below the outline's corner at 10, 10.
  EXPECT_EQ(texts[0].rect.TopLeft(), CPoint(12, 12));
  EXPECT_EQ(texts[1].text, "B2");
  // Drawing state is restored afterwards.
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  // The view is destroyed before the document, so it is detached while both still exist.
  doc.RemoveView(&view);
}

TEST(MapolinDoc, FilterExceptionLogsAndHandles) {
  std::vector<EventLogReport> reports;
  // The hook holds a reference to reports, so it has to be removed before the vector goes out of
  // scope.
  eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
  CMapolinView view;
  EXPECT_EQ(view.FilterException(0xC0000005u, nullptr), 1);
  eventlog::SetHookForTest({});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, EVENTLOG_ERROR_TYPE);
  EXPECT_EQ(reports[0].category, 104);
  EXPECT_EQ(reports[0].eventId, 400u);
  EXPECT_EQ(reports[0].text, "CMapolinView::FilterException() Error 0xC0000005.");
}

// A fault during a display update is logged with the exception's text and
// swallowed.
TEST(MapolinView, DisplayUpdateFaultIsLoggedWithItsText) {
  // Throws from inside UpdateDisplay, which calls this override on its way.
  struct FaultyView : CMapolinView {
    void UpdateStatusReadout() override { throw std::runtime_error("status pane gone"); }
  };
  std::vector<EventLogReport> reports;
  eventlog::SetHookForTest([&](const EventLogReport& r) { reports.push_back(r); });
  CMapolinDoc doc;
  doc.m_bAutoDelete = false;
  FaultyView view;
  doc.AddView(&view);
  EXPECT_NO_THROW(view.UpdateDisplay());
  doc.RemoveView(&view);
  eventlog::SetHookForTest({});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].eventId, 400u);
  // A C++ exception is logged under the code 0xE06D7363, with its what() text after the full stop.
  // The call above with a null pointer ends at the full stop.
  EXPECT_EQ(reports[0].text, "CMapolinView::FilterException() Error 0xE06D7363. status pane gone");
}

// Before the first load there is no chart object: every forwarder gives its
// failure value and the setters change nothing.
TEST(MapolinDoc, ForwardersBeforeTheFirstLoadGiveFailureValues) {
  CMapolinDoc doc;
  doc.m_bAutoDelete = false;
  EXPECT_EQ(doc.GetNumber(), "");
  EXPECT_EQ(doc.GetName(), "");
  EXPECT_EQ(doc.GetFolioMembership(), "");
  EXPECT_EQ(doc.GetScale(), 0u);
  EXPECT_EQ(doc.GetDatum(), 0);
  EXPECT_EQ(doc.GetTopLeft().X, 0);
  EXPECT_TRUE(doc.GetBoundingVertexes().empty());
  EXPECT_EQ(doc.GetSize(), CSize());
  EXPECT_TRUE(doc.GetPrintBounds()->IsRectEmpty());
  EXPECT_FALSE(doc.GetCalcPrintCoordsMode());

  // Set to 1, 1 before each call so that DBL_MAX afterwards proves the call wrote its failure
  // value.
  tagXY geo{1, 1};
  EXPECT_EQ(doc.ClientToGeo(CPoint(5, 5), &geo, false), 0);
  EXPECT_EQ(geo.x, DBL_MAX);
  EXPECT_EQ(geo.y, DBL_MAX);
  geo = {1, 1};
  EXPECT_EQ(doc.ChartToGeo(CPoint(5, 5), &geo, false), 0);
  EXPECT_EQ(geo.y, DBL_MAX);
  geo = {1, 1};
  EXPECT_EQ(doc.GetCentre(&geo), 0);
  EXPECT_EQ(geo.x, DBL_MAX);
  // The conversions to pixels differ from those to positions: on failure they leave the output
  // point as it was, here 7, 7. GetCentre does overwrite its point, with INT_MAX.
  CPoint p(7, 7), centre;
  EXPECT_EQ(doc.GeoToClient(tagXY{0.1, 0.1}, &p, false), 0);
  EXPECT_EQ(p, CPoint(7, 7));
  EXPECT_FALSE(doc.ClientToChartPixel(CPoint(1, 1), &p, false));
  EXPECT_EQ(doc.GetCentre(&centre), 0);
  EXPECT_EQ(centre, CPoint(INT_MAX, INT_MAX));
  EXPECT_EQ(doc.SetCentre(&geo), 0);
  EXPECT_FALSE(doc.IsPanPossible(CHART_PAN_LEFT));
  EXPECT_FALSE(doc.IsPointInSymbolBounds(CPoint(1, 1), tagXY{0, 0}, 10));
  // The requested level is not taken up: without a chart the answer is level 9, the 1:1 level.
  EXPECT_EQ(doc.Zoom(ZOOM_LEVEL_3), ZOOM_LEVEL_9);
  EXPECT_EQ(doc.GetZoomLevel(), ZOOM_LEVEL_9);

  tagXY from{0, 0}, to{1, 1};
  tagLine* lines = nullptr;
  // Starts at -1 so that the 0 below shows GetLines wrote the count even though it failed.
  int count = -1;
  EXPECT_EQ(doc.GetLines(&from, &to, &lines, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, nullptr);

  // None of these calls has a chart to act on. They must return normally and leave the document
  // unmodified and still without a chart.
  doc.Pan(CHART_PAN_LEFT);
  doc.SetPaletteMode(PALETTE_NIGHT);
  doc.SetTopLeft(GeoPixPtDef{1, 2, 3, 4});
  doc.SetDatum(1);
  doc.SetCalcPrintCoordsMode(true);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsValidChartLoaded());
  RecordingDC dc(10, 10);
  CRect target(0, 0, 10, 10);
  EXPECT_EQ(doc.Print(&dc, &target, CHART_PRINT_WHOLE), 0);
}
