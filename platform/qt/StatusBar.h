#pragma once
// The status bar with panes addressed by index: pane 0 is the message pane
// (stretching), panes 1.. are fixed panes created from a table of indicator
// ids.
#include <QStatusBar>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;

class CStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CStatusBar(QWidget* parent = nullptr);

  // One pane per id; id 0 (first entry) is the message pane. Pane texts
  // start as given (may be empty).
  bool SetIndicators(const std::vector<uint32_t>& ids, const std::vector<std::string>& texts = {});
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(uint32_t id) const;
  uint32_t GetItemID(int index) const;
  bool SetPaneText(int index, const std::string& text);
  std::string GetPaneText(int index) const;
  // Minimum width of a pane in pixels; or wide enough for sample text.
  void SetPaneWidth(int index, int pixels);
  void SetPaneWidthForText(int index, const std::string& sample);
  QLabel* GetPane(int index) const;

 protected:
  // A pane whose text changed asks the bar to lay its panes out again;
  // when no pane's size changed nothing moves, and only the pane itself is
  // drawn again (QStatusBar would draw the whole bar: the clock's pane
  // changes every second).
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A fixed pane is held at the size its text needs (at least its minimum
  // width): a new text of the same size then draws the pane alone, where a
  // free label would have the bar and the main window laid out again (and
  // the main window draws its dock edges again on every clock tick).
  void FitPane(int index);

  std::vector<uint32_t> m_ids;
  std::vector<QLabel*> m_panes;
  std::vector<int> m_minWidths;  // each pane's minimum width
  std::vector<QSize> m_laidOut;  // each pane's size hint when last laid out
};
