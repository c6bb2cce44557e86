#pragma once
// The two dialogs on a wreck list: CWrecksDlg lists the wrecks found and lets
// the user pick one (the caller then moves the chart to it); CWreckPlotDlg
// sets how the list's wrecks are drawn: the symbol scheme with its legend and
// the colour, size, weight and placement of the labels. The plot dialog's
// three label boxes fill themselves on first use.
#include <QComboBox>

#include "controls/CountryBitmap.h"
#include "platform/qt/Dialog.h"
#include "symbols/ui/SymbolImageLists.h"

class CWreckList;
class CMyListCtrl;
class CColourPickerComboEx;
class COk;
class CCancel;
class QLabel;
class QPushButton;
class QRadioButton;

class CWrecksDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17004;
  explicit CWrecksDlg(QWidget* parent = nullptr);
  void SetData(CWreckList* list) { m_pList = list; }
  // The index in the list of the wreck chosen; -1 when none was.
  int GetSelected() const { return m_nSelected; }

  void OnClickList(int row);
  void OnDblclkList(int row);
  void OnRclickList(int row);
  CMyListCtrl* GetListCtrl() const { return m_pListCtrl; }
  QPushButton* GetOkButton() const { return m_pOk; }

 protected:
  bool OnInitDialog() override;

 private:
  CWreckList* m_pList = nullptr;
  int m_nSelected = -1;
  CMyListCtrl* m_pListCtrl;
  QPushButton* m_pOk;
  CCancel* m_pCancel;
  CCountryImageList m_CountryImages;
};

// Label sizes "Very Small" .. "Extra Large"; the value is the index.
class CLabelTextSizeComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CLabelTextSizeComboBox(QWidget* parent = nullptr, int id = 0);
  // Selects the item of the size; nothing for a size without an item.
  void SelectTextSize(int size);
};

// Label placement "Off", "Right", "Left", "Top", "Bottom", "None".
class CLabelPositionComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CLabelPositionComboBox(QWidget* parent = nullptr, int id = 0);
  void SelectLabelPosition(int mode);
};

// Font weights "Don't Care" (0) .. "Heavy" (900) in steps of 100.
class CFontWeightComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CFontWeightComboBox(QWidget* parent = nullptr, int id = 0);
  // A value below 100 is the item index itself, else value / 100.
  void SelectFontWeight(int weight);
  // The selected index times 100; -1 with nothing selected.
  int GetSelectedWeight() const;
};

class CWreckPlotDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 17009;
  static constexpr int kLegendCells = 9;
  explicit CWreckPlotDlg(QWidget* parent = nullptr);
  void SetData(CWreckList* list) { m_pList = list; }

  // The radio buttons: 0 Country, 1 Wreck, 2 Status, 3 State, 4 Depth,
  // 5 Quality.
  void OnIconMode(int mode);
  int GetIconMode() const { return m_nIconMode; }
  // The legend cell's picture and text.
  QLabel* GetLegendIcon(int cell) const { return m_pLegendIcon[cell]; }
  QLabel* GetLegendText(int cell) const { return m_pLegendText[cell]; }
  QRadioButton* GetRadio(int mode) const { return m_pRadio[mode]; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void Display();
  void SetCell(int cell, const CImageList& images, int image, const char* text);

  CWreckList* m_pList = nullptr;
  int m_nIconMode = 0;
  CColourPickerComboEx* m_pColour;
  CLabelPositionComboBox* m_pPosition;
  CLabelTextSizeComboBox* m_pSize;
  CFontWeightComboBox* m_pWeight;
  QRadioButton* m_pRadio[6];
  QLabel* m_pLegendIcon[kLegendCells];
  QLabel* m_pLegendText[kLegendCells];
  COk* m_pOk;
  CCancel* m_pCancel;

  CWreckStatusImageList m_StatusImages;
  CCountryImageList m_CountryImages;
  CWreckSubmergedImageList m_SubmergedImages;
  CFlagImageList m_FlagImages;
  CStatusImageList m_QualityImages;
  CWreckObstructionImageList m_ObstructionImages;
};
