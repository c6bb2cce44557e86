#include "app/ui/MainFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <cfloat>
#include <cstdio>
#include <ctime>
#include <exception>

#include "app/DatabaseCommands.h"
#include "app/StartupGlobals.h"
#include "app/ui/ChartWindow.h"
#include "app/ui/RecoveryCopies.h"
#include "app/ui/TideCommands.h"
#include "foundation/AppInfo.h"
#include "foundation/ClientBase.h"
#include "foundation/DateTime.h"
#include "instruments/ui/AisMonitor.h"
#include "instruments/ui/OrukMonitor.h"
#include "instruments/ui/SatInfoDlg.h"
#include "navigation/objects/ActiveWaypointThread.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ChartCorrection.h"
#include "navigation/objects/DatabaseFile.h"
#include "navigation/objects/EBL.h"
#include "navigation/objects/GarminThread.h"
#include "navigation/objects/PassagePlan.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/Allocate.h"
#include "platform/core/Clock.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/ShowCodes.h"
#include "platform/core/Text.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/SessionEnd.h"
#include "platform/qt/StatusBar.h"
#include "resources/ui/CalvoroPictures.h"
#include "serial/ui/DeviceConnectionStatusModelessDlg.h"
#include "widgets/MessageBox.h"

namespace {

constexpr int kClockTimerMs = 1000;
constexpr int kDrTimerMs = 1000;
constexpr int kTideTimerMs = 2000;
constexpr int kTargetTimerMs = 1000;
// How often the texts kept for drawing that were not drawn since the time
// before are let go.
constexpr int64_t kTextSweepMs = 60000;
// The longest a receiver leaves between two fixes when all is well.
constexpr int64_t kFixDueMs = 1000;
// Live data redraws the chart views at most this often.
constexpr int kRedrawGatherMs = 250;

}  // namespace

CMainFrame::CMainFrame()
    : m_devices(this, m_model,
                {.connecting =
                     [this] {
                       EnableFrameWindow(false);
                       m_alarmBoxes->ShowDeviceStatus(DeviceStatusAction::Open, ORUK_DEVICE_GPS);
                     }}),
      m_dCurrentTime(DBL_MAX) {
  m_clockTimer.setInterval(kClockTimerMs);
  m_drTimer.setInterval(kDrTimerMs);
  m_tideTimer.setInterval(kTideTimerMs);
  m_targetTimer.setInterval(kTargetTimerMs);
  m_redrawTimer.setInterval(kRedrawGatherMs);
  m_redrawTimer.setSingleShot(true);
  connect(&m_clockTimer, &QTimer::timeout, this, &CMainFrame::OnClockTimer);
  // The tide windows, kept by the tide commands, follow the tide timer.
  connect(&m_tideTimer, &QTimer::timeout, this, [this] {
    if (CTideCommands* tides = CTideCommands::For(this)) tides->OnTideTimer();
  });
  connect(&m_targetTimer, &QTimer::timeout, this, &CMainFrame::OnTargetTimer);
  connect(&m_drTimer, &QTimer::timeout, this, &CMainFrame::DeadReckoningTick);
  connect(&m_redrawTimer, &QTimer::timeout, this, &CMainFrame::FlushChartRedraw);
  InitNavigation();
  CFrameAlarmBoxes::Hooks boxHooks;
  boxHooks.enableFrameWindow = [this](bool on) { EnableFrameWindow(on); };
  boxHooks.gpsPort = [this] { return GetGpsPort(); };
  boxHooks.cancelPendingChartTool = [this] {
    if (m_cancelPendingChartTool) m_cancelPendingChartTool();
  };
  boxHooks.connectingGivenUp = [this] {
    if (m_updateGpsMenuText) m_updateGpsMenuText(0);
    if (m_updateConsole) m_updateConsole(false);
    if (m_updateGpsButtons) m_updateGpsButtons();
  };
  boxHooks.redrawChartViews = [this] { RedrawAllChartViews(); };
  m_alarmBoxes = std::make_unique<CFrameAlarmBoxes>(*this, m_model, *this, std::move(boxHooks));
  RegisterHandlers();
}

CMainFrame::~CMainFrame() {
  OnDestroy();
  // The members go in reverse order; the objects the threads reached are
  // no longer shared.
}

void CMainFrame::RegisterCommand(uint32_t id, std::function<void()> handler) {
  OnCommand(id, std::move(handler));
}

void CMainFrame::RegisterCommandUpdate(uint32_t id, std::function<void(CCmdUI&)> handler) {
  OnUpdateCommand(id, std::move(handler));
}

CCommandRegistrar::MessageHandler CMainFrame::RegisterMessage(uint32_t msg,
                                                              MessageHandler handler) {
  return OnMessage(msg, std::move(handler));
}

int CMainFrame::OnCreate() {
  if (CMapolinMDIFrm::OnCreate() != 0) return -1;
  CStatusBar* bar = GetStatusBar();
  if (!bar) return -1;
  const std::vector<uint32_t> panes{0, 63745, 64227, 64225, 64226, 63748};
  std::vector<std::string> texts;
  for (uint32_t id : panes) texts.push_back(id ? LoadResString(id) : std::string());
  if (!bar->SetIndicators(panes, texts)) return -1;
  const int widths[] = {370, 63, 65, 77, 77};
  for (int i = 1; i <= 5; ++i) bar->SetPaneWidth(i, widths[i - 1]);
  if (g_pClient) {
    const QIcon icon = LoadIconHandle(g_pClient->GetDefaultIconHandle());
    if (!icon.isNull()) setWindowIcon(icon);
  }
  setWindowTitle(QString::fromStdString(GetAppTitle()));
  m_bars.InitFrameBars();
  // The sentence and AIS monitors live with the frame, hidden until shown.
  m_devices.CreateMonitors();
  return 0;
}

void CMainFrame::StartTimers() {
  m_clockTimer.start();
  m_tideTimer.start();
  m_targetTimer.start();
  OnClockTimer();
}

bool CMainFrame::IsTimerRunning(int id) const {
  switch (id) {
    case 3:
      return m_clockTimer.isActive();
    case 4:
      return m_drTimer.isActive();
    case 5:
      return m_tideTimer.isActive();
    case 6:
      return m_targetTimer.isActive();
    default:
      return false;
  }
}

void CMainFrame::OnClockTimer() {
  m_dCurrentTime = GetCurrentTimeValue();
  m_bars.UpdateDatePane();
  // Also brings the console's note up to date, whatever changed its cause.
  PollGpsTimeouts();
  KeepRecoveryCopiesCurrent();
  RefreshConsoleAge();
}

void CMainFrame::RefreshConsoleAge() {
  // The position age counts on between fixes, so a silent receiver shows
  // at once (dead reckoning has its own tick). A receiver gives a fix at
  // least once a second, and each fix shows its age as it comes: a fix
  // younger than that is not late, and its age shown again half a second on
  // would change the text twice a second for nothing.
  if (!m_updateConsole || !m_model.Vessel().IsActive() || m_model.Vessel().IsDRMode() ||
      m_model.Vessel().IsAutoDRMode())
    return;
  const int64_t sinceFix = monoclock::NowMs() - m_model.Gps().GetLastFixMs();
  if (sinceFix >= 0 && sinceFix < kFixDueMs) return;
  m_updateConsole(true);
}

void CMainFrame::OnTargetTimer() {
  const int before = m_model.Ais().GetNoTargets();
  m_model.Ais().TargetTimeout();
  const bool dirty = m_model.TakeAisDisplayDirty();
  if (dirty || m_model.Ais().GetNoTargets() != before) m_model.Ais().UpdateDisplay();
  UpdateAisTargetPane();
  // This redraw takes the place of any the live data asked for.
  m_redrawTimer.stop();
  m_bRedrawPending = false;
  RedrawChartViews();
  m_model.Arpa().UpdateTargetTimeouts();
  m_bars.UpdateActiveTargetPane();
  // The names of targets that have gone, and every other text no longer
  // drawn, give their memory back; then the pages the C library holds free
  // go back to the system. Ships that come and go leave their records'
  // memory scattered over the heap, page by page, and the resident memory
  // would follow how many ships were ever seen, not what is shown. Once a
  // minute: a trim walks the whole heap.
  const int64_t now = monoclock::NowMs();
  if (now - m_lastTextSweepMs >= kTextSweepMs || now < m_lastTextSweepMs) {
    m_lastTextSweepMs = now;
    CQtDC::SweepKeptTexts();
    ReturnFreedMemory();
  }
}

void CMainFrame::RequestChartRedraw() {
  m_bRedrawPending = true;
  if (!m_redrawTimer.isActive()) m_redrawTimer.start();
}

void CMainFrame::FlushChartRedraw() {
  m_redrawTimer.stop();
  if (!m_bRedrawPending) return;
  m_bRedrawPending = false;
  RedrawChartViews();
}

void CMainFrame::RedrawChartViews() {
  // A timer's redraw has no caller to pass a fault on to.
  try {
    RedrawAllChartViews();
    m_navigationSceneSum = NavigationSceneSum(GetChartDocuments(), m_model);
  } catch (const std::exception& e) {
    ReportNavigationFault(std::string("CMainFrame::UpdateNavigation() std::exception ") + e.what() +
                          ").");
  } catch (...) {
    ReportNavigationFault(
        "CMainFrame::UpdateNavigation() Trapped unknown exception in UpdateAllViews().");
  }
}

void CMainFrame::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

tagWindowLayout CMainFrame::BuildWindowLayout() const {
  tagWindowLayout layout;
  if (!m_chartTemplate) return layout;
  for (CDocument* document : m_chartTemplate->GetDocuments()) {
    auto* chart = dynamic_cast<CMapolinDoc*>(document);
    if (!chart || !chart->IsValidChartLoaded()) continue;
    CView* view = chart->GetFirstView();
    CMDIChildWnd* frame = view ? view->GetParentFrame() : nullptr;
    tagWindowLayoutRecord record;
    record.chartNumber = chart->GetNumber();
    record.zoom = int32_t(chart->GetZoomLevel());
    CPoint centre;
    chart->GetCentre(&centre);
    record.centre = {int32_t(centre.x), int32_t(centre.y)};
    if (frame) {
      WINDOWPLACEMENT wp;
      frame->GetWindowPlacement(&wp);
      record.placement.length = int32_t(wp.length);
      record.placement.flags = int32_t(wp.flags);
      record.placement.showCmd = int32_t(wp.showCmd);
      record.placement.minPosition = {int32_t(wp.ptMinPosition.x), int32_t(wp.ptMinPosition.y)};
      record.placement.maxPosition = {int32_t(wp.ptMaxPosition.x), int32_t(wp.ptMaxPosition.y)};
      record.placement.normalPosition = {
          int32_t(wp.rcNormalPosition.left), int32_t(wp.rcNormalPosition.top),
          int32_t(wp.rcNormalPosition.right), int32_t(wp.rcNormalPosition.bottom)};
    }
    layout.records.push_back(record);
  }
  return layout;
}

int CMainFrame::QueryClose() {
  if (m_cancelPendingChartTool) m_cancelPendingChartTool();
  // The session ends: nobody is there to answer.
  if (CSessionEndNotifier::IsEnding()) {
    KeepChangesAtSessionEnd();
    return IDNO;
  }
  int answer = IDYES;
  // Waypoints, boundaries, routes; Cancel ends the questions. Whether each
  // is modified is seen before the first question.
  struct Database {
    tagDatabaseOperations list;
    bool modified;
    std::string* name;
  };
  Database databases[] = {
      {DatabaseOperations(m_model.Lists(), DBKIND_WAYPOINTS), false, &m_model.m_strWaypointDB},
      {DatabaseOperations(m_model.Lists(), DBKIND_BOUNDARIES), false, &m_model.m_strBoundaryDB},
      {DatabaseOperations(m_model.Lists(), DBKIND_ROUTES), false, &m_model.m_strRouteDB},
  };
  for (Database& db : databases) db.modified = db.list.modified();
  for (Database& db : databases) {
    if (!db.modified) continue;
    answer = AskSaveChanges(SaveQuestionSubject(db.list.kind, *db.name), this);
    // The session ended while the question was open: it was closed
    // unanswered, the changes are in their recovery copies, and the close
    // goes on as a logout's does.
    if (CSessionEndNotifier::IsEnding()) return IDNO;
    if (answer == IDCANCEL) return answer;
    if (answer != IDYES) continue;
    const int rc = db.list.save(nullptr);
    if (rc != DB_OK && rc != 0) {
      ReportFileError(rc, *db.name, this);
      // A database that could not be written keeps the program open.
      return IDCANCEL;
    }
    // Saved: a recovery copy beside it is older than the database now.
    if (rc == DB_OK && !db.name->empty())
      RemoveRecoveryCopy(DatabaseSlot(db.list.kind, db.name).FilePath(*db.name));
    // An emptied waypoint or boundary database is given up; the route
    // database keeps its name.
    if (db.list.kind != DBKIND_ROUTES && db.list.count() == 0) db.name->clear();
  }
  // Every change was saved or given up: the copies kept for a power cut go.
  ForgetRecoveryCopies();
  return answer;
}

bool CMainFrame::OnClose() {
  const std::string path = GetWindowLayoutPath();
  // Unsaved databases are asked about even after a fatal error: only the
  // layout and the settings are not written then.
  // A session that ends (even while a question of this close was open)
  // closes in any case.
  if (QueryClose() == IDCANCEL && !CSessionEndNotifier::IsEnding()) return false;
  if (m_bFatalError) {
    std::remove(path.c_str());
  } else {
    const int written = WriteWindowLayout(path.c_str(), BuildWindowLayout());
    if (written != 1) ReportFileError(written, "ZARN.CFG", this);
    if (m_saveSettings) m_saveSettings();
  }
  if (!CMapolinMDIFrm::OnClose()) return false;
  EndProgram();
  return true;
}

void CMainFrame::EndProgram() {
  // The boxes, the status window and every other window of the program go
  // with the main window: none of them keeps the program running.
  m_alarmBoxes->CloseAll();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible()) window->hide();
  // The devices are let go at once; the instance lock goes when the
  // application ends, which it does as soon as this close is over.
  m_model.Ports().StopThreads();
  for (int i = 0; i < m_model.Ports().GetSize(); ++i)
    if (CComPort* port = m_model.Ports().GetAt(i)) port->Close();
  QCoreApplication::quit();
}

// --- the chart windows

CChildFrame* CMainFrame::GetActiveChartFrame() const {
  return dynamic_cast<CChildFrame*>(MDIGetActive());
}

void CMainFrame::CancelPendingChartTool() {
  if (m_cancelPendingChartTool) {
    m_cancelPendingChartTool();
    return;
  }
  if (!GetActiveChartFrame()) return;
  if (auto* view = dynamic_cast<CZARNView*>(GetActiveView())) view->CancelTool();
}

std::vector<CZARNDoc*> CMainFrame::GetChartDocuments() const {
  std::vector<CZARNDoc*> documents;
  if (!m_chartTemplate) return documents;
  for (CDocument* document : m_chartTemplate->GetDocuments())
    if (auto* chart = dynamic_cast<CZARNDoc*>(document)) documents.push_back(chart);
  return documents;
}

CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(CMDIFrameWnd::Instance()); }

void CMainFrame::FollowVesselInChartWindows() {
  // A document that could not change its chart does not keep the others
  // from following the vessel.
  for (CZARNDoc* doc : GetChartDocuments()) {
    doc->AutoSelectChart(&m_model.Vessel());
    doc->KeepVesselOnScreen(&m_model.Vessel());
  }
}

void CMainFrame::OnChartLoaded(const std::string& number) {
  m_model.m_strCurrentChartNumber = number;
}

void CMainFrame::EnableFrameWindow(bool on) {
  m_bFrameEnabled = on;
  // The frame's own controls; its boxes and the status window, windows of
  // their own, stay usable.
  for (QObject* child : children())
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) w->setEnabled(on);
}

void CMainFrame::SetRouteAlarmsAcknowledged(int value) {
  m_model.Alarms().SetAcknowledged(NAV_ALARM_XTE, value != 0);
  m_model.Alarms().SetAcknowledged(NAV_ALARM_PROJECTED_XTE, value != 0);
  m_model.Alarms().SetAcknowledged(NAV_ALARM_ARRIVAL, value != 0);
}
