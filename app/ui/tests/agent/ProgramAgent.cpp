// A small agent that the program-level tests load into the real program
// (LD_PRELOAD) to act as its user: it reads the boxes the program shows,
// answers the ones it is told to, and changes the route database through
// the Routes menu and the route list, and the waypoint database through the
// Waypoints menu and the waypoint list. It reaches the program only through
// Qt's widget tree, as a user reaches it through the screen.
//
//   ZARN_AGENT_LOG      file the agent appends one line per event to:
//                       "box <text>", "default <button>" (after a box with
//                       more than one button), "ready", "routes <view item>",
//                       "removed route", "removed waypoint",
//                       "answered <button>", "opened <step>", "held <title>",
//                       "pong <n>" (a ping answered: see AnswerPing),
//                       "chose <list title>", "menu of another object"
//   ZARN_AGENT_ACTIONS  words: remove-waypoint, remove-route (in that order
//                       when both), recover-yes, recover-no, hold-boxes
//                       (answers nothing but the terms, and leaves the
//                       splash window to its time), and one last step
//                       once the databases are changed and the start-up is
//                       through: then-exit (File > Exit), then-close-waypoints
//                       (Waypoints > Close Database), then-vessel-sheet
//                       (Vessel > Vessel Properties), then-find-position
//                       (Charts > Find Position), then-program-options
//                       (Tools > Program Options), then-file-dialog
//                       (Routes > Import Database), then-chart-menu (a right
//                       click in the chart window), then-chart-select (its
//                       "Select" list of the objects under a click on a
//                       waypoint), then-chart-waypoint (a right click on a
//                       waypoint and Properties, through the "Select" list
//                       when more than one object is there),
//                       then-export-database (Waypoints > Export Database
//                       To GPS), then-list-export (Waypoints > View, every
//                       row, Export To GPS); every box, sheet or menu that
//                       step opens is left open unanswered ("held menu" for
//                       a menu), and a transfer's progress window is logged
//                       once it shows ("held progress <title>"). A waypoint
//                       is brought under the click by the chart menu's
//                       Centre On > Waypoint (the chart zoomed in first).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace {

QString Plain(QString text) { return text.remove('&'); }

void Log(const QString& line) {
  QFile file(qEnvironmentVariable("ZARN_AGENT_LOG"));
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  QString one = line;
  one.replace('\n', ' ');
  file.write((one + "\n").toUtf8());
}

bool Wants(const char* action) {
  return qEnvironmentVariable("ZARN_AGENT_ACTIONS").split(',').contains(QString(action));
}

QString BoxText(QWidget* box) {
  QStringList texts;
  for (QLabel* label : box->findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  return texts.join(' ');
}

// Clicks the box's button with that caption, later (the click may open
// another modal loop).
bool Click(QWidget* box, const QString& caption) {
  for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
    if (Plain(button->text()) == caption && button->isVisible()) {
      QPointer<QAbstractButton> target(button);
      QTimer::singleShot(0, [target] {
        if (target) target->click();
      });
      Log("answered " + caption);
      return true;
    }
  return false;
}

// Clicks into the window, later, as the user dismisses the splash window.
void ClickInto(QWidget* window) {
  QPointer<QWidget> target(window);
  QTimer::singleShot(0, [target] {
    if (!target) return;
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  });
}

// The button Enter presses, for boxes with a choice.
void LogDefaultButton(QWidget* box) {
  int buttons = 0;
  QString name;
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    ++buttons;
    if (button->isDefault()) name = Plain(button->text());
  }
  if (buttons > 1 && !name.isEmpty()) Log("default " + name);
}

class CAgent : public QObject {
 public:
  CAgent() {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    timer->start(100);
  }

 private:
  enum { IDLE, LIST_OPENING, REMOVING, DONE } m_state = IDLE;
  // The windows seen so far (a window that is gone drops out, so a new box
  // made where an old one was is seen as new).
  QList<QPointer<QWidget>> m_seen;
  bool Seen(QWidget* w) const {
    for (const QPointer<QWidget>& seen : m_seen)
      if (seen.data() == w) return true;
    return false;
  }
  bool m_ready = false;
  QString m_routes;
  // The databases still to change: menu, list dialog class, log word.
  struct Change {
    const char* menu;
    const char* dialog;
    const char* word;
  };
  QList<Change> m_changes = [] {
    QList<Change> changes;
    if (Wants("remove-waypoint")) changes.append({"Waypoints", "CWptListDlg", "waypoint"});
    if (Wants("remove-route")) changes.append({"Routes", "CRteListDlg", "route"});
    return changes;
  }();

  // The last step: its action word, menu and item, and whether it is taken.
  struct Step {
    const char* word;
    const char* menu;
    const char* item;
  };
  const Step* m_step = [] {
    static const Step steps[] = {{"then-exit", "File", "Exit"},
                                 {"then-close-waypoints", "Waypoints", "Close Database"},
                                 {"then-vessel-sheet", "Vessel", "Vessel Properties"},
                                 {"then-find-position", "Charts", "Find Position"},
                                 {"then-program-options", "Tools", "Program Options"},
                                 {"then-file-dialog", "Routes", "Import Database"},
                                 {"then-chart-menu", nullptr, nullptr},
                                 {"then-chart-select", nullptr, nullptr},
                                 {"then-chart-waypoint", nullptr, nullptr},
                                 {"then-export-database", "Waypoints", "Export Database To GPS"},
                                 {"then-list-export", "Waypoints", "View"}};
    for (const Step& step : steps)
      if (Wants(step.word)) return &step;
    return static_cast<const Step*>(nullptr);
  }();
  bool m_holding = false;

  // The last step waits until the start-up is through: a database open and
  // no box for a second.
  static constexpr int kQuietTicks = 10;
  int m_quietTicks = 0;

  // The test's ping: a file beside the log holding a number, answered with
  // "pong <number>" on the next tick. The actions the agent set off before
  // the ping were queued before that tick, so they have run (or, when they
  // opened a dialog, are running) by the time the answer is written.
  static void AnswerPing() {
    QFile ping(qEnvironmentVariable("ZARN_AGENT_LOG") + ".ping");
    if (!ping.exists() || !ping.open(QIODevice::ReadOnly)) return;
    const QString number = QString::fromUtf8(ping.readAll()).trimmed();
    ping.close();
    ping.remove();
    Log("pong " + number);
  }

  void Tick() {
    AnswerPing();
    LogProgressWindow();
    if (QWidget* popup = QApplication::activePopupWidget()) {
      m_quietTicks = 0;
      OnPopup(popup);
      return;
    }
    if (m_chart == CHART_PROPERTIES_CLICK || m_chart == CHART_CLICK_AGAIN) {
      // The list's choice made and the chart centred: the object's menu;
      // the chart zoomed in: centred once more.
      const bool object = m_chart == CHART_PROPERTIES_CLICK;
      m_chart = object ? CHART_OBJECT_MENU : CHART_CENTRE_ON;
      RightClickChart(object);
      return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      m_quietTicks = 0;
      OnModal(modal);
      return;
    }
    QMainWindow* frame = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) frame = main;
    if (!frame || !frame->menuBar()) return;
    // The frame without a box; the Routes menu names the open database.
    QAction* view = ViewAction(frame, "Routes");
    if (!m_ready) {
      m_ready = true;
      Log("ready");
    }
    const QString routes = view ? Plain(view->text()) : QString("none");
    if (routes != m_routes) {
      m_routes = routes;
      Log("routes " + routes);
    }
    QAction* change = m_changes.isEmpty() ? nullptr : ViewAction(frame, m_changes.front().menu);
    if (m_state == IDLE && change) {
      m_state = LIST_OPENING;
      QPointer<QAction> target(change);
      QTimer::singleShot(0, [target] {
        if (target) target->trigger();
      });
    } else if (m_state == IDLE && m_changes.isEmpty() && m_step && !m_holding &&
               routes.startsWith("View") && ++m_quietTicks >= kQuietTicks) {
      if (!m_step->menu) {
        // The chart window's own menus: a right click in it.
        if (!ChartView()) return;
        m_holding = true;
        Log(QString("opened ") + m_step->word);
        m_chart = Wants("then-chart-menu") ? CHART_HOLD_MENU : CHART_CENTRE_ON;
        RightClickChart(m_chart == CHART_HOLD_MENU);
        return;
      }
      QAction* item = MenuAction(frame, m_step->menu, m_step->item);
      if (!item || !item->isEnabled()) return;
      m_holding = true;
      Log(QString("opened ") + m_step->word);
      QPointer<QAction> target(item);
      QTimer::singleShot(0, [target] {
        if (target) target->trigger();
      });
    }
  }

  // A transfer's progress window, once it shows.
  bool m_progressSeen = false;
  void LogProgressWindow() {
    if (m_progressSeen || !m_holding) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("CModelessProgressBar") && w->isVisible()) {
        m_progressSeen = true;
        Log("held progress " + w->windowTitle());
        return;
      }
  }

  // The waypoint list's Export To GPS pressed for every row.
  bool m_listExported = false;
  bool ExportFromList(QWidget* list) {
    if (m_listExported || !Wants("then-list-export") || !list->inherits("CWptListDlg"))
      return false;
    auto* view = list->findChild<QAbstractItemView*>();
    auto* exportButton = list->findChild<QPushButton*>("355");
    if (!view || !exportButton || !view->model() || view->model()->rowCount() == 0) return true;
    view->selectAll();
    if (!exportButton->isEnabled()) return true;
    m_listExported = true;
    QPointer<QPushButton> target(exportButton);
    QTimer::singleShot(0, [target] {
      if (target) target->click();
    });
    return true;
  }

  static QAction* MenuAction(QMainWindow* frame, const QString& menu, const QString& item) {
    for (QAction* top : frame->menuBar()->actions()) {
      if (Plain(top->text()) != menu || !top->menu()) continue;
      for (QAction* action : top->menu()->actions())
        if (Plain(action->text()).startsWith(item)) return action;
    }
    return nullptr;
  }

  static QAction* ViewAction(QMainWindow* frame, const QString& menu) {
    return MenuAction(frame, menu, "View");
  }

  void OnModal(QWidget* modal) {
    const bool routeList = !m_changes.isEmpty() && modal->inherits(m_changes.front().dialog);
    if (m_holding && !m_listExported && ExportFromList(modal)) return;
    const QString text = BoxText(modal);
    if (!Seen(modal)) {
      m_seen.append(modal);
      Log(routeList ? QString("box %1 list").arg(m_changes.front().word) : "box " + text);
      if (!routeList) LogDefaultButton(modal);
    } else if (!routeList) {
      return;  // answered once already, waiting for it to close
    }
    if (routeList) {
      OnRouteList(modal);
      return;
    }
    auto* choices = modal->findChild<QAbstractItemView*>();
    if (Wants("then-chart-select") && m_chart == CHART_OBJECT_MENU && choices) {
      // The "Select" list of the objects under the click.
      m_chart = CHART_HELD;
      Log("held " + modal->windowTitle());
      return;
    }
    if ((Wants("then-chart-waypoint") || Wants("then-chart-select")) && choices &&
        (m_chart == CHART_LIST || m_chart == CHART_OBJECT_MENU)) {
      // Centre On > Waypoint's list: the next waypoint to try; the
      // "Select" list of the objects under the click: the waypoint.
      if (!choices->model()) return;
      int row = m_chart == CHART_LIST ? m_row : 0;
      if (m_chart == CHART_OBJECT_MENU)
        for (int r = 0; r < choices->model()->rowCount(); ++r)
          if (choices->model()->index(r, 0).data().toString().contains("Waypoint")) row = r;
      if (choices->model()->rowCount() <= row) return;
      const QModelIndex first = choices->model()->index(row, 0);
      choices->setCurrentIndex(first);
      choices->selectionModel()->select(
          first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      Log("chose " + modal->windowTitle());
      if (Click(modal, "OK"))
        m_chart = m_chart == CHART_LIST ? CHART_PROPERTIES_CLICK : CHART_OBJECT_MENU;
      return;
    }
    // The last step's boxes and sheets stay open for the session's end.
    if (m_holding) {
      Log("held " + modal->windowTitle());
      return;
    }
    // The splash window goes at a click, as a user waiting for the chart
    // dismisses it (unless the boxes are to stay for a look); the tide and
    // wreck loading boxes close by themselves (their button cancels the
    // loading).
    if (modal->inherits("CSplashDlg")) {
      if (!Wants("hold-boxes")) ClickInto(modal);
      return;
    }
    if (text.isEmpty() || text.startsWith("Reading ")) return;
    if (text.startsWith("Recover the unsaved changes")) {
      if (Wants("recover-yes")) Click(modal, "Yes");
      if (Wants("recover-no")) Click(modal, "No");
      return;
    }
    if (text.startsWith("Are you sure you want to remove the route") ||
        text.startsWith("Are you sure you want to remove the waypoint")) {
      Click(modal, "Yes");
      m_state = DONE;
      return;
    }
    // The terms are accepted; the connect question and the like: not now
    // (unless the boxes are to stay for a look).
    if (Click(modal, "Accept") || Wants("hold-boxes")) return;
    if (!Click(modal, "No")) Click(modal, "OK");
  }

  // The chart window's right click, as the window system delivers one: the
  // pointer moves there, then the button goes down.
  enum {
    CHART_NONE,
    CHART_HOLD_MENU,
    CHART_CENTRE_ON,
    CHART_LIST,
    CHART_PROPERTIES_CLICK,
    CHART_OBJECT_MENU,
    CHART_CLICK_AGAIN,
    CHART_HELD
  } m_chart = CHART_NONE;
  QList<int> m_keys;  // still to press in the open menu
  int m_row = 0;      // the waypoint of Centre On's list tried
  static constexpr int kZooms = 3;
  int m_zooms = 0;

  static QWidget* ChartView() {
    for (QWidget* w : QApplication::allWidgets())
      if (w->inherits("CZARNView") && w->isVisible()) return w;
    return nullptr;
  }

  // middle: in the chart's middle, else near its corner (where no object is:
  // the chart's own menu).
  static void RightClickChart(bool middle = true) {
    QWidget* view = ChartView();
    if (!view) return;
    // The middle of the chart: the window less its scroll bars.
    QRect chart = view->rect();
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
      if (!bar->isVisible()) continue;
      if (bar->orientation() == Qt::Vertical)
        chart.setRight(std::min(chart.right(), bar->x() - 1));
      else
        chart.setBottom(std::min(chart.bottom(), bar->y() - 1));
    }
    const QPoint at = middle ? chart.center() : chart.topLeft() + QPoint(4, 4);
    const QPoint global = view->mapToGlobal(at);
    QCursor::setPos(global);
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton,
                                                      Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        view, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::RightButton,
                              Qt::RightButton, Qt::NoModifier));
  }

  // The keys that reach the item whose text starts so, from a menu with no
  // item active; an empty list when it is not there or not enabled.
  static QList<int> KeysTo(QMenu* menu, const QString& text) {
    QList<int> keys;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || !action->isEnabled() || !action->isVisible()) continue;
      keys << Qt::Key_Down;
      if (Plain(action->text()).startsWith(text)) return keys;
    }
    return {};
  }

  // The chart menu's Centre On submenu, nullptr in an object's menu.
  static QMenu* CentreOnMenu(QMenu* menu) {
    for (QAction* action : menu->actions())
      if (action->menu() && Plain(action->text()).startsWith("Centre On")) return action->menu();
    return nullptr;
  }

  void OnPopup(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu) return;
    if (!m_keys.isEmpty()) {
      // One key a tick, to the menu open now (a submenu once it opened).
      const int key = m_keys.takeFirst();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &release);
      return;
    }
    switch (m_chart) {
      case CHART_HOLD_MENU:
        m_chart = CHART_HELD;
        Log("held menu " + Plain(menu->actions().value(0) ? menu->actions()[0]->text() : ""));
        return;
      case CHART_OBJECT_MENU:
        if (!KeysTo(menu, "Reverse").isEmpty() ||
            (Wants("then-chart-select") && !CentreOnMenu(menu))) {
          // A route's (or a divider's) menu: the waypoint lies on it; or a
          // lone object's menu where the list of several is wanted: the
          // next waypoint.
          Log("menu of another object");
          m_keys = {Qt::Key_Escape};
          ++m_row;
          m_chart = CHART_CLICK_AGAIN;
          return;
        }
        if (!CentreOnMenu(menu)) {
          m_keys = KeysTo(menu, "Properties");
          if (m_keys.isEmpty()) return;
          m_keys << Qt::Key_Return;
          m_chart = CHART_HELD;
          return;
        }
        // The chart's own menu: nothing under the middle. A chart smaller
        // than its window does not move to centre: it is zoomed in first;
        // after that, the waypoint was at the chart's edge: the next one.
        if (m_zooms < kZooms) {
          m_keys = KeysTo(menu, "Zoom In");
          if (m_keys.isEmpty()) return;
          m_keys << Qt::Key_Return;
          ++m_zooms;
          m_chart = CHART_CLICK_AGAIN;
          return;
        }
        ++m_row;
        [[fallthrough]];
      case CHART_CENTRE_ON: {
        // Centre On ... > Waypoint.
        QMenu* sub = CentreOnMenu(menu);
        if (!sub) return;
        m_keys = KeysTo(menu, "Centre On");
        const QList<int> inner = KeysTo(sub, "Waypoint");
        if (m_keys.isEmpty() || inner.isEmpty()) return;
        m_keys << Qt::Key_Right;
        // Opening a submenu by key makes its first item active.
        m_keys << inner.mid(1) << Qt::Key_Return;
        m_chart = CHART_LIST;
        return;
      }
      default:
        return;
    }
  }

  void OnRouteList(QWidget* list) {
    if (m_state == LIST_OPENING) {
      auto* view = list->findChild<QAbstractItemView*>();
      auto* remove = list->findChild<QPushButton*>("198");
      if (!view || !remove || !view->model() || view->model()->rowCount() == 0) return;
      const QModelIndex first = view->model()->index(0, 0);
      view->setCurrentIndex(first);
      view->selectionModel()->select(
          first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      m_state = REMOVING;
      QPointer<QPushButton> target(remove);
      QTimer::singleShot(0, [target] {
        if (target) target->click();
      });
    } else if (m_state == DONE) {
      m_state = IDLE;
      Log(QString("removed ") + m_changes.front().word);
      m_changes.removeFirst();
      QPointer<QDialog> dialog(qobject_cast<QDialog*>(list));
      QTimer::singleShot(0, [dialog] {
        if (dialog) dialog->reject();
      });
    }
  }
};

void StartAgent() {
  if (qEnvironmentVariableIsEmpty("ZARN_AGENT_LOG")) return;
  // Lives as long as the application, which frees it with its children.
  (new CAgent())->setParent(QCoreApplication::instance());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
