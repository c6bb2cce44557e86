/*
 * Keeps the panes in parallel lists of labels, ids and minimum widths, which SetIndicators
 * rebuilds together and the other methods address by one shared index. A new text, width, font or
 * style for a fixed pane leads to FitPane, which pins the label's size; event then compares size
 * hints to decide whether a layout request needs the whole bar drawn.
 */
#include "platform/qt/StatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "platform/qt/Wnd.h"

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) { SetControlId(this, 59393); }

bool CStatusBar::SetIndicators(const std::vector<uint32_t>& ids,
                               const std::vector<std::string>& texts) {
  // Pointers that GetPane handed out earlier dangle after this, as the old labels are deleted
  // here.
  for (QLabel* l : m_panes) {
    removeWidget(l);
    delete l;
  }
  m_panes.clear();
  m_ids = ids;
  m_minWidths.assign(ids.size(), 0);
  for (size_t i = 0; i < ids.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("pane%1").arg(i));
    if (i < texts.size()) label->setText(ToQString(texts[i]));
    if (i == 0) {
      addWidget(label, 1);
    } else {
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      label->setAlignment(Qt::AlignCenter);
      addPermanentWidget(label);
      label->installEventFilter(this);
    }
    // Stored before FitPane, which finds the label through GetPane and does nothing for an index
    // not yet in the list.
    m_panes.push_back(label);
    FitPane(int(i));
  }
  return true;
}

int CStatusBar::CommandToIndex(uint32_t id) const {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return static_cast<int>(i);
  return -1;
}

uint32_t CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_ids[index] : 0;
}

QLabel* CStatusBar::GetPane(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index] : nullptr;
}

bool CStatusBar::SetPaneText(int index, const std::string& text) {
  QLabel* l = GetPane(index);
  if (!l) return false;
  l->setText(ToQString(text));
  FitPane(index);
  return true;
}

std::string CStatusBar::GetPaneText(int index) const {
  QLabel* l = GetPane(index);
  return l ? FromQString(l->text()) : std::string();
}

void CStatusBar::SetPaneWidth(int index, int pixels) {
  if (QLabel* l = GetPane(index)) {
    m_minWidths[size_t(index)] = pixels;
    if (index == 0)
      l->setMinimumWidth(pixels);
    else
      FitPane(index);
  }
}

void CStatusBar::SetPaneWidthForText(int index, const std::string& sample) {
  if (QLabel* l = GetPane(index)) {
    QFontMetrics fm(l->font());
    // A sample 50 pixels wide asks for 62. The number is stored, not the sample, so a later font
    // change keeps it.
    SetPaneWidth(index, fm.horizontalAdvance(ToQString(sample)) + 12);
  }
}

void CStatusBar::FitPane(int index) {
  QLabel* l = GetPane(index);
  // The message pane stretches with the bar.
  if (!l || index == 0) return;
  QSize size = l->sizeHint();
  // With a hint 40 wide and a minimum of 60 the pane is 60; a text that needs 75 widens it to 75.
  size.setWidth(std::max(size.width(), m_minWidths[size_t(index)]));
  if (l->minimumSize() != size || l->maximumSize() != size) l->setFixedSize(size);
}

bool CStatusBar::eventFilter(QObject* watched, QEvent* event) {
  // A new font or style needs another size for the same text.
  const QEvent::Type type = event->type();
  if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish)
    for (size_t i = 1; i < m_panes.size(); ++i)
      if (m_panes[i] == watched) FitPane(int(i));
  return QStatusBar::eventFilter(watched, event);
}

bool CStatusBar::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    std::vector<QSize> hints;
    for (QLabel* l : m_panes) hints.push_back(l->isVisible() ? l->sizeHint() : QSize());
    // The first request finds no earlier hints and takes the full path. A hidden pane is recorded
    // as an invalid size, so showing or hiding one is a change too.
    const bool same = !m_laidOut.empty() && hints == m_laidOut;
    m_laidOut = std::move(hints);
    // The layout itself has been asked already (by the application, before
    // the bar's own handler runs): only the bar's repaint is left out.
    if (same) return QWidget::event(event);
  }
  return QStatusBar::event(event);
}
