#pragma once
// The tide CSV export dialog: one port (chosen in the selectors) or the
// ticked ports of the list, heights at an interval and/or high and low
// waters, dates and times in a choice of forms; its choices are kept in the
// settings section "Export To CSV".
#include <string>

#include "foundation/DateTime.h"
#include "platform/qt/Dialog.h"
#include "tide/TideCsvExport.h"

class CEditClock;
class CEditInt;
class CMyListCtrl;
class CMyProgressBar;
class CPortNameComboBoxEx;
class CPortNumberComboBoxEx;
class CSetPath;
class CTideEngine;
class CTidalPort;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CExportTidesToCsv : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19002;
  static const char* const m_SectionTxt;
  static const char* const m_PathTxt;
  static const char* const m_DateModeTxt;
  static const char* const m_TimeModeTxt;
  static const char* const m_StartDayTxt;
  static const char* const m_StartYearTxt;
  static const char* const m_StartSecondsTxt;
  static const char* const m_StopDayTxt;
  static const char* const m_StopYearTxt;
  static const char* const m_StopSecondsTxt;
  static const char* const m_IntervalTxt;
  static const char* const m_CSVFileTxt;
  static const char* const m_HiLowFileTxt;
  static const char* const m_MultiplePortsTxt;

  explicit CExportTidesToCsv(QWidget* parent = nullptr);
  void SetData(CTideEngine* engine) { m_pEngine = engine; }
  bool OnInitDialog() override;

  // Writes the files of one port (none: the engine's current port).
  TideCsvResult ExportTide(const CTidalPort* port, const std::string& baseName, int counter);
  TideCsvResult ExportTide(const std::string& baseName, int counter) {
    return ExportTide(nullptr, baseName, counter);
  }
  void WriteRegistry();
  // The export button.
  void OnExport();
  void SetMultiple(bool multiple);
  void OnSelectPort(int index);
  void OnListClick(int row);
  int GetTickedCount() const;

  DateTimeDef m_start;
  DateTimeDef m_stop;
  std::string m_path;
  int m_nDateMode = 3;
  int m_nTimeMode = 0;
  int m_nInterval = 15;
  bool m_bCsv = true;
  bool m_bHiLow = false;
  bool m_bMultiple = false;

  CEditInt* m_pInterval;
  QPushButton* m_pCsv;
  QPushButton* m_pHiLow;
  QRadioButton* m_pSingle;
  QRadioButton* m_pMultiple;
  CMyListCtrl* m_pList;
  CPortNumberComboBoxEx* m_pNumber;
  CPortNameComboBoxEx* m_pName;
  QLineEdit* m_pFileName;
  QLabel* m_pFileNameLabel;
  QLabel* m_pPathText;
  CSetPath* m_pSetPath;
  CEditClock* m_pStartDate;
  CEditClock* m_pStopDate;
  QRadioButton* m_pSeconds;
  QRadioButton* m_pHHMM;
  QRadioButton* m_pDateNone;
  QRadioButton* m_pJulian;
  QRadioButton* m_pDateLong;
  QRadioButton* m_pDateShort;
  CMyProgressBar* m_pAllBar;
  CMyProgressBar* m_pPortBar;
  QPushButton* m_pExport;

 protected:
  void OnOK() override;
  // Tells the user of a problem (an error box).
  virtual void ReportProblem(const std::string& text);

 private:
  void ApplyPortMode();
  void SetDateMode(int mode);
  void SetTimeMode(int mode);
  void SetFileNameFromPort();
  CTideEngine* m_pEngine = nullptr;
  int m_nPortHint = -1;
};
