#pragma once
// A chart window for the window tests: an MDI main frame, one chart child
// frame with its tool bar and status bar, the chart document and view, and
// charts synthesized by the chart writer.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "chartframework/tests/ChartTestSupport.h"
#include "chartframework/ui/MapolinChildFrm.h"
#include "chartframework/ui/MapolinDoc.h"
#include "chartframework/ui/MapolinStatusBar.h"
#include "chartframework/ui/MapolinToolBar.h"
#include "chartframework/ui/MapolinView.h"
#include "platform/qt/DocTemplate.h"
#include "testsupport/qt/QtTestSupport.h"

namespace chartui {

// The main program's chart frame creates both bars.
class BarsChildFrm : public CMapolinChildFrm {
 public:
  void OnCreate() override {
    m_toolBar->Create(this);
    m_statusBar->Create(this);
  }
};

// A Mercator chart of w x h pixels (50 m each) with its catalogue record.
inline std::string WriteNumberedChart(const std::string& path, int w, int h,
                                      const std::string& number, int datum = 1) {
  chartwriter::ChartSpec spec = charttest::MercatorChart(w, h);
  chartwriter::CatalogueFacts facts;
  facts.number = number;
  facts.title = "Synthetic approaches";
  facts.datum = datum;
  facts.scale = 25000;
  spec.keys.push_back(
      chartwriter::AsciiKey(ChartCatalogueGeoKey, chartwriter::CatalogueRecord(facts)));
  chartwriter::WriteChart(path, spec);
  return path;
}

struct ChartWindow {
  std::unique_ptr<CMapolinMDIFrm> main;
  std::unique_ptr<CMultiDocTemplate> tmpl;
  CMapolinDoc* doc = nullptr;
  CMapolinView* view = nullptr;
  BarsChildFrm* child = nullptr;

  explicit ChartWindow(int w = 800, int h = 600) {
    main = std::make_unique<CMapolinMDIFrm>();
    main->setWindowTitle("Chart");
    main->resize(w, h);
    main->show();
    tmpl = CMultiDocTemplate::Create<CMapolinDoc, BarsChildFrm, CMapolinView>(1);
    tmpl->SetMainFrame(main.get());
    doc = dynamic_cast<CMapolinDoc*>(tmpl->OpenDocumentFile(nullptr));
    child = dynamic_cast<BarsChildFrm*>(main->MDIGetActive());
    view = child ? child->GetView() : nullptr;
    if (child) child->showMaximized();
    qttest::ProcessEvents(30);
  }
  ~ChartWindow() {
    tmpl->CloseAllDocuments();
    main.reset();
    tmpl.reset();
  }

  // Loads a chart of w x h and centres it on a chart pixel (settled by a paint).
  void Load(int w, int h, CPoint centre) {
    static int n = 0;
    std::string path = WriteNumberedChart(
        testenv::MakeDir("win" + std::to_string(++n)) + "CHART.tif", w, h, "NZ 5321");
    if (view->LoadChart(path) != 1) return;
    CentreOn(centre);
  }
  // Desired centre in scaled pixels, scroll bars in step, then a paint.
  void CentreOn(CPoint scaled) {
    doc->SetCentre(&scaled);
    view->UpdateScrollBars();
    Settle();
  }
  void Settle() {
    view->repaint();
    qttest::ProcessEvents(0);
  }
  CPoint Centre() {
    CPoint c;
    doc->GetCentre(&c);
    return c;
  }

  void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button = Qt::LeftButton) {
    Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove && button == Qt::NoButton) buttons = Qt::NoButton;
    QPointF local(p.x, p.y);
    QMouseEvent e(type, local, view->mapToGlobal(local),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  void Key(QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(view, &e);
  }
};

}  // namespace chartui
