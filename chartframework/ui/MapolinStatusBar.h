#pragma once
// The chart window's status bar: the message pane, the cursor latitude and
// longitude, and the rendering indicator (text and a small lamp, drawn by
// the bar itself).
#include <QPixmap>

#include "foundation/Geometry.h"
#include "platform/qt/StatusBar.h"

class CWnd;
class QPainter;

class CMapolinStatusBar : public CStatusBar {
  Q_OBJECT
 public:
  explicit CMapolinStatusBar(QWidget* parent = nullptr);

  // Creates the panes in the frame (a chart frame, which places the bar, or
  // any main window). 1; a second call does nothing more.
  int Create(CWnd* frame);
  bool IsCreated() const { return m_frame != nullptr; }
  // Latitude and longitude in degrees and decimal minutes; (0, 0) and
  // DBL_MAX values give empty panes.
  void UpdateCursorCoords(const tagXY* position);
  void UpdateRenderingStatus(bool on);
  bool GetRenderingStatus() const { return m_rendering; }
  // Draws the rendering pane: its text, then the lamp centred in the space
  // to the right of the text.
  virtual void DrawItem(QPainter* painter, const QRect& paneRect);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CWnd* m_frame = nullptr;
  bool m_rendering = false;
  QPixmap m_mask, m_renderingLamp, m_idleLamp;
};
