#include "app/ui/WreckCommands.h"

#include <QDockWidget>
#include <algorithm>
#include <ctime>

#include "app/FrameBars.h"
#include "app/model/ProgramModel.h"
#include "app/ui/ChartTools.h"
#include "app/ui/ChartViewHost.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandHost.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "app/ui/tools/ChartTool.h"
#include "controls/MyPropertySheet.h"
#include "foundation/AppInfo.h"
#include "foundation/ProgramOptions.h"
#include "foundation/TextHelpers.h"
#include "navigation/objects/Vessel.h"
#include "platform/core/DialogIds.h"
#include "platform/core/EventLog.h"
#include "platform/core/FileIO.h"
#include "platform/core/Folders.h"
#include "platform/core/Text.h"
#include "widgets/ExtToolBar.h"
#include "wrecks/WreckList.h"
#include "wrecks/ui/LoadWrecks.h"
#include "wrecks/ui/WreckPlotDlg.h"
#include "wrecks/ui/WreckPrintDlg.h"
#include "wrecks/ui/WreckPropertyPages.h"
#include "wrecks/ui/WreckReportDlg.h"
#include "wrecks/ui/WreckSearchDlg.h"

namespace {

constexpr const char* kDialogBarName = "WreckDialogBar";

bool IsSameWreck(const CWreck& a, const CWreck& b) {
  return a.GetObjectID() == b.GetObjectID() && a.GetWreckFlag() == b.GetWreckFlag();
}

// The demo wreck database that comes with the program's data, copied into
// the wrecks data folder while that holds no database, so that a first
// start has wrecks to search.
void InstallDemoWrecks() {
  const std::string folder = GetWrecksDataFolder();
  if (!CWreckList::FindFiles(folder + "*.WRK").empty()) return;
  const std::string demo = text::FindFileNoCase(folders::InstalledDataFolder() + "demo/", "Wrecks");
  if (demo.empty()) return;
  for (const char* extension : {"WRK", "WKU"}) {
    for (const std::string& from :
         CWreckList::FindFiles(folders::WithSlash(demo) + "*." + extension)) {
      std::vector<uint8_t> bytes;
      std::string error;
      const std::string to = folder + GetPathFileName(from);
      if (!ReadWholeFile(from, &bytes) || !SaveFileAtomic(to, bytes, &error))
        ReportEventLog(EVENTLOG_ERROR_TYPE, 0, 0,
                       "Demo wreck file " + to + " not copied: " + error);
    }
  }
}

}  // namespace

tagXY WreckCentrePosition(const CWreck& wreck) {
  if (wreck.GetWgs84Flag()) return wreck.GetWgs84Position();
  const tagXY& charted = wreck.GetGeog();
  return charted.x != 0.0 || charted.y != 0.0 ? charted : wreck.GetWgs84Position();
}

CWreckCommands::CWreckCommands(CCommandHost* host)
    : QObject(host->Window()), m_host(host), m_frame(host->Window()) {
  setObjectName("WreckCommands");
  m_currentWreck.Clear();
  Register();
  m_host->StartUpHooks().wrecks = [this] { return StartUp(); };
}

CWreckCommands::~CWreckCommands() {
  // The pages may outlive the wreck they show by a moment of the frame's
  // destruction.
  if (m_pDialogBar)
    for (CWreckPage* page : m_pages)
      if (page) page->SetData(nullptr);
}

CWreckCommands* CWreckCommands::Of(const QObject* window) {
  return window ? window->findChild<CWreckCommands*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

std::vector<CMenuItem> CWreckCommands::WreckMenuItems() {
  return {
      CMenuItem(ID_WRECKS_SHOW, "&Show"),
      CMenuItem(ID_WRECKS_DIALOG_BAR, "&Dialog Bar"),
      CMenuItem(),
      CMenuItem(0, "&Find",
                {CMenuItem(ID_WRECKS_FIND_BY_POSITION, "By &Position..."),
                 CMenuItem(ID_WRECKS_FIND_BY_NAME, "By &Name..."),
                 CMenuItem(ID_WRECKS_FIND_BY_DATE, "By &Date...")}),
      CMenuItem(ID_WRECKS_VIEW_SELECTED, "&View Selected Wrecks..."),
      CMenuItem(),
      CMenuItem(ID_WRECKS_ICON, "&Icon..."),
      CMenuItem(ID_WRECKS_REPORT, "&Report..."),
  };
}

CWreckList* CWreckCommands::Found() const { return &m_host->Model().WrecksShown(); }

void CWreckCommands::Register() {
  CCommandRegistrar& frame = *m_host;
  for (uint32_t id : {ID_WRECKS_SHOW, ID_WRECKBAR_SHOW}) {
    frame.RegisterCommand(id, [this] { OnShow(); });
    frame.RegisterCommandUpdate(id, [this](CCmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(Found()->GetDisplay());
    });
  }
  for (uint32_t id :
       {ID_WRECKS_DIALOG_BAR, ID_WRECKBAR_SHOW_DIALOG_BAR, ID_WRECKBAR_HIDE_DIALOG_BAR}) {
    frame.RegisterCommand(id, [this] { OnDialogBar(); });
    frame.RegisterCommandUpdate(id, [this](CCmdUI& ui) {
      ui.Enable(!Found()->IsLoading() && Found()->GetSize() > 0);
      ui.SetCheck(IsDialogBarVisible());
    });
  }
  const std::pair<uint32_t, void (CWreckCommands::*)()> commands[] = {
      {ID_WRECKS_FIND_BY_POSITION, &CWreckCommands::OnFindByPosition},
      {ID_WRECKS_FIND_BY_NAME, &CWreckCommands::OnFindByName},
      {ID_WRECKBAR_FIND_BY_NAME, &CWreckCommands::OnFindByName},
      {ID_WRECKS_FIND_BY_DATE, &CWreckCommands::OnFindByDate},
      {ID_WRECKS_VIEW_SELECTED, &CWreckCommands::OnViewSelected},
      {ID_WRECKBAR_VIEW_SELECTED, &CWreckCommands::OnViewSelected},
      {ID_WRECKS_ICON, &CWreckCommands::OnIcon},
      {ID_WRECKBAR_ICON, &CWreckCommands::OnIcon},
      {ID_WRECKS_REPORT, &CWreckCommands::OnReport},
      {ID_WRECKBAR_REPORT, &CWreckCommands::OnReport},
      {ID_WRECKBAR_SELECT_BY_AREA, &CWreckCommands::OnSelectByArea},
  };
  for (const auto& [id, fn] : commands) {
    frame.RegisterCommand(id, [this, fn = fn] { (this->*fn)(); });
    frame.RegisterCommandUpdate(id, [](CCmdUI& ui) { ui.Enable(true); });
  }
}

// ---------------------------------------------------------------------------
// Start-up

int CWreckCommands::StartUp() {
  int result = 1;
  CWreckList* database = &m_host->Model().Wrecks();
  CWreckList* found = Found();
  // The loader picks the newest monthly database itself; the list is named
  // after this month.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  database->SetDate(local.tm_mon + 1, local.tm_year + 1900);
  InstallDemoWrecks();
  // The notice about the wreck data comes first: the data is loaded only
  // after Accept (Decline leaves the wrecks out of this run).
  {
    CWreckSplash splash(m_frame);
    if (splash.DoModal() != IDOK) return result;
  }
  CLoadWrecks loader(m_frame);
  loader.SetData(database, found);
  if (loader.DoModal() == IDOK) {
    if (found->GetSize() > kMaxWrecksShown) found->RemoveAll();
    if (found->GetSize() > 0) {
      m_currentWreck = found->GetAt(0);
      m_nCurrentWreck = 0;
    } else {
      m_nCurrentWreck = -1;
      m_currentWreck.Clear();
    }
    BuildDialogBar();
    UpdateWreckPages();
    if (m_pDialogBar) m_pDialogBar->hide();
    if (g_ProgramOptions.bDisplayWrecksToolbar && !m_host->GetToolBar(TOOLBAR_WRECKS)) {
      const tagFrameToolBarDef& def = FrameToolBarDef(TOOLBAR_WRECKS);
      const int resource =
          g_ProgramOptions.bSmallToolbarIcons ? def.smallResource : def.largeResource;
      if (!m_host->CreateToolBar(resource, TOOLBAR_WRECKS)) result = -10;
    }
    if (CExtToolBar* bar = m_host->GetToolBar(TOOLBAR_WRECKS)) {
      bar->setAllowedAreas(Qt::AllToolBarAreas);
      bar->ShowButton(ID_WRECKBAR_SHOW_DIALOG_BAR, false);
      bar->ShowButton(ID_WRECKBAR_HIDE_DIALOG_BAR, false);
    }
  }
  return result;
}

void CWreckCommands::BuildDialogBar() {
  if (m_pDialogBar) return;
  auto* bar = new CTabDialogBar("Wrecks", m_frame);
  bar->setObjectName(kDialogBarName);
  m_pages = {new CWreckGeneralPP, new CWreckPositionPP, new CWreckSeabedPP,
             new CWreckSurveyPP,  new CWreckHistoryPP,  new CWreckChartingPP};
  const char* captions[] = {"General", "Position", "Seabed", "Survey", "History", "Charting"};
  for (size_t i = 0; i < m_pages.size(); ++i) {
    m_pages[i]->SetData(&m_currentWreck);
    bar->AddDialog(captions[i], m_pages[i], m_pages[i]->GetTemplateId());
  }
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  m_frame->addDockWidget(Qt::RightDockWidgetArea, bar);
  m_pDialogBar = bar;
}

// ---------------------------------------------------------------------------
// Frame operations

bool CWreckCommands::IsDialogBarVisible() const {
  return m_pDialogBar && !m_pDialogBar->isHidden();
}

void CWreckCommands::SelectWreck(int index) {
  CWreckList* found = Found();
  if (index < 0 || index >= found->GetSize()) return;
  m_nCurrentWreck = index;
  m_currentWreck = found->GetAt(index);
  UpdateWreckPages();
}

void CWreckCommands::UpdateWreckBars() {
  CWreckList* found = Found();
  CExtToolBar* bar = m_host->GetToolBar(TOOLBAR_WRECKS);
  bool showButton = false, hideButton = false;
  if (found->GetSize() == 0 || !found->GetDisplay()) {
    if (m_pDialogBar) m_pDialogBar->hide();
  } else if (IsDialogBarVisible()) {
    hideButton = true;
  } else {
    showButton = true;
  }
  if (bar) {
    bar->ShowButton(ID_WRECKBAR_SHOW_DIALOG_BAR, showButton);
    bar->ShowButton(ID_WRECKBAR_HIDE_DIALOG_BAR, hideButton);
  }
  m_host->ArrangeToolBars();
}

void CWreckCommands::UpdateWreckPages() {
  for (CWreckPage* page : m_pages)
    if (page) page->UpdateDisplay();
}

// ---------------------------------------------------------------------------
// Commands

void CWreckCommands::OnShow() {
  CWreckList* found = Found();
  if (found->GetDisplay()) {
    found->SetDisplay(false);
    if (m_pDialogBar) m_pDialogBar->hide();
  } else {
    found->SetDisplay(true);
  }
  UpdateWreckBars();
  m_host->RedrawAllChartViews();
}

void CWreckCommands::OnDialogBar() {
  if (m_pDialogBar && Found()->GetSize() > 0) m_pDialogBar->setVisible(m_pDialogBar->isHidden());
  UpdateWreckBars();
}

void CWreckCommands::AfterSearch(bool centre) {
  CWreckList* found = Found();
  found->SetDisplay(true);
  if (centre) CentreActiveView(tagXY{found->GetLongitude(), found->GetLatitude()});
  if (found->GetSize() > 0) {
    m_nCurrentWreck = 0;
    m_currentWreck = found->GetAt(0);
    UpdateWreckPages();
  } else {
    m_nCurrentWreck = -1;
    m_currentWreck.Clear();
    UpdateWreckPages();
    if (m_pDialogBar) m_pDialogBar->hide();
  }
  UpdateWreckBars();
  m_host->RedrawAllChartViews();
}

// The middle of the part of the chart the window shows: the window's middle,
// or, zoomed out until the chart is smaller than its window, the middle of
// the chart's picture in it (never a point beside the chart).
bool ShownChartMiddle(CZARNDoc* doc, tagXY* position) {
  if (!doc || !position || !doc->IsValidChartLoaded()) return false;
  // The picture's corners in the window (the answer only says whether the
  // point lies in the window).
  CPoint topLeft, bottomRight;
  doc->ChartToClientPixel(CPoint(0, 0), &topLeft, false);
  doc->ChartToClientPixel(CPoint(doc->GetSize().cx, doc->GetSize().cy), &bottomRight, false);
  const CRect client = doc->GetClientRect();
  const CRect shown(std::max(client.left, topLeft.x), std::max(client.top, topLeft.y),
                    std::min(client.right, bottomRight.x), std::min(client.bottom, bottomRight.y));
  if (shown.Width() <= 0 || shown.Height() <= 0) return ToolStartPosition(doc, position);
  const CPoint middle((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
  // Back to the chart's own pixels along the same mapping (the picture's
  // corners), so the point is the one drawn there.
  const CSize size = doc->GetSize();
  const CPoint pixel(int(int64_t(middle.x - topLeft.x) * size.cx / (bottomRight.x - topLeft.x)),
                     int(int64_t(middle.y - topLeft.y) * size.cy / (bottomRight.y - topLeft.y)));
  return doc->ChartToGeo(pixel, position, false) == 1;
}

void CWreckCommands::OnFindByPosition() {
  CWreckSearchByPositionDlg dlg(m_frame);
  dlg.SetData(&m_host->Model().Wrecks(), Found());
  // The search starts where the user is: at the vessel when it has a
  // position, else at the middle of the chart window.
  const CVessel* vessel = &m_host->Model().Vessel();
  tagXY start;
  if (vessel->IsActive() && HasValue(vessel->GetPosition())) {
    dlg.SetStartPosition(vessel->GetPosition());
  } else if (CChildFrame* child = m_host->GetActiveChartFrame();
             child && ShownChartMiddle(child->GetChartDocument(), &start)) {
    dlg.SetStartPosition(start);
  }
  if (dlg.DoModal() == IDOK)
    AfterSearch(true);
  else
    m_host->RedrawAllChartViews();  // the earlier selection, put back by Cancel
}

void CWreckCommands::OnFindByName() {
  CWreckSearchByNameDlg dlg(m_frame);
  dlg.SetData(&m_host->Model().Wrecks(), Found());
  if (dlg.DoModal() == IDOK)
    AfterSearch(false);
  else
    m_host->RedrawAllChartViews();
}

void CWreckCommands::OnFindByDate() {
  CWreckSearchByDateDlg dlg(m_frame);
  dlg.SetData(&m_host->Model().Wrecks(), Found());
  if (dlg.DoModal() == IDOK)
    AfterSearch(false);
  else
    m_host->RedrawAllChartViews();
}

void CWreckCommands::OnViewSelected() {
  CWrecksDlg dlg(m_frame);
  dlg.SetData(Found());
  if (dlg.DoModal() != IDOK) return;
  const int index = dlg.GetSelected();
  if (index < 0 || index >= Found()->GetSize()) return;
  SelectWreck(index);
  CentreActiveView(WreckCentrePosition(m_currentWreck));
}

void CWreckCommands::OnIcon() {
  CWreckPlotDlg dlg(m_frame);
  dlg.SetData(Found());
  dlg.DoModal();
  Found()->SetDisplay(true);
  UpdateWreckBars();
  m_host->RedrawAllChartViews();
}

void CWreckCommands::OnReport() {
  CWreckReportDlg dlg(m_frame);
  dlg.SetWreck(m_currentWreck);
  if (dlg.DoModal() != IDOK) return;
  const CWreck before = m_currentWreck;
  m_currentWreck = dlg.GetWreck();
  // The report goes back where the current wreck came from; a search that
  // has filled the found list anew since (a dialog cancelled after its
  // search, the area search) leaves another wreck at that index, which
  // keeps its record.
  CWreckList* found = Found();
  if (m_nCurrentWreck >= 0 && m_nCurrentWreck < found->GetSize() &&
      IsSameWreck(found->ElementAt(m_nCurrentWreck), before))
    found->SetAt(m_nCurrentWreck, m_currentWreck);
  CentreActiveView(WreckCentrePosition(m_currentWreck));
  UpdateWreckPages();
}

void CWreckCommands::OnSelectByArea() {
  // A tool in progress ends first, as for every command that starts one.
  m_host->CancelPendingChartTool();
  CChildFrame* child = m_host->GetActiveChartFrame();
  m_host->ChartViews().Tools().StartWreckArea(child ? child->GetChartView() : nullptr);
  Found()->SetDisplay(true);
}

void CWreckCommands::CentreActiveView(const tagXY& position) {
  CChildFrame* child = m_host->GetActiveChartFrame();
  CZARNView* view = child ? child->GetChartView() : nullptr;
  if (view) view->CentreOnPosition(&position);
}
