/*
 * The dialog works directly on the caller's CBoundaryList, and its commands bring the rows into
 * step after changing it.
 */
#pragma once
// The boundary database as a sortable list: properties, display, add and
// remove.
#include "dialogs/ui/DatabaseListDlg.h"

class CBoundaryList;

class CBoundaryListDlg : public CDatabaseListDlg {
  Q_OBJECT
 public:
  static constexpr int kListId = 144;

  explicit CBoundaryListDlg(QWidget* parent = nullptr);
  ~CBoundaryListDlg() override;
  void SetData(CBoundaryList* boundaries, int* sortState);

  void OnProperties();
  void OnDisplay();
  void OnAdd();
  void OnRemove();
  void UpdateButtons() override;

 protected:
  bool OnInitDialog() override;
  bool RowTexts(int index, std::vector<std::string>* texts) const override;
  void ContextMenu() override;

 private:
  void UpdateDisplayCaption(int index);

  // Not owned; set by SetData and used without further null checks once OnInitDialog has accepted
  // it.
  CBoundaryList* m_pBoundaries = nullptr;
  // The button pointers are null until CreateList, called from the constructor, writes the new
  // buttons into them.
  QPushButton* m_properties = nullptr;
  QPushButton* m_display = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
};

void ShowBoundaryListDlg(CBoundaryList* boundaries, int* sortState);
