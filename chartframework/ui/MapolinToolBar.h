#pragma once
// The chart tool bar: open chart, chart properties, find position, print
// setup, zoom in, the host's zoom command, one to one, zoom out. Its
// buttons are commands routed like menu items. Placed in the frame given
// to Create: a chart frame (CChartFrame: above the view of a child frame,
// in the tool bar area of a single-document frame) or the MDI main frame.
// In a single-document frame, which has no main frame to route through, the
// buttons are announced by CommandTriggered and the frame routes them.
#include <cstdint>
#include <vector>

#include "platform/qt/ToolBar.h"

class CWnd;

class CMapolinToolBar : public CToolBar {
  Q_OBJECT
 public:
  explicit CMapolinToolBar(QWidget* parent = nullptr);

  // 1 when created, else 0.
  virtual int Create(CWnd* parent);
  bool IsCreated() const { return m_parent != nullptr; }
  // Takes the buttons of a tool bar resource: IDR_MAPOLIN_TOOLBAR (21 x 20
  // pixels, what Create loads) or IDR_MAPOLIN_TOOLBAR_LARGE (the same
  // buttons at 32 x 32). 1, or 0 for another resource (nothing changes).
  int LoadToolBar(uint32_t resource);
  uint32_t GetResource() const { return m_resource; }
  void ShowButton(uint32_t command, bool show);
  // The button commands in order (0 separates).
  static const std::vector<uint32_t>& Buttons();

 signals:
  // A button of a bar in a single-document frame was pressed.
  void CommandTriggered(uint32_t command);

 private:
  CWnd* m_parent = nullptr;
  uint32_t m_resource = 0;
};
