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
//                       "pong <n>" (a ping answered: see AnswerPing)
//   ZARN_AGENT_ACTIONS  words: remove-waypoint, remove-route (in that order
//                       when both), recover-yes, recover-no, hold-boxes
//                       (answers nothing but the terms, and leaves the
//                       splash window to its time), and one last step
//                       once the databases are changed and the start-up is
//                       through: then-exit (File > Exit), then-close-waypoints
//                       (Waypoints > Close Database), then-vessel-sheet
//                       (Vessel > Vessel Properties); every box or sheet that
//                       step opens is left open unanswered
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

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
                                 {"then-vessel-sheet", "Vessel", "Vessel Properties"}};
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
