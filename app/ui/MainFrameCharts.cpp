// The main frame's dealings with its chart windows.
#include <QMdiArea>

#include "app/ui/ChartWindow.h"
#include "app/ui/MainFrame.h"
#include "platform/qt/DocTemplate.h"

// Collects the chart documents from the chart template and passes redraws, vessel following and
// the number of a loaded chart between the chart windows, the frame and the model.
CChildFrame* CMainFrame::GetActiveChartFrame() const {
  return dynamic_cast<CChildFrame*>(MDIGetActive());
}

// Documents of another class are left out, and without a template the list is empty, so callers
// can loop over it unchecked.
std::vector<CZARNDoc*> CMainFrame::GetChartDocuments() const {
  std::vector<CZARNDoc*> documents;
  if (!m_chartTemplate) return documents;
  for (CDocument* document : m_chartTemplate->GetDocuments())
    if (auto* chart = dynamic_cast<CZARNDoc*>(document)) documents.push_back(chart);
  return documents;
}

// Null when there is no frame or it is of another class, so callers test the result.
CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(CMDIFrameWnd::Instance()); }

void UpdateAllChartViews() {
  auto* frame = GetMainFrame();
  if (!frame) return;
  for (CZARNDoc* doc : frame->GetChartDocuments())
    for (CView* view : doc->GetViews())
      if (auto* chartView = dynamic_cast<CZARNView*>(view)) chartView->UpdateDisplay(true);
}

void RequestAllChartViewsRedraw() {
  if (auto* frame = GetMainFrame()) frame->RequestChartRedraw();
}

void CMainFrame::FollowVesselInChartWindows() {
  // A document that could not change its chart does not keep the others
  // from following the vessel.
  for (CZARNDoc* doc : GetChartDocuments()) {
    // The chart is chosen first, so that the next step works on the chart the document then holds.
    doc->AutoSelectChart(&m_model.Vessel());
    doc->KeepVesselOnScreen(&m_model.Vessel());
  }
}

// With several windows open, the chart loaded last sets the number.
void CMainFrame::OnChartLoaded(const std::string& number) {
  m_model.m_strCurrentChartNumber = number;
}
