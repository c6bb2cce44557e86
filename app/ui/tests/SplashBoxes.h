#pragma once
// The boxes a program start shows before its splash, as the start-up tests
// take them: each is kept (its control tree, and a screenshot when shots
// names a file stem) and closed; the splash is closed and the terms after it
// accepted.
#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "testsupport/qt/QtTestSupport.h"

namespace splashboxes {

// A function rather than a lambda that holds itself, which would never be
// freed.
inline void KeepBoxesUpToTheSplash(QWidget* w, std::vector<std::string>* boxes,
                                   const std::string& shots) {
  if (w->windowTitle().contains("Splash")) {
    qttest::OnNextModal([](QWidget* terms) { static_cast<QDialog*>(terms)->accept(); });
    w->close();
    return;
  }
  if (boxes) {
    boxes->push_back(qttest::DumpControlTree(w));
    if (!shots.empty()) qttest::SaveScreenshot(w, shots + "-" + std::to_string(boxes->size()));
  }
  qttest::OnNextModal([=](QWidget* next) { KeepBoxesUpToTheSplash(next, boxes, shots); });
  w->close();
}

}  // namespace splashboxes
