#pragma once
// Helpers for tests of windows: driving commands by id, waiting for the
// event loop, screenshots into the test's output folder.
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/Wnd.h"

class CMDIFrameWnd;

namespace qttest {

// Folder for the pictures and control trees a test saves for people to look
// at: $ZARN_TEST_OUTPUT_DIR when set (they are kept there), else
// "test-output/" in the process's temporary root (gone when the test
// program ends). Created when missing; ends in '/'.
std::string OutputDir();
// Saves a grab of the widget as <OutputDir>/<name>.png and its control
// tree (DumpControlTree) beside it as <name>.txt; returns the picture's path
// ("" when either could not be written).
std::string SaveScreenshot(QWidget* widget, const std::string& name);

// The widget and every widget below it, one line each, indented two spaces a
// level, in child order:
//   <object name or "-"> <class> text="..." value=... enabled=0|1 checked=0|1|- visible=0|1
// The object name is the control id where the control has one. Text is the
// control's caption or contents (button, label, edit, combo box, group box,
// window title), with \, " and line ends escaped; value is the number a
// slider, spin box, progress bar, combo box or tab widget holds ("-" for
// none); checked is "-" for controls that cannot be checked; visible is
// whether the control shows when its window shows. Qt's own helper widgets
// (names starting "qt_") are left out, their children are not.
std::string DumpControlTree(QWidget* widget);
// Saves DumpControlTree as <OutputDir>/<name>.txt; returns the path ("" on
// failure).
std::string SaveControlTree(QWidget* widget, const std::string& name);

// Runs the event loop for the given time (at least once).
void ProcessEvents(int ms = 0);
// Runs the event loop until done() is true or the time runs out.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 2000);
// Posts a marker event at the lowest priority and runs the event loop until
// it has been delivered: every event posted before it (queued signals and
// calls, posted messages, update requests) has been delivered by then.
// Timers not yet due are not waited for. False only when the marker did not
// come within the bound, which guards a hang.
bool DeliverPostedEvents(int timeoutMs = 10000);

// Runs action on the next modal window that shows (polled from the event
// loop, so it can be set up before the modal call that shows the window).
// An action still waiting when its test ends is dropped, so it never acts on
// a window of a later test.
void OnNextModal(std::function<void(QWidget*)> action, int delayMs = 0);
// Drops every action OnNextModal still waits with (done after each test).
void CancelPendingModalActions();

// Watches for modal windows left open: a modal window that stays the active
// one for longer than the limit while a test runs, with no action of
// OnNextModal running on it, fails that test, naming the window, and is
// closed, so a test never waits for ever on a dialog nobody answers. The
// limit guards a hang only: it is $ZARN_TEST_MODAL_SECONDS, else 60 seconds,
// well under a test's own time limit and well above what a loaded machine
// needs to show and answer a dialog.
// Started by the Qt test main once the application exists.
void StartModalWatchdog();
// Clicks the button with the mouse at its middle, as the window system
// delivers a user's click (press, then release).
void ClickWithMouse(QWidget* button);
// Clicks the push button with the given control id on the next modal window.
void PressOnNextModal(int id, int delayMs = 0);

// Answers the modal windows that show while it lives, one after the other,
// by pressing the push button of the next id; keeps what each said (its
// DumpControlTree) in texts and, when shots is not empty, a screenshot of
// each as <shots>-<n>. Windows beyond the last id are left alone.
class CModalAnswers {
 public:
  explicit CModalAnswers(std::vector<int> ids, std::string shots = {});
  std::vector<std::string> texts;

 private:
  void Poll();
  std::vector<int> m_ids;
  std::string m_shots;
  QTimer m_timer;
  QPointer<QWidget> m_last;
};

// What a window's widgets draw again while it lives: every paint event of
// the window or of a widget in it, as a region of the window (the area the
// window system is sent). Reset() starts counting afresh.
class CPaintedRegion : public QObject {
 public:
  explicit CPaintedRegion(QWidget* window);
  ~CPaintedRegion() override;
  const QRegion& Region() const { return m_region; }
  // Pixels of the region (overlapping paints counted once).
  int64_t Area() const;
  void Reset() { m_region = QRegion(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_window;
  QRegion m_region;
};

// The state the command chain gives a command.
CCmdUI QueryCommand(CMDIFrameWnd* frame, uint32_t id);
// Runs a command as the user would: refused (false) when it is disabled;
// otherwise routed, true when some target handled it.
bool SendCommand(CMDIFrameWnd* frame, uint32_t id);

}  // namespace qttest
