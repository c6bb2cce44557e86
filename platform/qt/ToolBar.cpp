#include "platform/qt/ToolBar.h"

#include <QAction>

#include "platform/qt/MDIFrameWnd.h"

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent) {
  setMovable(true);
  setFloatable(true);
}

bool CToolBar::Create(CMDIFrameWnd* frame, uint32_t barId, const std::string& caption,
                      const std::vector<uint32_t>& buttons, int iconSize) {
  if (!frame) return false;
  m_frame = frame;
  m_barId = barId;
  m_buttons = buttons;
  setObjectName(QString::number(barId));
  setWindowTitle(ToQString(caption));
  setIconSize(QSize(iconSize, iconSize));
  clear();
  for (uint32_t id : buttons) {
    if (id == 0) {
      addSeparator();
      continue;
    }
    QAction* a = frame->CreateCommandAction(id, std::string(), this);
    a->setProperty("toolBarButton", true);
    // A tool bar button shows the tool tip part of the command text, or the
    // command's menu text; the number only when the command has no words.
    a->setText(QString::number(id));
    frame->ApplyCommandTips(a);
    addAction(a);
  }
  if (parentWidget() != frame) setParent(frame);
  frame->addToolBar(Qt::TopToolBarArea, this);
  show();
  return true;
}

QAction* CToolBar::GetButtonAction(uint32_t id) const {
  for (QAction* a : actions())
    if (a->property("commandId").toUInt() == id && !a->isSeparator()) return a;
  return nullptr;
}

void CToolBar::ShowButton(uint32_t id, bool show) {
  if (QAction* a = GetButtonAction(id)) a->setVisible(show);
}

bool CToolBar::IsButtonVisible(uint32_t id) const {
  QAction* a = GetButtonAction(id);
  return a && a->isVisible();
}

void CToolBar::Float(const QPoint& topLeft) {
  if (!m_frame) return;
  // A tool window of its own, as a bar torn off its dock is.
  m_frame->removeToolBar(this);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  move(topLeft);
  adjustSize();
  show();
}

void CToolBar::Dock(Qt::ToolBarArea area) {
  if (!m_frame) return;
  if (isWindow()) setWindowFlags(Qt::Widget);
  m_frame->addToolBar(area, this);
  show();
}
