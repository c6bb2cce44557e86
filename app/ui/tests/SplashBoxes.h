#pragma once
// The boxes a program start shows before its splash, as the start-up tests
// take them: each is kept (its control tree, and a screenshot when shots
// names a file stem) and closed; the splash is closed and the terms after it
// accepted; the message boxes after the terms are kept too.
#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "testsupport/qt/QtTestSupport.h"
#include "widgets/MessageBox.h"

namespace splashboxes {

// A function rather than a lambda that holds itself, which would never be
// freed.
inline void KeepBoxesUpToTheSplash(QWidget* w, std::vector<std::string>* boxes,
                                   const std::string& shots, bool afterTerms = false) {
  if (!afterTerms && w->windowTitle().contains("Splash")) {
    // The terms are accepted; the boxes after them (the installation's
    // report) are kept as well, until the start-up returns.
    qttest::OnNextModal([=](QWidget* terms) {
      static_cast<QDialog*>(terms)->accept();
      qttest::OnNextModal([=](QWidget* next) { KeepBoxesUpToTheSplash(next, boxes, shots, true); });
    });
    w->close();
    return;
  }
  // After the terms only the message boxes are the start's to answer (a
  // progress window closes by itself).
  if (afterTerms && !qobject_cast<CMessageBox*>(w)) {
    qttest::OnNextModal([=](QWidget* next) { KeepBoxesUpToTheSplash(next, boxes, shots, true); },
                        10);
    return;
  }
  if (boxes) {
    boxes->push_back(qttest::DumpControlTree(w));
    if (!shots.empty()) qttest::SaveScreenshot(w, shots + "-" + std::to_string(boxes->size()));
  }
  qttest::OnNextModal(
      [=](QWidget* next) { KeepBoxesUpToTheSplash(next, boxes, shots, afterTerms); });
  w->close();
}

}  // namespace splashboxes
