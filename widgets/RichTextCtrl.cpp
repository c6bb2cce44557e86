/*
 * Shows rich or plain text in a Qt text edit and reports key presses and left clicks to a window.
 * Both event handlers call Notify before QTextEdit handles the event; the report is posted, not
 * called directly.
 */
#include "widgets/RichTextCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "foundation/RtfToHtml.h"
#include "platform/core/Messages.h"

uint32_t CRichTextCtrl::Message() {
  static const uint32_t msg =
      RegisterWindowMessage("UM_RICH_EDIT-{6D4A2B37-EF4B-44F3-80AE-3DAF1FA8A3F8}");
  return msg;
}

CRichTextCtrl::CRichTextCtrl(QWidget* parent, int id) : QTextEdit(parent), m_id(id) {
  if (id) SetControlId(this, id);
  Message();
}

void CRichTextCtrl::SetRtf(const std::string& rtf) {
  if (rtf.rfind("{\\rtf", 0) == 0)
    setHtml(ToQString(RtfToHtml(rtf)));
  else
    setPlainText(ToQString(rtf));
}

void CRichTextCtrl::Notify(intptr_t what) {
  // By default the parent window: the nearest window above the control (a
  // dialog or view; plain container widgets in between are skipped).
  CWnd* target = m_notify;
  for (QWidget* w = parentWidget(); !target && w; w = w->parentWidget())
    target = dynamic_cast<CWnd*>(w);
  // The low word of wParam holds the control id and the high word the message number, each cut to
  // 16 bits. With no receiver found, nothing is posted.
  if (target) target->PostMessage(Message(), MAKEWPARAM(m_id, Message()), what);
}

void CRichTextCtrl::keyPressEvent(QKeyEvent* event) {
  Notify(1);
  QTextEdit::keyPressEvent(event);
}

void CRichTextCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Notify(2);
  QTextEdit::mousePressEvent(event);
}
