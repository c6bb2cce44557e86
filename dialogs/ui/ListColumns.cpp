#include "dialogs/ui/ListColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "controls/ListCtrl.h"

namespace {

constexpr const char* kName = "columnFitter";

// Watches the list's viewport: its size is known only once the list is
// laid out in its window, and changes with every resize.
class CColumnFitter : public QObject {
 public:
  explicit CColumnFitter(CListCtrl* list)
      : QObject(list),
        m_list(list),
        m_viewport(list->viewport()),
        m_designedMinimum(list->minimumWidth()) {
    setObjectName(kName);
    m_viewport->installEventFilter(this);
    list->installEventFilter(this);
  }
  void Set(const std::vector<int>& widths, int fill) {
    m_widths = widths;
    m_fill = fill;
    Apply();
  }
  int Width(int col) const {
    return col < int(m_widths.size()) ? m_widths[size_t(col)] : m_list->GetColumnWidth(col);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events still come while the list is being destroyed (its viewport
    // goes first): only pointers are compared until one of ours is known.
    if ((event->type() == QEvent::Resize && watched == m_viewport) ||
        (event->type() == QEvent::Show && watched == m_list))
      Apply();
    return false;
  }

 private:
  void Apply() {
    const int columns = m_list->GetColumnCount();
    std::vector<int> widths(size_t(columns), 0);
    int sum = 0;
    for (int c = 0; c < columns; ++c) {
      widths[size_t(c)] =
          c < int(m_widths.size()) ? m_widths[size_t(c)] : m_list->GetColumnWidth(c);
      sum += widths[size_t(c)];
    }
    // The list asks its layout for the room its columns need, with a
    // vertical scroll bar that may come.
    const int frame = 2 * m_list->frameWidth();
    const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const int vertical =
        m_list->verticalHeader()->isVisible() ? m_list->verticalHeader()->width() : 0;
    m_list->setMinimumWidth(std::max(m_designedMinimum, sum + frame + bar + vertical));
    const int room = m_list->viewport()->width();
    if (m_fill >= 0 && m_fill < columns && sum < room) widths[size_t(m_fill)] += room - sum;
    for (int c = 0; c < columns; ++c) m_list->SetColumnWidth(c, widths[size_t(c)]);
  }

  CListCtrl* m_list;
  QObject* m_viewport;
  const int m_designedMinimum;
  std::vector<int> m_widths;
  int m_fill = -1;
};

}  // namespace

void FitListColumns(CListCtrl* list, const std::vector<int>& widths, int fillColumn) {
  if (!list) return;
  auto* fitter =
      static_cast<CColumnFitter*>(list->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  if (!fitter) fitter = new CColumnFitter(list);
  fitter->Set(widths, fillColumn);
}

std::vector<int> GivenColumnWidths(const CListCtrl* list) {
  std::vector<int> widths;
  if (!list) return widths;
  const auto* fitter = static_cast<const CColumnFitter*>(
      list->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  for (int c = 0; c < list->GetColumnCount(); ++c)
    widths.push_back(fitter ? fitter->Width(c) : list->GetColumnWidth(c));
  return widths;
}
