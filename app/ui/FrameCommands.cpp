#include "app/ui/FrameCommands.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <type_traits>

#include "app/DatabaseCommands.h"
#include "app/FrameBars.h"
#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/CommandRegistrar.h"
#include "app/ui/DatabaseOperations.h"
#include "app/ui/MainFrameBars.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/RecoveryCopies.h"
#include "app/ui/VesselCommands.h"
#include "app/ui/ZARNView.h"
#include "app/ui/dialogs/ConfirmDatabaseOpenCreateDlg.h"
#include "app/ui/dialogs/DatabaseNameEntryDlg.h"
#include "app/ui/dialogs/ListSelectDlg.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "controls/PrinterSettings.h"
#include "dialogs/ui/BoundaryListDlg.h"
#include "dialogs/ui/LogListDlg.h"
#include "dialogs/ui/RteListDlg.h"
#include "dialogs/ui/WptListDlg.h"
#include "foundation/AppServices.h"
#include "foundation/ProgramOptions.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/ImportRefusal.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"
#include "widgets/MessageBox.h"

namespace {

// The wait cursor while a file is read or written.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

constexpr const char* kInsertedTag = "databaseMenuInsert";

// A database save or export that failed: an object its reader would not
// give back is named (nothing was written); any other failure is the
// file's.
void ReportDatabaseWriteError(int rc, const std::string& name, CWnd* parent) {
  if (rc == -18 && !LastImportRefusal().empty())
    AppMessageBox(Format("\"%s\" cannot be written: nothing was written to it.\n%s", name.c_str(),
                         LastImportRefusal().c_str()),
                  parent, MB_ICONEXCLAMATION);
  else
    ReportFileError(rc, name, parent);
}

}  // namespace

// One kind of database as the commands see it: its list's operations (the
// name, count and modified flag, saving), loading into a fresh list that
// replaces the open one only on success, emptying, and the frame's
// mirrored name.
struct CFrameCommands::Kind : tagDatabaseOperations {
  // Reads the native file of name (path empty) or the text file at path
  // into a fresh list; on success the open list takes its contents and the
  // name. The result code.
  std::function<int(const std::string& name, const std::string& path)> loadReplacing;
  std::function<void()> clear;
  std::string* frameName = nullptr;
  int* sortMode = nullptr;
};

// The commands' view of one database list: reads go into a fresh list
// that the open one takes over (replace) only when the read succeeded.
template <class List>
std::unique_ptr<CFrameCommands::Kind> MakeKind(
    tagProgramLists& lists, int kind, List* list, std::string* frameName, int* sortMode,
    std::type_identity_t<std::function<int(List&)>> replace, std::function<void()> clear) {
  auto k = std::make_unique<CFrameCommands::Kind>();
  static_cast<tagDatabaseOperations&>(*k) = DatabaseOperations(lists, kind);
  k->loadReplacing = [list, replace](const std::string& name, const std::string& path) {
    List fresh;
    fresh.SetName(name);
    const int rc = fresh.Load(path.empty() ? nullptr : path.c_str());
    if (rc != 1) return rc;
    if (replace(fresh) != 1) return -1;
    list->SetName(name);
    list->SetModified(false);
    return 1;
  };
  k->save = [list, save = k->save, kind](const char* path) {
    const int rc = save(path);
    // Saved as the database itself: a recovery copy beside it is older now.
    if ((!path || !*path) && rc == 1 && !list->GetName().empty())
      RemoveRecoveryCopy(DatabaseFilePath(text::NormalizeSeparators(List::GetFolder()),
                                          list->GetName(), DatabaseKindDef(kind).extension));
    return rc;
  };
  k->clear = std::move(clear);
  k->frameName = frameName;
  k->sortMode = sortMode;
  return k;
}

namespace {
// An empty file at the path (one there already is kept as it is): 1, or
// -11 when it cannot be made.
int CreateEmptyFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return -11;
  return std::fclose(file) == 0 ? 1 : -13;
}
}  // namespace

CFrameCommands::Kind& CFrameCommands::K(int kind) { return *m_kinds[size_t(kind)]; }

// The frame's printer record (kept with the print setup command), or a record
// of the system's default printer when the frame has none.
CPrinterSettings* CFrameCommands::Printer() {
  if (CPaletteCommands* palette = CPaletteCommands::Of(m_frame))
    if (CPrinterSettings* settings = palette->GetPrinterSettings()) return settings;
  return m_printer.get();
}

CFrameCommands::CFrameCommands(CCommandHost* host)
    : QObject(host->Window()),
      m_host(*host),
      m_frame(host->Window()),
      m_model(host->Model()),
      m_gpsPort([host] { return host->GetGpsPort(); }),
      m_passagePlan(&m_model.PassagePlan()),
      m_printer(std::make_unique<CPrinterSettings>()) {
  CWaypointList* wpts = m_model.GetWaypointList();
  CRouteList* rtes = m_model.GetRouteList();
  CBoundaryList* bdys = m_model.GetBoundaryList();
  m_kinds.push_back(MakeKind(
      m_model.Lists(), DBKIND_WAYPOINTS, wpts, &m_model.m_strWaypointDB,
      &m_model.m_nWaypointSortMode,
      [wpts](CWaypointList& fresh) {
        wpts->DeleteAllListItems();
        wpts->SetActiveWaypoint(-1);
        for (int i = 1; i <= fresh.GetCount(); ++i)
          if (wpts->Add(fresh.GetListItemAt(i)) != 1) return -1;
        return 1;
      },
      [wpts] { wpts->DeleteAllListItems(); }));
  m_kinds.push_back(MakeKind(
      m_model.Lists(), DBKIND_ROUTES, rtes, &m_model.m_strRouteDB, &m_model.m_nRouteSortMode,
      [rtes](CRouteList& fresh) {
        rtes->DeleteAllListItems();
        rtes->SetActiveRoute(-1);
        rtes->SetCurrentRoute(-1);
        for (int i = 1; i <= fresh.GetCount(); ++i)
          if (rtes->AddRoute(fresh.GetListItemAt(i)) != 1) return -1;
        return 1;
      },
      [rtes] { rtes->DeleteAllListItems(); }));
  m_kinds.push_back(MakeKind(
      m_model.Lists(), DBKIND_BOUNDARIES, bdys, &m_model.m_strBoundaryDB,
      &m_model.m_nBoundarySortMode,
      [bdys](CBoundaryList& fresh) {
        bdys->RemoveAll();
        bdys->SwapBoundaries(fresh);
        return 1;
      },
      [bdys] { bdys->RemoveAll(); }));

  Register();
  // Activating another window rebuilds the menu bar from that window's
  // menu: the open databases go back into it. So does every other rebuild of
  // the bar (the first chart window of a start, a window closed).
  connect(m_frame->GetMDIArea(), &QMdiArea::subWindowActivated, this, [this] { ApplyMenus(); });
  m_frame->menuBar()->installEventFilter(this);
}

bool CFrameCommands::eventFilter(QObject* watched, QEvent* event) {
  // Only the menu bar is watched (it is not asked for here: the filter also
  // hears the bar while the frame is being destroyed).
  if (event->type() == QEvent::ActionAdded && !m_bMenusPending) {
    m_bMenusPending = true;
    QTimer::singleShot(0, this, [this] {
      m_bMenusPending = false;
      ApplyMenus();
    });
  }
  return QObject::eventFilter(watched, event);
}

CFrameCommands::~CFrameCommands() = default;

std::vector<CMenuItem> FrameViewMenuItems() {
  std::vector<CMenuItem> bars;
  // In the order of the View menu: Standard, Interfacing, Nav Aids, Wrecks,
  // Tide, then the button size.
  const std::pair<int, const char*> order[] = {{TOOLBAR_STANDARD, "&Standard"},
                                               {TOOLBAR_INTERFACING, "&Interfacing"},
                                               {TOOLBAR_NAV_AIDS, "&Nav Aids"},
                                               {TOOLBAR_WRECKS, "&Wrecks"},
                                               {TOOLBAR_TIDE, "&Tide"}};
  for (const auto& [slot, text] : order) bars.emplace_back(FrameToolBarDef(slot).menuId, text);
  bars.emplace_back();
  bars.emplace_back(kViewLargeButtons, "Display &Large Buttons");
  return {CMenuItem(0, "&Toolbars", std::move(bars)), CMenuItem(kViewStatusBar, "&Status Bar"),
          CMenuItem(kViewConsole, "&Console")};
}

void MergeViewMenu(std::vector<CMenuItem>& menu) {
  std::vector<CMenuItem> items = FrameViewMenuItems();
  for (CMenuItem& popup : menu) {
    if (popup.id != 0 || popup.text != "&View") continue;
    if (!popup.items.empty()) items.emplace_back();
    popup.items.insert(popup.items.begin(), items.begin(), items.end());
    return;
  }
  auto at = menu.begin();
  while (at != menu.end() && at->text != "&Window" && at->text != "&Help") ++at;
  menu.insert(at, CMenuItem(0, "&View", std::move(items)));
}

std::vector<CMenuItem> BuildProgramMenu(std::vector<CMenuItem> windowPopups) {
  constexpr uint32_t kHelpContents = 32874, kAppAbout = 57664, kAppExit = 57665;
  std::vector<CMenuItem> menu;
  menu.emplace_back(0, "&File", std::vector<CMenuItem>{CMenuItem(kAppExit, "E&xit")});
  std::vector<CMenuItem> databases = CFrameCommands::DatabaseMenus();
  for (CMenuItem& popup : windowPopups) {
    if (popup.text == "&Help") continue;
    for (auto it = databases.begin(); it != databases.end(); ++it) {
      if (it->text != popup.text) continue;
      if (!popup.items.empty()) popup.items.emplace_back();
      popup.items.insert(popup.items.end(), it->items.begin(), it->items.end());
      databases.erase(it);
      break;
    }
    menu.push_back(std::move(popup));
  }
  // Popups the window has none of follow File.
  menu.insert(menu.begin() + 1, databases.begin(), databases.end());
  // --- the View menu: the bars first, the window's own items after them
  MergeViewMenu(menu);
  // --- vessel, GPS, EBL and tools menus
  MergeVesselCommandMenus(menu);
  menu.emplace_back(0, "&Help",
                    std::vector<CMenuItem>{CMenuItem(kHelpContents, "&Contents"), CMenuItem(),
                                           CMenuItem(kAppAbout, "&About ZARN...")});
  return menu;
}

std::vector<CMenuItem> CFrameCommands::DatabaseMenus() {
  return {
      CMenuItem(0, "Way&points",
                {CMenuItem(32889, "&New Database"), CMenuItem(32890, "&Open Database"),
                 CMenuItem(32891, "&Close Database"), CMenuItem(32892, "&Save Database"),
                 CMenuItem(32893, "Save &As..."), CMenuItem(), CMenuItem(32894, "&Delete Database"),
                 CMenuItem(), CMenuItem(32877, "Export Database To &GPS"),
                 CMenuItem(32898, "&Export Database"), CMenuItem(32897, "&Import Database")}),
      CMenuItem(0, "&Routes",
                {CMenuItem(32815, "&New Database"), CMenuItem(32816, "&Open Database"),
                 CMenuItem(32817, "&Close Database"), CMenuItem(32818, "&Save Database"),
                 CMenuItem(32819, "Save &As..."), CMenuItem(), CMenuItem(32820, "&Delete Database"),
                 CMenuItem(), CMenuItem(32885, "&Export Database"),
                 CMenuItem(32884, "&Import Database")}),
      CMenuItem(0, "&Boundaries",
                {CMenuItem(32782, "&New Database"), CMenuItem(32783, "&Open Database"),
                 CMenuItem(32784, "&Close Database"), CMenuItem(32785, "&Save Database"),
                 CMenuItem(32786, "Save &As..."), CMenuItem(), CMenuItem(32787, "&Delete Database"),
                 CMenuItem(), CMenuItem(32886, "&Export Database"),
                 CMenuItem(32887, "&Import Database")}),
      CMenuItem(0, "&Logs",
                {CMenuItem(ID_LOG_NEW, "&New Log"), CMenuItem(ID_LOG_OPEN, "&Open Log"),
                 CMenuItem(ID_LOG_CLOSE, "&Close Log"), CMenuItem(ID_LOG_DELETE, "&Delete Log"),
                 CMenuItem(), CMenuItem(ID_LOG_EXPORT, "&Export")}),
  };
}

void CFrameCommands::Register() {
  CCommandRegistrar& frame = m_host;
  for (int kind = 0; kind < 3; ++kind) {
    const tagDatabaseKindDef& d = DatabaseKindDef(kind);
    frame.RegisterCommand(d.idView, [this, kind] { ViewDatabase(kind); });
    frame.RegisterCommand(d.idNew, [this, kind] { NewDatabase(kind); });
    frame.RegisterCommand(d.idOpen, [this, kind] { OpenDatabase(kind); });
    frame.RegisterCommand(d.idClose, [this, kind] { CloseDatabase(kind); });
    frame.RegisterCommand(d.idSave, [this, kind] { SaveDatabase(kind); });
    frame.RegisterCommand(d.idSaveAs, [this, kind] { SaveDatabaseAs(kind); });
    frame.RegisterCommand(d.idDelete, [this, kind] { DeleteDatabases(kind); });
    frame.RegisterCommand(d.idExport, [this, kind] { ExportDatabase(kind); });
    frame.RegisterCommand(d.idImport, [this, kind] { ImportDatabase(kind); });
    frame.RegisterCommandUpdate(d.idClose,
                                [this, kind](CCmdUI& ui) { ui.Enable(!K(kind).name().empty()); });
    frame.RegisterCommandUpdate(d.idSave,
                                [this, kind](CCmdUI& ui) { ui.Enable(K(kind).modified()); });
    frame.RegisterCommandUpdate(d.idSaveAs, [this, kind](CCmdUI& ui) {
      ui.Enable(!K(kind).name().empty() && K(kind).count() > 0);
    });
    frame.RegisterCommandUpdate(d.idExport,
                                [this, kind](CCmdUI& ui) { ui.Enable(K(kind).count() > 0); });
  }
  frame.RegisterCommandUpdate(ID_ROUTE_FROM_WAYPOINTS,
                              [this](CCmdUI& ui) { ui.Enable(K(0).count() > 0); });
  frame.RegisterCommandUpdate(ID_WAYPOINTS_TO_GPS, [this](CCmdUI& ui) {
    ui.Enable(!m_host.Bars().IsGpsModeShown() && K(0).count() > 0);
  });
  frame.RegisterCommandUpdate(ID_WAYPOINT_BY_MOUSE, [this](CCmdUI& ui) {
    ui.Enable(m_host.GetActiveChartFrame() != nullptr);
  });
  frame.RegisterCommand(ID_LOG_VIEW, [this] { ViewLog(); });
  frame.RegisterCommand(ID_LOG_NEW, [this] { NewLog(); });
  frame.RegisterCommand(ID_LOG_OPEN, [this] { OpenLog(); });
  frame.RegisterCommand(ID_LOG_CLOSE, [this] { CloseLog(); });
  frame.RegisterCommand(ID_LOG_DELETE, [this] { DeleteLogs(); });
  frame.RegisterCommand(ID_LOG_EXPORT, [this] { ExportLog(); });
  auto logOpen = [this](CCmdUI& ui) { ui.Enable(*m_model.GetVesselTrack()->GetName() != 0); };
  frame.RegisterCommandUpdate(ID_LOG_CLOSE, logOpen);
  frame.RegisterCommandUpdate(ID_LOG_EXPORT, logOpen);
  RegisterObjectCommands();
}

void CFrameCommands::RegisterObjectCommands() {
  CCommandRegistrar& frame = m_host;
  frame.RegisterCommand(ID_WAYPOINT_BY_MOUSE, [this] { AddWaypointByMouse(); });
  frame.RegisterCommand(ID_WAYPOINT_BY_KEYBOARD, [this] { AddWaypointByKeyboard(); });
  frame.RegisterCommand(ID_ROUTE_BY_KEYBOARD, [this] { AddRouteByKeyboard(); });
  frame.RegisterCommand(ID_BOUNDARY_BY_KEYBOARD, [this] { AddBoundaryByKeyboard(); });
  frame.RegisterCommand(ID_ROUTE_FROM_WAYPOINTS, [this] { CreateRouteFromWaypoints(); });
  frame.RegisterCommand(ID_NEW_WAYPOINT, [this] { NewWaypoint(); });
  frame.RegisterCommand(ID_NEW_ROUTE, [this] { NewRoute(); });
  frame.RegisterCommand(ID_NEW_BOUNDARY, [this] { NewBoundary(); });
  frame.RegisterCommand(ID_NEW_LOG_ENTRY, [this] { NewLogEntry(); });
  frame.RegisterCommand(ID_WAYPOINTS_TO_GPS, [this] { ExportWaypointsToGps(); });
}

// --- menus -----------------------------------------------------------------

QMenu* CFrameCommands::MenuHolding(unsigned id) const {
  for (QAction* top : m_frame->menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    for (QAction* a : menu->actions())
      if (!a->menu() && a->property("commandId").toUInt() == id) return menu;
  }
  return nullptr;
}

namespace {

QAction* ActionOf(QMenu* menu, unsigned id) {
  for (QAction* a : menu->actions())
    if (!a->menu() && a->property("commandId").toUInt() == id) return a;
  return nullptr;
}

std::vector<QAction*> Inserted(QMenu* menu) {
  std::vector<QAction*> out;
  for (QAction* a : menu->actions())
    if (a->property(kInsertedTag).toBool()) out.push_back(a);
  return out;
}

QAction* Separator(QMenu* menu) {
  auto* s = new QAction(menu);
  s->setSeparator(true);
  s->setProperty(kInsertedTag, true);
  return s;
}

void RemoveInserted(QMenu* menu) {
  for (QAction* a : Inserted(menu)) {
    menu->removeAction(a);
    if (QMenu* sub = a->menu()) sub->deleteLater();
    delete a;
  }
}

}  // namespace

void CFrameCommands::UpdateDatabaseMenu(int kind, bool open) {
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  QMenu* menu = MenuHolding(d.idNew);
  if (!menu) return;
  if (!open) {
    RemoveInserted(menu);
    m_host.Bars().RedrawMenuBar();
    return;
  }
  const QString caption = ToQString(ViewDatabaseMenuText(K(kind).name()));
  if (QAction* view = ActionOf(menu, d.idView)) {
    view->setText(caption);
  } else {
    QAction* before = ActionOf(menu, d.idNew);
    QAction* viewAction = m_frame->CreateCommandAction(d.idView, caption.toStdString(), menu);
    viewAction->setProperty(kInsertedTag, true);
    menu->insertAction(before, viewAction);
    menu->insertAction(before, Separator(menu));
    // The "Add ..." popup between Delete and the export items.
    auto* popup = new QMenu(ToQString(d.popupCaption), menu);
    std::vector<std::pair<unsigned, const char*>> items;
    if (kind == 0)
      items = {{ID_WAYPOINT_BY_MOUSE, "By &Mouse"}, {ID_WAYPOINT_BY_KEYBOARD, "By &Keyboard"}};
    else if (kind == 1)
      items = {{ID_ROUTE_BY_MOUSE_ITEM, "By &Mouse"},
               {ID_ROUTE_BY_KEYBOARD, "By &Keyboard"},
               {0, ""},
               {ID_ROUTE_FROM_WAYPOINTS, "Create Route From &Waypoint Database"}};
    else
      items = {{ID_BOUNDARY_BY_MOUSE_ITEM, "By &Mouse"}, {ID_BOUNDARY_BY_KEYBOARD, "By &Keyboard"}};
    // Its commands are named with it in prompts and tool tips ("Add Route:
    // By Mouse").
    std::vector<CMenuItem> named;
    for (auto& [id, text] : items)
      if (id != 0) named.emplace_back(id, text);
    m_frame->AddMenuTexts({CMenuItem(0, "", {CMenuItem(0, d.popupCaption, named)})});
    for (auto& [id, text] : items) {
      if (id == 0)
        popup->addSeparator();
      else
        popup->addAction(m_frame->CreateCommandAction(id, text, popup));
    }
    connect(popup, &QMenu::aboutToShow, m_frame,
            [this, popup] { m_frame->UpdateCommandUI(popup); });
    QAction* popupAction = popup->menuAction();
    popupAction->setProperty(kInsertedTag, true);
    QAction* exportItem = ActionOf(menu, d.idPopupBefore);
    menu->insertAction(exportItem, popupAction);
    menu->insertAction(exportItem, Separator(menu));
  }
  // The popup follows the chart window.
  for (QAction* a : Inserted(menu))
    if (a->menu()) a->setEnabled(m_host.GetActiveChartFrame() != nullptr || kind != 2);
  m_host.Bars().RedrawMenuBar();
}

void CFrameCommands::UpdateLogMenu(bool open) {
  QMenu* menu = MenuHolding(ID_LOG_NEW);
  if (!menu) return;
  if (!open) {
    RemoveInserted(menu);
  } else if (!ActionOf(menu, ID_LOG_VIEW)) {
    QAction* before = ActionOf(menu, ID_LOG_NEW);
    QAction* view = m_frame->CreateCommandAction(ID_LOG_VIEW, "View Current Log", menu);
    view->setProperty(kInsertedTag, true);
    menu->insertAction(before, view);
    menu->insertAction(before, Separator(menu));
  }
  m_host.Bars().RedrawMenuBar();
}

void CFrameCommands::EnableRouteSaveItem(bool enable) {
  for (QAction* a : m_frame->ActionsOf(DatabaseKindDef(1).idSave)) a->setEnabled(enable);
}

void CFrameCommands::EnableBoundarySaveItem(bool enable) {
  for (QAction* a : m_frame->ActionsOf(DatabaseKindDef(2).idSave)) a->setEnabled(enable);
}

void CFrameCommands::ApplyMenus() {
  for (int kind = 0; kind < 3; ++kind) UpdateDatabaseMenu(kind, !K(kind).name().empty());
  UpdateLogMenu(*m_model.GetVesselTrack()->GetName() != 0);
}

// --- shared steps ------------------------------------------------------------

void CFrameCommands::CancelPendingChartTool() {
  if (!m_host.GetActiveChartFrame()) return;
  if (auto* view = dynamic_cast<CZARNView*>(m_frame->GetActiveView())) view->CancelTool();
}

std::string CFrameCommands::Folder(int kind) const {
  // The folder the lists read and write, else the kind's data folder.
  std::string folder = kind == 0   ? CWaypointList::GetFolder()
                       : kind == 1 ? CRouteList::GetFolder()
                                   : CBoundaryList::GetFolder();
  if (!folder.empty()) {
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
  }
  GetDataFolder(folder, DatabaseKindDef(kind).dataFolder);
  return folder;
}

void CFrameCommands::ClearPassagePlan() {
  if (m_passagePlan) *m_passagePlan = nullptr;
}

// IDYES (saved), IDNO (go on unsaved) or IDCANCEL (stop: the user chose
// Cancel, or the save failed and the changes stay open).
int CFrameCommands::AskSave(int kind) {
  Kind& k = K(kind);
  if (!k.modified()) return IDNO;
  const int answer = AskSaveChanges(SaveQuestionSubject(kind, k.name()), m_frame);
  if (answer != IDYES) return answer;
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  if (rc != 1) {
    ReportDatabaseWriteError(rc, k.name(), m_frame);
    return IDCANCEL;
  }
  return IDYES;
}

void CFrameCommands::Release(int kind, const std::string& newName) {
  CVessel* vessel = &m_model.Vessel();
  if (kind == 0) {
    CWaypointList* wpts = m_model.GetWaypointList();
    if (wpts->GetActiveWaypoint()) {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveWaypoint(nullptr);
      wpts->SetActiveWaypoint(-1);
    }
  } else if (kind == 1) {
    if (vessel->GetActiveRoute()) {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveRoute(nullptr);
      vessel->SetActiveWaypoint(nullptr);
    }
    ClearPassagePlan();
  }
  K(kind).clear();
  K(kind).setModified(false);
  K(kind).setName(newName);
  *K(kind).frameName = newName;
}

bool CFrameCommands::EnsureDatabaseOpen(int kind) {
  Kind& k = K(kind);
  if (!k.name().empty()) return true;
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  std::vector<std::string> names;
  ListFolderFiles(Folder(kind).c_str(), d.extension, names);
  int choice = IDNO;
  if (!names.empty())
    choice = ShowConfirmDatabaseOpenCreateDlg(Format("No %s database open", d.caption), m_frame);
  if (choice == IDYES) {
    std::vector<unsigned> chosen;
    if (ShowListSelectDlg(Format("Select %s Database To Open", d.caption), names, chosen, 1,
                          m_frame) != IDOK ||
        chosen.empty())
      return false;
    const std::string name = names[chosen[0]];
    int rc;
    {
      WaitCursor wait;
      if (kind == 1) ClearPassagePlan();
      rc = k.loadReplacing(name, std::string());
    }
    if (rc != 1) {
      ReportDatabaseReadError(rc, kind, name, DatabaseFilePath(Folder(kind), name, d.extension),
                              m_frame);
      return false;
    }
    *k.frameName = name;
    UpdateDatabaseMenu(kind, true);
    return true;
  }
  if (choice != IDNO) return false;
  std::string name;
  const int rc = AskNewDatabaseName(kind, name);
  if (rc == 0) return false;
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return false;
  }
  k.setName(name);
  *k.frameName = name;
  WriteNewDatabase(kind);
  UpdateDatabaseMenu(kind, true);
  return true;
}

void CFrameCommands::WriteNewDatabase(int kind) {
  // A database made is a file at once, empty as it is: the next start
  // opens it by its name, whether or not anything was added and saved.
  int rc;
  {
    WaitCursor wait;
    rc = K(kind).save(nullptr);
  }
  if (rc == 1)
    K(kind).setModified(false);
  else
    ReportDatabaseWriteError(rc, K(kind).name(), m_frame);
}

// --- database commands -------------------------------------------------------

std::string CFrameCommands::MakeDatabaseName(int kind) const {
  std::string name;
  if (kind == 0)
    m_model.GetWaypointList()->MakeUniqueDatabaseName(name);
  else if (kind == 1)
    m_model.GetRouteList()->MakeNewDatabaseName(name);
  else
    m_model.GetBoundaryList()->MakeUniqueDatabaseName(name);
  return name;
}

int CFrameCommands::AskNewDatabaseName(int kind, std::string& name) {
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string title = Format("New %s Database", d.caption);
  const std::string folder = Folder(kind);
  for (;;) {
    name = MakeDatabaseName(kind);
    if (!ShowDatabaseNameEntryDlg(title, name, 255, m_frame)) return 0;
    const std::string path = DatabaseFilePath(folder, name, d.extension);
    if (!FileExists(path)) return 1;
    const int answer = AppYesNoCancelBox(NewDatabaseOverwriteText(kind, name, K(kind).name()),
                                         m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return 0;
    return std::remove(path.c_str()) == 0 ? 1 : -13;
  }
}

void CFrameCommands::NewDatabase(int kind) {
  CancelPendingChartTool();
  if (AskSave(kind) == IDCANCEL) return;
  std::string name;
  const int rc = AskNewDatabaseName(kind, name);
  if (rc == 0) return;
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return;
  }
  Release(kind, name);
  WriteNewDatabase(kind);
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::OpenDatabase(int kind) {
  CancelPendingChartTool();
  if (AskSave(kind) == IDCANCEL) return;
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  std::vector<std::string> names;
  ListFolderFiles(Folder(kind).c_str(), d.extension, names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg(Format("Select %s Database To Open", d.caption), names, chosen, 1,
                        m_frame) != IDOK ||
      chosen.empty())
    return;
  const std::string name = names[chosen[0]];
  if (name == k.name()) {
    AppMessageBox(Format("Database: \"%s\" is already open.", name.c_str()), m_frame,
                  MB_ICONEXCLAMATION);
    return;
  }
  if (kind == 1) ClearPassagePlan();
  int rc;
  // Load: a fresh list replaces the open one on success only.
  {
    WaitCursor wait;
    CVessel* vessel = &m_model.Vessel();
    std::unique_lock<std::mutex> lock(m_model.Lock());
    const CWaypoint* oldActive = vessel->GetActiveWaypoint();
    const CRouteRunState oldRoute = vessel->ActiveRouteRunState();
    if (kind == 0 && m_model.GetWaypointList()->GetActiveWaypoint())
      vessel->SetActiveWaypoint(nullptr);
    if (kind == 1 && oldRoute) {
      vessel->SetActiveRoute(nullptr);
      vessel->SetActiveWaypoint(nullptr);
    }
    lock.unlock();
    rc = k.loadReplacing(name, std::string());
    if (rc != 1) {
      lock.lock();
      vessel->SetActiveWaypoint(oldActive);
      vessel->SetActiveRoute(oldRoute);
    }
  }
  if (kind == 1) ClearPassagePlan();
  if (rc == 1) {
    *k.frameName = name;
  } else {
    ReportDatabaseReadError(rc, kind, name, DatabaseFilePath(Folder(kind), name, d.extension),
                            m_frame);
    return;
  }
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::CloseDatabase(int kind) {
  CancelPendingChartTool();
  if (AskSave(kind) == IDCANCEL) return;
  Release(kind, std::string());
  UpdateDatabaseMenu(kind, false);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::SaveDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  if (!k.modified()) return;
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  if (rc != 1) ReportDatabaseWriteError(rc, k.name(), m_frame);
}

void CFrameCommands::SaveDatabaseAs(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string title = Format("Save %s Database As", d.caption);
  const std::string folder = Folder(kind);
  std::string name;
  for (;;) {
    name = k.name();
    if (!ShowDatabaseNameEntryDlg(title, name, 255, m_frame)) return;
    if (!FileExists(DatabaseFilePath(folder, name, d.extension))) break;
    const int answer = AppYesNoCancelBox(
        Format("A database with the name - \"%s\" already exists.\nAre you sure you want to "
               "overwrite the existing database?",
               name.c_str()),
        m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return;
    // The existing file is replaced by the save itself (a temporary file
    // renamed over it), so a failed write leaves it whole.
    break;
  }
  const std::string previous = k.name();
  k.setName(name);
  int rc;
  {
    WaitCursor wait;
    rc = k.save(nullptr);
  }
  if (rc != 1) {
    k.setName(previous);
    ReportDatabaseWriteError(rc, name, m_frame);
    return;
  }
  *k.frameName = name;
  UpdateDatabaseMenu(kind, true);
}

void CFrameCommands::DeleteDatabases(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string folder = Folder(kind);
  std::vector<std::string> names;
  ListFolderFiles(folder.c_str(), d.extension, names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg(Format("Select %s Database(s) To Delete", d.caption), names, chosen, 0,
                        m_frame) != IDOK ||
      chosen.empty())
    return;
  std::vector<std::string> selected;
  bool hasOpen = false;
  for (unsigned i : chosen) {
    selected.push_back(names[i]);
    hasOpen = hasOpen || (!k.name().empty() && names[i] == k.name());
  }
  if (AppYesNoBox(DeleteDatabasesText(kind, selected, k.name()), m_frame, MB_ICONQUESTION) != IDYES)
    return;
  std::vector<std::string> failed;
  {
    WaitCursor wait;
    DeleteDatabaseFiles(folder, selected, d.extension, &failed);
  }
  if (hasOpen) {
    Release(kind, std::string());
    UpdateDatabaseMenu(kind, false);
    m_host.RedrawAllChartViews();
  }
  if (!failed.empty()) ErrorMessageBox(DeleteDatabasesErrorText(failed), m_frame, 0x300010);
}

void CFrameCommands::ViewDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  CComPort* port = m_gpsPort ? m_gpsPort() : nullptr;
  if (kind == 0) {
    ShowWptListDlg(m_model.GetWaypointList(), m_model.GetRouteList(), &m_model.Vessel(),
                   &m_model.Gps(), port, k.sortMode, Printer());
    if (k.modified()) m_host.RedrawAllChartViews();
  } else if (kind == 1) {
    CPassagePlan* scratch = nullptr;
    ShowRteListDlg(m_model.GetRouteList(), m_passagePlan ? m_passagePlan : &scratch,
                   m_model.GetWaypointList(), &m_model.Vessel(), &m_model.TidalDiamonds(),
                   &m_model.Gps(), port, k.sortMode, Printer());
    if (k.modified()) {
      EnableRouteSaveItem(true);
      m_host.RedrawAllChartViews();
    }
  } else {
    const bool wasModified = k.modified();
    ShowBoundaryListDlg(m_model.GetBoundaryList(), k.sortMode);
    if (!wasModified && k.modified()) EnableBoundarySaveItem(true);
    if (k.modified()) m_host.RedrawAllChartViews();
  }
}

void CFrameCommands::ExportDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  const std::string proposed = kind == 0 ? "Exported " + k.name() : k.name();
  std::string path;
  if (!GetExportPath("Select Path For Export", path, proposed.c_str(), m_frame, d.directoryKind))
    return;
  int rc;
  {
    WaitCursor wait;
    rc = k.save(path.c_str());
  }
  if (rc == -1)
    MemoryErrorMessage(-1, m_frame);
  else if (rc != 1)
    ReportDatabaseWriteError(rc, path, m_frame);
}

void CFrameCommands::ImportDatabase(int kind) {
  CancelPendingChartTool();
  Kind& k = K(kind);
  const tagDatabaseKindDef& d = DatabaseKindDef(kind);
  // Import replaces the open database: its changes are offered for saving.
  if (AskSave(kind) == IDCANCEL) return;
  std::string path;
  if (!GetImportPath(Format("Select %s Database To Import", d.caption), path, "txt", m_frame,
                     d.directoryKind))
    return;
  const std::string folder = Folder(kind);
  std::string name = ImportDatabaseName(path);
  while (FileExists(DatabaseFilePath(folder, name, d.extension))) {
    const int answer = AppYesNoCancelBox(
        Format("A %s database with the name - \"%s\" already exists.\nDo you want to replace the "
               "existing %s database?",
               d.word, name.c_str(), d.word),
        m_frame, MB_ICONQUESTION);
    if (answer == IDYES) break;
    if (answer != IDNO) return;
    name = MakeDatabaseName(kind);
    if (!ShowDatabaseNameEntryDlg(Format("Enter an alternative %s database name", d.word), name,
                                  255, m_frame))
      return;
  }
  int rc;
  {
    WaitCursor wait;
    CVessel* vessel = &m_model.Vessel();
    if (kind == 0 && m_model.GetWaypointList()->GetActiveWaypoint()) {
      std::lock_guard<std::mutex> lock(m_model.Lock());
      vessel->SetActiveWaypoint(nullptr);
      m_model.GetWaypointList()->SetActiveWaypoint(-1);
    }
    if (kind == 1) {
      CRouteList* rtes = m_model.GetRouteList();
      if (const CRouteRunState active = rtes->GetActiveRoute() > 0
                                            ? rtes->RunStateOf(rtes->GetActiveRoute())
                                            : CRouteRunState()) {
        std::lock_guard<std::mutex> lock(m_model.Lock());
        vessel->SetActiveWaypoint(nullptr);
        vessel->SetActiveRoute(nullptr);
        active.Deactivate();
        rtes->SetActiveRoute(-1);
      }
      ClearPassagePlan();
    }
    rc = k.loadReplacing(name, path);
    if (rc == 1) rc = k.save(nullptr);
  }
  if (rc != 1 && !LastImportRefusal().empty()) {
    // The record that was refused is named with its line; nothing was
    // imported.
    AppMessageBox(Format("\"%s\" cannot be imported: nothing was taken from it.\n%s", path.c_str(),
                         LastImportRefusal().c_str()),
                  m_frame, MB_ICONEXCLAMATION);
    return;
  }
  if (rc != 1) {
    ReportFileError(rc, name, m_frame);
    return;
  }
  *k.frameName = name;
  k.setModified(false);
  UpdateDatabaseMenu(kind, true);
  m_host.RedrawAllChartViews();
}

// --- log commands ------------------------------------------------------------

namespace {

std::string LogsFolder() {
  std::string folder;
  GetDataFolder(folder, DATA_FOLDER_LOGS);
  return folder;
}

}  // namespace

void CFrameCommands::ViewLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  track->DivertToTempFile(true);
  if (ShowLogListDlg(track, &m_model.Vessel(), Printer()) == 1) m_host.RedrawAllChartViews();
  track->DivertToTempFile(false);
}

void CFrameCommands::NewLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const bool recordTrack = track->GetRecordTrack();
  const std::string folder = LogsFolder();
  std::string name;
  for (;;) {
    MakeDefaultLogName(&name);
    if (!ShowDatabaseNameEntryDlg("New Log", name, 16, m_frame)) return;
    const std::string path = DatabaseFilePath(folder, name, "LOG");
    if (!FileExists(path)) break;
    const std::string text =
        name == track->GetName()
            ? Format(
                  "\"%s\" is the active log.\n Are you sure you want to overwrite the active log?",
                  name.c_str())
            : Format(
                  "A log with the name - \"%s\" already exists.\nAre you sure you want to "
                  "overwrite the existing log?",
                  name.c_str());
    const int answer = AppYesNoCancelBox(text, m_frame, MB_ICONQUESTION);
    if (answer == IDNO) continue;
    if (answer != IDYES) return;
    track->SetRecordTrack(false);
    if (std::remove(path.c_str()) != 0) {
      ReportFileError(-13, name, m_frame);
      track->SetRecordTrack(recordTrack);
      return;
    }
    break;
  }
  track->Reset();
  // The new log is a file at once, so the next start finds it.
  if (const int rc = CreateEmptyFile(DatabaseFilePath(folder, name, "LOG")); rc != 1)
    ReportFileError(rc, name, m_frame);
  track->Open(name.c_str());
  m_model.m_strLogDB = name;
  track->SetRawLogging(g_ProgramOptions.bLogRawData != 0);
  UpdateLogMenu(true);
  track->SetRecordTrack(recordTrack);
}

void CFrameCommands::OpenLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  std::vector<std::string> names;
  ListFolderFiles(LogsFolder().c_str(), "LOG", names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg("Select Log To Open", names, chosen, 1, m_frame) != IDOK || chosen.empty())
    return;
  const std::string name = names[chosen[0]];
  if (name == track->GetName()) {
    AppMessageBox(Format("Log - \"%s\" is already open.", name.c_str()), m_frame,
                  MB_ICONEXCLAMATION);
    return;
  }
  track->Reset();
  track->SetRawLogging(g_ProgramOptions.bLogRawData != 0);
  const int rc = track->Open(name.c_str());
  if (rc == 1) {
    m_model.m_strLogDB = name;
    ShowLogListDlg(track, &m_model.Vessel(), Printer());
    UpdateLogMenu(true);
    m_host.RedrawAllChartViews();
  } else {
    track->Reset();
    track->Open("");
    m_model.m_strLogDB.clear();
    UpdateLogMenu(false);
    m_host.RedrawAllChartViews();
    const std::string refusal = LogRefusalText(name, track->GetReadFindings());
    if (!refusal.empty())
      ErrorMessageBox(refusal, m_frame, MB_ICONHAND);
    else
      ReportFileError(rc, name, m_frame);
  }
}

void CFrameCommands::CloseLog() {
  CVesselTrack* track = m_model.GetVesselTrack();
  track->Reset();
  track->Open("");
  m_model.m_strLogDB.clear();
  UpdateLogMenu(false);
  m_host.RedrawAllChartViews();
}

void CFrameCommands::DeleteLogs() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const std::string folder = LogsFolder();
  std::vector<std::string> names;
  ListFolderFiles(folder.c_str(), "LOG", names);
  std::vector<unsigned> chosen;
  if (ShowListSelectDlg("Select Log File(s) To Delete", names, chosen, 0, m_frame) != IDOK ||
      chosen.empty())
    return;
  std::vector<std::string> selected;
  const std::string open = track->GetName();
  bool hasOpen = false;
  for (unsigned i : chosen) {
    selected.push_back(names[i]);
    hasOpen = hasOpen || (!open.empty() && names[i] == open);
  }
  if (AppYesNoBox(DeleteLogsText(selected, open), m_frame, MB_ICONQUESTION) != IDYES) return;
  std::vector<std::string> failed;
  {
    WaitCursor wait;
    DeleteDatabaseFiles(folder, selected, "LOG", &failed);
  }
  if (hasOpen) CloseLog();
  if (!failed.empty()) ErrorMessageBox(DeleteLogsErrorText(selected), m_frame, 0x300010);
}

void CFrameCommands::ExportLog() {
  CancelPendingChartTool();
  CVesselTrack* track = m_model.GetVesselTrack();
  const std::string name = track->GetName();
  std::string path;
  if (!GetExportPath("Export To...", path, name.c_str(), m_frame, 5)) return;
  int rc;
  {
    WaitCursor wait;
    rc = track->Export(path.c_str());
  }
  if (rc == -1)
    MemoryErrorMessage(-1, m_frame);
  else if (rc != 1 && !LogRefusalText(name, track->GetReadFindings()).empty())
    ErrorMessageBox(LogRefusalText(name, track->GetReadFindings()), m_frame, MB_ICONHAND);
  else if (rc != 1)
    ReportFileError(rc, name, m_frame);
}
