// The chart manager dialog, the progress callbacks and the SDI chart frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "chartframework/ui/ChartProgress.h"
#include "chartframework/ui/ChartViewPane.h"
#include "chartframework/ui/GTIFFChartManagerDlg.h"
#include "chartframework/ui/MapolinResources.h"
#include "chartframework/ui/MapolinSDIFrm.h"
#include "chartframework/ui/tests/ChartUiSupport.h"
#include "controls/ProgressBar.h"
#include "foundation/ChartCatalogue.h"
#include "platform/qt/SessionEnd.h"

using namespace chartui;

namespace {

struct Catalogue {
  std::string path = testenv::MakeDir("cat") + "Folio.CAT";
  std::unique_ptr<CGTIFFChartCatalogue> catalogue =
      std::make_unique<CGTIFFChartCatalogue>(path, true);
  explicit Catalogue(std::vector<std::pair<std::string, std::string>> charts) {
    unsigned scale = 10000;
    for (auto& [number, title] : charts) {
      CGTIFFChartCatalogueEntry e;
      e.m_number = number;
      e.m_name = title;
      e.m_scale = scale;
      scale += 15000;
      catalogue->InsertEntry(e, false);
    }
  }
};

std::vector<std::string> Column(CListCtrl* list, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < list->GetItemCount(); ++r) out.push_back(list->GetItemText(r, col));
  return out;
}

const std::vector<std::pair<std::string, std::string>> kCharts = {
    {"10", "Harbour of Refuge"}, {"2", "approaches to the Firth"}, {"1A", "Entrance Channel"},
    {"BA 12", "Dover Strait"},   {"BA 3", "Bristol Channel"},      {"X1", "Outer Banks"}};

}  // namespace

TEST(ChartManagerDlg, ListsChartsSortedByColumn) {
  Catalogue cat(kCharts);
  CGTIFFChartManagerDlg dlg;
  dlg.SetCatalogue(cat.catalogue.get());
  ASSERT_TRUE(dlg.OnInitDialog());
  CChartManagerListCtrl* list = dlg.GetList();
  EXPECT_EQ(FindControl<CListCtrl>(&dlg, IDC_CHART_LIST), list);
  EXPECT_EQ(list->GetColumnHeading(0), "No.");
  EXPECT_EQ(list->GetColumnHeading(2), "Scale");
  EXPECT_EQ(Column(list, 0), std::vector<std::string>({"1A", "2", "10", "BA 3", "BA 12", "X1"}));
  EXPECT_EQ(list->GetSortArrowColumn(), 0);
  EXPECT_EQ(list->GetSortArrowDirection(), 1);
  auto* install = FindControl<QPushButton>(&dlg, IDC_INSTALL_CHARTS);
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install->text().toStdString(), "Install Charts");
  EXPECT_FALSE(install->isEnabled());
  EXPECT_FALSE(FindControl<QPushButton>(&dlg, IDOK)->isHidden());

  // The same heading twice reverses the order and the arrow.
  emit list->columnClicked(0);
  EXPECT_EQ(Column(list, 0), std::vector<std::string>({"X1", "BA 12", "BA 3", "10", "2", "1A"}));
  EXPECT_EQ(list->GetSortArrowDirection(), -1);
  // Another heading keeps the direction and moves the arrow.
  emit list->columnClicked(1);
  EXPECT_EQ(Column(list, 1).front(), "Outer Banks");
  EXPECT_EQ(Column(list, 1).back(), "approaches to the Firth");
  EXPECT_EQ(list->GetSortArrowColumn(), 1);
  emit list->columnClicked(1);
  EXPECT_EQ(Column(list, 1),
            std::vector<std::string>({"approaches to the Firth", "Bristol Channel", "Dover Strait",
                                      "Entrance Channel", "Harbour of Refuge", "Outer Banks"}));
  EXPECT_EQ(list->GetSortArrowDirection(), 1);

  dlg.resize(560, 300);
  dlg.show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  std::string shot = qttest::SaveScreenshot(&dlg, "chart_manager_sorted_by_title");
  EXPECT_FALSE(shot.empty());
  // The dump beside it shows the install button disabled.
  const std::string dump = qttest::DumpControlTree(&dlg);
  EXPECT_NE(dump.find(std::to_string(IDC_INSTALL_CHARTS) + " "), std::string::npos) << dump;
  EXPECT_NE(dump.find("text=\"Install Charts\" value=- enabled=0"), std::string::npos) << dump;
  std::printf("screenshot: %s\n", shot.c_str());
  dlg.hide();
}

TEST(ChartManagerDlg, SelectionSortOrderAndDoubleClick) {
  Catalogue cat(kCharts);
  int order = -2;  // title, descending
  CGTIFFChartManagerDlg dlg;
  dlg.SetCatalogue(cat.catalogue.get());
  dlg.SetSortOrder(&order);
  ASSERT_TRUE(dlg.OnInitDialog());
  CChartManagerListCtrl* list = dlg.GetList();
  EXPECT_EQ(Column(list, 1).front(), "Outer Banks");
  EXPECT_EQ(list->GetSortArrowColumn(), 1);
  EXPECT_EQ(dlg.GetSelectedChartNumber(), "X1");  // the first row starts selected

  emit list->clicked(2, 0);
  EXPECT_EQ(dlg.GetSelectedChartNumber(), list->GetItemText(2, 0));
  // A click beside the rows keeps the remembered row selected.
  emit list->clicked(-1, 0);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
  // The selection follows its chart when the list is sorted again.
  std::string chosen = dlg.GetSelectedChartNumber();
  emit list->columnClicked(0);
  EXPECT_EQ(dlg.GetSelectedChartNumber(), chosen);
  EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), chosen);

  // Double click: the sort order is stored and the dialog closes with OK.
  QTimer::singleShot(0, &dlg, [list] { emit list->doubleClicked(4, 0); });
  EXPECT_EQ(dlg.exec(), IDOK);
  EXPECT_EQ(order, -1);  // number column, still descending
  EXPECT_EQ(dlg.GetSelectedChartNumber(), "2");
}

TEST(ChartManagerDlg, DeleteRewritesACatalogueWhoseCrcChecks) {
  Catalogue cat(kCharts);
  CGTIFFChartManagerDlg dlg;
  dlg.SetCatalogue(cat.catalogue.get());
  ASSERT_TRUE(dlg.OnInitDialog());
  CChartManagerListCtrl* list = dlg.GetList();
  emit list->clicked(1, 0);  // "2"
  ASSERT_EQ(dlg.GetSelectedChartNumber(), "2");
  FindControl<QPushButton>(&dlg, IDC_DELETE_CHARTS)->click();
  EXPECT_EQ(Column(list, 0), std::vector<std::string>({"1A", "10", "BA 3", "BA 12", "X1"}));
  {
    CGTIFFChartCatalogue reread(cat.path, false);
    EXPECT_TRUE(reread.IsCRCValid());
    EXPECT_EQ(reread.GetEntryCount(), 5);
    EXPECT_FALSE(reread.FindChart("2", nullptr));
    EXPECT_TRUE(reread.FindChart("BA 12", nullptr));
  }
  // Deleting the last row moves the selection up to the new last row.
  emit list->clicked(4, 0);
  FindControl<QPushButton>(&dlg, IDC_DELETE_CHARTS)->click();
  EXPECT_EQ(dlg.GetSelectedChartNumber(), "BA 12");
  for (int i = 0; i < 4; ++i) FindControl<QPushButton>(&dlg, IDC_DELETE_CHARTS)->click();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(dlg.GetSelectedChartNumber(), "");
  EXPECT_TRUE(FindControl<QPushButton>(&dlg, IDOK)->isHidden());
  CGTIFFChartCatalogue empty(cat.path, false);
  EXPECT_TRUE(empty.IsCRCValid());
  EXPECT_EQ(empty.GetEntryCount(), 0);
}

TEST(ChartManagerDlg, WithoutRowsOnlyCancel) {
  CGTIFFChartManagerDlg dlg;  // no catalogue
  QTimer::singleShot(0, &dlg, [&dlg] {
    EXPECT_TRUE(FindControl<QPushButton>(&dlg, IDOK)->isHidden());
    FindControl<QPushButton>(&dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetSelectedChartNumber(), "");
}

TEST(ChartProgress, EachKindHasItsOwnWindow) {
  QWidget owner;
  EXPECT_EQ(GetChartProgressBar(&ChartCopyProgress), nullptr);
  EXPECT_EQ(ChartCopyProgress(nullptr, 0, 10, PROGRESS_START, nullptr), 1);
  EXPECT_EQ(TransformProgress("", 0, 4, PROGRESS_START, nullptr), 1);
  CModelessProgressBar* copy = GetChartProgressBar(&ChartCopyProgress);
  CModelessProgressBar* transform = GetChartProgressBar(&TransformProgress);
  ASSERT_TRUE(copy && transform);
  EXPECT_NE(copy, transform);
  EXPECT_TRUE(copy->isVisible());
  EXPECT_EQ(copy->GetText(), "Copying charts - please wait ...");
  EXPECT_EQ(transform->GetText(), "Transforming Charts - please wait ...");
  EXPECT_EQ(copy->GetMax(), 10.0);

  EXPECT_EQ(ChartCopyProgress("Chart 3 of 10", 3, 10, PROGRESS_STEP, nullptr), 1);
  EXPECT_EQ(copy->GetPos(), 3.0);
  EXPECT_EQ(copy->GetText(), "Chart 3 of 10");
  EXPECT_EQ(TransformProgress(nullptr, 2, 4, PROGRESS_STEP, nullptr), 1);
  EXPECT_EQ(transform->GetPos(), 2.0);

  EXPECT_EQ(ChartCopyProgress(nullptr, 0, 0, PROGRESS_END, nullptr), 1);
  EXPECT_EQ(GetChartProgressBar(&ChartCopyProgress), nullptr);
  EXPECT_EQ(GetChartProgressBar(&TransformProgress), transform);
  EXPECT_EQ(TransformProgress(nullptr, 0, 0, enumProgressMode(7), nullptr), 1);
  EXPECT_EQ(GetChartProgressBar(&TransformProgress), nullptr);
  // A step without a start and a second end do nothing.
  EXPECT_EQ(ChartInstallProgress(nullptr, 1, 2, PROGRESS_STEP, nullptr), 1);
  EXPECT_EQ(ChartInstallProgress(nullptr, 0, 0, PROGRESS_END, nullptr), 1);
  EXPECT_EQ(BuildTransformListProgress(nullptr, 0, 3, PROGRESS_START, nullptr), 1);
  EXPECT_EQ(GetChartProgressBar(&BuildTransformListProgress)->GetText(),
            "Building Transform List - please wait ...");
  EXPECT_EQ(BuildTransformListProgress(nullptr, 0, 0, PROGRESS_END, nullptr), 1);
}

// Every kind's window can be cancelled, by its Cancel button, by Escape or
// by the end of the session: from then on each step says so (0) and leaves
// the window saying it is cancelling; the next start is a fresh window.
TEST(ChartProgress, EveryWindowCancelsByItsButtonEscapeOrTheSessionsEnd) {
  const struct {
    const char* name;
    ChartProgressFunction progress;
  } kinds[] = {{"copy", &ChartCopyProgress},
               {"transform list", &BuildTransformListProgress},
               {"transform", &TransformProgress},
               {"install", &ChartInstallProgress}};
  const struct {
    const char* how;
    std::function<void(CModelessProgressBar*)> cancel;
  } ways[] = {
      {"Cancel button",
       [](CModelessProgressBar* bar) {
         QPushButton* button = bar->GetCancelButton();
         ASSERT_NE(button, nullptr);
         ASSERT_TRUE(button->isVisible());
         ASSERT_TRUE(button->isEnabled());
         qttest::ClickWithMouse(button);
       }},
      {"Escape",
       [](CModelessProgressBar* bar) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(bar, &escape);
       }},
      {"session end", [](CModelessProgressBar*) { CSessionEndTask::CancelAll(); }},
  };
  for (const auto& kind : kinds) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.how);
      EXPECT_EQ(CSessionEndTask::Running(), 0);
      ASSERT_EQ(kind.progress("Working .. ", 0, 5, PROGRESS_START, nullptr), 1);
      CModelessProgressBar* bar = GetChartProgressBar(kind.progress);
      ASSERT_NE(bar, nullptr);
      // While the window is up, a session end has a task to cancel.
      EXPECT_EQ(CSessionEndTask::Running(), 1);
      EXPECT_EQ(kind.progress("Chart 1 ..", 1, 5, PROGRESS_STEP, nullptr), 1);
      way.cancel(bar);
      EXPECT_TRUE(bar->IsCancelled());
      const std::string cancelling = bar->GetText();
      EXPECT_NE(cancelling, "Chart 1 ..");
      EXPECT_EQ(kind.progress("Chart 2 ..", 2, 5, PROGRESS_STEP, nullptr), 0);
      EXPECT_EQ(kind.progress("Chart 3 ..", 3, 5, PROGRESS_STEP, nullptr), 0);
      EXPECT_EQ(bar->GetText(), cancelling);
      EXPECT_EQ(bar->GetPos(), 1.0);
      EXPECT_EQ(kind.progress(nullptr, 1, 5, PROGRESS_END, nullptr), 1);
      EXPECT_EQ(GetChartProgressBar(kind.progress), nullptr);
      EXPECT_EQ(CSessionEndTask::Running(), 0);
    }
    // A new run is not cancelled by the last one.
    ASSERT_EQ(kind.progress(nullptr, 0, 2, PROGRESS_START, nullptr), 1);
    EXPECT_EQ(kind.progress(nullptr, 1, 2, PROGRESS_STEP, nullptr), 1);
    EXPECT_EQ(kind.progress(nullptr, 2, 2, PROGRESS_END, nullptr), 1);
  }
}

TEST(MapolinSDIFrm, TitleAndSizeBox) {
  CMapolinSDIFrm frame;
  auto* doc = new CMapolinDoc;
  doc->m_bAutoDelete = false;
  auto* view = new CMapolinView;
  frame.Attach(doc, view);
  frame.resize(700, 500);
  frame.show();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_EQ(frame.GetWindowText(), "--- No chart selected ---");
  EXPECT_EQ(view->MultiDocView(), 0);
  EXPECT_EQ(view->GetStatusBar(), frame.GetMapolinStatusBar());
  std::string path = WriteNumberedChart(testenv::MakeDir("sdi") + "S.tif", 2000, 1500, "NZ 77");
  ASSERT_EQ(view->LoadChart(path), 1);
  EXPECT_EQ(frame.GetWindowText(), "Number: NZ 77   Title: Synthetic approaches");
  // The tool bar routes to the view.
  frame.UpdateCommandUI();
  QAction* zoomIn = frame.GetMapolinToolBar()->GetButtonAction(ID_GTIFF_CHART_ZOOM_IN);
  ASSERT_NE(zoomIn, nullptr);
  EXPECT_TRUE(zoomIn->isEnabled());
  zoomIn->trigger();
  EXPECT_EQ(doc->GetZoomLevel(), ZOOM_LEVEL_8);
  EXPECT_TRUE(frame.GetScrollBar(8)->isVisible());
  EXPECT_TRUE(frame.GetPane()->IsSizeGrip());
  frame.showMaximized();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_FALSE(frame.GetPane()->IsSizeGrip());
  frame.showNormal();
  ASSERT_TRUE(qttest::DeliverPostedEvents());
  EXPECT_TRUE(frame.GetPane()->IsSizeGrip());
  doc->RemoveView(view);
  delete doc;
}

// Opening a chart: a usable catalogue offers the chart manager, whose
// double click loads the chart by number; a catalogue whose checksum failed
// offers the file dialog instead.
TEST(MapolinView, OpenChartUsesTheManagerOnlyWithAUsableCatalogue) {
  std::string dir = testenv::MakeDir("open");
  auto catalogue = std::make_unique<CGTIFFChartCatalogue>(dir + "Folio.CAT", true);
  for (const char* number : {"31", "5"}) {
    CGTIFFChartCatalogueEntry e;
    e.m_number = number;
    e.m_name = std::string("Chart ") + number;
    catalogue->InsertEntry(e, false);
    std::string path;
    ASSERT_EQ(GetCatalogueChartFile(catalogue.get(), number, &path), 1);
    std::filesystem::create_directories(path.substr(0, path.find_last_of('/')));
    WriteNumberedChart(path, 300, 200, number);
  }
  ASSERT_TRUE(catalogue->IsUsable());
  ChartWindow win;
  win.doc->SetpChartCatalogue(catalogue.get());
  std::string seen;
  QTimer::singleShot(50, [&seen] {
    auto* dlg = qobject_cast<CGTIFFChartManagerDlg*>(QApplication::activeModalWidget());
    seen = dlg ? "manager" : "other";
    if (dlg)
      emit dlg->GetList()->doubleClicked(1, 0);  // rows "5", "31"
    else if (QWidget* w = QApplication::activeModalWidget())
      w->close();
  });
  win.view->OnOpenMapolinChart();
  EXPECT_EQ(seen, "manager");
  ASSERT_TRUE(win.doc->IsValidChartLoaded());
  EXPECT_EQ(win.doc->GetNumber(), "31");
  EXPECT_EQ(win.child->GetWindowText(), "CMapolinChildFrm::SetWindowText() TBA");

  // Spoil the trailer: the catalogue still reads but is not usable.
  catalogue.reset();
  {
    std::FILE* f = std::fopen((dir + "Folio.CAT").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, -1, SEEK_END);
    std::fputc(0x5A ^ std::fgetc(f), f);
    std::fclose(f);
  }
  catalogue = std::make_unique<CGTIFFChartCatalogue>(dir + "Folio.CAT", false);
  ASSERT_FALSE(catalogue->IsUsable());
  win.doc->SetpChartCatalogue(catalogue.get());
  seen.clear();
  QTimer::singleShot(50, [&seen] {
    QWidget* w = QApplication::activeModalWidget();
    seen = w ? w->metaObject()->className() : "none";
    if (w) w->close();
  });
  win.view->OnOpenMapolinChart();
  EXPECT_EQ(seen, "QFileDialog");
  EXPECT_EQ(win.doc->GetNumber(), "31");
}
