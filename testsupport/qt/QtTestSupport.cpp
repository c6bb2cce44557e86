/*
 * Drives windows from inside a test by running Qt's event loop. A modal call blocks the code that
 * made it while its own loop runs, so modal windows are handled from timers: OnNextModal runs one
 * action, CModalAnswers presses a button in each new window, and the watchdog fails the test and
 * closes a window left open. OnNextModal and the watchdog share a count of running actions, and a
 * generation number cancels waiting ones. The rest are waits, screenshots, a paint recorder and
 * command routing.
 */
#include "testsupport/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/qt/MDIFrameWnd.h"
#include "testsupport/TestEnv.h"

namespace qttest {
namespace {

// Bumped to drop the actions OnNextModal still waits with.
unsigned g_modalGeneration = 0;
// How many OnNextModal actions are running now: a modal window a test is
// acting on has somebody answering it, however long the acting takes.
int g_modalActionsRunning = 0;

// Each try is a single-shot timer that hands the action on to the next one, 10 ms later, until a
// modal window is active. The action therefore runs at most once.
void PollForModal(std::function<void(QWidget*)> action, int delayMs, unsigned generation) {
  QTimer::singleShot(delayMs, [action = std::move(action), generation]() mutable {
    // The generation was taken when OnNextModal was called. If that was 3 and a cancel has since
    // made it 4, the chain ends here without setting another timer.
    if (generation != g_modalGeneration) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      PollForModal(std::move(action), 10, generation);
      return;
    }
    ++g_modalActionsRunning;
    // The destructor lowers the count even when the action throws. It is a count and not a flag
    // because an action may open another modal window that has its own action.
    struct Done {
      ~Done() { --g_modalActionsRunning; }
    } done;
    action(modal);
  });
}

// How a window is named in a failure: class, object name and title.
std::string Describe(QWidget* w) {
  std::string s = w->metaObject()->className();
  if (!w->objectName().isEmpty()) s += " \"" + w->objectName().toStdString() + "\"";
  s += " titled \"" + w->windowTitle().toStdString() + "\"";
  return s;
}

}  // namespace

void OnNextModal(std::function<void(QWidget*)> action, int delayMs) {
  PollForModal(std::move(action), delayMs, g_modalGeneration);
}

void CancelPendingModalActions() { ++g_modalGeneration; }

void StartModalWatchdog() {
  int seconds = 60;
  // A value that is not a positive number leaves the limit at 60.
  if (const char* env = std::getenv("ZARN_TEST_MODAL_SECONDS"); env && std::atoi(env) > 0)
    seconds = std::atoi(env);
  testenv::AddReset(CancelPendingModalActions);
  auto* timer = new QTimer(qApp);
  struct Watch {
    QPointer<QWidget> modal;
    QElapsedTimer since;
  };
  // The state is shared with the lambda, which keeps it alive after this function has returned.
  auto watch = std::make_shared<Watch>();
  QObject::connect(timer, &QTimer::timeout, qApp, [watch, seconds] {
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal window or between tests the watch is dropped, so time does not carry over into
    // the next test.
    if (!modal || !testing::UnitTest::GetInstance()->current_test_info()) {
      watch->modal = nullptr;
      return;
    }
    // A different window or a running action restarts the clock. The QPointer turns null when its
    // window is destroyed, so a new window at the same address is not taken for the old one.
    if (watch->modal != modal || g_modalActionsRunning > 0) {
      watch->modal = modal;
      watch->since.start();
      return;
    }
    if (watch->since.elapsed() < qint64(seconds) * 1000) return;
    ADD_FAILURE() << "A modal window was left open for " << seconds
                  << " s with nobody to answer it: " << Describe(modal) << ". Closed it.";
    // Forgetting the window before closing it gives one that stays active a full new period
    // instead of another failure at the next tick.
    watch->modal = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    // A window that refuses to close still must not hold up the test.
    if (QApplication::activeModalWidget() == modal) modal->hide();
  });
  timer->start(200);
}

// Both events are sent directly, so the handlers run before this returns. If the click opens a
// modal dialog, the call blocks until that closes, and its answer must be set up beforehand.
void ClickWithMouse(QWidget* button) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  QCoreApplication::sendEvent(button, &release);
}

void PressOnNextModal(int id, int delayMs) {
  OnNextModal(
      [id](QWidget* modal) {
        // When the window has no such button nothing is pressed, yet the action is used up.
        if (QPushButton* b = FindControl<QPushButton>(modal, id)) b->click();
      },
      delayMs);
}

std::string OutputDir() {
  QString dir;
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv("ZARN_TEST_OUTPUT_DIR"); env && *env)
    dir = QString::fromUtf8(env);
  else if (!testenv::ProcessRoot().empty())
    dir = QString::fromStdString(testenv::ProcessRoot()) + "test-output";
  else
    dir = QDir::tempPath() + "/zarn-test-output";
  QDir().mkpath(dir);
  std::string s = dir.toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string SaveScreenshot(QWidget* widget, const std::string& name) {
  if (!widget) return std::string();
  std::string path = OutputDir() + name + ".png";
  if (!widget->grab().save(QString::fromStdString(path), "PNG")) return std::string();
  if (SaveControlTree(widget, name).empty()) return std::string();
  return path;
}

void ProcessEvents(int ms) {
  QDeadlineTimer deadline(ms);
  // With ms = 0 the deadline has expired at once, so exactly one pass is made. Otherwise the short
  // sleep keeps the loop from taking a whole processor.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (ms > 0) QThread::msleep(1);
  } while (!deadline.hasExpired());
  // Once more when the time is up: a timer due within the time fires even
  // when a loaded machine did not run this thread near the end of it.
  if (ms > 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool DeliverPostedEvents(int timeoutMs) {
  // Posted events of one priority arrive in the order they were posted, and
  // those of a higher one before them.
  struct Marker : QObject {
    bool arrived = false;
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      arrived = true;
      return true;
    }
  } marker;
  // One below the low priority sorts the marker behind events posted at the usual priorities. If
  // the wait gives up, destroying the marker removes its event from the queue.
  QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
  return WaitFor([&] { return marker.arrived; }, timeoutMs);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  // done() is checked before the deadline, so a condition already true succeeds even with a
  // timeout of 0, and one that came true in the last slice still counts.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

CPaintedRegion::CPaintedRegion(QWidget* window) : m_window(window) {
  // A filter on the application sees the events of all its widgets, including children created
  // after this object.
  qApp->installEventFilter(this);
}

CPaintedRegion::~CPaintedRegion() { qApp->removeEventFilter(this); }

int64_t CPaintedRegion::Area() const {
  int64_t area = 0;
  // The rectangles of a QRegion do not overlap, so their areas can be added: two 10 x 10 paints
  // sharing half give 150. The cast comes first so that the product is computed in 64 bits.
  for (const QRect& r : m_region) area += int64_t(r.width()) * r.height();
  return area;
}

bool CPaintedRegion::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched->isWidgetType() && m_window) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == m_window || m_window->isAncestorOf(widget)) {
      // Paint regions are in the widget's own coordinates. For a child at (20, 30), a paint at its
      // origin is recorded at (20, 30) of the window.
      const QPoint at = widget->mapTo(m_window, QPoint(0, 0));
      m_region += static_cast<QPaintEvent*>(event)->region().translated(at);
    }
  }
  // Returning false lets the paint go on to the widget.
  return false;
}

CCmdUI QueryCommand(CMDIFrameWnd* frame, uint32_t id) {
  CCmdUI ui(id);
  if (frame) frame->RouteUpdate(ui);
  return ui;
}

bool SendCommand(CMDIFrameWnd* frame, uint32_t id) {
  if (!frame) return false;
  // The state is asked for immediately before routing, so a disabled command never reaches its
  // handler from here.
  CCmdUI ui = QueryCommand(frame, id);
  if (!ui.m_enabled) return false;
  return frame->RouteCommand(id);
}

CModalAnswers::CModalAnswers(std::vector<int> ids, std::string shots)
    : m_ids(std::move(ids)), m_shots(std::move(shots)) {
  // The timer is a member, and destroying it ends the connection, so Poll is not called on an
  // object that has gone.
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
  m_timer.start(10);
}

void CModalAnswers::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // m_last keeps a window that stays open from being answered again at each tick. texts counts the
  // windows handled: with two ids, a third window finds 2 >= 2 and is left alone.
  if (!modal || modal == m_last.data() || texts.size() >= m_ids.size()) return;
  m_last = modal;
  // The text and picture are taken before the click, which may close the window. Adding the text
  // first also makes texts.size() - 1 the index of this window's id.
  texts.push_back(DumpControlTree(modal));
  if (!m_shots.empty()) SaveScreenshot(modal, m_shots + "-" + std::to_string(texts.size()));
  if (QPushButton* b = modal->findChild<QPushButton*>(QString::number(m_ids[texts.size() - 1])))
    b->click();
}

}  // namespace qttest
