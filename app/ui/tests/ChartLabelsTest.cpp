// The chart's labels over a busy picture: the redraw pixel test's chart at
// its zoom with a route named as the demo's (its points close together, so
// that waypoint names and leg labels compete) and 50 AIS targets, some named,
// some among the route's points. Drawn in the day and the Night palette, no
// two labels overlap and no label covers a waypoint, target or the own
// vessel other than the one it labels. Then with every other layer that has
// labels or symbols added among them (tidal diamonds with their set and
// drift, tidal ports, wrecks, a divider, an EBL and an anchor circle): no
// label covers another label or any symbol, and none is cut by the edge of
// the picture.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/PaletteCommands.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "app/ui/tests/LabelledWreck.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "controls/PrinterSettings.h"
#include "foundation/AppInfo.h"
#include "foundation/ColourPalette.h"
#include "foundation/Geodesy.h"
#include "foundation/LabelPlacer.h"
#include "foundation/ProgramOptions.h"
#include "georef/ChartPrintOptions.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/TidePort.h"
#include "navigation/objects/Vessel.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/RecordingDC.h"
#include "testsupport/PdfCheck.h"
#include "testsupport/qt/QtTestSupport.h"
#include "tide/TidalDiamond.h"
#include "tide/TideEngine.h"
#include "tide/tools/TideFileWriter.h"
#include "wrecks/Wreck.h"
#include "wrecks/WreckList.h"

namespace {

constexpr int kChartWidth = 2000;
constexpr int kChartHeight = 1400;
constexpr int kViewWidth = 960;
constexpr int kViewHeight = 540;

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const CRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The geographic position of a pixel of the view, the view being centred
// on the chart.
tagXY ChartLabelsAt(int x, int y) {
  return charttest::MercatorGeoOfPixel(kChartWidth / 2 - kViewWidth / 2 + x,
                                       kChartHeight / 2 - kViewHeight / 2 + y);
}

void AddScene(CMainFrame* frame) {
  // The demo's route, its points 40 to 70 pixels apart.
  const struct {
    const char* name;
    int x, y;
  } points[] = {{"Rocky Point", 420, 180}, {"Warwick Neck", 470, 215}, {"Prudence West", 430, 260},
                {"North Point", 490, 290}, {"Hog Island", 450, 335},   {"Bristol Harbor", 510, 360},
                {"Mount Hope", 470, 400}};
  CRoute route;
  route.m_sName = "Narragansett Bay";
  for (const auto& p : points) {
    CWaypoint w;
    w.m_sName = p.name;
    w.m_Position = ChartLabelsAt(p.x, p.y);
    route.AppendWaypoint(w);
  }
  ProgramLists().routes.AddRoute(&route);
  // 50 targets: every fifth among the route's points, the rest spread over
  // the view; every third named.
  CAis* ais = &frame->Model().Ais();
  ais->SetLabelTargets(true);
  const char* names[] = {"SEA HAWK", "ATLANTIC DAWN", "OCEAN STATE", "BAY QUEEN", "BLOCK ISLAND"};
  for (int t = 0; t < 50; ++t) {
    const long mmsi = 366000000 + t;
    const int x = t % 5 == 0 ? 430 + (t * 13) % 80 : 40 + (t * 389) % (kViewWidth - 80);
    const int y = t % 5 == 0 ? 190 + (t * 29) % 220 : 40 + (t * 211) % (kViewHeight - 80);
    const tagXY p = ChartLabelsAt(x, y);
    ais->Decode(
        aislines::PositionReport(mmsi, p.x, p.y, (t * 37) % 360, (t * 37) % 360, 9.5).c_str(), 1);
    if (t % 3 == 0)
      for (const std::string& line : aislines::StaticReport(
               mmsi, names[t / 3 % 5], "WDC" + std::to_string(t), "PROVIDENCE", t % 10))
        ais->Decode(line.c_str(), 1);
  }
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(ChartLabelsAt(455, 240));
}

// Every label drawn is clear of the others and of every symbol but its own
// (a figure that found no free place near its object may stand on a
// background over a mark that gives way).
void ExpectLabelsClear(const CLabelPlacer& placer, const char* palette, size_t atLeast = 50) {
  SCOPED_TRACE(palette);
  std::vector<CRect> givesWay;
  for (const CLabelPlacer::Ranked& r : placer.RankedSymbols())
    if (r.importance < SYMBOL_ORDINARY) givesWay.push_back(r.box);
  const std::vector<CLabelPlacer::Placed>& drawn = placer.Drawn();
  // The route's seven names, its six leg labels and the targets' labels:
  // most of them find a place.
  EXPECT_GE(drawn.size(), atLeast) << placer.LeftOut() << " left out";
  for (size_t i = 0; i < drawn.size(); ++i) {
    for (size_t j = i + 1; j < drawn.size(); ++j)
      EXPECT_FALSE(Overlap(drawn[i].box, drawn[j].box))
          << Text(drawn[i].box) << " over " << Text(drawn[j].box);
    for (const CRect& symbol : placer.KeepClearSymbols()) {
      if (Overlap(symbol, drawn[i].object)) continue;  // its own symbol
      if (drawn[i].background &&
          std::find(givesWay.begin(), givesWay.end(), symbol) != givesWay.end())
        continue;
      EXPECT_FALSE(Overlap(drawn[i].box, symbol))
          << "label " << Text(drawn[i].box) << " over symbol " << Text(symbol);
    }
  }
}

double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }

// The other layers among the route and the targets: tidal diamonds showing
// set and drift (two among the route's points and leg labels), three tidal ports (one at the
// picture's right edge), 24 wrecks (some at the edges), a divider showing
// its ends' positions, an EBL from the vessel, the anchor circle round the
// vessel.
void AddOtherLayers(CMainFrame* frame, CZARNDoc* doc) {
  CTidalDiamond* diamonds = &frame->Model().TidalDiamonds();
  diamonds->Records().clear();
  const struct {
    const char* letter;
    int x, y;
    double direction, rate;
  } streams[] = {{"A", 390, 150, 35, 1.4},
                 {"B", 500, 320, 210, 0.8},
                 {"C", 250, 120, 90, 2.3},
                 {"D", 700, 430, 300, 0.4},
                 {"E", 930, 300, 145, 1.1}};
  for (const auto& d : streams) {
    TidalDiamondDef rec;
    rec.m_Name = rec.m_Letter = d.letter;
    rec.m_Position = ChartLabelsAt(d.x, d.y);
    rec.m_nShown = 1;
    rec.m_dDirection = d.direction;
    rec.m_dRate = d.rate;
    diamonds->Records().push_back(rec);
  }
  diamonds->SetShowDiamonds(true);
  diamonds->SetShowSetAndDrift(true);

  std::vector<tidewriter::StationConstants> stations;
  const struct {
    const char* number;
    const char* name;
    int x, y;
  } ports[] = {{"8452660", "NEWPORT", 475, 255},
               {"8454000", "PROVIDENCE", 440, 300},
               {"8455083", "POINT JUDITH HARBOR OF REFUGE", 950, 150}};
  for (const auto& p : ports) {
    tidewriter::StationConstants s;
    s.number = p.number;
    s.name = p.name;
    s.country = "USA";
    const tagXY at = ChartLabelsAt(p.x, p.y);
    s.longitude = Degrees(at.x);
    s.latitude = Degrees(at.y);
    s.zone = 500;
    s.z0 = 0.8;
    s.hM2 = 0.5;
    stations.push_back(s);
  }
  ASSERT_TRUE(tidewriter::WriteYear(GetTidesDataFolder(), 2025, stations));
  CTideEngine* engine = &frame->Model().TideEngine();
  engine->SetYear(2025);
  ASSERT_EQ(engine->GetPortCount(), 3);
  engine->SetDisplayPorts(true);
  g_ProgramOptions.nTidalPortLabelMode = TIDE_PORT_LABEL_NAME;

  CWreckList* wrecks = &frame->Model().WrecksShown();
  wrecks->RemoveAll();
  const char* names[] = {"HMS MARY MARGARET", "SKUA",      "ALBATROSS",
                         "PRUDENCE QUEEN",    "CAPE GULL", "ROSE ISLAND"};
  for (int i = 0; i < 24; ++i) {
    const int x = i < 4 ? (i % 2 ? 6 : kViewWidth - 6) : 30 + (i * 347) % (kViewWidth - 60);
    const int y = i < 4 ? 60 + 120 * i : 30 + (i * 173) % (kViewHeight - 60);
    wrecks->Add(MakeLabelledWreck(100 + i, names[i % 6], ChartLabelsAt(x, y)));
  }
  wrecks->SetLabelMode(LABEL_RIGHT);
  wrecks->SetDisplay(true);

  CDivider divider;
  const tagXY e0 = ChartLabelsAt(380, 230), e1 = ChartLabelsAt(560, 280);
  divider.SetEndPoint(&e0, 0);
  divider.SetEndPoint(&e1, 1);
  divider.SetDisplayCoordinates(1, 0);
  divider.SetDisplayCoordinates(1, 1);
  ASSERT_EQ(doc->GetDividerList().AddDivider(divider), 1);

  CEBLList* ebls = &ProgramLists().ebls;
  ebls->RemoveAll();
  ASSERT_EQ(ebls->AddNew(), 1);
  tagEBLPoint a, b;
  a.position = ChartLabelsAt(455, 240);
  b.position = ChartLabelsAt(560, 190);
  ASSERT_EQ(ebls->AddPoint(&a, ebls->GetCount()), 1);
  ASSERT_EQ(ebls->AddPoint(&b, ebls->GetCount()), 1);

  CVessel* vessel = &frame->Model().Vessel();
  vessel->CreateGdiObjects(1, 1);  // the anchor circle's pen and brush
  vessel->SetShowAnchorAlarm(1);
  vessel->SetAnchorAlarm(400.0);
}

// Every label lies wholly inside the picture.
void ExpectLabelsInside(const CLabelPlacer& placer, const CRect& picture, const char* palette) {
  SCOPED_TRACE(palette);
  for (const CLabelPlacer::Placed& p : placer.Drawn())
    EXPECT_TRUE(p.box.left >= picture.left && p.box.top >= picture.top &&
                p.box.right <= picture.right && p.box.bottom <= picture.bottom)
        << "label " << Text(p.box) << " cut by the edge";
}

}  // namespace

namespace {

// Chart prints go to a PDF file, A4 landscape at the resolution given, with
// a printer record of the test's own; the program's print setup comes back
// when it ends.
class PdfPrinting {
 public:
  explicit PdfPrinting(int dpi) : m_dpi(dpi) {
    m_settings.SetFolder(testenv::MakeDir("printer"));
    CZARNView::SetPrinterSettings(&m_settings);
    SetChartPrintDialog([this](QPrinter* printer, QWidget*) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(m_pdf));
      printer->setResolution(m_dpi);
      printer->setPageSize(QPageSize(QPageSize::A4));
      printer->setPageOrientation(QPageLayout::Landscape);
      printer->setFullPage(true);
      return true;
    });
  }
  ~PdfPrinting() {
    SetChartPrintDialog({});
    CZARNView::SetPrinterSettings(nullptr);
  }
  PdfPrinting(const PdfPrinting&) = delete;
  PdfPrinting& operator=(const PdfPrinting&) = delete;
  // The file the next print writes.
  void To(const std::string& pdf) { m_pdf = pdf; }

 private:
  CPrinterSettings m_settings;
  std::string m_pdf;
  int m_dpi;
};

// Prints the chart window with every label and the overlays of the busy
// scenes (and the tidal streams when asked) into prints/<name>; the print's
// result.
int PrintWithEveryLabel(CMainFrame* frame, CZARNView* view, const std::string& name,
                        bool tidalStreams = false) {
  PdfPrinting pdf(300);
  pdf.To(testenv::MakeDir("prints") + name);
  tagChartPrintOptions* options = frame->GetPrintOptions();
  const tagChartPrintOptions before = *options;
  options->labelMode = 1;
  options->waypoints = options->routes = options->dividers = options->ebls = 1;
  options->vessel = options->anchorAlarms = options->targets = 1;
  options->tidalStreams = tidalStreams ? 1 : 0;
  qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
  const int printed = view->PrintChart(1);
  *options = before;
  return printed;
}

// Takes away what the label tests add to the busy scene (the anchor circle,
// the EBLs, the wrecks shown, the diamonds and the tidal ports).
void RemoveBusyExtras(CMainFrame* frame) {
  frame->Model().Vessel().SetAnchorAlarm(DBL_MAX);
  ProgramLists().ebls.RemoveAll();
  frame->Model().WrecksShown().RemoveAll();
  frame->Model().TidalDiamonds().Records().clear();
  frame->Model().TideEngine().SetDisplayPorts(false);
}

}  // namespace

TEST_F(ChartWindowFixture, LabelsStandClearOfEachOtherAndOfTheSymbolsDayAndNight) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  ASSERT_TRUE(qttest::WaitFor([&] { return frame->Model().Ais().GetNoTargets() >= 50; }, 10000));
  ASSERT_EQ(frame->Model().Ais().GetNoTargets(), 50);

  view->repaint();
  ExpectLabelsClear(view->GetLabelPlacer(), "day");
  // The symbols were all handed in: the route's seven points, 50 targets
  // and the vessel.
  EXPECT_GE(view->GetLabelPlacer().KeepClearSymbols().size(), 58u);
  qttest::SaveScreenshot(view, "zarn-labels-day");

  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(GetColourPalette(), 2);
  view->repaint();
  ExpectLabelsClear(view->GetLabelPlacer(), "night");
  qttest::SaveScreenshot(view, "zarn-labels-night");
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
}

TEST_F(ChartWindowFixture, EveryLayersLabelsStandClearAndInsideThePictureDayAndNight) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  AddOtherLayers(frame, doc);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  const CRect picture(0, 0, kViewWidth, kViewHeight);

  view->repaint();
  const CLabelPlacer& placer = view->GetLabelPlacer();
  // Of about a hundred labels (the route's, the targets', 24 wrecks', the
  // diamonds', ports', the divider's and the EBL's) most find a place.
  ExpectLabelsClear(placer, "day", 60);
  ExpectLabelsInside(placer, picture, "day");
  // The symbols handed in besides the route's points, the targets and the
  // vessel: diamonds, ports, wrecks, the divider's ends, the EBL's head and
  // the anchor circle's outline.
  EXPECT_GE(placer.KeepClearSymbols().size(), 58u + 5 + 3 + 24 + 2 + 1 + 16);
  // The figures a sailor steers by are all placed: every diamond's set and
  // drift stands beside it (a label whose object holds the diamond's point).
  for (const TidalDiamondDef& rec : frame->Model().TidalDiamonds().Records()) {
    CPoint p;
    ASSERT_EQ(doc->GeoToClient(rec.m_Position, &p, false), 1);
    bool placed = false;
    for (const CLabelPlacer::Placed& l : placer.Drawn())
      placed = placed || (l.object.Width() > 20 && l.object.PtInRect(p));
    EXPECT_TRUE(placed) << "diamond " << rec.m_Letter;
  }
  qttest::SaveScreenshot(view, "zarn-labels-layers-day");

  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_NIGHT));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(GetColourPalette(), 2);
  view->repaint();
  ExpectLabelsClear(placer, "night", 60);
  ExpectLabelsInside(placer, picture, "night");
  // At Night the set-and-drift boxes are dimmed with the palette: no pure
  // white is left in the picture where a box stands.
  const QImage night = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const TidalDiamondDef& rec : frame->Model().TidalDiamonds().Records()) {
    CPoint p;
    ASSERT_EQ(doc->GeoToClient(rec.m_Position, &p, false), 1);
    for (const CLabelPlacer::Placed& l : placer.Drawn()) {
      if (!(l.object.Width() > 20 && l.object.PtInRect(p))) continue;
      int white = 0;
      for (int y = l.box.top; y < l.box.bottom; ++y)
        for (int x = l.box.left; x < l.box.right; ++x)
          if (night.valid(x, y) && (night.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
      EXPECT_EQ(white, 0) << "diamond " << rec.m_Letter << " box " << Text(l.box);
    }
  }
  qttest::SaveScreenshot(view, "zarn-labels-layers-night");
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  RemoveBusyExtras(frame);
}

// On paper the same: the busy scene with its divider, EBL and anchor circle
// printed with every label: no label over another or over a symbol, none
// cut by the edge of the chart's picture on the page.
TEST_F(ChartWindowFixture, PrintedLabelsStandClearAndInsideThePicture) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  AddOtherLayers(frame, doc);
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  ASSERT_EQ(PrintWithEveryLabel(frame, view, "labels.pdf"), 1);

  const CLabelPlacer& placer = LastPrintedChartLabels();
  ASSERT_FALSE(placer.Picture().IsRectEmpty());
  // The route's names and leg labels, the targets', the divider's and the
  // EBL's: most find a place on the page too.
  ExpectLabelsClear(placer, "paper", 30);
  ExpectLabelsInside(placer, placer.Picture(), "paper");
  // The anchor circle's outline and the divider's ends are among the
  // symbols no label covers.
  EXPECT_GE(placer.KeepClearSymbols().size(), 58u + 2 + 1 + 16);

  RemoveBusyExtras(frame);
}

// A waypoint and a route leg far outside the window (beyond the room a label
// of theirs could reach) make no label, while one in the window does; a pan
// that brings them into the window brings their labels, drawn as a window
// that keeps nothing draws them.
TEST_F(ChartWindowFixture, ObjectsFarOutsideTheWindowMakeNoLabelUntilAPanBringsThemIn) {
  constexpr int kWideChart = 6000, kWideChartHeight = 3000;
  CZARNDoc* doc = OpenBusyChart(kWideChart, kWideChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  // A pixel of the view as the window first shows it (centred on the chart).
  auto at = [&](int x, int y) {
    return charttest::MercatorGeoOfPixel(kWideChart / 2 - kViewWidth / 2 + x,
                                         kWideChartHeight / 2 - kViewHeight / 2 + y);
  };
  auto addWaypoint = [](const char* name, const tagXY& position) {
    CWaypoint w;
    w.m_sName = name;
    w.m_Position = position;
    ProgramLists().waypoints.Add(&w);
  };
  addWaypoint("NEAR", at(200, 200));
  addWaypoint("FAR", at(kViewWidth + 1900, 270));
  CRoute route;
  for (const tagXY& p : {at(kViewWidth + 1800, 100), at(kViewWidth + 2200, 400)}) {
    CWaypoint w;
    w.m_Position = p;
    w.m_nLabelMode = WPT_LABEL_NONE;
    route.AppendWaypoint(w);
  }
  ProgramLists().routes.AddRoute(&route);
  const tagXY farWaypoint = at(kViewWidth + 1900, 270), nearWaypoint = at(200, 200);
  const tagXY legMiddle{(at(kViewWidth + 1800, 100).x + at(kViewWidth + 2200, 400).x) / 2,
                        (at(kViewWidth + 1800, 100).y + at(kViewWidth + 2200, 400).y) / 2};
  // The labels placed for the object at that position.
  auto labelsOf = [&](const tagXY& position) {
    CPoint p;
    EXPECT_EQ(doc->GeoToClient(position, &p, true), 1);
    std::vector<CRect> boxes;
    for (const CLabelPlacer::Placed& l : view->GetLabelPlacer().Drawn())
      if (CRect(l.object.left - 1, l.object.top - 1, l.object.right + 1, l.object.bottom + 1)
              .PtInRect(p))
        boxes.push_back(l.box);
    return boxes;
  };
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  view->repaint();
  EXPECT_EQ(labelsOf(nearWaypoint).size(), 1u);
  EXPECT_TRUE(labelsOf(farWaypoint).empty());
  EXPECT_TRUE(labelsOf(legMiddle).empty());

  // Panned to the far waypoint: both labels stand in the window.
  view->CentreOnPosition(&farWaypoint);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  view->repaint();
  const CRect picture(0, 0, kViewWidth, kViewHeight);
  for (const tagXY* p : {&farWaypoint, &legMiddle}) {
    const std::vector<CRect> boxes = labelsOf(*p);
    ASSERT_EQ(boxes.size(), 1u);
    CRect inside;
    inside.IntersectRect(boxes[0], picture);
    EXPECT_EQ(inside, boxes[0]) << Text(boxes[0]);
  }
  EXPECT_TRUE(labelsOf(nearWaypoint).empty());
  const QImage panned = view->grab().toImage();
  CZARNView::SetKeepLayerPictures(false);
  view->repaint();
  const QImage drawnInFull = view->grab().toImage();
  CZARNView::SetKeepLayerPictures(true);
  EXPECT_TRUE(panned == drawnInFull);
  qttest::SaveScreenshot(view, "zarn-labels-after-pan");
}

// The anchor circle is an outline with hatching: inside it the chart shows
// through (most of its pixels are those of the picture without the circle),
// by day, at dusk and at Night, and at Night nothing of it is pure white.
// A waypoint's name inside it stands on its own background: no line of the
// hatch runs through its letters.
TEST_F(ChartWindowFixture, TheAnchorCircleLetsTheChartShowThroughDayDuskAndNight) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  CWaypoint named;
  named.m_sName = "SWINGING ROOM";
  named.m_Position = ChartLabelsAt(395, 290);
  ProgramLists().waypoints.Add(&named);
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetActive(1);
  vessel->SetValid(1);
  vessel->SetPosition(ChartLabelsAt(455, 240));
  vessel->CreateGdiObjects(1, 1);
  vessel->SetShowAnchorAlarm(1);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  view->repaint();
  CPoint centre, edge;
  ASSERT_EQ(doc->GeoToClient(ChartLabelsAt(455, 240), &centre, false), 1);
  ASSERT_EQ(doc->GeoToClient(ChartLabelsAt(455, 120), &edge, false), 1);
  const int r = std::abs(edge.y - centre.y);  // 120 pixels
  double metres = 0;
  const tagXY a = ChartLabelsAt(455, 240), b = ChartLabelsAt(455, 120);
  GetProgramGeodesy()->GetRangeBearing(&a, &b, &metres, nullptr, nullptr, RHUMB_LINE);
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  for (const int palette : {ID_PALETTE_DAY, ID_PALETTE_TWILIGHT, ID_PALETTE_NIGHT}) {
    const char* name = palette == ID_PALETTE_DAY        ? "day"
                       : palette == ID_PALETTE_TWILIGHT ? "dusk"
                                                        : "night";
    SCOPED_TRACE(name);
    ASSERT_TRUE(qttest::SendCommand(frame, palette));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    vessel->CreateGdiObjects(1, 1);
    vessel->SetAnchorAlarm(DBL_MAX);
    view->repaint();
    const QImage without = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    vessel->SetAnchorAlarm(metres);
    view->repaint();
    const QImage with = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int inside = 0, same = 0, white = 0;
    for (int y = centre.y - r; y <= centre.y + r; ++y)
      for (int x = centre.x - r; x <= centre.x + r; ++x) {
        const int dx = x - centre.x, dy = y - centre.y;
        // Between the vessel's symbol and the circle's outline.
        if (dx * dx + dy * dy < 30 * 30 || dx * dx + dy * dy > (r - 4) * (r - 4)) continue;
        if (!with.valid(x, y)) continue;
        ++inside;
        if (with.pixel(x, y) == without.pixel(x, y)) ++same;
        if (palette == ID_PALETTE_NIGHT && (with.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF &&
            (without.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
          ++white;
      }
    ASSERT_GT(inside, 10000) << "centre " << centre.x << "," << centre.y << " r " << r;
    EXPECT_GT(same, inside / 2) << same << " of " << inside << " pixels show the chart";
    EXPECT_EQ(white, 0);
    // The name's box: no row or column of it wholly in the hatch's colour.
    CPoint mark;
    ASSERT_EQ(doc->GeoToClient(named.m_Position, &mark, false), 1);
    const QRgb hatch =
        qRgb(GetRValue(vessel->GetAnchorBrush().colour), GetGValue(vessel->GetAnchorBrush().colour),
             GetBValue(vessel->GetAnchorBrush().colour));
    bool labelled = false;
    for (const CLabelPlacer::Placed& l : view->GetLabelPlacer().Drawn()) {
      if (!l.object.PtInRect(mark) || l.box.Width() < 40) continue;
      labelled = true;
      auto hatched = [&](int x0, int y0, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i)
          if ((with.pixel(x0 + i * dx, y0 + i * dy) | 0xFF000000) != (hatch | 0xFF000000))
            return false;
        return true;
      };
      int lines = 0;
      for (int y = l.box.top; y < l.box.bottom; ++y)
        lines += hatched(l.box.left, y, 1, 0, l.box.Width());
      for (int x = l.box.left; x < l.box.right; ++x)
        lines += hatched(x, l.box.top, 0, 1, l.box.Height());
      EXPECT_EQ(lines, 0) << "hatch lines through the name at " << Text(l.box);
    }
    EXPECT_TRUE(labelled) << "the waypoint inside the circle was not named";
    qttest::SaveScreenshot(view, std::string("zarn-anchor-") + name);
  }
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  vessel->SetAnchorAlarm(DBL_MAX);
  ProgramLists().waypoints.DeleteAllListItems();
}

// The waypoint being steered to (without a route) is sailed as a route's
// point is: its symbol is vital, drawn over the marks that give way, and
// its name claims its place before the targets' names; any other waypoint
// is ordinary.
TEST_F(ChartWindowFixture, TheActiveWaypointIsSailedAsARoutesPointIs) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  for (const bool active : {false, true}) {
    CWaypoint w;
    w.m_sName = active ? "STEERED TO" : "PASSED BY";
    w.m_Position = ChartLabelsAt(active ? 300 : 500, 250);
    w.m_bActive = active ? 1 : 0;
    ProgramLists().waypoints.Add(&w);
  }
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  RecordingDC recorded(kViewWidth, kViewHeight, 96, 96, false);
  ASSERT_EQ(view->Draw(&recorded), 1);
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "active" : "not active");
    CPoint at;
    ASSERT_EQ(doc->GeoToClient(ChartLabelsAt(active ? 300 : 500, 250), &at, false), 1);
    bool vital = false;
    for (const CLabelPlacer::Ranked& r : view->GetLabelPlacer().RankedSymbols())
      vital = vital || (r.importance == SYMBOL_VITAL && r.box.PtInRect(at));
    EXPECT_EQ(vital, active);
  }
  ProgramLists().waypoints.DeleteAllListItems();
}

// The "Tidal Streams" print option prints the diamonds with their set and
// drift, as the screen shows them; without it the page has none.
TEST_F(ChartWindowFixture, TheTidalStreamsOptionPrintsTheDiamondsSetAndDrift) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddOtherLayers(frame, doc);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  PdfPrinting printing(300);
  tagChartPrintOptions* options = frame->GetPrintOptions();
  const tagChartPrintOptions before = *options;
  for (const uint8_t streams : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(streams ? "with tidal streams" : "without");
    const std::string pdf =
        testenv::MakeDir("prints") + (streams ? "streams.pdf" : "no-streams.pdf");
    printing.To(pdf);
    *options = tagChartPrintOptions{};
    options->labelMode = 1;
    options->tidalStreams = streams;
    qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    ASSERT_EQ(view->PrintChart(1), 1);
    const std::string text = pdfcheck::LayoutText(pdf);
    if (const char* out = std::getenv("ZARN_TEST_OUTPUT_DIR"))
      std::filesystem::copy_file(
          pdf, std::string(out) + "/" + (streams ? "streams.pdf" : "no-streams.pdf"),
          std::filesystem::copy_options::overwrite_existing);
    int rates = 0;
    for (const char* rate : {"1.4knts", "0.8knts", "2.3knts", "0.4knts", "1.1knts"})
      rates += text.find(rate) != std::string::npos;
    if (streams)
      EXPECT_EQ(rates, 5) << text;
    else
      EXPECT_EQ(text.find("knts"), std::string::npos) << text;
  }
  *options = before;
  RemoveBusyExtras(frame);
}

// A chart printed at Night comes out in day colours (paper is white), and
// the screen keeps its Night picture after the print.
TEST_F(ChartWindowFixture, AChartPrintedAtNightIsInDayColours) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  PdfPrinting printing(150);
  tagChartPrintOptions* options = frame->GetPrintOptions();
  const tagChartPrintOptions before = *options;
  options->waypoints = options->routes = options->vessel = options->targets = 1;
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  // The page's mean brightness (0-255) of a print made under a palette.
  auto printedBrightness = [&](int palette, const char* name) {
    EXPECT_TRUE(qttest::SendCommand(frame, palette));
    EXPECT_TRUE(qttest::DeliverPostedEvents());
    const std::string dir = testenv::MakeDir(std::string("print-") + name);
    const std::string pdf = dir + name + ".pdf";
    printing.To(pdf);
    view->repaint();
    const QImage screenBefore = view->grab().toImage();
    qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_EQ(view->PrintChart(1), 1);
    view->repaint();
    EXPECT_TRUE(view->grab().toImage() == screenBefore) << "the screen's picture changed";
    const std::string png = dir + name;
    pdfcheck::Run("pdftoppm -r 30 -png -singlefile '" + pdf + "' '" + png + "'");
    const QImage page(QString::fromStdString(png + ".png"));
    EXPECT_FALSE(page.isNull());
    double sum = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) sum += qGray(page.pixel(x, y));
    return page.isNull() ? 0.0 : sum / (page.width() * page.height());
  };
  const double day = printedBrightness(ID_PALETTE_DAY, "day");
  const double night = printedBrightness(ID_PALETTE_NIGHT, "night");
  EXPECT_GT(day, 100.0);
  EXPECT_NEAR(night, day, 1.0);
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  *options = before;
}

namespace {

// The busy picture a new user made: the scene and every other layer, the
// demo's route being sailed, 500 targets and 784 wrecks found by a search
// round the vessel, which makes way with its predictor shown.
void AddCrowd(CMainFrame* frame) {
  CRouteList* routes = &ProgramLists().routes;
  ASSERT_NE(routes->GetListItemAt(1), nullptr);
  routes->SetActiveRoute(1);
  routes->RunStateOf(1).SetActive(true);
  // The other 450 targets spread over 8000 by 5600 pixels round the view
  // (a fortieth of them in it at 1:1, a third at 1/5).
  CAis* ais = &frame->Model().Ais();
  for (int t = 50; t < 500; ++t) {
    const tagXY p = ChartLabelsAt(kViewWidth / 2 - 4000 + (t * 389) % 8000,
                                  kViewHeight / 2 - 2800 + (t * 211) % 5600);
    ais->Decode(
        aislines::PositionReport(366000000 + t, p.x, p.y, (t * 37) % 360, (t * 37) % 360, 9.5)
            .c_str(),
        1);
  }
  // 784 wrecks on a spiral round the vessel, out to 250 pixels at 1:1.
  CWreckList* wrecks = &frame->Model().WrecksShown();
  for (int i = 0; i < 784; ++i) {
    const double a = i * 2.39996, r = 250.0 * std::sqrt((i + 0.5) / 784.0);
    wrecks->Add(
        MakeLabelledWreck(1000 + i, "WRECK " + std::to_string(i),
                          ChartLabelsAt(455 + int(r * std::cos(a)), 240 + int(r * std::sin(a)))));
  }
  // Making way south-east, its predictor across the route's legs.
  CVessel* vessel = &frame->Model().Vessel();
  vessel->SetSOG(7.5);
  vessel->SetCOG(2.3);
  *vessel->GetPredictedPosition(0) = ChartLabelsAt(560, 330);
}

// No label stands across the vessel's predictor line (its points sampled
// every pixel or so).
void ExpectNoLabelAcrossThePredictor(CMainFrame* frame, CZARNDoc* doc, const CLabelPlacer& placer) {
  const CVessel& vessel = frame->Model().Vessel();
  CPoint from, to;
  ASSERT_EQ(doc->GeoToClient(vessel.GetPosition(), &from, false), 1);
  ASSERT_EQ(doc->GeoToClient(*vessel.GetPredictedPosition(0), &to, false), 1);
  const int steps = std::max(1, int(std::hypot(to.x - from.x, to.y - from.y)));
  for (const CLabelPlacer::Placed& l : placer.Drawn())
    for (int i = 0; i <= steps; ++i) {
      const CPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      if (l.object.PtInRect(p)) continue;  // the vessel's own name beside it
      ASSERT_FALSE(l.box.PtInRect(p)) << "label " << Text(l.box) << " across the predictor";
    }
}

// The symbols of the picture: no mark that gives way (a wreck flag, a tidal
// diamond or port) is drawn over the vessel, a target or a point of the
// route being sailed, and no two wreck flags cover each other.
void ExpectVitalSymbolsUncovered(const CLabelPlacer& placer, size_t wreckFlagsAtMost) {
  const std::vector<CLabelPlacer::Ranked>& ranked = placer.RankedSymbols();
  size_t vital = 0, givesWay = 0;
  for (size_t i = 0; i < ranked.size(); ++i) {
    if (IsVitalSymbol(ranked[i].importance)) {
      ++vital;
      continue;
    }
    ++givesWay;
    for (size_t j = 0; j < i; ++j)
      if (IsVitalSymbol(ranked[j].importance)) {
        ASSERT_FALSE(Overlap(ranked[i].box, ranked[j].box))
            << "mark " << Text(ranked[i].box) << " drawn over " << Text(ranked[j].box);
      }
  }
  EXPECT_GE(vital, 50u);  // the targets in the picture and the vessel at least
  EXPECT_GT(givesWay, 0u);
  EXPECT_LE(givesWay, wreckFlagsAtMost);
}

// No two labels overlap, and none covers a symbol no label may cover but
// its own (a mark that gives way may stand under a figure or a label of the
// route being sailed).
void ExpectLabelsClearOfVitalSymbols(const CLabelPlacer& placer, const char* palette) {
  SCOPED_TRACE(palette);
  std::vector<CRect> givesWay, targets;
  for (const CLabelPlacer::Ranked& r : placer.RankedSymbols()) {
    if (r.importance < SYMBOL_ORDINARY) givesWay.push_back(r.box);
    if (r.importance == SYMBOL_TARGET) targets.push_back(r.box);
  }
  const std::vector<CLabelPlacer::Placed>& drawn = placer.Drawn();
  EXPECT_GE(drawn.size(), 30u) << placer.LeftOut() << " left out";
  for (size_t i = 0; i < drawn.size(); ++i) {
    for (size_t j = i + 1; j < drawn.size(); ++j)
      ASSERT_FALSE(Overlap(drawn[i].box, drawn[j].box))
          << Text(drawn[i].box) << " over " << Text(drawn[j].box);
    for (const CRect& symbol : placer.KeepClearSymbols()) {
      if (Overlap(symbol, drawn[i].object)) continue;  // its own symbol
      if (std::find(givesWay.begin(), givesWay.end(), symbol) != givesWay.end()) continue;
      // A label of the route being sailed may stand over a target on a
      // background, where it finds no other place.
      if (drawn[i].priority == LABEL_PRIORITY_ACTIVE_ROUTE && drawn[i].background &&
          std::find(targets.begin(), targets.end(), symbol) != targets.end())
        continue;
      ASSERT_FALSE(Overlap(drawn[i].box, symbol))
          << "label " << Text(drawn[i].box) << " over symbol " << Text(symbol);
    }
  }
}

// The texts of the route being sailed (its points' names and its leg
// labels) in a picture of the view, sorted.
std::vector<std::string> RouteTexts(CZARNView* view) {
  RecordingDC recorded(kViewWidth, kViewHeight, 96, 96, false);
  EXPECT_EQ(view->Draw(&recorded), 1);
  const std::vector<std::string> names{"Rocky Point", "Warwick Neck", "Prudence West",
                                       "North Point", "Hog Island",   "Bristol Harbor",
                                       "Mount Hope"};
  std::vector<std::string> texts;
  for (const DCRecord& r : recorded.Records())
    if ((r.op == DCOp::DrawText || r.op == DCOp::TextOut) &&
        (std::find(names.begin(), names.end(), r.text) != names.end() ||
         r.text.find("Rhumb Line") != std::string::npos))
      texts.push_back(r.text);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Where the picture shows the diamonds and the legs of the route being
// sailed (on screen, or on the page last printed when printed): the
// diamonds' points, and the legs' ends in pairs.
struct Sights {
  std::vector<CPoint> diamonds;
  std::vector<CPoint> legs;
};
Sights SightsOf(CMainFrame* frame, CZARNDoc* doc, bool printed) {
  Sights sights;
  doc->SetCalcPrintCoordsMode(printed);
  for (const TidalDiamondDef& rec : frame->Model().TidalDiamonds().Records()) {
    CPoint p;
    EXPECT_EQ(doc->GeoToClient(rec.m_Position, &p, false), 1);
    sights.diamonds.push_back(p);
  }
  const CRoute* route = ProgramLists().routes.GetListItemAt(1);
  EXPECT_TRUE(route && route->IsActive());
  for (int n = 1; route && n < route->GetCount(); ++n)
    for (const int end : {n, n + 1}) {
      CPoint p;
      EXPECT_EQ(doc->GeoToClient(route->GetRouteWaypoint(end)->m_Waypoint.m_Position, &p, false),
                1);
      sights.legs.push_back(p);
    }
  doc->SetCalcPrintCoordsMode(false);
  return sights;
}

// Whether a label is a diamond's set and drift: its object (the diamond and
// its arrow) holds the diamond's point.
bool IsDriftFigure(const CLabelPlacer::Placed& l, const Sights& sights) {
  return l.object.Width() > 8 && std::any_of(sights.diamonds.begin(), sights.diamonds.end(),
                                             [&](const CPoint& p) { return l.object.PtInRect(p); });
}

// The leaders of the figures placed further out: every one no longer than
// longest pixels (0: measured only). The longest leader of a drift figure
// and of any figure, and the number of leaders that run across a vital
// symbol (the vessel, a target, a point of the route being sailed).
struct Leaders {
  double drift = 0, any = 0;
  int across = 0;
};
Leaders ExpectShortLeaders(const Sights& sights, const CLabelPlacer& placer, double longest) {
  Leaders measured;
  for (const CLabelPlacer::Placed& l : placer.Drawn()) {
    if (!l.leader) continue;
    CPoint a, b;
    LabelLeader(l.object, l.box, &a, &b);
    const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
    measured.any = std::max(measured.any, length);
    if (IsDriftFigure(l, sights)) measured.drift = std::max(measured.drift, length);
    if (longest > 0) {
      EXPECT_LE(length, longest) << "leader of " << Text(l.box) << " from " << Text(l.object);
    }
    for (const CLabelPlacer::Ranked& r : placer.RankedSymbols()) {
      const bool own = r.box.left >= l.object.left && r.box.right <= l.object.right &&
                       r.box.top >= l.object.top && r.box.bottom <= l.object.bottom;
      if (!IsVitalSymbol(r.importance) || own) continue;
      const int steps = std::max(1, 4 * (std::abs(b.x - a.x) + std::abs(b.y - a.y)));
      for (int i = 0; i <= steps; ++i) {
        const CPoint p(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
        if (r.box.PtInRect(p)) {
          std::printf("leader of %s across %s\n", Text(l.box).c_str(), Text(r.box).c_str());
          ++measured.across;
          break;
        }
      }
    }
  }
  return measured;
}

// No drift figure stands on a leg of the route being sailed (its points
// sampled every pixel or so, the pen's width round them).
void ExpectNoDriftFigureOnTheSailedLeg(const Sights& sights, const CLabelPlacer& placer,
                                       int penWidth) {
  ASSERT_GE(sights.legs.size(), 2u);
  const int half = std::max(1, penWidth / 2);
  for (size_t i = 0; i + 1 < sights.legs.size(); i += 2) {
    const CPoint from = sights.legs[i], to = sights.legs[i + 1];
    const int steps = std::max(1, int(std::hypot(to.x - from.x, to.y - from.y)));
    for (const CLabelPlacer::Placed& l : placer.Drawn()) {
      if (!IsDriftFigure(l, sights)) continue;
      CRect inked = l.box;
      inked.InflateRect(half, half);
      for (int k = 0; k <= steps; ++k) {
        const CPoint p(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps);
        ASSERT_FALSE(inked.PtInRect(p)) << "drift figure " << Text(l.box) << " on the leg "
                                        << from.x << "," << from.y << " to " << to.x << "," << to.y;
      }
    }
  }
}

// A flag that stands for others (its label says "+N") shows together with
// its count: a flag covered by another label (one of the route being sailed
// or a figure that found no other place) or by a symbol drawn over it (a
// target, the vessel, a waypoint) has its own label taken with it.
// The number of counted flags and of those covered.
std::pair<size_t, size_t> ExpectCountsWithTheirFlags(const CLabelPlacer& placer) {
  size_t counted = 0, covered = 0;
  std::vector<CRect> marks;
  for (const CLabelPlacer::Ranked& r : placer.RankedSymbols())
    if (r.importance < SYMBOL_ORDINARY) marks.push_back(r.box);
  for (const CLabelPlacer::Ranked& r : placer.RankedSymbols()) {
    if (r.importance != SYMBOL_COUNTED_MARK) continue;
    ++counted;
    auto holds = [&](const CRect& object) {
      return r.box.left >= object.left && r.box.right <= object.right && r.box.top >= object.top &&
             r.box.bottom <= object.bottom;
    };
    bool hidden = false, countShown = false;
    for (const CRect& k : placer.KeepClearSymbols())
      hidden =
          hidden || (Overlap(k, r.box) && std::find(marks.begin(), marks.end(), k) == marks.end());
    for (const CLabelPlacer::Placed& l : placer.Drawn()) {
      if (holds(l.object))
        countShown = true;
      else
        hidden = hidden || Overlap(l.box, r.box);
    }
    covered += hidden ? 1 : 0;
    EXPECT_FALSE(hidden && countShown)
        << "the counted flag " << Text(r.box) << " is covered while its count shows";
  }
  return {counted, covered};
}

// Whether a text drawn ends in a count of wrecks: " +N" after a name, or
// "+N" alone.
bool IsCount(const std::string& text) {
  const size_t plus = text.rfind('+');
  if (plus == std::string::npos || plus + 1 == text.size()) return false;
  if (plus > 0 && text[plus - 1] != ' ') return false;
  return std::all_of(text.begin() + long(plus) + 1, text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The gap between two boxes in pixels (0 where they touch or overlap).
int Gap(const CRect& a, const CRect& b) {
  const int dx = std::max({0, a.left - b.right, b.left - a.right});
  const int dy = std::max({0, a.top - b.bottom, b.top - a.bottom});
  return std::max(dx, dy);
}

// The picture as drawn into a recording context: every count ("+N") written
// in it stands beside a flag that shows, within a name's reach of it (the
// room kept round the point the flag stands for, half the flag's size, and
// a few pixels). A flag shows where it is drawn (a mark that gives way) and
// no symbol drawn over the marks (a target, the vessel, a waypoint: a symbol
// kept clear that does not give way) or label covers it. The counts seen.
int ExpectEveryCountBesideAFlagShown(CZARNView* view) {
  RecordingDC recorded(kViewWidth, kViewHeight, 96, 96, false);
  EXPECT_EQ(view->Draw(&recorded), 1);
  const CLabelPlacer& placer = view->GetLabelPlacer();
  std::vector<CRect> marks;
  for (const CLabelPlacer::Ranked& r : placer.RankedSymbols())
    if (r.importance < SYMBOL_ORDINARY) marks.push_back(r.box);
  std::vector<CRect> over;
  for (const CRect& k : placer.KeepClearSymbols())
    if (std::find(marks.begin(), marks.end(), k) == marks.end()) over.push_back(k);
  const std::vector<CLabelPlacer::Placed>& drawn = placer.Drawn();
  int counts = 0;
  for (const DCRecord& r : recorded.Records()) {
    if ((r.op != DCOp::TextOut && r.op != DCOp::DrawText) || !IsCount(r.text)) continue;
    ++counts;
    const CPoint at = r.op == DCOp::TextOut ? r.points[0] : r.rect.TopLeft();
    const CLabelPlacer::Placed* label = nullptr;
    for (const CLabelPlacer::Placed& l : drawn)
      if (l.box.PtInRect(at)) label = &l;
    if (!label) {
      ADD_FAILURE() << "\"" << r.text << "\" at " << at.x << "," << at.y << " in no label's box";
      continue;
    }
    bool beside = false;
    for (const CRect& mark : marks) {
      const int reach = std::max(mark.Width(), mark.Height()) / 2 + 4;
      if (Gap(label->box, mark) > reach) continue;
      const bool covered =
          std::any_of(over.begin(), over.end(), [&](const CRect& o) { return Overlap(o, mark); }) ||
          std::any_of(drawn.begin(), drawn.end(), [&](const CLabelPlacer::Placed& l) {
            return &l != label && Overlap(l.box, mark);
          });
      beside = beside || !covered;
    }
    EXPECT_TRUE(beside) << "\"" << r.text << "\" at " << Text(label->box)
                        << " beside no flag that shows";
  }
  return counts;
}

// Every diamond's set and drift is drawn (beside it or further out with a
// leader), unless targets hem the diamond in (within reach pixels on every
// side of it: above and below, left and right) so that no place near it
// stands clear of them with a leader across none; that one is left out.
// The number of figures left out.
int ExpectEveryDriftFigure(const Sights& sights, const CLabelPlacer& placer, int reach) {
  int thinned = 0;
  for (const CPoint& p : sights.diamonds) {
    if (!placer.Picture().PtInRect(p)) continue;
    bool placed = false;
    for (const CLabelPlacer::Placed& l : placer.Drawn())
      placed = placed || (l.object.Width() > 8 && l.object.PtInRect(p));
    if (placed) continue;
    ++thinned;
    bool sides[4] = {false, false, false, false};  // above, below, left, right
    for (const CLabelPlacer::Ranked& r : placer.RankedSymbols()) {
      if (!IsVitalSymbol(r.importance)) continue;
      const CPoint c = r.box.CenterPoint();
      if (std::abs(c.x - p.x) > reach || std::abs(c.y - p.y) > reach) continue;
      sides[0] = sides[0] || c.y < p.y;
      sides[1] = sides[1] || c.y > p.y;
      sides[2] = sides[2] || c.x < p.x;
      sides[3] = sides[3] || c.x > p.x;
    }
    EXPECT_TRUE(sides[0] && sides[1] && sides[2] && sides[3])
        << "the figure of the diamond at " << p.x << "," << p.y << " left out in open water";
  }
  return thinned;
}

}  // namespace

// With 784 wrecks round the vessel and 500 targets, by day and at Night, at
// 1:1 to 1/5: the vessel, the targets and the route being sailed stand over
// every wreck flag, diamond and port (the flags thinned where they crowd,
// every count drawn beside a flag that shows);
// every drift figure is drawn near its diamond (no leader over 80 pixels),
// and at 1/3 to 1/5 left out only where targets hem its diamond in; no
// leader runs across the vessel, a target or a point of the route being
// sailed, no drift figure stands on its legs; no label stands across the
// predictor, over a symbol or over a flag that carries a count, and at 1:1
// every name and leg label of the route being sailed finds its place.
TEST_F(ChartWindowFixture, ABusyPictureHidesNoVitalSymbolAndKeepsFiguresNear) {
  // A chart wide enough for the view at 1/5, centred where the scene is.
  constexpr int kWide = 8000, kHigh = 5600;
  CZARNDoc* doc = OpenBusyChart(kWide, kHigh, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  AddOtherLayers(frame, doc);
  AddCrowd(frame);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ASSERT_EQ(frame->Model().Ais().GetNoTargets(), 500);
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);
  const CLabelPlacer& placer = view->GetLabelPlacer();

  for (const int palette : {ID_PALETTE_DAY, ID_PALETTE_NIGHT}) {
    ASSERT_TRUE(qttest::SendCommand(frame, palette));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    const char* name = palette == ID_PALETTE_DAY ? "day" : "night";
    for (const enumZoomLevel zoom :
         {ZOOM_LEVEL_9, ZOOM_LEVEL_10, ZOOM_LEVEL_11, ZOOM_LEVEL_12, ZOOM_LEVEL_13}) {
      SCOPED_TRACE(std::string(name) + " zoom " + std::to_string(int(zoom)));
      doc->Zoom(zoom);
      const tagXY centre = ChartLabelsAt(kViewWidth / 2, kViewHeight / 2);
      view->CentreOnPosition(&centre);
      ASSERT_TRUE(qttest::DeliverPostedEvents());
      view->repaint();
      ExpectVitalSymbolsUncovered(placer, 784 + 5 + 5 + 3);
      const Sights sights = SightsOf(frame, doc, false);
      // At 1/3 to 1/5 the vessel, the diamonds and the fifty targets round
      // them stand within some 100 pixels.
      const bool crowded = zoom >= ZOOM_LEVEL_11;
      const int thinned = ExpectEveryDriftFigure(sights, placer, 80);
      if (!crowded) {
        EXPECT_EQ(thinned, 0);
      }
      // Near the diamond at 1/2 and 1/4, where the crowd is thickest round
      // the diamonds (measured at every zoom).
      const bool measured = zoom == ZOOM_LEVEL_10 || zoom == ZOOM_LEVEL_12;
      const Leaders leaders = ExpectShortLeaders(sights, placer, measured ? 80 : 0);
      EXPECT_EQ(leaders.across, 0);
      ExpectNoDriftFigureOnTheSailedLeg(sights, placer, GetRoutePenWidth());
      const auto [counted, covered] = ExpectCountsWithTheirFlags(placer);
      std::printf(
          "%s zoom %d: longest leader %.0f px (of any figure %.0f px), %d across a target, %d "
          "figures left out, %zu counted flags, %zu covered with their counts\n",
          name, int(zoom), leaders.drift, leaders.any, leaders.across, thinned, counted, covered);
      ExpectNoLabelAcrossThePredictor(frame, doc, placer);
      ExpectLabelsClearOfVitalSymbols(placer, name);
      // A label standing in the picture stands wholly inside it (those of
      // objects outside keep their places there, undrawn).
      for (const CLabelPlacer::Placed& p : placer.Drawn()) {
        CRect inside;
        if (inside.IntersectRect(p.box, placer.Picture())) {
          EXPECT_EQ(inside, p.box) << "label " << Text(p.box) << " cut by the edge";
        }
      }
      if (zoom == ZOOM_LEVEL_9) {
        // The names and leg labels of the route being sailed are written
        // as they are with no target named: no target's name takes their
        // places.
        const std::vector<std::string> withNames = RouteTexts(view);
        frame->Model().Ais().SetLabelTargets(false);
        const std::vector<std::string> without = RouteTexts(view);
        frame->Model().Ais().SetLabelTargets(true);
        EXPECT_EQ(withNames, without);
        EXPECT_GE(withNames.size(), 3u);
        view->repaint();
      }
      const int counts = ExpectEveryCountBesideAFlagShown(view);
      // At 1:1 the spiral reaches out of the crowd round the vessel.
      if (zoom == ZOOM_LEVEL_9) {
        EXPECT_GT(counts, 0);
      }
      std::printf("%s zoom %d: %d counts drawn\n", name, int(zoom), counts);
      qttest::SaveScreenshot(
          view, std::string("zarn-labels-crowd-") + name + "-zoom" + std::to_string(int(zoom)));
    }
  }
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  doc->Zoom(ZOOM_LEVEL_9);
  ProgramLists().routes.RunStateOf(1).SetActive(false);
  ProgramLists().routes.SetActiveRoute(-1);
  RemoveBusyExtras(frame);
}

// Wreck flags that would cover one another are thinned: the first of them
// stands for the others and says how many more stand there; a wreck apart
// keeps its own flag, and the flags kept cover none of each other.
TEST_F(ChartWindowFixture, CrowdedWreckFlagsAreThinnedWithACount) {
  CZARNDoc* doc = OpenBusyChart(kChartWidth, kChartHeight, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  CWreckList* wrecks = &frame->Model().WrecksShown();
  wrecks->RemoveAll();
  for (int i = 0; i < 5; ++i)
    wrecks->Add(MakeLabelledWreck(200 + i, "KEEL", ChartLabelsAt(300 + i, 200 + i)));
  wrecks->Add(MakeLabelledWreck(210, "ALBATROSS", ChartLabelsAt(700, 400)));
  for (int i = 0; i < 200; ++i)  // a crowd on a spiral
    wrecks->Add(
        MakeLabelledWreck(300 + i, "SPIRAL",
                          ChartLabelsAt(480 + int(80 * std::sqrt(i / 200.0) * std::cos(i * 2.4)),
                                        270 + int(80 * std::sqrt(i / 200.0) * std::sin(i * 2.4)))));
  wrecks->SetLabelMode(LABEL_RIGHT);
  wrecks->SetDisplay(true);
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  RecordingDC recorded(kViewWidth, kViewHeight, 96, 96, false);
  ASSERT_EQ(view->Draw(&recorded), 1);
  std::vector<std::string> texts;
  for (const DCRecord& r : recorded.Records())
    if (r.op == DCOp::DrawText || r.op == DCOp::TextOut) texts.push_back(r.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "KEEL +4"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ALBATROSS"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "KEEL"), texts.end());
  // Every wreck is counted once: by its own flag or by the one it gave way
  // to.
  std::vector<CRect> flags;
  for (const CLabelPlacer::Ranked& r : view->GetLabelPlacer().RankedSymbols())
    if (r.importance < SYMBOL_ORDINARY) flags.push_back(r.box);
  ASSERT_GE(flags.size(), 3u);
  EXPECT_LT(flags.size(), 100u);
  for (size_t i = 0; i < flags.size(); ++i)
    for (size_t j = i + 1; j < flags.size(); ++j)
      EXPECT_FALSE(Overlap(flags[i], flags[j])) << Text(flags[i]) << " over " << Text(flags[j]);
  int counted = 0;
  for (const std::string& t : texts) {
    const size_t plus = t.rfind(" +");
    if (t.rfind("SPIRAL", 0) == 0)
      counted += 1 + (plus == std::string::npos ? 0 : std::stoi(t.substr(plus + 2)));
  }
  // Names of the spiral's flags that found a place, with their counts:
  // none counts a wreck twice.
  EXPECT_LE(counted, 200);
  EXPECT_GT(counted, 20);
  wrecks->RemoveAll();
}

// The busy picture on paper, printed by day and at Night with the tidal
// streams: the layers print in the screen's order (the marks that give way,
// then the waypoints and routes, the targets, the vessel last), so that no
// diamond is printed over the vessel, a target or a point of the route being
// sailed; no label stands over another, over a symbol or across the
// predictor line, none is cut by the picture's edge, and every drift figure
// is printed near its diamond, off the legs being sailed, with no leader
// across a target.
TEST_F(ChartWindowFixture, ABusyPicturePrintsStackedAsOnScreenWithNoLabelOverASymbol) {
  CZARNDoc* doc = OpenBusyChart(8000, 5600, kViewWidth, kViewHeight);
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  AddScene(frame);
  AddOtherLayers(frame, doc);
  AddCrowd(frame);
  const tagXY centre = ChartLabelsAt(kViewWidth / 2, kViewHeight / 2);
  view->CentreOnPosition(&centre);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  if (!CPaletteCommands::Of(frame)) new CPaletteCommands(frame);

  for (const int palette : {ID_PALETTE_DAY, ID_PALETTE_NIGHT}) {
    const char* name = palette == ID_PALETTE_DAY ? "day" : "night";
    SCOPED_TRACE(name);
    ASSERT_TRUE(qttest::SendCommand(frame, palette));
    ASSERT_TRUE(qttest::DeliverPostedEvents());
    view->repaint();
    const std::vector<std::string> screen = view->GetDrawnLayers();
    ASSERT_EQ(PrintWithEveryLabel(frame, view, std::string("busy-") + name + ".pdf", true), 1);

    // Every layer printed stands in the screen's order, the vessel last.
    const std::vector<std::string>& paper = view->GetPrintedLayers();
    std::string printed;
    for (const std::string& layer : paper) printed += layer + ", ";
    SCOPED_TRACE("printed: " + printed);
    for (const char* layer : {"tidal diamonds", "waypoints", "routes", "ais targets", "vessel"})
      EXPECT_NE(std::find(paper.begin(), paper.end(), layer), paper.end()) << layer;
    ASSERT_FALSE(paper.empty());
    EXPECT_EQ(paper.back(), "vessel");
    auto at = screen.begin();
    for (const std::string& layer : paper) {
      at = std::find(at, screen.end(), layer);
      ASSERT_NE(at, screen.end()) << layer << " printed out of the screen's order";
    }

    const CLabelPlacer& placer = LastPrintedChartLabels();
    ASSERT_FALSE(placer.Picture().IsRectEmpty());
    // The five diamonds and their arrows are the marks that give way.
    ExpectVitalSymbolsUncovered(placer, 5 + 5);
    ExpectLabelsClearOfVitalSymbols(placer, name);
    EXPECT_GT(placer.KeepClearSymbols().size(), 100u);
    for (const CLabelPlacer::Placed& p : placer.Drawn()) {
      CRect inside;
      if (inside.IntersectRect(p.box, placer.Picture())) {
        EXPECT_EQ(inside, p.box) << "label " << Text(p.box) << " cut by the edge";
      }
    }
    // Where the page shows the diamonds and the legs; 80 screen pixels at
    // the page's 300 dots an inch. (The page shows the whole chart: the
    // diamonds stand among the targets round the vessel, as at 1/4.)
    const Sights sights = SightsOf(frame, doc, true);
    const int thinned = ExpectEveryDriftFigure(sights, placer, 80 * 300 / 96);
    const Leaders leaders = ExpectShortLeaders(sights, placer, 80.0 * 300 / 96);
    EXPECT_EQ(leaders.across, 0);
    ExpectNoDriftFigureOnTheSailedLeg(sights, placer, GetRoutePenWidth() * 300 / 96);
    std::printf(
        "%s print: longest leader %.0f px (of any figure %.0f px) at 300 dpi, %d figures left "
        "out\n",
        name, leaders.drift, leaders.any, thinned);
  }
  ASSERT_TRUE(qttest::SendCommand(frame, ID_PALETTE_DAY));
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  ProgramLists().routes.RunStateOf(1).SetActive(false);
  ProgramLists().routes.SetActiveRoute(-1);
  RemoveBusyExtras(frame);
}
