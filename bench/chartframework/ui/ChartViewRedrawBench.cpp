// Redrawing through the real chart view: a 1920 x 1080 chart view (document,
// view, frame with scroll bars and bars, offscreen Qt platform) showing a
// 10000 x 7000 8-bit chart. Measured per redraw: after a pan of 5 pixels,
// after a zoom step (in and out in turn), and a redraw with nothing changed
// for comparison. Each iteration paints the window once, synchronously.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "chartframework/tests/ChartTestSupport.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinView.h"
#include "platform/qt/DocTemplate.h"

namespace {

using benchsupport::Sized;

// A short run (ZARN_BENCH_SMOKE) shows a small chart in a small view.
const int kChartWidth = Sized(10000, 400);
const int kChartHeight = Sized(7000, 300);
const int kViewWidth = Sized(1920, 160);
const int kViewHeight = Sized(1080, 120);

std::string g_chartPath;
// Made in main; of static storage so that it goes on std::exit too.
benchsupport::TempFolder g_folder;

struct Window {
  std::unique_ptr<CMapolinMDIFrm> main;
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMapolinDoc* doc = nullptr;
  CMapolinView* view = nullptr;
};

Window& TheWindow() {
  static Window* w = [] {
    auto* win = new Window;
    win->main = std::make_unique<CMapolinMDIFrm>();
    win->tmpl = CMultiDocTemplate::Create<CMapolinDoc, CMapolinChildFrm, CMapolinView>(1);
    win->tmpl->SetMainFrame(win->main.get());
    win->doc = dynamic_cast<CMapolinDoc*>(win->tmpl->OpenDocumentFile(nullptr));
    auto* child = dynamic_cast<CMapolinChildFrm*>(win->main->MDIGetActive());
    win->view = child->GetView();
    win->main->resize(kViewWidth + 200, kViewHeight + 200);
    win->main->show();
    child->showMaximized();
    QCoreApplication::processEvents();
    // The view itself at exactly the window size of the measurement.
    child->showNormal();
    child->resize(kViewWidth + 200, kViewHeight + 200);
    QCoreApplication::processEvents();
    if (win->view->LoadChart(g_chartPath) != 1) {
      std::fprintf(stderr, "cannot load %s\n", g_chartPath.c_str());
      std::exit(1);
    }
    win->view->setFixedSize(kViewWidth, kViewHeight);
    QCoreApplication::processEvents();
    return win;
  }();
  return *w;
}

void CentreAt(Window& w, CPoint scaled) {
  w.doc->SetCentre(&scaled);
  w.view->UpdateScrollBars();
  w.view->repaint();
}

void BM_ViewRedrawUnchanged(benchmark::State& state) {
  Window& w = TheWindow();
  w.doc->Zoom(ZOOM_LEVEL_9);
  CentreAt(w, {kChartWidth / 2, kChartHeight / 2});
  for (auto _ : state) w.view->repaint();
  state.counters["width"] = w.view->width();
  state.counters["height"] = w.view->height();
  state.counters["visible"] = w.view->isVisible();
}

void BM_ViewRedrawAfterPan5(benchmark::State& state) {
  Window& w = TheWindow();
  w.doc->Zoom(enumZoomLevel(state.range(0)));
  CPoint c(w.doc->GetScaledSize().cx / 2, w.doc->GetScaledSize().cy / 2);
  CentreAt(w, c);
  int step = 5;
  for (auto _ : state) {
    // As a drag by 5 window pixels does it.
    c.x += step;
    step = -step;
    w.doc->SetCentre(&c);
    w.view->UpdateDisplay();
    w.view->repaint();
  }
}

void BM_ViewRedrawAfterZoomStep(benchmark::State& state) {
  Window& w = TheWindow();
  w.doc->Zoom(ZOOM_LEVEL_9);
  CentreAt(w, {kChartWidth / 2, kChartHeight / 2});
  bool in = true;
  for (auto _ : state) {
    if (in)
      w.view->OnZoomIn();
    else
      w.view->OnZoomOut();
    in = !in;
    w.view->repaint();
  }
}

BENCHMARK(BM_ViewRedrawUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRedrawAfterPan5)->Arg(9)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRedrawAfterZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!g_folder.Make("zarn-view-bench")) return 1;
  g_chartPath = g_folder.Path() + "/BIGCHART.tif";
  chartwriter::ChartSpec spec = charttest::MercatorChart(kChartWidth, kChartHeight);
  spec.compression = 32773;  // PackBits
  spec.rowsPerStrip = 64;
  spec.pixel = [](int x, int y) { return uint32_t((x / 40 + y / 40) % 256); };
  if (!chartwriter::WriteChart(g_chartPath, spec)) {
    std::fprintf(stderr, "cannot write %s\n", g_chartPath.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
