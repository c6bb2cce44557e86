#pragma once
// The boundary property sheet: General (name, description, fill, colour,
// alarm) and Marks (the list of marks with Add, Properties and Remove).
// DisplayBoundaryProperties edits a copy and writes it back after OK when a
// page changed; a boundary needs at least 3 marks to be confirmed.
#include <cstdint>
#include <string>

#include "properties/FieldValues.h"
#include "properties/ui/ObjectPage.h"

class CBoundary;
class CBoundaryList;
class CListCtrl;
class CColourPickerComboEx;
class CPatternComboEx;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class CWnd;

enum : int {
  IDC_BDY_NAME = 1005,
  IDC_BDY_DESCRIPTION = 1009,
  IDC_BDY_FILLED = 1010,
  IDC_BDY_PATTERN = 1011,
  IDC_BDY_COLOUR = 169,
  IDC_BDY_ALARM_ENTRY = 1012,
  IDC_BDY_ALARM_EXIT = 1013,
  IDC_BDY_MARKS = 1021,
  IDC_BDY_ADD = 1022,
  IDC_BDY_PROPERTIES = 1023,
  IDC_BDY_REMOVE = 1024,
};

class CBoundaryGeneralPP : public CObjectPage {
  Q_OBJECT
 public:
  CBoundaryGeneralPP();
  void SetData(CBoundary* boundary, CBoundaryList* list, uint8_t* changed);
  bool OnInitDialog() override;
  bool OnKillActive() override;

  // Handlers (public for scripted edits).
  void OnKillFocusName();
  void OnFilled();
  void OnAlarmEntry();
  void OnAlarmExit();

 private:
  CFieldValues Values() const;
  CBoundary* m_pBoundary = nullptr;
  CBoundaryList* m_pList = nullptr;
  uint8_t* m_pChanged = nullptr;
  std::string m_sOriginalName;
  CFieldValues m_opened;
  QLineEdit* m_pName;
  QPlainTextEdit* m_pDescription;
  QCheckBox* m_pFilled;
  CPatternComboEx* m_pPattern;
  CColourPickerComboEx* m_pColour;
  QCheckBox* m_pEntry;
  QCheckBox* m_pExit;
};

class CBoundaryMarksPP : public CObjectPage {
  Q_OBJECT
 public:
  CBoundaryMarksPP();
  void SetData(CBoundary* boundary, uint8_t* changed);
  bool OnInitDialog() override;

  void OnAdd();
  void OnProperties();
  void OnRemove();
  void OnSelectionChanged();
  // The list's out-of-memory notification: message, sheet ends with Cancel.
  void OnOutOfMemory();
  // The popup menu of a right click (Add, Properties, Remove with their
  // enabling); the caller runs it.
  QMenu* CreateContextMenu();
  CListCtrl* GetList() const { return m_pList; }
  int GetColumnWidthAt(int col) const { return m_nColumnWidth[col]; }

 private:
  void SetRow(int row);
  void ApplyColumnWidths();
  void Measure(int col, const std::string& text);
  bool RemoveAllowed(int selected) const;
  CBoundary* m_pBoundary = nullptr;
  uint8_t* m_pChanged = nullptr;
  int m_nColumnWidth[4] = {40, 40, 40, 40};
  CListCtrl* m_pList;
  QPushButton* m_pAdd;
  QPushButton* m_pProperties;
  QPushButton* m_pRemove;
};

// Returns IDOK or IDCANCEL; *changed is 1 only when the boundary was written
// back. parent owns the question boxes.
int DisplayBoundaryProperties(CBoundary* boundary, CBoundaryList* list, uint8_t* changed,
                              CWnd* parent);
