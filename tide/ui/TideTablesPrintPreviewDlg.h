#pragma once
// The tide tables print preview dialog: the current port's yearly tables of
// high and low waters, three pages of four months. Print and Preview show
// only once the user has ticked "I Agree" under the personal-use notice.
#include "platform/qt/PrintPreviewDialog.h"

class CTideEngine;
class CTidalPort;
class QCheckBox;
class QPushButton;

class CTideTablesPrintPreviewDlg : public CPrintPreviewDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 19022;
  static const char* const DefaultFont;  // "Liberation Sans Narrow"
  static const int DefaultPointSize;     // 8

  CTideTablesPrintPreviewDlg(CTideEngine* engine, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;

  QCheckBox* m_pAgree;
  QPushButton* m_pPreview;
  QPushButton* m_pPrint;

 private:
  CTideEngine* m_pEngine;
  const CTidalPort* m_pPort;
  int m_nYear;
  CPrintInfo m_info;
};
