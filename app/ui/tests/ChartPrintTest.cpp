// Printing the demo chart with the demo route into PDF files: pages per
// copy, the title block's texts, the layers drawn only when chosen, the
// printer settings written back or reported, the commands, and a layer
// added to the chart window's layer table.
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/ChartPageLayout.h"
#include "app/demo/DemoData.h"
#include "app/ui/ZARNViewLayers.h"
#include "app/ui/tests/AisLines.h"
#include "app/ui/tests/ChartWindowFixture.h"
#include "controls/PrinterSettings.h"
#include "foundation/AppInfo.h"
#include "foundation/DateTime.h"
#include "georef/ChartPrintOptions.h"
#include "navigation/objects/Route.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "testsupport/Sanitizers.h"

namespace {

const std::string kData = std::string(ZARN_SOURCE_DIR "/data/");
constexpr int kDpi = 300;

// The standard output of a command ("" when it cannot run).
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string PdfInfoLine(const std::string& pdf, const std::string& key) {
  const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
  const size_t at = info.find(key + ":");
  if (at == std::string::npos) return std::string();
  size_t start = info.find_first_not_of(' ', at + key.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// Page 1 of the PDF rendered at the resolution given.
QImage RenderPage(const std::string& pdf, int dpi) {
  const std::string stem = pdf + "-page";
  RunCommand(Format("pdftoppm -r %d -f 1 -l 1 -singlefile -png '%s' '%s'", dpi, pdf.c_str(),
                    stem.c_str()));
  return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

int CountDifferences(const QImage& a, const QImage& b, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

bool Dark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }
bool White(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

}  // namespace

struct ChartPrint : ChartWindowFixture {
  void SetUp() override {
    ChartWindowFixture::SetUp();
    catalogue = std::make_unique<CGTIFFChartCatalogue>(kData + "Charts/Folio.CAT", false);
    settings.SetFolder(testenv::MakeDir("printer"));
    CZARNView::SetPrinterSettings(&settings);
    CRouteList::SetFolder(kData + "demo/Routes/");
    CWaypointList::SetFolder(kData + "demo/Waypoints/");
    ProgramLists().waypoints.SetName(kDemoDatabaseName);
    ASSERT_EQ(ProgramLists().waypoints.Load(), 1);
    ProgramLists().routes.SetName(kDemoDatabaseName);
    ASSERT_EQ(ProgramLists().routes.Load(), 1);
    ASSERT_GT(ProgramLists().routes.GetCount(), 0);
    *frame->GetPrintOptions() = tagChartPrintOptions{};
  }
  void TearDown() override {
    CZARNView::SetPrinterSettings(nullptr);
    SetChartPrintDialog({});
    ProgramLists().routes.DeleteAllListItems();
    ProgramLists().waypoints.DeleteAllListItems();
    ChartWindowFixture::TearDown();
  }

  CZARNDoc* OpenDemo() {
    auto* doc = dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr));
    if (!doc) return nullptr;
    if (auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive())) child->showMaximized();
    EXPECT_TRUE(qttest::DeliverPostedEvents());
    unsigned scale = 0;
    if (!catalogue->FindChart(kDemoChartNumber, &scale)) return nullptr;
    if (doc->LoadChartByNumber(catalogue.get(), kDemoChartNumber, scale, true, false) != 1)
      return nullptr;
    EXPECT_TRUE(qttest::DeliverPostedEvents());
    return doc;
  }

  // The print dialog answered with a PDF file on A4 without margins and the
  // copies given; the printer's page facts are kept.
  void AnswerPrintDialog(const std::string& pdf, int copies,
                         QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    SetChartPrintDialog([=, this](QPrinter* printer, QWidget*) {
      ++dialogsShown;
      copiesOffered = printer->copyCount();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf));
      printer->setResolution(kDpi);
      printer->setPageSize(QPageSize(QPageSize::A4));
      printer->setPageOrientation(orientation);
      printer->setFullPage(true);
      printer->setCopyCount(copies);
      return true;
    });
  }

  // The print command with the options dialog accepted.
  int Print(CZARNView* view, int mode, const std::string& pdf, int copies = 1) {
    AnswerPrintDialog(pdf, copies);
    qttest::OnNextModal([this](QWidget* dialog) {
      if (shotName.size()) qttest::SaveScreenshot(dialog, shotName);
      shotName.clear();
      static_cast<QDialog*>(dialog)->accept();
    });
    return view->PrintChart(mode);
  }

  CPrinterSettings settings;
  std::string dir = testenv::MakeDir("prints");
  std::string shotName;
  int dialogsShown = 0;
  int copiesOffered = 0;
};

TEST_F(ChartPrint, ThreeCopiesAreThreePagesWithTheTitleBlockAndNotice) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  const std::string pdf = dir + "three.pdf";
  shotName = "chart-print-options";
  ASSERT_EQ(Print(View(doc), 1, pdf, 3), 1);
  EXPECT_EQ(dialogsShown, 1);
  EXPECT_EQ(copiesOffered, 1);  // the dialog starts from one copy

  EXPECT_EQ(PdfInfoLine(pdf, "Pages"), "3");
  const std::string size = PdfInfoLine(pdf, "Page size");  // "595 x 842 pts (A4)"
  EXPECT_EQ(size.rfind("595", 0), 0u) << size;
  EXPECT_NE(size.find(" x 84"), std::string::npos) << size;
  EXPECT_NE(size.find("(A4)"), std::string::npos) << size;
  EXPECT_EQ(PdfInfoLine(pdf, "Title"), doc->GetName());

  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
  for (const std::string& part :
       {GetAppTitle(), GetAppCompanyName(), std::string(kDemoChartNumber) + " " + doc->GetName(),
        std::string("Datum: WGS84"), Format("Scale: 1:%d", int(doc->GetScale())),
        std::string("Note:- This chart has been printed on the")}) {
    ASSERT_FALSE(part.empty());
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_NE(text.find(Format("Copyright (c) %d.", local.tm_year + 1900)), std::string::npos);
  EXPECT_NE(text.find(FormatDayOfYear(local.tm_yday + 1, local.tm_year + 1900, 1)),
            std::string::npos);
  // Each copy is the same page.
  size_t pages = 0;
  for (size_t at = 0; (at = text.find("Datum: WGS84", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 3u);

  // The printer chosen is kept for the next print.
  CPrinterSettings reread;
  reread.SetFolder(settings.GetPath().substr(0, settings.GetPath().rfind('/')));
  ASSERT_EQ(reread.Read(), 1);
  EXPECT_EQ(reread.GetDevNamesCopy().output, pdf);
}

TEST_F(ChartPrint, LayersArePrintedOnlyWhenChosen) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  tagChartPrintOptions* options = frame->GetPrintOptions();

  // A: every flag off.
  ASSERT_EQ(Print(view, 1, dir + "off.pdf"), 1);
  // B: waypoints and routes chosen.
  options->waypoints = options->routes = 1;
  ASSERT_EQ(Print(view, 1, dir + "routes.pdf"), 1);
  // C: every flag on, with nothing to draw on any layer.
  for (const ChartPrintOptionFlag& flag : kChartPrintOptionFlags) options->*flag.field = 1;
  ProgramLists().routes.DeleteAllListItems();
  ProgramLists().waypoints.DeleteAllListItems();
  ASSERT_EQ(Print(view, 1, dir + "empty.pdf"), 1);

  constexpr int kRender = 60;
  const QImage off = RenderPage(dir + "off.pdf", kRender);
  const QImage routes = RenderPage(dir + "routes.pdf", kRender);
  const QImage empty = RenderPage(dir + "empty.pdf", kRender);
  ASSERT_FALSE(off.isNull());
  ASSERT_EQ(off.size(), routes.size());
  ASSERT_EQ(off.size(), empty.size());

  // Where the frame, title block and chart lie on the rendered page.
  tagChartPageLayout l;
  ASSERT_TRUE(ComputeChartPageLayout(int(std::lround(210 / 25.4 * kDpi)),
                                     int(std::lround(297 / 25.4 * kDpi)), 210, 297, 1, &l));
  const double f = double(kRender) / kDpi;
  auto at = [&](int x, int y) { return QPoint(int(x * f), int(y * f)); };
  const QRect page(QPoint(0, 0), off.size() - QSize(1, 1));
  const QRect chart(at(l.chart.left, l.chart.top), at(l.chart.right, l.chart.bottom));
  const QRect title(at(l.title.left, l.title.top), at(l.title.right, l.title.bottom));

  // The frame: dark on its edges, white paper outside it; text in the title.
  const QPoint leftEdge = at(l.frame.left, (l.frame.top + l.frame.bottom) / 2);
  const QPoint underTitle = at((l.title.left + l.title.right) / 2, l.title.bottom);
  EXPECT_TRUE(Dark(off.pixel(leftEdge)) || Dark(off.pixel(leftEdge + QPoint(1, 0))));
  EXPECT_TRUE(Dark(off.pixel(underTitle)) || Dark(off.pixel(underTitle + QPoint(0, 1))));
  EXPECT_TRUE(White(off.pixel(leftEdge - QPoint(5, 0))));
  EXPECT_TRUE(White(off.pixel(2, 2)));
  int titleInk = 0;
  for (int y = title.top() + 2; y < title.bottom() - 2; ++y)
    for (int x = title.left() + 2; x < title.right() - 2; ++x) titleInk += Dark(off.pixel(x, y));
  EXPECT_GT(titleInk, 100);
  // The chart fills the middle of its rectangle.
  EXPECT_FALSE(White(off.pixel(chart.center())));

  // With every flag off the page is the one with nothing on any layer...
  EXPECT_EQ(CountDifferences(off, empty, page), 0);
  // ... and the chosen route and waypoints add to the chart only.
  EXPECT_GT(CountDifferences(off, routes, chart), 50);
  EXPECT_EQ(CountDifferences(off, routes, title), 0);
  EXPECT_EQ(CountDifferences(off, routes, QRect(0, 0, page.width(), title.top() - 2)), 0);
  qttest::SaveScreenshot(view, "chart-print-window");
  off.save(QString::fromStdString(qttest::OutputDir() + "chart-print-page-off.png"));
  routes.save(QString::fromStdString(qttest::OutputDir() + "chart-print-page-routes.png"));
}

TEST_F(ChartPrint, AWindowPrintKeepsTheLayersInsideThePicture) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  // The window shows a part of the passage, enlarged: the route and its
  // waypoints go on beyond the window's edges.
  const CRoute* route = ProgramLists().routes.GetListItemAt(1);
  ASSERT_NE(route, nullptr);
  ASSERT_GE(route->GetCount(), 8);
  const tagXY centre = route->GetRouteWaypoint(6)->m_Waypoint.m_Position;
  doc->Zoom(ZOOM_LEVEL_7);
  doc->SetCentre(&centre);
  view->UpdateScrollBars();
  view->UpdateDisplay(true);
  ASSERT_TRUE(qttest::DeliverPostedEvents());

  tagChartPrintOptions* options = frame->GetPrintOptions();
  ASSERT_EQ(Print(view, 0, dir + "window-off.pdf"), 1);
  options->waypoints = options->routes = 1;
  ASSERT_EQ(Print(view, 0, dir + "window-route.pdf"), 1);

  constexpr int kRender = 60;
  const QImage off = RenderPage(dir + "window-off.pdf", kRender);
  const QImage routes = RenderPage(dir + "window-route.pdf", kRender);
  ASSERT_FALSE(off.isNull());
  ASSERT_EQ(off.size(), routes.size());
  routes.save(QString::fromStdString(qttest::OutputDir() + "chart-print-window-route.png"));

  // The picture: what the chart printed into its rectangle (the demo chart
  // has no white).
  tagChartPageLayout l;
  ASSERT_TRUE(ComputeChartPageLayout(int(std::lround(210 / 25.4 * kDpi)),
                                     int(std::lround(297 / 25.4 * kDpi)), 210, 297, 1, &l));
  const double f = double(kRender) / kDpi;
  const QRect chart(QPoint(int(l.chart.left * f) + 1, int(l.chart.top * f) + 1),
                    QPoint(int(l.chart.right * f) - 1, int(l.chart.bottom * f) - 1));
  QRect picture;
  for (int y = chart.top(); y <= chart.bottom(); ++y)
    for (int x = chart.left(); x <= chart.right(); ++x)
      if (!White(off.pixel(x, y))) picture |= QRect(x, y, 1, 1);
  ASSERT_FALSE(picture.isEmpty());
  // A window wider than the chart rectangle's shape: paper is left in the
  // chart rectangle above and below the picture.
  EXPECT_LT(picture.height() + 10, chart.height());

  // The route and waypoints mark the picture and nothing outside it.
  const QRect page(QPoint(0, 0), off.size() - QSize(1, 1));
  const QRect inside = picture.adjusted(-1, -1, 1, 1);
  int within = 0, outside = 0;
  for (int y = page.top(); y <= page.bottom(); ++y)
    for (int x = page.left(); x <= page.right(); ++x)
      if (off.pixel(x, y) != routes.pixel(x, y)) ++(inside.contains(x, y) ? within : outside);
  EXPECT_GT(within, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(ChartPrint, CancelledDialogsPrintNothing) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  const std::string pdf = dir + "cancelled.pdf";
  AnswerPrintDialog(pdf, 1);
  qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  EXPECT_EQ(View(doc)->PrintChart(0), 0);
  EXPECT_EQ(dialogsShown, 0);

  SetChartPrintDialog([&](QPrinter*, QWidget*) { return false; });
  qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
  EXPECT_EQ(View(doc)->PrintChart(0), 0);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_FALSE(std::filesystem::exists(settings.GetPath()));
}

TEST_F(ChartPrint, UnwritableSettingsAreReportedAndThePrintGoesOn) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  // A file where the settings' folder should be.
  testenv::WriteFileBytes(dir + "blocker", "x");
  settings.SetFolder(dir + "blocker/");
  const std::string pdf = dir + "unsaved.pdf";
  std::string boxText;
  AnswerPrintDialog(pdf, 2);
  qttest::OnNextModal([&](QWidget* dialog) {
    qttest::OnNextModal([&](QWidget* box) {
      boxText = qttest::DumpControlTree(box);
      if (auto* modal = qobject_cast<QDialog*>(box))
        modal->reject();
      else
        box->close();
    });
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(View(doc)->PrintChart(0), 1);
  EXPECT_NE(boxText.find("Failed to write printer settings file."), std::string::npos) << boxText;
  EXPECT_EQ(PdfInfoLine(pdf, "Pages"), "2");
}

TEST_F(ChartPrint, CommandsNeedAChartAndPrintTheWindowOrTheWholeChart) {
  // Both commands sit in the chart window's Charts > Print menu.
  const std::vector<CMenuItem> menu = BuildChartWindowMenu();
  auto charts = std::find_if(menu.begin(), menu.end(),
                             [](const CMenuItem& m) { return m.text == "&Charts"; });
  ASSERT_NE(charts, menu.end());
  auto print = std::find_if(charts->items.begin(), charts->items.end(),
                            [](const CMenuItem& m) { return m.text == "P&rint"; });
  ASSERT_NE(print, charts->items.end());
  ASSERT_EQ(print->items.size(), 2u);
  EXPECT_EQ(print->items[0].id, CZARNView::ID_PRINT_CHART_WINDOW);
  EXPECT_EQ(print->items[1].id, CZARNView::ID_PRINT_WHOLE_CHART);

  auto* empty = dynamic_cast<CZARNDoc*>(tmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(empty, nullptr);
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_FALSE(qttest::QueryCommand(frame, CZARNView::ID_PRINT_CHART_WINDOW).m_enabled);
  EXPECT_FALSE(qttest::QueryCommand(frame, CZARNView::ID_PRINT_WHOLE_CHART).m_enabled);
  EXPECT_EQ(View(empty)->PrintChart(0), 0);

  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  for (auto [id, name] : {std::pair{CZARNView::ID_PRINT_CHART_WINDOW, "window.pdf"},
                          std::pair{CZARNView::ID_PRINT_WHOLE_CHART, "whole.pdf"}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(qttest::QueryCommand(frame, id).m_enabled);
    AnswerPrintDialog(dir + name, 1);
    qttest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_TRUE(qttest::SendCommand(frame, id));
    EXPECT_EQ(PdfInfoLine(dir + name, "Pages"), "1");
  }
  const QImage window = RenderPage(dir + "window.pdf", 40);
  const QImage whole = RenderPage(dir + "whole.pdf", 40);
  ASSERT_EQ(window.size(), whole.size());
  EXPECT_GT(CountDifferences(window, whole, QRect(QPoint(0, 0), window.size() - QSize(1, 1))), 100);
}

namespace {

// The words of page 1 with their heights (points), as pdftotext reads them.
struct Word {
  std::string text;
  double height;
};
std::vector<Word> PdfWords(const std::string& pdf) {
  const std::string html = RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  std::vector<Word> words;
  size_t at = 0;
  while ((at = html.find("<word ", at)) != std::string::npos) {
    const size_t end = html.find("</word>", at);
    const size_t close = html.find('>', at);
    if (end == std::string::npos || close == std::string::npos) break;
    const std::string attrs = html.substr(at, close - at);
    auto value = [&](const std::string& key) {
      const size_t k = attrs.find(key + "=\"");
      return k == std::string::npos ? 0.0 : std::atof(attrs.c_str() + k + key.size() + 2);
    };
    words.push_back({html.substr(close + 1, end - close - 1), value("yMax") - value("yMin")});
    at = end;
  }
  return words;
}

// Open descriptors and resident memory (kB) of this process.
int OpenDescriptors() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}
long ResidentKb() {
  const std::string status = testenv::ReadFileBytes("/proc/self/status");
  const size_t at = status.find("VmRSS:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

}  // namespace

// AIS targets on paper: each beside its target with a label as large as the
// leg labels (not a point size scaled twice for the printer), and twenty
// prints leave no descriptor and no memory behind.
TEST_F(ChartPrint, TargetsPrintWithLabelsAtLegLabelSizeAndPrintsLeaveNothingBehind) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  tagChartPrintOptions* options = frame->GetPrintOptions();
  options->waypoints = options->routes = options->targets = 1;
  options->labelMode = 1;
  // Three targets beside the first points of the demo route.
  const CRoute* route = ProgramLists().routes.GetListItemAt(1);
  ASSERT_NE(route, nullptr);
  for (int i = 1; i <= 3 && i <= route->GetCount(); ++i) {
    const tagXY p = route->GetRouteWaypoint(i)->m_Waypoint.m_Position;
    frame->Model().Ais().Decode(
        aislines::PositionReport(366000000 + i, p.x + 0.00005, p.y + 0.00003, 45, 45, 6.0).c_str(),
        1);
  }
  ASSERT_EQ(frame->Model().Ais().GetNoTargets(), std::min(3, route->GetCount()));
  const std::string pdf = dir + "targets.pdf";
  ASSERT_EQ(Print(view, 1, pdf), 1);

  double legHeight = 0, targetHeight = 0;
  int targetLabels = 0;
  for (const Word& w : PdfWords(pdf)) {
    if (w.text == "NM" && legHeight == 0) legHeight = w.height;
    if (w.text.rfind("36600000", 0) == 0) {
      ++targetLabels;
      targetHeight = std::max(targetHeight, w.height);
    }
  }
  ASSERT_GT(legHeight, 0) << "no leg label on the page";
  EXPECT_EQ(targetLabels, frame->Model().Ais().GetNoTargets());
  EXPECT_LT(targetHeight, legHeight * 1.5);
  EXPECT_GT(targetHeight, legHeight * 0.6);
  const QImage page = RenderPage(pdf, 150);
  page.save(QString::fromStdString(qttest::OutputDir() + "chart-print-targets.png"));

  // Twenty more prints: the descriptors stay as they were, the memory
  // within what the allocator keeps for itself.
  ASSERT_EQ(Print(view, 1, pdf), 1);
  const int descriptors = OpenDescriptors();
  const long resident = ResidentKb();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Print(view, 1, pdf), 1);
  // None more: descriptors of the program's own that close meanwhile (a
  // finished helper process, a slow thread's pipe) may make it fewer.
  EXPECT_LE(OpenDescriptors(), descriptors);
  const long grown = ResidentKb() - resident;
  // AddressSanitizer keeps freed memory in quarantine (and finds leaks
  // itself at the end): the resident size says nothing there.
  if (!testenv::kAddressSanitizer) {
    EXPECT_LT(grown, 4096) << grown << " kB more after twenty prints";
  }
  std::printf("twenty prints: descriptors %d -> %d, resident memory %+ld kB\n", descriptors,
              OpenDescriptors(), grown);
}

// A layer added as one row of the chart window's layer table, and nothing
// else: drawn on screen in its place among the layers, kept in the kept
// picture (the next paint reuses it, a change of what it draws shows on the
// next paint, and the kept paint equals one drawn in full), and printed.
TEST_F(ChartPrint, ALayerAddedAsOneRowIsDrawnKeptAndPrinted) {
  CZARNDoc* doc = OpenDemo();
  ASSERT_NE(doc, nullptr);
  CZARNView* view = View(doc);
  CZARNView::SetKeepLayerPictures(true);
  const auto paint = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const auto paintInFull = [&] {
    CZARNView::SetKeepLayerPictures(false);
    const QImage image = paint();
    CZARNView::SetKeepLayerPictures(true);
    return image;
  };
  const CRect client = view->GetClientRect();
  tagXY mark;
  ASSERT_EQ(doc->ClientToGeo(CPoint(client.Width() / 2, client.Height() / 2), &mark, false), 1);
  ASSERT_EQ(Print(view, 1, dir + "row-without.pdf"), 1);
  const QImage without = paint();

  // A square at a position, larger on paper.
  int screenDraws = 0, printDraws = 0;
  CZARNView::ChartLayer row;
  row.name = "test marks";
  row.stratum = CZARNView::ChartLayer::Stratum::kUpper;
  row.draw = [&](const tagChartScene& scene, CDC* dc, int) {
    ++(dc->IsPrinting() ? printDraws : screenDraws);
    CPoint p;
    if (scene.document->GeoToClient(mark, &p, false) != 1) return 1;
    const int half = dc->IsPrinting() ? 60 : 6;
    dc->FillSolidRect(CRect(p.x - half, p.y - half, p.x + half, p.y + half), RGB(255, 0, 255));
    return 1;
  };
  std::vector<CZARNView::ChartLayer>& table = CZARNView::Layers();
  const auto firstMoving =
      std::find_if(table.begin(), table.end(), [](const CZARNView::ChartLayer& layer) {
        return layer.stratum == CZARNView::ChartLayer::Stratum::kMoving;
      });
  table.insert(firstMoving, row);
  struct Removed {
    ~Removed() {
      auto& t = CZARNView::Layers();
      t.erase(std::find_if(t.begin(), t.end(), [](const CZARNView::ChartLayer& layer) {
        return layer.name && std::string(layer.name) == "test marks";
      }));
    }
  } removed;

  // Drawn, in its place.
  const QImage with = paint();
  CPoint at;
  ASSERT_EQ(doc->GeoToClient(mark, &at, false), 1);
  EXPECT_NE(with.pixel(at.x, at.y), without.pixel(at.x, at.y));
  EXPECT_EQ(with.pixel(at.x + 30, at.y + 30), without.pixel(at.x + 30, at.y + 30));
  const std::vector<std::string>& names = view->GetDrawnLayers();
  const auto named = std::find(names.begin(), names.end(), "test marks");
  ASSERT_NE(named, names.end());
  EXPECT_LT(std::find(names.begin(), names.end(), "routes"), named);
  EXPECT_GT(std::find(names.begin(), names.end(), "ais targets"), named);

  // Kept: the next paint draws nothing anew.
  const int reuses = view->GetFrameReuses();
  const int draws = screenDraws;
  EXPECT_EQ(paint(), with);
  EXPECT_EQ(view->GetFrameReuses(), reuses + 1);
  EXPECT_GT(view->GetLayerPictureBuilds(), 0);
  // What it draws changed, seen on the next paint, which equals a paint
  // drawn in full.
  ASSERT_EQ(doc->ClientToGeo(CPoint(client.Width() / 3, client.Height() / 3), &mark, false), 1);
  const QImage moved = paint();
  EXPECT_GT(screenDraws, draws);
  EXPECT_NE(moved, with);
  EXPECT_EQ(moved, paintInFull());

  // Printed, on the chart only.
  ASSERT_EQ(Print(view, 1, dir + "row-with.pdf"), 1);
  EXPECT_GT(printDraws, 0);
  constexpr int kRender = 60;
  const QImage paperWithout = RenderPage(dir + "row-without.pdf", kRender);
  const QImage paperWith = RenderPage(dir + "row-with.pdf", kRender);
  ASSERT_FALSE(paperWithout.isNull());
  ASSERT_EQ(paperWithout.size(), paperWith.size());
  tagChartPageLayout l;
  ASSERT_TRUE(ComputeChartPageLayout(int(std::lround(210 / 25.4 * kDpi)),
                                     int(std::lround(297 / 25.4 * kDpi)), 210, 297, 1, &l));
  const double f = double(kRender) / kDpi;
  const QRect chart(QPoint(int(l.chart.left * f), int(l.chart.top * f)),
                    QPoint(int(l.chart.right * f), int(l.chart.bottom * f)));
  const QRect page(QPoint(0, 0), paperWith.size() - QSize(1, 1));
  int within = 0, outside = 0;
  for (int y = page.top(); y <= page.bottom(); ++y)
    for (int x = page.left(); x <= page.right(); ++x)
      if (paperWith.pixel(x, y) != paperWithout.pixel(x, y))
        ++(chart.contains(x, y) ? within : outside);
  EXPECT_GT(within, 4);
  EXPECT_EQ(outside, 0);
  qttest::SaveScreenshot(view, "chart-layer-added-as-a-row");
  paperWith.save(
      QString::fromStdString(qttest::OutputDir() + "chart-print-layer-added-as-a-row.png"));
}
