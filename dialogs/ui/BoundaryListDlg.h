#pragma once
// The boundary database as a sortable list: properties, display, add and
// remove.
#include <memory>

#include "platform/qt/Dialog.h"

class CBoundaryList;
class CListCtrl;
class CSortedList;
class QPushButton;

class CBoundaryListDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CBoundaryListDlg(QWidget* parent = nullptr);
  ~CBoundaryListDlg() override;
  void SetData(CBoundaryList* boundaries, int* sortState);

  void OnProperties();
  void OnDisplay();
  void OnAdd();
  void OnRemove();
  void UpdateButtons();
  CSortedList* List() const { return m_list.get(); }

 protected:
  bool OnInitDialog() override;
  void hideEvent(QHideEvent* event) override;

 private:
  int FillListRow(int index, bool insert);
  void UpdateDisplayCaption(int index);
  void ContextMenu();

  CBoundaryList* m_pBoundaries = nullptr;
  int* m_pSortState = nullptr;
  bool m_busy = false;
  CListCtrl* m_listCtrl = nullptr;
  std::unique_ptr<CSortedList> m_list;
  QPushButton* m_properties = nullptr;
  QPushButton* m_display = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
};

void ShowBoundaryListDlg(CBoundaryList* boundaries, int* sortState);
