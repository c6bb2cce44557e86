/*
 * Builds the program's menus and ties the database and log commands to their handlers, then keeps
 * the menu bar in step with the databases and the log that are open. The constructor wraps the
 * waypoint, route and boundary lists as Kind records, which handlers, enabling rules and menu
 * updates reach through K(). The static menus hold no items for an open database;
 * UpdateDatabaseMenu and UpdateLogMenu insert those with a tag and take them out again on close. A
 * rebuilt bar has lost the inserted items, so ApplyMenus runs after a window activation and,
 * through a zero timer, after actions were added to the bar.
 */
#include "app/ui/FrameCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <type_traits>

#include "app/DatabaseCommands.h"
#include "app/FrameBars.h"
#include "app/model/ProgramModel.h"
#include "app/ui/CommandHost.h"
#include "app/ui/CommandRegistrar.h"
#include "app/ui/DatabaseOperations.h"
#include "app/ui/FrameCommandParts.h"
#include "app/ui/MainFrameBars.h"
#include "app/ui/PaletteCommands.h"
#include "app/ui/RecoveryCopies.h"
#include "app/ui/VesselCommands.h"
#include "controls/PrinterSettings.h"
#include "navigation/objects/BoundaryList.h"
#include "navigation/objects/RouteList.h"
#include "navigation/objects/VesselTrack.h"
#include "navigation/objects/WaypointList.h"
#include "platform/core/DialogIds.h"
#include "platform/core/Text.h"

namespace {

// Dynamic property set on the actions put into a menu at run time. RemoveInserted goes by it, so
// an inserted action without the tag would stay behind after a close.
constexpr const char* kInsertedTag = "databaseMenuInsert";

}  // namespace

// The commands' view of one database list: reads go into a fresh list
// that the open one takes over (replace) only when the read succeeded.
template <class List>
std::unique_ptr<CFrameCommands::Kind> MakeKind(
    tagProgramLists& lists, int kind, List* list, std::string* frameName, int* sortMode,
    std::type_identity_t<std::function<int(List&)>> replace, std::function<void()> clear) {
  auto k = std::make_unique<CFrameCommands::Kind>();
  // Assigns just the base part of the record, the shared operations; the members Kind adds are
  // filled in below.
  static_cast<tagDatabaseOperations&>(*k) = DatabaseOperations(lists, kind);
  k->loadReplacing = [list, replace](const std::string& name, const std::string& path) {
    List fresh;
    fresh.SetName(name);
    const int rc = fresh.Load(path.empty() ? nullptr : path.c_str());
    // A failed read returns its own code here, before replace has touched the open list.
    if (rc != 1) return rc;
    // replace empties the open list before it fills it. A result other than 1 is passed on as -1,
    // and the name and modified flag below are then left as they were.
    if (replace(fresh) != 1) return -1;
    list->SetName(name);
    list->SetModified(false);
    return 1;
  };
  // The init capture copies the shared save operation before the assignment overwrites k->save.
  // Calling k->save inside the body instead would make the function call itself without end.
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

// The kind is the index into m_kinds, with no range check, so the constructor must push the
// records in the order 0 waypoints, 1 routes, 2 boundaries.
CFrameCommands::Kind& CFrameCommands::K(int kind) { return *m_kinds[size_t(kind)]; }

// The frame's printer record (kept with the print setup command), or a record
// of the system's default printer when the frame has none.
CPrinterSettings* CFrameCommands::Printer() {
  if (CPaletteCommands* palette = CPaletteCommands::Of(m_frame))
    if (CPrinterSettings* settings = palette->GetPrinterSettings()) return settings;
  // Stays owned by this object; callers borrow the pointer.
  return m_printer.get();
}

// The base class makes the window the parent, so the window deletes this object. m_passagePlan is
// taken from m_model, which works because m_model is declared, and so initialised, before it.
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
        // The active waypoint is reset together with the emptying, so that it does not refer to an
        // item of the old list once the new ones are in.
        wpts->SetActiveWaypoint(-1);
        // List positions count from 1: with three waypoints read, i runs 1, 2, 3.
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
        // Routes have two selections to reset, the active and the current one.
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
        // The boundaries change hands in one swap, not item by item, so there is no failure to
        // report here and the result is 1.
        bdys->SwapBoundaries(fresh);
        return 1;
      },
      [bdys] { bdys->RemoveAll(); }));

  Register();
  // Activating another window rebuilds the menu bar from that window's
  // menu: the open databases go back into it. So does every other rebuild of
  // the bar (the first chart window of a start, a window closed).
  connect(m_frame->GetMDIArea(), &QMdiArea::subWindowActivated, this, [this] { ApplyMenus(); });
  // Qt calls eventFilter before the bar handles its own events; this is how a refill without a
  // window activation is noticed.
  m_frame->menuBar()->installEventFilter(this);
}

bool CFrameCommands::eventFilter(QObject* watched, QEvent* event) {
  // Only the menu bar is watched (it is not asked for here: the filter also
  // hears the bar while the frame is being destroyed).
  if (event->type() == QEvent::ActionAdded && !m_bMenusPending) {
    // Joins a burst of additions into one refresh. A bar refilled with eight popups sends eight
    // ActionAdded events: the first sets the flag and the timer, the other seven find it set. The
    // timer fires from the event loop, when the refill has finished.
    m_bMenusPending = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before ApplyMenus, so that an addition made during the refresh can schedule
      // another one. With this object as the timer's context, the call is dropped if the object is
      // destroyed first.
      m_bMenusPending = false;
      ApplyMenus();
    });
  }
  // The event is only observed; the base class returns false, so the bar still handles it.
  return QObject::eventFilter(watched, event);
}

// Defined here because Kind and CPrinterSettings are incomplete types in the header, and their
// unique_ptr members need the full types to delete them.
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
  // An item made with no arguments is a separator.
  bars.emplace_back();
  bars.emplace_back(kViewLargeButtons, "Display &Large Buttons");
  return {CMenuItem(0, "&Toolbars", std::move(bars)), CMenuItem(kViewStatusBar, "&Status Bar"),
          CMenuItem(kViewConsole, "&Console")};
}

void MergeViewMenu(std::vector<CMenuItem>& menu) {
  std::vector<CMenuItem> items = FrameViewMenuItems();
  for (CMenuItem& popup : menu) {
    // The text must match with its ampersand, and id 0 marks a popup, so a command that happens to
    // be called "&View" is passed over.
    if (popup.id != 0 || popup.text != "&View") continue;
    if (!popup.items.empty()) items.emplace_back();
    popup.items.insert(popup.items.begin(), items.begin(), items.end());
    return;
  }
  // Without a View popup, one goes in before the first Window or Help, or at the end when neither
  // is there: File, Window becomes File, View, Window.
  auto at = menu.begin();
  while (at != menu.end() && at->text != "&Window" && at->text != "&Help") ++at;
  menu.insert(at, CMenuItem(0, "&View", std::move(items)));
}

std::vector<CMenuItem> BuildProgramMenu(std::vector<CMenuItem> windowPopups) {
  constexpr uint32_t kHelpContents = 32874, kAppAbout = 57664, kAppExit = 57665;
  std::vector<CMenuItem> menu;
  menu.emplace_back(0, "&File", std::vector<CMenuItem>{CMenuItem(kAppExit, "E&xit")});
  // Menus merged into a window popup of the same name are erased from this list, and what remains
  // is inserted after File. A window with just a Routes popup gets File, Waypoints, Boundaries,
  // Logs, Routes; a window with none gets the four in their own order.
  std::vector<CMenuItem> databases = CFrameCommands::DatabaseMenus();
  for (CMenuItem& popup : windowPopups) {
    // The window's Help is dropped because the program's own is appended at the end.
    if (popup.text == "&Help") continue;
    for (auto it = databases.begin(); it != databases.end(); ++it) {
      if (it->text != popup.text) continue;
      if (!popup.items.empty()) popup.items.emplace_back();
      popup.items.insert(popup.items.end(), it->items.begin(), it->items.end());
      // The erase invalidates the iterator, so the loop must be left at once.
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
  // Added after the merges so that it ends up last.
  menu.emplace_back(0, "&Help",
                    std::vector<CMenuItem>{CMenuItem(kHelpContents, "&Contents"), CMenuItem(),
                                           CMenuItem(kAppAbout, "&About ZARN...")});
  return menu;
}

// Each popup must keep its New item: MenuHolding finds the popup on the bar by that command id,
// and the View item is inserted in front of it.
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
    // The enabling rules read the list's state at the time they are asked, through K(), so no flag
    // has to be kept up to date when a database changes.
    frame.RegisterCommandUpdate(d.idClose,
                                [this, kind](CCmdUI& ui) { ui.Enable(!K(kind).name().empty()); });
    frame.RegisterCommandUpdate(d.idSave,
                                [this, kind](CCmdUI& ui) { ui.Enable(K(kind).modified()); });
    // Save As needs both a name and at least one item, while Export below asks just for items.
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
  // The log name is a C string; a first character of zero means that no log is open.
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
  // Looks one level deep, at the direct items of the bar's popups; commands inside a nested popup
  // are not found. Callers must handle null.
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

// Returns a copy of the list, which lets RemoveInserted delete actions while it walks the result.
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
    // The nested popup is read from its action before the action is deleted. The popup itself goes
    // later, from the event loop, but its entry has left the menu by the time this returns.
    if (QMenu* sub = a->menu()) sub->deleteLater();
    delete a;
  }
}

}  // namespace

// Can be called repeatedly: if the View item is already there, only its caption changes, so
// nothing is inserted twice. The last loop runs on each opening call; it disables the boundaries'
// popup (kind 2) while no chart window is active and leaves the other kinds enabled.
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
    // Both inserts go before New, which gives View, separator, New.
    menu->insertAction(before, viewAction);
    menu->insertAction(before, Separator(menu));
    // The "Add ..." popup between Delete and the export items.
    auto* popup = new QMenu(ToQString(d.popupCaption), menu);
    // An id of 0 stands for a separator and is left out of the named commands.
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
    // The enabling rules are applied at each opening, so "Create Route From Waypoint Database",
    // for example, is grey while the waypoint list is empty.
    connect(popup, &QMenu::aboutToShow, m_frame,
            [this, popup] { m_frame->UpdateCommandUI(popup); });
    QAction* popupAction = popup->menuAction();
    popupAction->setProperty(kInsertedTag, true);
    // If this item is not in the menu the result is null, and Qt then appends the popup at the
    // end.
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
    // The log's inserted items are just View and its separator; the caption is fixed, so an item
    // already present needs no update.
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
  // Sets the state directly on the actions of this command. The update rule from Register sets the
  // same state from the list's modified flag.
  for (QAction* a : m_frame->ActionsOf(DatabaseKindDef(1).idSave)) a->setEnabled(enable);
}

void CFrameCommands::EnableBoundarySaveItem(bool enable) {
  for (QAction* a : m_frame->ActionsOf(DatabaseKindDef(2).idSave)) a->setEnabled(enable);
}

void CFrameCommands::ApplyMenus() {
  // Whether a database is open is read from its name, empty meaning closed, so this can run at any
  // time and in any number without remembering earlier states.
  for (int kind = 0; kind < 3; ++kind) UpdateDatabaseMenu(kind, !K(kind).name().empty());
  UpdateLogMenu(*m_model.GetVesselTrack()->GetName() != 0);
}
