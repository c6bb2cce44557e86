/*
 * A table widget that offers the classic list-control calls, addressing rows and columns by index,
 * plus a sortable grid, an image list, CSV and print output and the buttons that start them. A
 * row's data value and image index live on its column 0 item, so they travel with the row when
 * sorting moves the items. Users can drag columns, so a column's index and its place on screen
 * differ; the export, print and save helpers all go through GetColumnOrder to follow the screen.
 * Sorting by column borrows the row data for serial numbers and puts the real values back before
 * it returns. The buttons take a list and a title, run one of the helpers and report failures in a
 * message.
 */
#include "controls/ListCtrl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "controls/ControlsStrings.h"
#include "controls/MyMessageBox.h"
#include "controls/PathDialogs.h"
#include "platform/core/FileIO.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/qt/PrintDialogSetup.h"
#include "platform/qt/WinApp.h"

namespace {

// Roles used on the column 0 items. They start above Qt::UserRole itself, which InsertColumn uses
// on heading items to keep the column format.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

QColor ToColour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// ---------------------------------------------------------------------------
// CImageList

bool CImageList::Create(int cx, int cy) {
  // A size of zero or less is refused and leaves the list as it was. A valid call drops the images
  // held so far, so indexes handed out earlier no longer apply.
  if (cx <= 0 || cy <= 0) return false;
  m_cx = cx;
  m_cy = cy;
  m_images.clear();
  return true;
}

// Cuts a strip into cells of the width given to Create and returns the index of the first one, or
// -1 for a null pixmap. The other cells follow in order, so cell n of the strip is the returned
// index plus n.
int CImageList::Add(const QPixmap& strip, COLORREF maskColour) {
  if (strip.isNull()) return -1;
  QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(maskColour), GetGValue(maskColour), GetBValue(maskColour));
  // Pixels of the mask colour become fully transparent. Only the colour bits are compared, so the
  // alpha of a pixel plays no part in the match; the ARGB32 conversion above is what lets each
  // pixel be read as one QRgb.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
  }
  const int first = GetImageCount();
  // Integer division drops a partial last cell: a strip 50 wide with cells of 16 gives 3 images
  // and the last 2 pixel columns are not used. A strip narrower than one cell still gives one
  // image, at its own width.
  const int cells = std::max(1, image.width() / m_cx);
  for (int i = 0; i < cells; ++i) {
    const int w = image.width() < m_cx ? image.width() : m_cx;
    m_images.push_back(
        QPixmap::fromImage(image.copy(i * m_cx, 0, w, std::min(image.height(), m_cy))));
  }
  return first;
}

// Adds the image whole as one entry, neither cut into cells nor masked.
int CImageList::Add(const QPixmap& image) {
  if (image.isNull()) return -1;
  m_images.push_back(image);
  return GetImageCount() - 1;
}

QPixmap CImageList::GetImage(int index) const {
  if (index < 0 || index >= GetImageCount()) return QPixmap();
  return m_images[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// CListCtrl

CListCtrl::CListCtrl(QWidget* parent, int id) : QTableWidget(parent) {
  if (id) SetControlId(this, id);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  // Movable sections are why visual and logical column indexes can differ. The calls here that
  // take a column use the logical index, which dragging does not change.
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int col) { emit columnClicked(col); });
  connect(this, &QTableWidget::itemSelectionChanged, this, [this] { emit selectionChanged(); });
}

void CListCtrl::SetExtendedStyle(unsigned styles) {
  m_exStyle = styles;
  setShowGrid((styles & LVS_EX_GRIDLINES) != 0);
  setSelectionBehavior((styles & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectRows);
}

void CListCtrl::SetSelectionStyle(int style) {
  setSelectionMode(style == LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                          : QAbstractItemView::ExtendedSelection);
}

// Returns the index the column really got: a position beyond the end is pulled back to the end. A
// negative width fits the heading, so a heading 40 pixels wide gives 40 + 6 from GetStringWidth +
// 12 = 58.
int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width) {
  if (col < 0) return -1;
  if (col > columnCount()) col = columnCount();
  insertColumn(col);
  auto* item = new QTableWidgetItem(ToQString(heading));
  Qt::Alignment align = Qt::AlignLeft;
  if (format == LVCFMT_RIGHT) align = Qt::AlignRight;
  if (format == LVCFMT_CENTER) align = Qt::AlignHCenter;
  item->setTextAlignment(align | Qt::AlignVCenter);
  // InsertItem reads this format back to decide whether the cells of a new row take the heading's
  // alignment.
  item->setData(Qt::UserRole, format);
  setHorizontalHeaderItem(col, item);
  setColumnWidth(col, width < 0 ? GetStringWidth(heading) + 12 : width);
  return col;
}

bool CListCtrl::DeleteColumn(int col) {
  if (col < 0 || col >= columnCount()) return false;
  removeColumn(col);
  return true;
}

std::string CListCtrl::GetColumnHeading(int col) const {
  const QTableWidgetItem* item = horizontalHeaderItem(col);
  return item ? FromQString(item->text()) : std::string();
}

bool CListCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= columnCount()) return false;
  setColumnWidth(col, std::max(0, width));
  return true;
}

// The extra 6 pixels are part of the result, so callers that add their own margin add it on top of
// these.
int CListCtrl::GetStringWidth(const std::string& text) const {
  return fontMetrics().horizontalAdvance(ToQString(text)) + 6;
}

// Entry v is the logical index of the column shown at place v from the left. SetColumnOrder takes
// the same form.
std::vector<int> CListCtrl::GetColumnOrder() const {
  std::vector<int> order;
  for (int v = 0; v < columnCount(); ++v) order.push_back(horizontalHeader()->logicalIndex(v));
  return order;
}

bool CListCtrl::SetColumnOrder(const std::vector<int>& order) {
  if (static_cast<int>(order.size()) != columnCount()) return false;
  // The order must name each column exactly once. Sorted, such a list reads 0, 1, 2 and so on, so
  // a duplicate or an index out of range shows up as a mismatch, and nothing has been moved by
  // then.
  std::vector<int> check = order;
  std::sort(check.begin(), check.end());
  for (int i = 0; i < columnCount(); ++i)
    if (check[static_cast<size_t>(i)] != i) return false;
  QHeaderView* header = horizontalHeader();
  // Places are filled from left to right. Each move shifts the sections between the two places, so
  // the current place is asked for again every time, while the places before v are already final.
  // For {2,0,1} from the natural order, moving column 2 to the front leaves 2,0,1 and the later
  // steps find nothing to do.
  for (int v = 0; v < static_cast<int>(order.size()); ++v) {
    const int from = header->visualIndex(order[static_cast<size_t>(v)]);
    if (from != v) header->moveSection(from, v);
  }
  return true;
}

void CListCtrl::SetSortArrow(int col, int direction) {
  m_arrowColumn = direction ? col : -1;
  m_arrowDirection = direction;
  QHeaderView* header = horizontalHeader();
  if (direction == 0 || col < 0) {
    header->setSortIndicatorShown(false);
    return;
  }
  header->setSortIndicatorShown(true);
  // The lists show an up arrow for ascending and a down arrow for
  // descending. Qt's header draws Qt::AscendingOrder as a down arrow (and
  // DescendingOrder as an up one) on Linux, so the order is given the other
  // way round; GetSortArrowDirection keeps the list's own direction.
  header->setSortIndicator(col, direction > 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Returns the row actually used, since a row beyond the end is appended. Later rows shift down by
// one, so indexes kept by a caller may no longer match.
int CListCtrl::InsertItem(int row, const std::string& text, int image) {
  if (row < 0) return -1;
  if (row > rowCount()) row = rowCount();
  insertRow(row);
  // Each cell gets an item at once, so later calls on the row find one to work on. Columns that
  // are not left aligned pass their heading's alignment to the cell.
  for (int c = 0; c < std::max(1, columnCount()); ++c) {
    auto* item = new QTableWidgetItem();
    if (c < columnCount()) {
      const QTableWidgetItem* head = horizontalHeaderItem(c);
      if (head && head->data(Qt::UserRole).toInt() != LVCFMT_LEFT)
        item->setTextAlignment(Qt::Alignment(head->textAlignment()));
    }
    setItem(row, c, item);
  }
  if (QTableWidgetItem* first = item(row, 0)) {
    first->setText(ToQString(text));
    first->setData(kImageRole, image);
  }
  SetItemImage(row, image);
  return row;
}

bool CListCtrl::DeleteItem(int row) {
  if (row < 0 || row >= rowCount()) return false;
  removeRow(row);
  return true;
}

bool CListCtrl::DeleteAllItems() {
  // Only the rows go; the columns and their headings stay.
  setRowCount(0);
  return true;
}

bool CListCtrl::SetItemText(int row, int col, const std::string& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return false;
  QTableWidgetItem* it = item(row, col);
  // A cell can be without an item, for instance in a column inserted after the row, so one is made
  // on demand.
  if (!it) {
    it = new QTableWidgetItem();
    setItem(row, col, it);
  }
  it->setText(ToQString(text));
  return true;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? FromQString(it->text()) : std::string();
}

// Needs an item in column 0, which is where the value is kept. False means that nothing was
// stored.
bool CListCtrl::SetItemData(int row, uintptr_t data) {
  QTableWidgetItem* it = item(row, 0);
  if (!it) return false;
  it->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

// A row without a stored value also gives 0, so 0 cannot be told apart from "not set".
uintptr_t CListCtrl::GetItemData(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  return it ? static_cast<uintptr_t>(it->data(kDataRole).toULongLong()) : 0;
}

bool CListCtrl::SetItemImage(int row, int image) {
  QTableWidgetItem* it = item(row, 0);
  if (!it) return false;
  // The index is kept even when no image list is set or the index is outside it. RefreshImages can
  // then build the icon later from the stored index.
  it->setData(kImageRole, image);
  if (m_images && image >= 0 && image < m_images->GetImageCount())
    it->setIcon(QIcon(m_images->GetImage(image)));
  else
    it->setIcon(QIcon());
  return true;
}

int CListCtrl::GetItemImage(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  if (!it) return -1;
  const QVariant v = it->data(kImageRole);
  return v.isValid() ? v.toInt() : -1;
}

void CListCtrl::RefreshImages() {
  // Setting each row's own index again rebuilds its icon from the current image list, or removes
  // the icon where the index no longer fits.
  for (int r = 0; r < rowCount(); ++r) SetItemImage(r, GetItemImage(r));
  if (m_images) setIconSize(QSize(m_images->Width(), m_images->Height()));
}

void CListCtrl::SetItemTextColour(int row, COLORREF colour) {
  for (int c = 0; c < columnCount(); ++c) {
    QTableWidgetItem* it = item(row, c);
    if (!it) continue;
    // The value with all bits set means the default colour: clearing the role lets the normal text
    // colour of the widget show again.
    if (colour == 0xFFFFFFFFu)
      it->setData(Qt::ForegroundRole, QVariant());
    else
      it->setForeground(ToColour(colour));
  }
}

// Selected means that the whole row is selected; focused means that it holds the current cell.
// Only the bits in the mask are returned, and a row out of range gives 0.
unsigned CListCtrl::GetItemState(int row, unsigned mask) const {
  if (row < 0 || row >= rowCount()) return 0;
  unsigned state = 0;
  if (selectionModel() && selectionModel()->isRowSelected(row, QModelIndex()))
    state |= LVIS_SELECTED;
  if (currentRow() == row) state |= LVIS_FOCUSED;
  return state & mask;
}

// Changes only the states named in the mask, with the state bits giving the new setting. For
// example, state 0 with mask LVIS_SELECTED deselects the row and leaves the focus alone.
bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
  if (row < 0 || row >= rowCount() || !selectionModel()) return false;
  QItemSelectionModel* sel = selectionModel();
  const QModelIndex index = model()->index(row, 0);
  // NoUpdate moves the current row without touching the selection, so focus and selection can be
  // set independently. Taking the focus away acts only when this row has it; otherwise another row
  // would lose its focus.
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED)
      sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if (currentRow() == row)
      sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  if (mask & LVIS_SELECTED) {
    // The selection model does not enforce the view's single selection mode when called directly,
    // so the earlier selection has to be cleared here or two rows would end up selected.
    if ((state & LVIS_SELECTED) && selectionMode() == QAbstractItemView::SingleSelection)
      sel->clearSelection();
    sel->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                : QItemSelectionModel::Deselect) |
                           QItemSelectionModel::Rows);
  }
  return true;
}

// The search begins after start, so -1 begins at row 0 and passing back each result walks through
// the matches until -1. With both flags a row must be selected and focused; with none the next row
// is returned.
int CListCtrl::GetNextItem(int start, unsigned flags) const {
  for (int r = std::max(0, start + 1); r < rowCount(); ++r) {
    if ((flags & LVNI_SELECTED) && !GetItemState(r, LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !GetItemState(r, LVIS_FOCUSED)) continue;
    return r;
  }
  return -1;
}

int CListCtrl::GetSelectedCount() const {
  int n = 0;
  for (int r = 0; r < rowCount(); ++r)
    if (GetItemState(r, LVIS_SELECTED)) ++n;
  return n;
}

bool CListCtrl::EnsureVisible(int row, bool /*partialOk*/) {
  if (row < 0 || row >= rowCount()) return false;
  scrollToItem(item(row, 0));
  return true;
}

int CListCtrl::HitTest(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

// Orders the rows by the data values of their column 0 items, not by their texts; compare gets two
// such values and returns a negative number when the first goes before the second. Whole items are
// moved, so text, colour, icon and data stay together.
bool CListCtrl::SortItems(const CompareFunc& compare) {
  if (!compare) return false;
  const int rows = rowCount();
  const int cols = columnCount();
  struct Row {
    std::vector<QTableWidgetItem*> items;
    bool selected;
    bool current;
  };
  std::vector<Row> all(static_cast<size_t>(rows));
  const int cur = currentRow();
  for (int r = 0; r < rows; ++r) {
    all[static_cast<size_t>(r)].selected = GetItemState(r, LVIS_SELECTED) != 0;
    all[static_cast<size_t>(r)].current = r == cur;
    // takeItem hands ownership of the item to this function. The items belong to no table until
    // setItem gives them back below, so a return between the two steps would leak them and leave
    // the rows blank.
    for (int c = 0; c < cols; ++c) all[static_cast<size_t>(r)].items.push_back(takeItem(r, c));
  }
  // The stable sort keeps rows that compare equal in their present order. A row without a column 0
  // item counts as data 0.
  std::stable_sort(all.begin(), all.end(), [&](const Row& a, const Row& b) {
    const uintptr_t da =
        a.items.empty() || !a.items[0] ? 0 : a.items[0]->data(kDataRole).toULongLong();
    const uintptr_t db =
        b.items.empty() || !b.items[0] ? 0 : b.items[0]->data(kDataRole).toULongLong();
    return compare(da, db) < 0;
  });
  // Signals of the list are held back while the rows are put back, so that listeners do not take
  // the cleared and restored selection for a choice by the user.
  const QSignalBlocker block(this);
  clearSelection();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      setItem(r, c, all[static_cast<size_t>(r)].items[static_cast<size_t>(c)]);
  for (int r = 0; r < rows; ++r) {
    // Focus and selection were noted per row before the sort and are now set at each row's new
    // place.
    if (all[static_cast<size_t>(r)].current) SetItemState(r, LVIS_FOCUSED, LVIS_FOCUSED);
    if (all[static_cast<size_t>(r)].selected) SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  return true;
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
  // The base class goes first, so the selection is already up to date when the signals are
  // emitted. A press outside the cells reports row and column -1.
  QTableWidget::mousePressEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  const int row = index.isValid() ? index.row() : -1;
  const int col = index.isValid() ? index.column() : -1;
  if (event->button() == Qt::LeftButton) emit clicked(row, col);
  if (event->button() == Qt::RightButton) emit rightClicked(row, col);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  const int row = index.isValid() ? index.row() : -1;
  const int col = index.isValid() ? index.column() : -1;
  if (event->button() == Qt::LeftButton) emit doubleClicked(row, col);
  if (event->button() == Qt::RightButton) emit rightDoubleClicked(row, col);
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
  // Emitted before the base class handles the key, so a listener still sees the current row from
  // before an arrow key moves it.
  emit keyDown(event->key());
  QTableWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// CMyListCtrl

CMyListCtrl::CMyListCtrl(QWidget* parent, int id) : CListCtrl(parent, id) {
  SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  connect(this, &CListCtrl::columnClicked, this, &CMyListCtrl::OnHeaderClicked);
}

// Colours the cells of the rows present at the time of the call and notes the colour on the
// heading item.
void CMyListCtrl::SetColumnColour(int col, COLORREF colour) {
  if (col < 0 || col >= columnCount()) return;
  for (int r = 0; r < rowCount(); ++r)
    if (QTableWidgetItem* it = item(r, col)) it->setForeground(ToColour(colour));
  if (QTableWidgetItem* head = horizontalHeaderItem(col)) head->setData(Qt::UserRole + 3, colour);
}

void CMyListCtrl::AdjustColumnWidth(int col) {
  if (col < 0 || col >= columnCount()) return;
  // Starts from the heading and widens for the longest cell. A heading of 40 pixels needs 40 + 6 +
  // 12 = 58, a text of 60 needs 60 + 6 + 8 = 74, so the column becomes 74. Column 0 also leaves
  // room for the icon when an image list is set.
  int width = GetStringWidth(GetColumnHeading(col)) + 12;
  const int icon = (col == 0 && GetImageList()) ? GetImageList()->Width() + 4 : 0;
  for (int r = 0; r < rowCount(); ++r)
    width = std::max(width, GetStringWidth(GetItemText(r, col)) + 8 + icon);
  setColumnWidth(col, width);
}

void CMyListCtrl::AdjustColumnWidths() {
  for (int c = 0; c < columnCount(); ++c) AdjustColumnWidth(c);
}

namespace {

// True only when the entire text is a number, trailing blanks aside: "12.5 " passes, while "12 NM"
// and an empty text do not. "Whole" refers to the text, so decimals are accepted.
bool ReadWholeNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  const char* end = nullptr;
  *v = text::ParseDouble(s.c_str(), &end);
  if (end == s.c_str()) return false;
  while (*end == ' ') ++end;
  return *end == 0;
}

}  // namespace

void CMyListCtrl::SortByColumn(int col, bool ascending) {
  if (col < 0 || col >= columnCount()) return;
  // Remembered for OnHeaderClicked, which uses both to decide on the direction of the next sort.
  m_sortColumn = col;
  m_ascending = ascending;
  // Sort through the item data: remember each row's texts by a serial.
  const int rows = rowCount();
  std::vector<std::string> keys(static_cast<size_t>(rows));
  std::vector<uintptr_t> saved(static_cast<size_t>(rows));
  // Each row's own data is put aside and replaced by its row number, because SortItems passes only
  // the data to the comparison. The number then finds the row's text in keys.
  for (int r = 0; r < rows; ++r) {
    keys[static_cast<size_t>(r)] = GetItemText(r, col);
    saved[static_cast<size_t>(r)] = GetItemData(r);
    SetItemData(r, static_cast<uintptr_t>(r));
  }
  SortItems([&](uintptr_t a, uintptr_t b) {
    const std::string& ta = keys[a];
    const std::string& tb = keys[b];
    double na, nb;
    int result;
    // Two numbers compare by value, so "9" comes before "10"; as texts "10" would come first. If
    // either text is not a number, both are compared as texts without regard to case.
    if (ReadWholeNumber(ta, &na) && ReadWholeNumber(tb, &nb))
      result = na < nb ? -1 : (na > nb ? 1 : 0);
    else
      result = text::CompareNoCase(ta, tb);
    // Negating the result, rather than reversing the rows, leaves equal rows in their existing
    // order in both directions.
    return ascending ? result : -result;
  });
  // The row now holds its old row number, which picks out the value put aside. With texts "10",
  // "9", "2" sorted ascending, the rows carry 2, 1, 0, so row 0 gets saved[2] back. Without this
  // step callers would read serials as their data.
  for (int r = 0; r < rows; ++r) SetItemData(r, saved[GetItemData(r)]);
  SetSortArrow(col, ascending ? 1 : -1);
}

void CMyListCtrl::OnHeaderClicked(int col) {
  if (!m_headerSort) return;
  // A click on the column sorted last reverses the direction; any other column starts ascending.
  SortByColumn(col, col == m_sortColumn ? !m_ascending : true);
}

// ---------------------------------------------------------------------------
// Helpers

int GetSelectedItemIndexes(std::vector<int>& rows, const CListCtrl* list) {
  // Cleared first, so a null list also leaves an empty result. The rows come in ascending order.
  rows.clear();
  if (!list) return 0;
  for (int r = 0; r < list->GetItemCount(); ++r)
    if (list->GetItemState(r, LVIS_SELECTED)) rows.push_back(r);
  return static_cast<int>(rows.size());
}

void SetListItemSelectedState(CListCtrl* list, int row, bool selected) {
  if (!list) return;
  // Selecting also makes the row current and scrolls to it; deselecting takes the focus away only
  // if this row has it. In extended selection mode the other selected rows stay selected.
  const unsigned state = selected ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  list->SetItemState(row, state, LVIS_SELECTED | LVIS_FOCUSED);
  if (selected) list->EnsureVisible(row);
}

void ClearAllListItemStates(CListCtrl* list) {
  if (!list || !list->selectionModel()) return;
  list->selectionModel()->clearSelection();
  list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

namespace {

std::string ColumnStateKey() {
  if (CWinApp* app = AfxGetApp()) return app->ProfileKey("List Columns");
  return "Software/ZARN/List Columns";
}

}  // namespace

// Writes one "width:order" pair per column. The two halves count differently: the width at place c
// belongs to logical column c, while the order at place c is the logical column shown there.
// RestoreListColumnState reads them back the same way.
bool SaveListColumnState(const CListCtrl* list, const std::string& name) {
  if (!list || name.empty()) return false;
  std::string value;
  const std::vector<int> order = list->GetColumnOrder();
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    if (c) value += ',';
    value += Format("%d:%d", list->GetColumnWidth(c), order[static_cast<size_t>(c)]);
  }
  return registry::WriteString(HKEY_CURRENT_USER, ColumnStateKey(), name, value);
}

// Changes the list only after the stored text has passed every check, so a damaged entry, or one
// saved with another number of columns, leaves the list as it is. For example "120:1,80:0" makes
// column 0 120 wide and column 1 80 wide, with column 1 shown first.
bool RestoreListColumnState(CListCtrl* list, const std::string& name) {
  if (!list || name.empty()) return false;
  std::string value;
  if (!registry::ReadString(HKEY_CURRENT_USER, ColumnStateKey(), name, &value)) return false;
  std::vector<int> widths, order;
  size_t pos = 0;
  while (pos <= value.size() && !value.empty()) {
    size_t comma = value.find(',', pos);
    if (comma == std::string::npos) comma = value.size();
    int w = 0, o = 0;
    // Anything that does not read as two numbers rejects the entire entry, including the empty
    // piece after a trailing comma.
    if (std::sscanf(value.substr(pos, comma - pos).c_str(), "%d:%d", &w, &o) != 2) return false;
    widths.push_back(w);
    order.push_back(o);
    pos = comma + 1;
    if (comma == value.size()) break;
  }
  if (static_cast<int>(widths.size()) != list->GetColumnCount()) return false;
  std::vector<int> check = order;
  std::sort(check.begin(), check.end());
  for (size_t i = 0; i < check.size(); ++i)
    if (check[i] != static_cast<int>(i)) return false;
  // Stored widths are held to 0..4000 so that an odd value cannot make a column unusably wide.
  for (int c = 0; c < list->GetColumnCount(); ++c)
    list->SetColumnWidth(c, std::clamp(widths[static_cast<size_t>(c)], 0, 4000));
  list->SetColumnOrder(order);
  return true;
}

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. The text 5" pipe becomes "5"" pipe", which ParseCsvText turns back into the original.
std::string CsvField(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char ch : field) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

}  // namespace

// The columns come in the order shown on screen, headings first, and each line ends in CR LF, the
// last one included. A null list gives an empty text.
std::string ListToCsvText(const CListCtrl* list) {
  std::string out;
  if (!list) return out;
  const std::vector<int> order = list->GetColumnOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (i) out += ',';
    out += CsvField(list->GetColumnHeading(order[i]));
  }
  out += "\r\n";
  for (int r = 0; r < list->GetItemCount(); ++r) {
    for (size_t i = 0; i < order.size(); ++i) {
      if (i) out += ',';
      out += CsvField(list->GetItemText(r, order[i]));
    }
    out += "\r\n";
  }
  return out;
}

// Returns 1 on success and a negative code otherwise, in the form the buttons pass on to
// FileErrorMessage.
int ExportListToCsv(const CListCtrl* list, const std::string& path) {
  if (!list || path.empty()) return -11;
  const std::string text = ListToCsvText(list);
  const std::string target = text::NormalizeSeparators(path);
  if (SaveFileAtomic(target, text)) return 1;
  // A folder that is not there (or not writable) is an open failure; any
  // other failure happened while writing.
  const size_t slash = target.rfind('/');
  // The slash stays on the folder part, so a file directly under the root checks "/" and not an
  // empty path. A bare file name checks the current folder.
  const QDir dir(
      ToQString(slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1)));
  return dir.exists() ? -13 : -11;
}

std::vector<std::vector<std::string>> ParseCsvText(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // quoted is set while inside quotes, where commas and line breaks are plain text. any records
  // that the current row has begun, which is needed for a last row holding only an empty quoted
  // field.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"') {
        // Inside quotes a doubled quote stands for one quote character, and the second is skipped.
        // A single one ends the quoted part, and text after it still joins the same field.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
      continue;
    }
    if (ch == '"') {
      quoted = true;
      any = true;
    } else if (ch == ',') {
      row.push_back(field);
      field.clear();
      any = true;
    } else if (ch == '\r' || ch == '\n') {
      // CR LF counts as one line break; taken separately, the LF would add an empty row after each
      // line. A lone CR or LF also ends a row, and a blank line gives a row with one empty field.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      any = false;
    } else {
      field += ch;
      any = true;
    }
  }
  // Takes in a last row without a line break. After "a," it adds the empty second field, while a
  // text ending in a line break adds no further row.
  if (any || !field.empty() || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// Returns the number of pages printed, or -1 on failure. An empty list still prints its title and
// headings and counts as one page.
int PrintList(const CListCtrl* list, const std::string& title, QPrinter* printer) {
  if (!list || !printer) return -1;
  QPainter painter;
  if (!painter.begin(printer)) return -1;
  const QRect page = painter.viewport();
  QFont font("DejaVu Sans", 9);
  painter.setFont(font);
  const QFontMetrics fm(font, printer);
  const int lineHeight = fm.height() + fm.height() / 4;
  const std::vector<int> order = list->GetColumnOrder();
  // Column widths in proportion to the list's, fitted to the page width.
  double total = 0;
  // Each width counts as at least 1, which keeps the total above zero for the division even when
  // columns are set to width 0. With widths 100 and 300 on a page 1000 wide, the column edges fall
  // at 0, 250 and 1000.
  for (int c : order) total += std::max(1, list->GetColumnWidth(c));
  std::vector<int> x(order.size() + 1, 0);
  for (size_t i = 0; i < order.size(); ++i)
    x[i + 1] =
        x[i] + static_cast<int>(page.width() * std::max(1, list->GetColumnWidth(order[i])) / total);
  int pages = 1;
  int y = 0;
  // Draws at the current y and moves it below the rule, so the rows can follow directly. It
  // switches back to the normal font at the end, as the rows rely on the font left set here.
  auto header = [&] {
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     ToQString(title));
    y += lineHeight * 2;
    for (size_t i = 0; i < order.size(); ++i)
      painter.drawText(QRect(x[i], y, x[i + 1] - x[i] - 4, lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       ToQString(list->GetColumnHeading(order[i])));
    y += lineHeight;
    painter.drawLine(0, y, page.width(), y);
    painter.setFont(font);
  };
  header();
  for (int r = 0; r < list->GetItemCount(); ++r) {
    // Checked before a row is drawn, so no row is cut at the page foot. y must go back to 0 before
    // the heading is repeated on the new page.
    if (y + lineHeight > page.height()) {
      if (!printer->newPage()) {
        painter.end();
        return -1;
      }
      ++pages;
      y = 0;
      header();
    }
    for (size_t i = 0; i < order.size(); ++i)
      painter.drawText(QRect(x[i], y, x[i + 1] - x[i] - 4, lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, ToQString(list->GetItemText(r, order[i])));
    y += lineHeight;
  }
  if (!painter.end()) return -1;
  return pages;
}

// ---------------------------------------------------------------------------
// Buttons

CListCtrlBtn::CListCtrlBtn(const std::string& text, QWidget* parent)
    : QPushButton(ToQString(text), parent) {
  connect(this, &QPushButton::clicked, this, [this] { Run(); });
}

CPrintListCtrlBtn::CPrintListCtrlBtn(QWidget* parent) : CListCtrlBtn("Print", parent) {}

// Returns 0 when there is no list or the dialog is not accepted, otherwise the result of
// PrintList. Only a negative result brings up a message.
int CPrintListCtrlBtn::Run() {
  if (!m_list) return 0;
  QPrinter printer(QPrinter::HighResolution);
  if (!RunPrintDialog(&printer, window(), m_title)) return 0;
  const int pages = PrintList(m_list, m_title, &printer);
  if (pages < 0) ErrorMessage(controls::LoadControlsString(controls::IDS_PRINT_FAILED), window());
  return pages;
}

CCsvListCtrlBtn::CCsvListCtrlBtn(QWidget* parent) : CListCtrlBtn("CSV", parent) {}

int CCsvListCtrlBtn::Run() {
  if (!m_list) return 0;
  std::string path;
  // The proposed name comes from the title, or "list" when there is none; the path written is the
  // one GetExportPath returns.
  const std::string proposed = (m_title.empty() ? std::string("list") : m_title) + ".csv";
  if (!GetExportPath("Save List As CSV", path, proposed.c_str(), window())) return 0;
  const int result = ExportListToCsv(m_list, path);
  if (result != 1) FileErrorMessage(result, path, window());
  return result;
}

CExcelListCtrlBtn::CExcelListCtrlBtn(QWidget* parent) : CListCtrlBtn("Spreadsheet", parent) {}

int CExcelListCtrlBtn::Run() {
  if (!m_list) return 0;
  std::string name = m_title.empty() ? std::string("list") : m_title;
  // Separators and blanks would alter the path or make an awkward name, so "Track / Log" becomes
  // "Track___Log.csv". The same title gives the same file each time, so a new export replaces the
  // earlier one.
  for (char& ch : name)
    if (ch == '/' || ch == '\\' || ch == ' ') ch = '_';
  m_file = FromQString(QDir::tempPath()) + "/" + name + ".csv";
  const int result = ExportListToCsv(m_list, m_file);
  if (result != 1) {
    FileErrorMessage(result, m_file, window());
    return result;
  }
  // Setting this environment variable, to whatever value, writes the file without opening it. The
  // 1 returned below says that the file was written, not that a program opened it.
  if (!qEnvironmentVariableIsSet("ZARN_NO_LAUNCH"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(m_file)));
  return 1;
}
