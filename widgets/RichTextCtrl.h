#pragma once
// A rich text control: shows rich text (the subset the program writes,
// converted to Qt rich text) and tells its parent window when the user types
// or clicks in it.
#include <QTextEdit>
#include <cstdint>
#include <string>

#include "platform/qt/Wnd.h"

class CRichTextCtrl : public QTextEdit {
  Q_OBJECT
 public:
  explicit CRichTextCtrl(QWidget* parent = nullptr, int id = 0);
  // Replaces the whole content. Text that does not start with "{\rtf" is
  // shown as plain text.
  void SetRtf(const std::string& rtf);
  // Key presses (lParam 1) and left clicks (lParam 2) are told to the parent
  // window (the nearest CWnd above the control); SetNotify names another
  // receiver (null: the parent again).
  void SetNotify(CWnd* parent) { m_notify = parent; }
  static uint32_t Message();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Notify(intptr_t what);
  CWnd* m_notify = nullptr;
  int m_id;
};
