#pragma once
// CChartViewPane: the part of a chart frame around its view. It owns the
// scroll bars that the view drives and lays them out with it: the view at
// the top left, the vertical bar at its right edge, the horizontal bar at
// its bottom edge, the size box in the corner when both bars show, and
// optional tool bar and status bar rows above and below.
#include <QWidget>

class QGridLayout;
class QScrollBar;
class QSizeGrip;

class CChartViewPane : public QWidget {
  Q_OBJECT
 public:
  explicit CChartViewPane(QWidget* parent = nullptr);

  // Puts the view in; a chart view also receives the scroll bars' requests.
  void SetView(QWidget* view);
  // Puts a bar above (top) or below the view.
  void PlaceBar(QWidget* bar, bool top);
  QScrollBar* HorizontalBar() const { return m_hbar; }
  QScrollBar* VerticalBar() const { return m_vbar; }
  QWidget* SizeBox() const { return m_sizeBox; }
  // 0 horizontal bar, 1 vertical bar, 8 size box, else null.
  QWidget* GetScrollBar(int which) const;
  // Shows the size box only when both bars show.
  void UpdateSizeBox();
  // While maximised the size box is a plain box, otherwise a size grip.
  void SetMaximised(bool maximised);
  bool IsSizeGrip() const;
  // Lays the pane out at once.
  void RecalcLayout();

 private:
  QGridLayout* m_grid;
  QScrollBar* m_hbar;
  QScrollBar* m_vbar;
  QWidget* m_sizeBox;
  QSizeGrip* m_grip;
};
