#pragma once
// The property sheet of one boundary mark: General (name, label, symbol,
// position) and Description. The mark is written back only on OK when it
// changed.
#include <cstdint>
#include <string>

#include "properties/ui/ObjectPage.h"

class CBoundary;
struct CBoundaryMark;
class CEditLat;
class CEditLon;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class CVertexSymbolComboEx;

// Control ids of the pages.
enum : int {
  IDC_BM_NAME = 1005,
  IDC_BM_LABEL = 1006,
  IDC_BM_SYMBOL = 1008,
  IDC_BM_DESCRIPTION = 1009,
  IDC_BM_LONGITUDE = 1014,
  IDC_BM_LATITUDE = 1015,
};

class CBoundaryMarkGeneralPP : public CObjectPage {
  Q_OBJECT
 public:
  CBoundaryMarkGeneralPP();
  void SetData(CBoundary* boundary, CBoundaryMark* mark);
  bool OnInitDialog() override;
  // Refuses to be left with an empty or duplicate name (message, name put
  // back); otherwise writes the controls into the mark.
  bool OnKillActive() override;
  // OK: a position field that holds no latitude or longitude keeps the sheet open.
  bool OnOK() override;

 private:
  CBoundary* m_pBoundary = nullptr;
  CBoundaryMark* m_pMark = nullptr;
  std::string m_sOriginalName;
  QLineEdit* m_pName;
  QComboBox* m_pLabel;
  CVertexSymbolComboEx* m_pSymbol;
  CEditLat* m_pLat;
  CEditLon* m_pLon;
};

class CBoundaryMarkDescriptionPP : public CObjectPage {
  Q_OBJECT
 public:
  CBoundaryMarkDescriptionPP();
  void SetData(CBoundaryMark* mark) { m_pMark = mark; }
  bool OnInitDialog() override;
  bool OnKillActive() override;

 private:
  CBoundaryMark* m_pMark = nullptr;
  QPlainTextEdit* m_pEdit;
};

// Returns IDOK or IDCANCEL; *changed is 1 when the mark was written back.
int DisplayBoundaryMarkProperties(CBoundary* boundary, CBoundaryMark* mark, uint8_t* changed);
