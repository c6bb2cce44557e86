/*
 * Puts a panel of controls into a dock widget that can sit at the left or right edge, float or be
 * closed.
 */
#include "platform/qt/DialogBar.h"

#include "platform/qt/MDIFrameWnd.h"

CDialogBar::CDialogBar(QWidget* parent) : QDockWidget(parent) {
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetClosable);
}

bool CDialogBar::Create(CMDIFrameWnd* frame, QWidget* content, uint32_t barId,
                        const std::string& caption, Qt::DockWidgetArea area) {
  if (!frame || !content) return false;
  // QMainWindow::saveState tells docks apart by object name, so barId should be unique within the
  // frame.
  setObjectName(QString::number(barId));
  setWindowTitle(ToQString(caption));
  setWidget(content);
  frame->addDockWidget(area, this);
  show();
  return true;
}
