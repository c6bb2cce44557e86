#pragma once
// Answering the modal windows a test opens, without touching another
// test's: a handler waits for the next visible modal window of its kind (a
// message box, or any other dialog) and does nothing once its test has
// ended (EndTest in the fixture's TearDown), so that a window a test
// expected but never saw cannot be answered in a later test of the same
// program.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "widgets/MessageBox.h"

namespace serialtest {

inline int& Generation() {
  static int generation = 0;
  return generation;
}

// Ends the handlers of the test that is ending.
inline void EndTest() { ++Generation(); }

inline void OnModalIf(int generation, std::function<bool(QWidget*)> wanted,
                      std::function<void(QWidget*)> action) {
  QTimer::singleShot(10, [generation, wanted, action] {
    if (generation != Generation()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !wanted(modal)) {
      OnModalIf(generation, wanted, action);
      return;
    }
    action(modal);
  });
}

// The next modal window that passes the test.
inline void OnModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action) {
  OnModalIf(Generation(), std::move(wanted), std::move(action));
}
// The next modal dialog or sheet (not a message box).
inline void OnNextModal(std::function<void(QWidget*)> action) {
  OnModal([](QWidget* w) { return qobject_cast<CMessageBox*>(w) == nullptr; }, std::move(action));
}
// The next message box.
inline void OnNextBox(std::function<void(QWidget*)> action) {
  OnModal([](QWidget* w) { return qobject_cast<CMessageBox*>(w) != nullptr; }, std::move(action));
}

}  // namespace serialtest
