#pragma once
// A dialog bar: a panel of controls docked at the left or right edge of the
// main frame (or floating), shown in a QDockWidget.
#include <QDockWidget>
#include <cstdint>
#include <string>

#include "platform/qt/Wnd.h"

class CMDIFrameWnd;

class CDialogBar : public QDockWidget, public CWnd {
  Q_OBJECT
 public:
  explicit CDialogBar(QWidget* parent = nullptr);

  QWidget* GetWidget() const override { return const_cast<CDialogBar*>(this); }
  // Docks content at area (left or right) of the frame; barId becomes the
  // object name.
  bool Create(CMDIFrameWnd* frame, QWidget* content, uint32_t barId, const std::string& caption,
              Qt::DockWidgetArea area = Qt::LeftDockWidgetArea);
  QWidget* GetContent() const { return widget(); }
  bool IsFloating() const { return isFloating(); }
};
