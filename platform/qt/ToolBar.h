#pragma once
// A tool bar built from a table of command ids (0 = separator). Each button
// is an action of the main frame carrying its id; it can be docked at any
// edge or floated, and single buttons hidden.
#include <QToolBar>
#include <cstdint>
#include <string>
#include <vector>

class CMDIFrameWnd;
class QAction;

class CToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CToolBar(QWidget* parent = nullptr);

  // Creates the buttons and docks the bar at the top of the frame. barId
  // becomes the object name; iconSize the button size.
  bool Create(CMDIFrameWnd* frame, uint32_t barId, const std::string& caption,
              const std::vector<uint32_t>& buttons, int iconSize = 16);
  uint32_t GetBarId() const { return m_barId; }
  const std::vector<uint32_t>& GetButtons() const { return m_buttons; }
  QAction* GetButtonAction(uint32_t id) const;
  // Shows or hides the button of a command.
  void ShowButton(uint32_t id, bool show);
  bool IsButtonVisible(uint32_t id) const;

  bool IsFloating() const { return isFloating(); }
  // Floats the bar with its top-left corner at a screen point.
  void Float(const QPoint& topLeft);
  // Docks it at an edge of its frame.
  void Dock(Qt::ToolBarArea area);

 private:
  CMDIFrameWnd* m_frame = nullptr;
  uint32_t m_barId = 0;
  std::vector<uint32_t> m_buttons;
};
