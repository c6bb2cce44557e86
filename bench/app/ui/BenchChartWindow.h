#pragma once
// The program's chart window for the benchmarks: the start-up globals, a
// main frame and one chart window shown offscreen at a fixed view size, the
// chart loaded, at zoom 9 and centred. Made once per benchmark program.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "bench/BenchSupport.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "platform/qt/DocTemplate.h"
#include "resources/CalvoroClient.h"
#include "resources/ui/CalvoroPictures.h"

namespace benchwindow {

// The processor seconds of the whole process, all its threads.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Window {
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMainFrame* frame = nullptr;
  CZARNDoc* doc = nullptr;
  CZARNView* view = nullptr;
};

// Opens the chart at `chartPath` (chartWidth x chartHeight pixels) in a view of
// viewWidth x viewHeight; ends the program when the chart does not load.
inline Window* OpenChartWindow(const std::string& chartPath, int chartWidth, int chartHeight,
                               int viewWidth, int viewHeight) {
  auto* win = new Window;
  tagStartupFactories factories;
  factories.makeClient = [] { return new Quorvane::Calvoro::CCalvoroClient(); };
  CreateStartupGlobals(factories);
  InstallBrandingResources(g_pClient);
  win->frame = new CMainFrame();
  win->frame->OnCreate();
  win->tmpl = MakeChartTemplate(*win->frame);
  win->tmpl->SetMainFrame(win->frame);
  win->frame->SetChartTemplate(win->tmpl.get());
  win->doc = dynamic_cast<CZARNDoc*>(win->tmpl->OpenDocumentFile(nullptr));
  auto* child = dynamic_cast<CChildFrame*>(win->frame->MDIGetActive());
  win->view = win->doc->GetChartView();
  win->frame->resize(viewWidth + 200, viewHeight + 200);
  win->frame->show();
  child->showNormal();
  child->resize(viewWidth + 100, viewHeight + 100);
  QCoreApplication::processEvents();
  if (win->view->LoadChart(chartPath) != 1) {
    std::fprintf(stderr, "cannot load %s\n", chartPath.c_str());
    std::exit(1);
  }
  win->view->setFixedSize(viewWidth, viewHeight);
  win->doc->Zoom(ZOOM_LEVEL_9);
  CPoint centre(chartWidth / 2, chartHeight / 2);
  win->doc->SetCentre(&centre);
  QCoreApplication::processEvents();
  return win;
}

// The benchmark program's main: writes a chartWidth x chartHeight Mercator
// test chart (pixels of pixelMetres) into a fresh folder named after
// `name`, sets *chartPath to it, runs the benchmarks offscreen and removes
// the chart again.
inline int RunWithChart(int argc, char** argv, const char* name, std::string* chartPath,
                        int chartWidth, int chartHeight, double pixelMetres = charttest::kPixel) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Of static storage, so that the folder goes on std::exit too.
  static benchsupport::TempFolder folder;
  if (!folder.Make(name)) return 1;
  *chartPath = folder.Path() + "/CHART.tif";
  chartwriter::ChartSpec spec = charttest::MercatorChart(chartWidth, chartHeight);
  if (pixelMetres != charttest::kPixel) {
    // The same projection and origin with smaller (or larger) pixels: the
    // pixel scale and the outline's positions follow.
    const double k = pixelMetres / charttest::kPixel;
    spec.pixelScale = {pixelMetres, pixelMetres, 0};
    spec.keys.resize(spec.keys.size() - 2);  // the outline, added last
    std::vector<chartwriter::Vertex> outline;
    for (auto [px, py] : {std::pair{0, 0},
                          {chartWidth - 1, 0},
                          {chartWidth - 1, chartHeight - 1},
                          {0, chartHeight - 1}}) {
      const tagXY g = charttest::MercatorGeoOfPixel(px * k, py * k);
      outline.push_back({double(px), double(py), g.x, g.y});
    }
    chartwriter::AddBoundary(spec, outline);
  }
  spec.compression = 32773;
  spec.rowsPerStrip = 64;
  spec.pixel = [](int x, int y) { return uint32_t((x / 40 + y / 40) % 256); };
  if (!chartwriter::WriteChart(*chartPath, spec)) {
    std::fprintf(stderr, "cannot write %s\n", chartPath->c_str());
    return 1;
  }
  {
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  folder.Remove();
  return 0;
}

}  // namespace benchwindow
