#pragma once
// The tidal port property sheet and its pages, the standard port selector
// sheet and the list of all ports.
//   ViewTidalPort(port)    Details, Constants, one page per seasonal block in
//                          use and Shallow Water when Table VI is in use
//   SelectTidalPort(engine) one "Standard Port" page; a choice changes the
//                          engine's current port at once
//   CListPortsDlg          every port; a double click opens its sheet
// Read-only values show on pale yellow (0x99FFFF).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/PropertySheet.h"
#include "tide/TidalPort.h"

class CEditClock;
class CEditInt;
class CEditLat;
class CEditLon;
class CEditReal;
class CEditTime;
class CMyListCtrl;
class CMyPropertySheet;
class CPortNameComboBoxEx;
class CPortNumberComboBoxEx;
class CTideEngine;
class QCheckBox;
class QLineEdit;

// Mean high and low water intervals and ranges of a co-tidal point.
struct CoTidalDef {
  int32_t useMHWI = 0;
  double MHWI = 0;  // seconds after midnight
  double MSR = 0;   // metres
  int32_t useMLWI = 0;
  double MLWI = 0;
  double MNR = 0;
};

class CTidePortPP : public CPropertyPage {
  Q_OBJECT
 public:
  CTidePortPP();
  void SetData(const CTidalPort* port) { m_pPort = port; }
  bool OnInitDialog() override { return Fill(); }
  bool OnSetActive() override { return Fill(); }

 private:
  bool Fill();
  const CTidalPort* m_pPort = nullptr;
  QLineEdit *m_pName, *m_pNumber, *m_pCountry;
  CEditLat* m_pLat;
  CEditLon* m_pLon;
  CEditTime* m_pZone;
};

class CPortConstantsPP : public CPropertyPage {
  Q_OBJECT
 public:
  CPortConstantsPP();
  void SetData(const CTidalPort* port) { m_pPort = port; }
  bool OnInitDialog() override { return Fill(); }
  bool OnSetActive() override { return Fill(); }

 private:
  bool Fill();
  const CTidalPort* m_pPort = nullptr;
  std::vector<CEditReal*> m_edits;
};

class CSeasonalChangesPP : public CPropertyPage {
  Q_OBJECT
 public:
  explicit CSeasonalChangesPP(const std::string& title = "Seasonal Changes");
  void SetData(const SeasonalChangeDef* block) { m_pBlock = block; }
  bool OnInitDialog() override { return Fill(); }
  bool OnSetActive() override { return Fill(); }

 private:
  bool Fill();
  const SeasonalChangeDef* m_pBlock = nullptr;
  std::vector<CEditReal*> m_edits;
  QCheckBox* m_pUse;
};

class CShallowWaterCorrectionsPP : public CPropertyPage {
  Q_OBJECT
 public:
  CShallowWaterCorrectionsPP();
  void SetData(const ShallowWaterDef* block) { m_pBlock = block; }
  bool OnInitDialog() override { return Fill(); }
  bool OnSetActive() override { return Fill(); }

 private:
  bool Fill();
  const ShallowWaterDef* m_pBlock = nullptr;
  CEditInt* m_pDays;
  CEditReal* m_pAverage;
  CEditReal* m_pSprings;
  std::vector<CEditReal*> m_levels;
  QCheckBox* m_pUse;
};

class CSelectPortPP : public CPropertyPage {
  Q_OBJECT
 public:
  CSelectPortPP();
  void SetData(CTideEngine* engine) { m_pEngine = engine; }
  bool OnInitDialog() override;
  bool OnSetActive() override;
  void OnSelect(int index);

  CPortNumberComboBoxEx* m_pNumber;
  CPortNameComboBoxEx* m_pName;

 private:
  void ShowPort();
  CTideEngine* m_pEngine = nullptr;
  CEditLat* m_pLat;
  CEditLon* m_pLon;
  CEditTime* m_pZone;
};

class CLatCorrectionPP : public CPropertyPage {
  Q_OBJECT
 public:
  CLatCorrectionPP();
  void SetData(const double* correction) { m_pCorrection = correction; }
  bool OnInitDialog() override { return Fill(); }
  bool OnSetActive() override { return Fill(); }

 private:
  bool Fill();
  const double* m_pCorrection = nullptr;
  CEditReal* m_pEdit;
};

class CCoTidalPP : public CPropertyPage {
  Q_OBJECT
 public:
  CCoTidalPP();
  void SetData(CoTidalDef* record) { m_pRecord = record; }
  bool OnInitDialog() override;
  bool OnKillActive() override;
  void EnableControls();

  QCheckBox* m_pUseMHWI;
  CEditClock* m_pMHWI;
  CEditReal* m_pMSR;
  QCheckBox* m_pUseMLWI;
  CEditClock* m_pMLWI;
  CEditReal* m_pMNR;

 private:
  CoTidalDef* m_pRecord = nullptr;
  DateTimeDef m_clockHW;
  DateTimeDef m_clockLW;
};

// The sheet ViewTidalPort shows, with its pages (built, not run).
class CTidalPortSheet {
 public:
  explicit CTidalPortSheet(CTidalPort* port);
  ~CTidalPortSheet();
  CMyPropertySheet* GetSheet() const { return m_pSheet; }
  int DoModal();

 private:
  CTidePortPP m_details;
  CPortConstantsPP m_constants;
  std::unique_ptr<CSeasonalChangesPP> m_seasonal[5];
  CShallowWaterCorrectionsPP m_shallow;
  CMyPropertySheet* m_pSheet;
};

void ViewTidalPort(CTidalPort* port);
void SelectTidalPort(CTideEngine* engine);

class CListPortsDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19020;
  explicit CListPortsDlg(QWidget* parent = nullptr);
  void SetData(const std::vector<CTidalPort*>* ports) { m_pPorts = ports; }
  bool OnInitDialog() override;
  void OnDoubleClick(int row);
  CMyListCtrl* m_pList;

 private:
  const std::vector<CTidalPort*>* m_pPorts = nullptr;
};
