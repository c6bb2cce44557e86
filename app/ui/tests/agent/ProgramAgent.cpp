// A small agent that the program-level tests load into the real program
// (LD_PRELOAD) to act as its user: it reads the boxes the program shows,
// answers the ones it is told to, and changes the route database through
// the Routes menu and the route list. It reaches the program only through
// Qt's widget tree, as a user reaches it through the screen.
//
//   ZARN_AGENT_LOG      file the agent appends one line per event to:
//                       "box <text>", "ready", "routes <view item>",
//                       "removed", "answered <button>"
//   ZARN_AGENT_ACTIONS  words: remove-route, recover-yes, recover-no,
//                       hold-boxes (answers nothing but the terms)
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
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

class CAgent : public QObject {
 public:
  CAgent() {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    timer->start(100);
  }

 private:
  enum { IDLE, LIST_OPENING, REMOVING, DONE } m_state = IDLE;
  QSet<QWidget*> m_seen;
  bool m_ready = false;
  QString m_routes;

  void Tick() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      OnModal(modal);
      return;
    }
    QMainWindow* frame = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) frame = main;
    if (!frame || !frame->menuBar()) return;
    // The frame without a box; the Routes menu names the open database.
    QAction* view = RouteViewAction(frame);
    if (!m_ready) {
      m_ready = true;
      Log("ready");
    }
    const QString routes = view ? Plain(view->text()) : QString("none");
    if (routes != m_routes) {
      m_routes = routes;
      Log("routes " + routes);
    }
    if (m_state == IDLE && Wants("remove-route") && view) {
      m_state = LIST_OPENING;
      QPointer<QAction> target(view);
      QTimer::singleShot(0, [target] {
        if (target) target->trigger();
      });
    }
  }

  static QAction* RouteViewAction(QMainWindow* frame) {
    for (QAction* top : frame->menuBar()->actions()) {
      if (Plain(top->text()) != "Routes" || !top->menu()) continue;
      for (QAction* item : top->menu()->actions())
        if (Plain(item->text()).startsWith("View")) return item;
    }
    return nullptr;
  }

  void OnModal(QWidget* modal) {
    const bool routeList = modal->inherits("CRteListDlg");
    const QString text = BoxText(modal);
    if (!m_seen.contains(modal)) {
      m_seen.insert(modal);
      Log(routeList ? QString("box route list") : "box " + text);
    } else if (!routeList) {
      return;  // answered once already, waiting for it to close
    }
    if (routeList) {
      OnRouteList(modal);
      return;
    }
    // The splash window and the tide and wreck loading boxes close by
    // themselves (the loading boxes' button cancels the loading).
    if (text.isEmpty() || text.startsWith("Reading ")) return;
    if (text.startsWith("Recover the unsaved changes")) {
      if (Wants("recover-yes")) Click(modal, "Yes");
      if (Wants("recover-no")) Click(modal, "No");
      return;
    }
    if (text.startsWith("Are you sure you want to remove the route")) {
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
      Log("removed");
      QPointer<QDialog> dialog(qobject_cast<QDialog*>(list));
      QTimer::singleShot(0, [dialog] {
        if (dialog) dialog->reject();
      });
      // Only once.
      qputenv("ZARN_AGENT_ACTIONS", "");
    }
  }
};

void StartAgent() {
  if (qEnvironmentVariableIsEmpty("ZARN_AGENT_LOG")) return;
  new CAgent();  // lives with the process
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
