#pragma once
// Scripted runs of modal sheets and message boxes for the sheet tests.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/PropertySheet.h"
#include "testsupport/qt/QtTestSupport.h"

namespace sheettest {

// Runs the action on the next modal window that passes the test (polled
// from the event loop; other modal windows are waited out).
inline void OnModalOf(std::function<bool(QWidget*)> test, std::function<void(QWidget*)> action,
                      int delayMs = 0) {
  QTimer::singleShot(delayMs, [test, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !test(modal)) {
      OnModalOf(test, action, 10);
      return;
    }
    action(modal);
  });
}

// Runs the action on the next modal sheet (with the sheet and its pages).
inline void OnSheet(std::function<void(CPropertySheet*)> action) {
  OnModalOf([](QWidget* w) { return qobject_cast<CPropertySheet*>(w) != nullptr; },
            [action](QWidget* w) { action(qobject_cast<CPropertySheet*>(w)); });
}

template <class Page>
Page* PageOf(CPropertySheet* sheet, int index) {
  return dynamic_cast<Page*>(sheet->GetPage(index));
}

// Presses a button of the modal window (OK, Cancel, Yes, No by id).
inline void Press(QWidget* modal, int id) {
  QPushButton* b = FindControl<QPushButton>(modal, id);
  ASSERT_NE(b, nullptr) << "no button " << id;
  b->click();
}

// The texts of the message boxes answered by AnswerNextBox.
inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Answers the next message box with the button, keeping its text.
inline void AnswerNextBox(int id) {
  OnModalOf([](QWidget* w) { return FindControl<QLabel>(w, 1150) != nullptr; },
            [id](QWidget* w) {
              QLabel* text = FindControl<QLabel>(w, 1150);
              Boxes().push_back(text ? text->text().toStdString() : std::string("<no text>"));
              Press(w, id);
            });
}

}  // namespace sheettest
